#pragma once
// A modal dialog that lies inside the window of its anchor: a dimmed barrier over the whole window
// and, in its middle, a box on the surface colour that subclasses fill through boxLayout(). A press
// on the barrier outside the box, or Escape, closes it without an answer (NoAnswer).
#include <QCoroTask>
#include <QDialog>
#include <QPointer>

class QVBoxLayout;

class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    // The result code of a dialog closed without an answer.
    static constexpr int NoAnswer = 2;

    // `boxWidth`: the box's width in logical pixels, narrowed to fit the window.
    OverlayDialog(QWidget *anchor, int boxWidth);

    QWidget *box() const { return m_box; }
    QVBoxLayout *boxLayout() const { return m_column; }
    // The overlay dialog of this kind shown over the window of `anchor`, if any.
    template<class D>
    static D *currentOf(QWidget *anchor)
    {
        if (!anchor)
            return nullptr;
        for (D *d : anchor->window()->findChildren<D *>(QString(), Qt::FindDirectChildrenOnly))
            if (d->isVisible())
                return d;
        return nullptr;
    }

    // Shows the dialog and completes with its result code when it closes (NoAnswer when the window
    // went away with it). The dialog is deleted afterwards (later), so read its state before.
    static QCoro::Task<int> run(QPointer<OverlayDialog> dialog);

    void open() override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Places the box again, e.g. after its content changed size.
    void cover();

private:
    QPointer<QWidget> m_window;
    QWidget *m_box;
    QVBoxLayout *m_column;
    int m_boxWidth;
};
