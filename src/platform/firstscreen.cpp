#include "platform/firstscreen.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QTimer>

namespace firstscreen {
namespace detail {

QPointer<Gate> &current()
{
    static QPointer<Gate> gate;
    return gate;
}

Gate::Gate(QWidget *window, int limitMs) : QObject(window), m_window(window), m_limitMs(limitMs) {}

void Gate::arm()
{
    if (m_armed || m_open)
        return;
    m_armed = true;
    QTimer::singleShot(m_limitMs, this, [this] { open(); });
    QCoreApplication::instance()->installEventFilter(this);
}

bool Gate::eventFilter(QObject *watched, QEvent *event)
{
    // A frame painted while nothing is under way shows what the screen asked for. The frame goes to
    // the screen at the end of its paint; the gate opens a turn of the event loop after the one
    // that follows, so that what came in with the frame is handled before the services start.
    if (!m_openScheduled && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == m_window && m_underWay == 0) {
        m_openScheduled = true;
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { open(); }); });
    }
    return QObject::eventFilter(watched, event);
}

void Gate::requestEnded()
{
    // What the answers brought is laid out before the event loop turns again. A frame is asked for
    // in any case (a spot of the window): answers that change nothing on screen bring no paint.
    if (--m_underWay == 0 && m_armed && !m_open)
        m_window->update(QRect(0, 0, 1, 1));
}

void Gate::open()
{
    if (m_open)
        return;
    m_open = true;
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    opened.fire();
}

} // namespace detail

void holdUntilSettled(QWidget *window, int limitMs) { detail::current() = new detail::Gate(window, limitMs); }

void shown()
{
    if (detail::Gate *gate = detail::current())
        gate->arm();
}

bool isPassed()
{
    const QPointer<detail::Gate> gate = detail::current();
    return !gate || gate->isOpen();
}

QCoro::Task<void> passed()
{
    const QPointer<detail::Gate> gate = detail::current();
    if (!gate || gate->isOpen())
        co_return;
    co_await qCoro(&gate->opened, &Trigger::fired);
}

Request::Request() : m_gate(detail::current())
{
    if (m_gate && !m_gate->isOpen())
        m_gate->requestStarted();
    else
        m_gate = nullptr;
}

Request::~Request()
{
    if (m_gate)
        m_gate->requestEnded();
}

} // namespace firstscreen
