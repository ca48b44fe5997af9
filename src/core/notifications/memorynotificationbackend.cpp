/*
 * Records every init and show call so a test can read them back, make initialisation or the next
 * shows fail, delay each show, and click a shown notification to emit activated() with its
 * payload.
 */
#include "core/notifications/memorynotificationbackend.h"

#include "platform/async.h"

#include <QElapsedTimer>
#include <QPointer>

QCoro::Task<void> MemoryNotificationBackend::init(AppIdentity id)
{
    ++initCalls;
    identity = id;
    if (failInit)
        throw NotificationError(QStringLiteral("initialisation refused"));
    co_return;
}

QCoro::Task<void> MemoryNotificationBackend::show(Notification notification)
{
    asked.append(notification);
    // One clock for every instance, started at the first show in the process, so the askedAtMs
    // values of all backends count from the same moment.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    askedAtMs.append(clock.elapsed());
    if (showDelayMs > 0) {
        // The backend may be destroyed during the delay; the guard then throws instead of touching
        // the destroyed object.
        QPointer<MemoryNotificationBackend> self(this);
        co_await async::delay(showDelayMs);
        if (!self)
            throw NotificationError(QStringLiteral("closed"));
    }
    // A show that fails here has already been recorded in asked and askedAtMs, but it never
    // reaches shown.
    if (failNext > 0) {
        --failNext;
        throw NotificationError(QStringLiteral("refused"));
    }
    shown.append(notification);
}

bool MemoryNotificationBackend::click(int id)
{
    // Only shown is searched, so a notification that failed or is still delayed cannot be clicked.
    for (const Notification &n : std::as_const(shown)) {
        if (n.id == id) {
            if (!n.payload)
                return false;
            Q_EMIT activated(*n.payload);
            return true;
        }
    }
    return false;
}
