#include "platform/firstscreen.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QTimer>

namespace firstscreen {
namespace {
int g_requestsUnderWay = 0;
}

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
        && static_cast<QWidget *>(watched)->window() == m_window && g_requestsUnderWay == 0) {
        m_openScheduled = true;
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { open(); }); });
    }
    return QObject::eventFilter(watched, event);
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

Request::Request() { ++g_requestsUnderWay; }

// What an answer brought is laid out before the event loop turns again, so the next frame of the
// window shows it.
Request::~Request() { --g_requestsUnderWay; }

} // namespace firstscreen
