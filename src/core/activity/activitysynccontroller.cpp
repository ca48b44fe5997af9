#include "core/activity/activitysynccontroller.h"

#include "core/services.h"
#include "core/storage.h"
#include "platform/async.h"
#include "platform/localzone.h"
#include "platform/preferences.h"

#include <QPointer>
#include <QTimer>

const QString ActivitySyncController::pausedKey = QStringLiteral("activity_paused");

ActivitySyncState ActivitySyncState::copyWith(const Changes &c) const
{
    ActivitySyncState s = *this;
    if (c.available)
        s.available = *c.available;
    if (c.syncing)
        s.syncing = *c.syncing;
    if (c.paused)
        s.paused = *c.paused;
    if (c.launching)
        s.launching = *c.launching;
    if (c.lastSyncAt)
        s.lastSyncAt = *c.lastSyncAt;
    if (c.lastSynced)
        s.lastSynced = *c.lastSynced;
    if (c.lastError)
        s.lastError = *c.lastError;
    if (c.clearError)
        s.lastError.reset();
    return s;
}

ActivitySyncController::ActivitySyncController(state::Container &container, ActivitySync &sync)
    : ActivitySyncController(container, sync, Timing())
{
}

ActivitySyncController::ActivitySyncController(state::Container &container, ActivitySync &sync, Timing timing)
    : Notifier(container), m_sync(sync), m_timing(timing), m_context(std::make_unique<QObject>())
{
}

// Disposing the entry cancels the timer; a delayed pass and any task still waiting see the
// context gone and stop.
ActivitySyncController::~ActivitySyncController() = default;

void ActivitySyncController::publish(const ActivitySyncState::Changes &changes)
{
    setState(state().copyWith(changes));
}

void ActivitySyncController::fail(std::exception_ptr error)
{
    publish({.lastError = errors::errorText(error)});
}

bool ActivitySyncController::pausedPreference()
{
    return Services::instance().preferences().getBool(pausedKey).value_or(false);
}

void ActivitySyncController::spawnSync()
{
    QPointer<QObject> alive(m_context.get());
    async::spawn(
        [this, alive]() -> QCoro::Task<> {
            if (alive)
                co_await syncNow();
        },
        [this, alive](std::exception_ptr e) {
            if (alive)
                fail(e);
        });
}

void ActivitySyncController::startTracking()
{
    if (m_timer)
        return;
    spawnSync();
    m_timer = new QTimer(m_context.get());
    m_timer->setInterval(m_timing.syncIntervalMs);
    QObject::connect(m_timer, &QTimer::timeout, m_context.get(), [this] { spawnSync(); });
    m_timer->start();
}

void ActivitySyncController::stop()
{
    delete m_timer;
    m_timer = nullptr;
}

QCoro::Task<void> ActivitySyncController::maybeStart()
{
    try {
        if (pausedPreference()) {
            publish({.paused = true});
            co_return;
        }
    } catch (...) {
        fail(std::current_exception());
        co_return;
    }
    startTracking();
}

QCoro::Task<void> ActivitySyncController::syncNow(bool force)
{
    QPointer<QObject> alive(m_context.get());
    if (state().syncing)
        co_return;
    try {
        if (!force && pausedPreference())
            co_return;
        const std::optional<QString> token = co_await Storage::instance().getToken();
        if (!alive || !token)
            co_return;
    } catch (...) {
        if (alive)
            fail(std::current_exception());
        co_return;
    }

    publish({.syncing = true, .clearError = true});
    // Fires when this pass ends: a pause waits for it (see pause()). It outlives its signal, which
    // wakes the pause on a later turn of the event loop.
    QPointer<Trigger> ended = new Trigger(m_context.get());
    m_passEnded = ended;
    auto endPass = [ended] {
        if (ended) {
            ended->fire();
            ended->deleteLater();
        }
    };
    ActivitySyncResult result;
    try {
        result = co_await m_sync.syncOnce();
    } catch (...) {
        endPass();
        throw;
    }
    if (!alive)
        co_return;
    publish({.available = result.available,
             .syncing = false,
             .lastSyncAt = localzone::now(),
             .lastSynced = result.synced,
             .lastError = result.error,
             .clearError = !result.error.has_value()});
    endPass();

    if (!result.available && !force && !m_autoLaunchTried) {
        m_autoLaunchTried = true;
        const bool started = co_await m_sync.launchWatcher();
        if (alive && started)
            QTimer::singleShot(m_timing.resyncAfterLaunchMs, m_context.get(), [this] { spawnSync(); });
    }
}

QCoro::Task<void> ActivitySyncController::pause()
{
    QPointer<QObject> alive(m_context.get());
    stop();
    try {
        Services::instance().preferences().setBool(pausedKey, true);
    } catch (...) {
        fail(std::current_exception());
        co_return;
    }
    // A pass already running read the watcher before the pause; what came after would be lost at
    // the resume, which moves the marks to now. It ends first, then the flush reads the rest.
    const QPointer<Trigger> running = m_passEnded;
    if (running) {
        co_await qCoro(running.data(), &Trigger::fired);
        co_await async::delay(0);
        if (!alive)
            co_return;
    }
    co_await syncNow(true);
    if (alive)
        publish({.paused = true});
}

QCoro::Task<void> ActivitySyncController::resume()
{
    QPointer<QObject> alive(m_context.get());
    try {
        Services::instance().preferences().setBool(pausedKey, false);
        co_await m_sync.advanceHighWaterToNow();
    } catch (...) {
        if (alive)
            fail(std::current_exception());
        co_return;
    }
    if (!alive)
        co_return;
    publish({.paused = false});
    startTracking();
}

QCoro::Task<void> ActivitySyncController::toggle()
{
    if (state().paused)
        co_await resume();
    else
        co_await pause();
}

QCoro::Task<void> ActivitySyncController::launchWatcher()
{
    QPointer<QObject> alive(m_context.get());
    if (state().launching)
        co_return;
    publish({.launching = true, .clearError = true});
    const bool started = co_await m_sync.launchWatcher();
    if (!alive)
        co_return;
    m_autoLaunchTried = true;
    co_await async::delay(started ? m_timing.launchedWaitMs : m_timing.notLaunchedWaitMs);
    if (!alive)
        co_return;
    publish({.launching = false});
    co_await syncNow();
}
