#pragma once
// The transient message bar: a square box on the surface colour with an outline (or on a
// background colour of the caller's), white plain text, floating above the bottom of the window
// for a few seconds, centred on the page beside the navigation. A new message on the same window
// replaces the one shown. While it shows, the window's property `reserveProperty` holds the height
// of the strip it takes along the bottom, which dialogs over the window keep clear of.
#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class MessageBar : public QWidget {
    Q_OBJECT
public:
    // Shows `text` over the window of `anchor` for `durationMs`; returns the bar (owned by the window).
    // With a valid `background` the bar is filled with it and drawn without an outline.
    static MessageBar *show(QWidget *anchor, const QString &text, int durationMs = 4000, QColor background = {});
    // Shows `text` on the red accent, the bar of a failed action.
    static MessageBar *showError(QWidget *anchor, const QString &text, int durationMs = 4000);

    // The backgrounds the screens use.
    static QColor successColor() { return QColor::fromRgba(0xFF4CAF50u); }
    static QColor errorColor() { return QColor::fromRgba(0xFFFF5252u); }
    static QColor errorDarkColor() { return QColor::fromRgba(0xFFB71C1Cu); }
    // The bar shown over the window of `anchor`, if any.
    static MessageBar *current(QWidget *anchor);

    ~MessageBar() override;

    // The window property holding the bottom strip a shown bar takes (unset when none shows).
    static constexpr const char *reserveProperty = "messageBarReserve";

    QString text() const;
    // The fill given to show(), or an invalid colour for the surface.
    QColor background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    explicit MessageBar(QWidget *window);
    void place();
    // The part of the window the bar is centred on.
    QRect area() const;
    int reserve() const;
    // Clears the window's reserve when this bar is the one shown.
    void release();

    mutable QPointer<QWidget> m_watchedArea;
    bool m_reserving = false;
    QLabel *m_label;
    QTimer *m_timer;
    QColor m_background;
};
