#pragma once
// Notifications as messages of a tray icon (QSystemTrayIcon::showMessage): the path on Windows and
// wherever no freedesktop notification service is used. A click on the message gives back the
// payload of the last message shown, the only one the tray keeps.
#include "core/notifications/notificationbackend.h"

#include <QPointer>
#include <functional>

class QSystemTrayIcon;

class TrayNotificationBackend : public NotificationBackend {
    Q_OBJECT
public:
    // available: whether a system tray can show messages (default: the platform's answer).
    explicit TrayNotificationBackend(std::function<bool()> available = {}, QObject *parent = nullptr);
    ~TrayNotificationBackend() override;

    // The tray icon the messages appear on; the tray service hands its own icon here. While none
    // is set the backend shows an icon of its own when it first needs one.
    static void useTrayIcon(QSystemTrayIcon *icon);

    QCoro::Task<void> init(AppIdentity identity) override;
    QCoro::Task<void> show(Notification notification) override;

    // The icon the next message goes to (created when needed).
    QSystemTrayIcon *icon();

private:
    void onMessageClicked();

    std::function<bool()> m_available;
    AppIdentity m_identity;
    QSystemTrayIcon *m_ownIcon = nullptr;
    QPointer<QSystemTrayIcon> m_connectedIcon;
    std::optional<QString> m_lastPayload;
};
