#include "core/controls/clickable.h"

#include <QKeyEvent>
#include <QMouseEvent>

Clickable::Clickable(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_onClicked)
            return;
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
        event->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void Clickable::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = isDown() && event->button() == Qt::LeftButton;
    const bool inside = hitButton(event->position().toPoint());
    QAbstractButton::mouseReleaseEvent(event);
    if (wasDown && !inside && !isDown())
        Q_EMIT released();
}

void Clickable::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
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
