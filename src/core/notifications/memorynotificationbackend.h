#pragma once
// A notification backend that keeps what it was asked to show, for the tests: a test reads the
// notifications back, makes the next ones fail and clicks one by id.
#include "core/notifications/notificationbackend.h"

#include <QList>

class MemoryNotificationBackend : public NotificationBackend {
    Q_OBJECT
public:
    using NotificationBackend::NotificationBackend;

    QCoro::Task<void> init(AppIdentity identity) override;
    QCoro::Task<void> show(Notification notification) override;

    // Clicks the notification with the service's id: activated() with its payload. False when no
    // such notification was shown or it has no payload.
    bool click(int id);

    QList<Notification> shown;             // in the order shown
    QList<Notification> asked;             // in the order asked for, shown or not (yet)
    QList<qint64> askedAtMs;               // when each of `asked` was asked for, on a steady clock
    int initCalls = 0;
    std::optional<AppIdentity> identity;   // of the last init
    int failNext = 0;                      // the next failNext shows throw
    bool failInit = false;
    int showDelayMs = 0;                   // each show completes after this long
};
