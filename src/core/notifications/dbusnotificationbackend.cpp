/*
 * Sends desktop notifications to the standard notification service on the session bus. The
 * constructor subscribes to its ActionInvoked and NotificationClosed signals. init stores the
 * identity and asks for the capabilities; the body-markup answer is cached and decides whether
 * show escapes the body. show sends Notify and, when there is a payload, records it under the id
 * the service returns. A click on the default action emits activated with that payload and forgets
 * it, and a close forgets it too.
 */
#include "core/notifications/dbusnotificationbackend.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>
#include <QVariantMap>

const QString DBusNotificationBackend::service = QStringLiteral("org.freedesktop.Notifications");
const QString DBusNotificationBackend::path = QStringLiteral("/org/freedesktop/Notifications");
const QString DBusNotificationBackend::interface = QStringLiteral("org.freedesktop.Notifications");

namespace {

const QString kDefaultAction = QStringLiteral("default");
constexpr int kCallTimeoutMs = 10000;

} // namespace

DBusNotificationBackend::DBusNotificationBackend(QDBusConnection bus, QObject *parent)
    : NotificationBackend(parent), m_bus(std::move(bus)), m_identity(AppIdentity::standard())
{
    if (m_bus.isConnected()) {
        const bool a = m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                                     SLOT(onActionInvoked(uint,QString)));
        const bool b = m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                                     SLOT(onNotificationClosed(uint,uint)));
        // m_subscribed is true only when both connections succeed; on a disconnected bus it stays
        // false.
        m_subscribed = a && b;
    }
}

QCoro::Task<void> DBusNotificationBackend::init(AppIdentity identity)
{
    m_identity = std::move(identity);
    if (!m_bus.isConnected())
        throw NotificationError(QStringLiteral("no D-Bus session bus"));
    co_await bodyMarkup();
}

QCoro::Task<std::optional<bool>> DBusNotificationBackend::bodyMarkup()
{
    // A known answer is reused without a call. After a failed call, m_askCapabilities is false and
    // nullopt comes back without a call until a Notify succeeds.
    if (m_bodyMarkup || !m_askCapabilities)
        co_return m_bodyMarkup;
    // The guard detects the backend being destroyed during the await, so no member is touched
    // afterwards.
    QPointer<DBusNotificationBackend> self(this);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    const QDBusPendingCall pending = m_bus.asyncCall(call, kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return std::nullopt;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_askCapabilities = false; // until a notification goes through
        co_return std::nullopt;
    }
    // Another bodyMarkup call may have finished during the await; the first answer stays.
    if (!m_bodyMarkup)
        m_bodyMarkup = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
    co_return m_bodyMarkup;
}

QCoro::Task<void> DBusNotificationBackend::show(Notification n)
{
    if (!m_bus.isConnected())
        throw NotificationError(QStringLiteral("no D-Bus session bus"));
    QPointer<DBusNotificationBackend> self(this);
    const std::optional<bool> markup = co_await bodyMarkup();
    if (!self)
        throw NotificationError(QStringLiteral("closed"));

    // The texts come from the back end as plain text; a service that reads markup must see them
    // escaped, and so must one that did not say whether it does.
    const QString body = markup.value_or(true) ? n.body.toHtmlEscaped() : n.body;
    QStringList actions;
    // Only a notification with a payload gets a clickable default action, labelled "Apri".
    if (n.payload)
        actions << kDefaultAction << QStringLiteral("Apri");
    QVariantMap hints;
    if (!m_identity.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_identity.desktopEntry);
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // Notify takes the application name, a replaced id of 0 (a new notification), the icon, the
    // summary, the body, the actions, the hints and an expiry of -1, which leaves the timeout to
    // the service.
    call << m_identity.displayName << uint(0) << m_identity.iconName << n.title << body << actions << hints
         << int(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(call, kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (!self)
        throw NotificationError(QStringLiteral("closed"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw NotificationError(reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
    bool ok = false;
    const uint serverId = reply.arguments().value(0).toUInt(&ok);
    if (!ok)
        throw NotificationError(QStringLiteral("unexpected reply to Notify"));
    // The service is there: the next notification asks what it could not tell before.
    m_askCapabilities = true;
    // The payload is recorded only once the service's id is known, since the signals refer to that
    // id.
    if (n.payload)
        m_payloads.insert(serverId, *n.payload);
}

void DBusNotificationBackend::onActionInvoked(uint id, const QString &actionKey)
{
    // The signal goes to every client of the service: only ids of ours are in the map.
    if (actionKey != kDefaultAction)
        return;
    const auto it = m_payloads.constFind(id);
    if (it == m_payloads.cend())
        return;
    // The payload is copied before erasing, because the iterator is no longer valid after the
    // erase.
    const QString payload = it.value();
    m_payloads.erase(it);
    Q_EMIT activated(payload);
}

void DBusNotificationBackend::onNotificationClosed(uint id, uint /*reason*/)
{
    // Removing an unknown id does nothing; this keeps the payloads of closed notifications from
    // piling up.
    m_payloads.remove(id);
}
