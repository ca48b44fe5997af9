#pragma once
// The keyboard focus outline of the client, and the keeping of the focus where it is. A control that Tab (or Backtab) moves the focus to
// gets a 2-pixel outline in the accent's light tone; focus that arrives any other way (a click,
// a closed dialog giving the focus back, a screen focusing its field) shows none. Text inputs
// are left out: their frame already shows the focus. Containers (scroll areas: pages, the
// sidebar's column, tables) are no Tab stops and show no outline.
#include <QObject>
#include <Qt>
#include <QPointer>

class QApplication;
class QWidget;

class FocusRing : public QObject {
    Q_OBJECT
public:
    // Installs the one ring of the application; later calls do nothing.
    static void install(QApplication &app);
    // The widget the outline is drawn around now, if any.
    static QWidget *target();
    // Whether a focus change for `reason` comes from the Tab or Backtab key itself. Qt also
    // gives the Tab reason when it moves the focus away from a control that was hidden,
    // disabled or deleted (a row replaced by a reload, a page left, a dialog closed): those
    // show no outline.
    static bool byTabKey(Qt::FocusReason reason);
    // Whether a focus that arrived for `reason` was brought by the keyboard: by the Tab key, or
    // any other way but a click while the user's last press was a key (a page opened by Return
    // focusing its first control, a dialog closed by Escape giving the focus back).
    static bool byKeyboard(Qt::FocusReason reason);
    // Outlines `widget` again when it holds the focus: the control the keyboard had reached
    // before a dialog opened over it, given the focus back as the dialog closes.
    static void restore(QWidget *widget);
    // Gives the focus to `widget` as a key other than Tab moves it (an arrow in a list of
    // controls): outlined and scrolled into view as Tab would.
    static void focusByKeyboard(QWidget *widget);
    // Whether the user's last press was a key rather than a pointer button (a page opened by
    // Return gives its first control the outline, one opened by a click does not).
    static bool keyboardLast();
    // A widget with this property set true draws its own keyboard outline (a list framing its
    // current row) and gets none from the ring.
    static constexpr const char *ownFocusProperty = "drawsOwnFocusFrame";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent) : QObject(parent) {}
    void show(QWidget *widget);
    void hide();

    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_target;
    // A Tab or Backtab key press is being delivered (cleared once the event loop runs again).
    bool m_tabKey = false;
    bool m_keyboardLast = false;
};

// Keeps the keyboard focus where it is when a control goes out of use. Qt hands the focus of a
// control that is disabled, hidden or deleted to the next control in the tab chain: a pressed
// "Save" would give it to the form's first field with all its text selected, and a button inside
// a scrolling page would scroll the page to wherever that next control stands. Instead the focus
// waits on the nearest enclosing view that can hold it (a dialog, a scrolling area, the window)
// and goes back to the control when it is usable again.

namespace focuskeep {

// Enables or disables `control` as QWidget::setEnabled does, without moving the focus to
// another control.
void setEnabled(QWidget *control, bool enabled);

// When the focus is on `leaving` or inside it, moves it to the nearest enclosing view that can
// hold it, outside `leaving`, and returns that view; otherwise returns nullptr. Call before
// `leaving` is disabled, hidden or deleted.
QWidget *park(QWidget *leaving);

// Lets go of a view that is being replaced: parks the focus outside it, hides it and deletes it
// later, and clears the caller's pointer. Does nothing for nullptr.
void retire(QWidget *&leaving);

// Gives the focus to `control` when it still waits on `parked` and `control` can take it.
void handBack(QWidget *parked, QWidget *control);

// Lets `view` hold the focus of a control that goes out of use inside it, though Tab never
// stops on it (a page: the focus stays in the page rather than going to the window).
void holdHere(QWidget *view);

} // namespace focuskeep
