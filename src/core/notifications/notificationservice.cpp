#include "core/notifications/notificationservice.h"

#include "core/notifications/dbusnotificationbackend.h"
#include "core/notifications/traynotificationbackend.h"

#include <QCoreApplication>
#include <QDBusConnection>

std::function<void(qint64)> NotificationService::onOpenTicket;

namespace {
NotificationService *g_notificationService = nullptr;
}

NotificationService::NotificationService(std::unique_ptr<NotificationBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{
    if (!m_backend)
        m_backend = platformBackend();
    connect(m_backend.get(), &NotificationBackend::activated, this, &NotificationService::clicked);
    m_previous = g_notificationService;
    g_notificationService = this;
}

NotificationService::~NotificationService()
{
    if (g_notificationService == this)
        g_notificationService = m_previous;
}

NotificationService &NotificationService::instance()
{
    if (!g_notificationService)
        new NotificationService(nullptr, QCoreApplication::instance());
    return *g_notificationService;
}

std::unique_ptr<NotificationBackend> NotificationService::platformBackend()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        return std::make_unique<DBusNotificationBackend>(bus);
#endif
    return std::make_unique<TrayNotificationBackend>();
}

QCoro::Task<void> NotificationService::init()
{
    if (m_initialized)
        co_return;
    m_initialized = true;
    try {
        AppIdentity identity = AppIdentity::standard();
        co_await m_backend->init(std::move(identity));
    } catch (...) {
        // Nothing to tell anyone: notifications that cannot be shown drop their events.
    }
}

QCoro::Task<void> NotificationService::show(QString title, QString body, std::optional<QString> payload)
{
    // Built as a named value: a braced temporary inside a co_await expression is destroyed twice by
    // some compilers (GCC 12).
    Notification notification{m_nextId++, std::move(title), std::move(body), std::move(payload)};
    co_await m_backend->show(std::move(notification));
}

void NotificationService::clicked(const QString &payload)
{
    // The payload is the ticket id's decimal text; anything else opens nothing.
    bool ok = false;
    const qint64 ticketId = payload.toLongLong(&ok);
    if (!ok || !onOpenTicket)
        return;
    auto hook = onOpenTicket; // the hook may replace itself
    hook(ticketId);
}
