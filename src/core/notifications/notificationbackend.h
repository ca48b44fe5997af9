#pragma once
// What raises the desktop notifications: one small interface with a backend per facility (the
// freedesktop notification service over D-Bus, the tray icon's messages, and an in-memory one for
// the tests).
#include "platform/errors.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

// How the application names itself to the desktop's notification facility.
struct AppIdentity {
    QString displayName;     // shown by the facility as the sender
    QString appUserModelId;  // Windows: the application user-model id of the process
    QString activatorId;     // Windows: the toast activator's class id
    QString desktopEntry;    // freedesktop: the desktop file's name, without ".desktop"
    QString iconName;        // freedesktop: an icon name or file URI; empty for none

    // This program's identity.
    static AppIdentity standard();
};

// One notification as the service hands it to its backend.
struct Notification {
    int id = 0;                      // the service's own id, unique in the process
    QString title;                   // plain text
    QString body;                    // plain text
    std::optional<QString> payload;  // given back by activated() when the notification is clicked
};

// A notification that could not be raised.
class NotificationError : public AppError {
public:
    explicit NotificationError(const QString &detail) : AppError(QStringLiteral("NotificationError: ") + detail) {}
};

class NotificationBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationBackend() override = default;

    // Readies the facility; may throw.
    virtual QCoro::Task<void> init(AppIdentity identity) = 0;
    // Raises one notification; throws NotificationError when it cannot be shown.
    virtual QCoro::Task<void> show(Notification notification) = 0;

Q_SIGNALS:
    // The user clicked a notification that carries a payload.
    void activated(const QString &payload);
};
