/*
 * Gives the app's custom buttons one keyboard and mouse behaviour. Return or Enter clicks, arrow
 * keys go to the parent, a mouse press hides the keyboard focus ring, and a release outside still
 * reports released. An application-wide filter, installed once, gives the same Return behaviour to
 * other focused, non-checkable buttons. The clicked signal runs the action set by setOnClicked.
 */
#include "core/controls/clickable.h"

#include "core/controls/focusring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Presses the focused button on Return or Enter before the button (which would ignore them) or
// its dialog (which would swallow them) sees the key.
class ReturnPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // Clickables handle Return in keyPressEvent, and checkable buttons keep the key. Only the
        // focus widget acts, because the application filter sees key presses for every object.
        if (!button || button != QApplication::focusWidget() || button->isCheckable() || qobject_cast<Clickable *>(button))
            return false;
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        // The key is consumed even when it auto-repeats or the button is disabled, so it never
        // reaches the dialog.
        return true;
    }
};

} // namespace

void Clickable::installReturnKey(QApplication &app)
{
    // The QPointer turns null once the filter is deleted with its parent application, so a later
    // application can install a new one.
    static QPointer<ReturnPressesButtons> filter;
    if (filter)
        return;
    filter = new ReturnPressesButtons(&app);
    app.installEventFilter(filter);
}

Clickable::Clickable(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_onClicked)
            return;
        // The copy keeps the action alive even if running it replaces the action or deletes this
        // button.
        const std::function<void()> action = m_onClicked;
        action();
    });
}

void Clickable::setOnClicked(std::function<void()> action) { m_onClicked = std::move(action); }

void Clickable::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return with any modifier other than the keypad flag is left to the parent.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            event->ignore();
            return;
        }
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Arrow keys are passed to the parent instead of going through QAbstractButton's own arrow
        // handling.
        event->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void Clickable::mousePressEvent(QMouseEvent *event)
{
    if (m_keyboardFocus) {
        m_keyboardFocus = false;
        update();
    }
    QAbstractButton::mousePressEvent(event);
}

void Clickable::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = FocusRing::byKeyboard(event->reason());
    QAbstractButton::focusInEvent(event);
}

void Clickable::mouseReleaseEvent(QMouseEvent *event)
{
    // Both values are taken before the base call changes the down state. If a release outside
    // leaves the button lifted, released is emitted here, so a press animation started on pressed
    // runs back.
    const bool wasDown = isDown() && event->button() == Qt::LeftButton;
    const bool inside = hitButton(event->position().toPoint());
    QAbstractButton::mouseReleaseEvent(event);
    if (wasDown && !inside && !isDown())
        Q_EMIT released();
}

void Clickable::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // hoverChanged fires once per change, not on repeated enter or leave events.
    if (m_hovered)
        return;
    m_hovered = true;
    hoverChanged(true);
}

void Clickable::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_hovered)
        return;
    m_hovered = false;
    hoverChanged(false);
}
