#pragma once
// The frame every dialog of the client stands on: an overlay inside the window of its anchor, made
// of a barrier over the whole window and, in its middle, the dialog's box on the surface colour
// with an outline. The barrier takes every press, so nothing beneath it can be reached, but it is
// not drawn: the page beneath keeps its look (a dimming shade would turn the light accent of its
// buttons grey, as if they were disabled) and the outlined box stands out on its own. A
// press on the barrier outside the box, or Escape, closes a dismissible dialog without an answer.
// Enter never presses a button of its own accord: no button of a dialog is a default one.
//
// The open dialog holds the keyboard (see dialogkeyboard below): when it opens the focus moves to
// its first field, Tab and Shift+Tab go round its own controls only, no key reaches the window
// behind it, and when it closes the focus goes back to the control that had it (its opener).
//
// The box is centred when the dialog opens; when its content grows later, its top edge stays where
// it is and it grows downwards. While the dialog settles (its lists arriving, before the user first
// presses or types in it) a box that reaches the window's bottom margin moves up as far as it
// must; after that (a validation text, a chip) a box with a scrolling content stops growing there
// and scrolls to what appeared, and only a box that cannot be laid out that low still moves up.
#include <QCoroTask>
#include <QDialog>
#include <QList>
#include <QPointer>

// The keyboard of an in-window dialog: a view laid over the whole of its window (the dialog frame
// and the few overlays of their own make) holds the keys while it is shown.
// - When it shows, the focus moves to its first control (unless it put the focus inside itself),
//   and the control that had the focus is kept as its opener.
// - Tab and Shift+Tab go round its own controls, in the order of its widget tree; containers
//   (scroll areas) are no stops.
// - No key reaches the window behind it: a key sent to a control there, and the window's
//   shortcuts, are swallowed, and the focus goes back into the overlay; Escape there is handed
//   to the overlay, which closes as for Escape inside it. A focus put behind it comes back.
// - When it hides, the focus goes back to its opener (or into the overlay below, if any).
// Pop-up windows (menus, drop-down lists) are windows of their own and keep their keys.
namespace dialogkeyboard {

// Makes `overlay`, a child of its window laid over all of it, hold the keyboard while shown.
void hold(QWidget *overlay);
// The topmost overlay holding the keyboard shown over `window`, if any.
QWidget *topmost(QWidget *window);
// The controls Tab visits inside `overlay`, in order.
QList<QWidget *> tabStops(const QWidget *overlay);
// Moves the focus to the first control of `overlay` unless it is inside already.
void focusInside(QWidget *overlay);
// Moves the focus to the next (or previous) control of `overlay`, going round.
void cycle(QWidget *overlay, bool next);
// The control that had the focus when `overlay` last opened.
QWidget *opener(const QWidget *overlay);

} // namespace dialogkeyboard

class DialogFrame : public QDialog {
    Q_OBJECT
public:
    // The result code of a dialog closed without an answer.
    static constexpr int NoAnswer = 2;
    // The space kept free between the box and the window's edges.
    static constexpr int windowMargin = 24;

    // The overlay becomes a child of `anchor`'s window (the barrier must cover the whole window).
    explicit DialogFrame(QWidget *anchor, bool dismissible = true);

    QWidget *box() const { return m_box; }
    // The window the barrier covers.
    QWidget *host() const { return m_host; }
    bool isDismissible() const { return m_dismissible; }
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }

    // Sizes and places the box again (after its content changed).
    void placeBox();
    // The room the window leaves for the box (above a message bar shown along its bottom).
    QSize room() const;

    // Shows the dialog; the result arrives through finished().
    void open() override;

    // Shows `dialog` and waits until it has closed or has been destroyed.
    // (Callers co_await it with no owning temporaries in the expression: GCC 12 destroys those twice.)
    static QCoro::Task<> run(QDialog *dialog);

    // Every dialog frame shown over the window of `anchor`, topmost last.
    static QList<DialogFrame *> shown(QWidget *anchor);
    // The controls Tab visits inside the dialog, in order.
    QList<QWidget *> tabStops() const;
    // Moves the focus to the first control of the dialog unless the focus is inside it already.
    void focusInside();
    // The control that had the focus when the dialog opened; it gets it back when it closes.
    QWidget *opener() const;

protected:
    // The box's size for the room the window leaves; by default the box layout's wanted height for
    // the preferred width.
    virtual QSize boxSize(QSize room) const;
    // A press outside the box or Escape on a dismissible dialog: closes it without an answer.
    virtual void dismiss();
    // Brings `shown`, a view that appeared in the box (a validation text, a chip), into view once
    // the box has been placed again; a box with a scrolling content scrolls to it. By default
    // nothing.
    virtual void revealInBox(QWidget *shown) { Q_UNUSED(shown); }

    void setPreferredBoxWidth(int width) { m_preferredWidth = width; }
    int preferredBoxWidth() const { return m_preferredWidth; }

    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cover();
    // The height along the window's bottom, beyond the margin, that a shown message bar takes.
    int bottomReserve() const;
    // Whether the box holds a content that scrolls vertically, and the least height the box's
    // content can be laid out in at `width`.
    bool boxScrolls() const;
    int minimumBoxHeight(int width) const;

    QPointer<QWidget> m_host;
    QWidget *m_box;
    bool m_dismissible;
    bool m_placed = false;
    bool m_touched = false; // the user has pressed or typed inside since the dialog showed
    QPointer<QWidget> m_shownSincePlaced;
    bool m_placing = false;
    int m_preferredWidth = 420;
};

namespace dialogframe {

// The dialog of type T shown over the window of `anchor` that has not answered yet, if any.
template<class T>
T *openDialogOf(QWidget *anchor)
{
    QWidget *win = anchor ? anchor->window() : nullptr;
    if (!win)
        return nullptr;
    const auto dialogs = win->template findChildren<T *>();
    for (T *d : dialogs)
        if (d->isVisible() && !d->answer().has_value())
            return d;
    return nullptr;
}

} // namespace dialogframe

