#pragma once
// Notifications through the freedesktop notification service (org.freedesktop.Notifications on
// the session bus). Each notification asks for the "default" action, which the service sends back
// when the notification is clicked; the service's ids are mapped to the payloads they carry until
// the notification closes. The body is escaped when the service reads markup in it (or has not
// said whether it does).
#include "core/notifications/notificationbackend.h"

#include <QDBusConnection>
#include <QHash>

class DBusNotificationBackend : public NotificationBackend {
    Q_OBJECT
public:
    static const QString service;    // org.freedesktop.Notifications
    static const QString path;       // /org/freedesktop/Notifications
    static const QString interface;  // org.freedesktop.Notifications

    explicit DBusNotificationBackend(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     QObject *parent = nullptr);

    QCoro::Task<void> init(AppIdentity identity) override;
    QCoro::Task<void> show(Notification notification) override;

    // Notifications still open that carry a payload.
    int pendingClicks() const { return int(m_payloads.size()); }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    // Whether the service reads markup in bodies; nullopt while it has not answered. Asked until it
    // answers, but not before every notification: after an unanswered question it is asked again
    // only once a notification went through (a service that is not there, or not answering,
    // would otherwise cost two calls for every notification).
    QCoro::Task<std::optional<bool>> bodyMarkup();

    QDBusConnection m_bus;
    AppIdentity m_identity;
    bool m_subscribed = false;
    std::optional<bool> m_bodyMarkup;
    bool m_askCapabilities = true;
    QHash<uint, QString> m_payloads; // the service's id -> payload
};
