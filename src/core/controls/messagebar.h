#pragma once
// The transient message bar: a square box on the surface colour with an outline, white text,
// floating above the bottom of the window for a few seconds. A new message on the same window
// replaces the one shown.
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class MessageBar : public QWidget {
    Q_OBJECT
public:
    // Shows `text` over the window of `anchor` for `durationMs`; returns the bar (owned by the window).
    static MessageBar *show(QWidget *anchor, const QString &text, int durationMs = 4000);
    // The bar shown over the window of `anchor`, if any.
    static MessageBar *current(QWidget *anchor);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MessageBar(QWidget *window);
    void place();

    QLabel *m_label;
    QTimer *m_timer;
};
