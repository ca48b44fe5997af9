#pragma once
// The base of every hand-drawn control that a press activates: an icon, a chip, a swatch, an
// entry of the sidebar, a card that opens a record. It is a button to Qt (a QAbstractButton), so
// the keyboard, the focus outline and screen readers treat it as one:
// - Tab and Shift+Tab reach it (a click does not take the focus: the focus stays where the
//   keyboard left it, and a mouse action leaves no outline);
// - Space presses it (down on the press, clicked on the release) and Return or Enter presses a
//   focused one at once, as they press a focused button of a dialog;
// - the application's FocusRing outlines it only when the keyboard brought the focus to it;
// - screen readers read it as a push button named by its accessible name (setAccessibleName; a
//   control that shows a label sets it to the label) with a press action;
// - a left press and release inside it emit clicked(); other buttons pass through to the parent
//   (a context menu), as do the arrow keys (a scrolling page scrolls).
// A subclass paints itself (paintEvent) and reads isDown() for its pressed look (pressed() and
// released() tell when it changes) and isHovered() for the pointer over it.
#include <QAbstractButton>
#include <functional>

class QApplication;

class Clickable : public QAbstractButton {
    Q_OBJECT
public:
    explicit Clickable(QWidget *parent = nullptr);

    // Return and Enter press the focused button of any kind, on a page or in a dialog (Qt's
    // push and tool buttons take them only as a dialog's default button, and no dialog of the
    // client has one); a check box or a radio button is left to Space. Installed once.
    static void installReturnKey(QApplication &app);

    // Runs `action` on every click (replacing the previous one). The action may delete the
    // control: it is copied before it runs.
    void setOnClicked(std::function<void()> action);
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *) override {}
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    // Also emits released() for a press let go outside the control (Qt's button only lifts it).
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The pointer came over the control (true) or left it (false).
    virtual void hoverChanged(bool hovered) { Q_UNUSED(hovered); }
    // For a control that draws its own focus outline (FocusRing::ownFocusProperty): it has the
    // focus and the keyboard brought it there, no click since.
    bool showsKeyboardFocus() const { return hasFocus() && m_keyboardFocus; }

private:
    std::function<void()> m_onClicked;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};
