#pragma once
// The controller of the activity synchronisation: schedules the passes, keeps the user's pause,
// tries one automatic start of ActivityWatch and publishes what the tray and the activity screen
// show.
#include "core/activity/activitysync.h"
#include "platform/state.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QTimer;
class Trigger;

// What the synchronisation shows; an immutable value.
struct ActivitySyncState {
    bool available = false;             // the last pass reached the ActivityWatch server
    bool syncing = false;               // a pass started by the controller is running
    bool paused = false;                // the user has paused tracking
    bool launching = false;             // a user-requested start of ActivityWatch is in progress
    std::optional<QDateTime> lastSyncAt; // when the last pass ended (local time)
    int lastSynced = 0;                 // events uploaded by the last pass
    std::optional<QString> lastError;   // why the last pass failed

    // Fields to change in a copy; absent ones keep their value. clearError drops lastError, even
    // when a new lastError is given.
    struct Changes {
        std::optional<bool> available{};
        std::optional<bool> syncing{};
        std::optional<bool> paused{};
        std::optional<bool> launching{};
        std::optional<QDateTime> lastSyncAt{};
        std::optional<int> lastSynced{};
        std::optional<QString> lastError{};
        bool clearError = false;
    };
    ActivitySyncState copyWith(const Changes &changes) const;

    friend bool operator==(const ActivitySyncState &, const ActivitySyncState &) = default;
};

class ActivitySyncController : public state::Notifier<ActivitySyncState> {
public:
    // The controller's intervals, in milliseconds.
    struct Timing {
        int syncIntervalMs = 180000;      // between the timer's passes
        int resyncAfterLaunchMs = 6000;   // from an automatic start of ActivityWatch to the next pass
        int launchedWaitMs = 5000;        // after a requested start that succeeded
        int notLaunchedWaitMs = 1000;     // after a requested start that failed
    };

    // The preference key of the user's pause.
    static const QString pausedKey;

    ActivitySyncController(state::Container &container, ActivitySync &sync);
    ActivitySyncController(state::Container &container, ActivitySync &sync, Timing timing);
    ~ActivitySyncController() override;

    // At sign-in: shows the pause when the user had paused, else starts a pass and the timer (once).
    QCoro::Task<void> maybeStart();
    // At sign-out: stops the timer; a pass in progress runs to its end.
    void stop();
    // One pass unless one is shown running, tracking is paused (and force is not set) or no one is
    // signed in.
    QCoro::Task<void> syncNow(bool force = false);
    // Stops the timer, stores the pause and uploads what was recorded up to it.
    QCoro::Task<void> pause();
    // Clears the pause, moves the marks to now (the paused time is never uploaded) and tracks again.
    QCoro::Task<void> resume();
    // resume() when paused, else pause().
    QCoro::Task<void> toggle();
    // The user's request to start ActivityWatch, followed by a pass.
    QCoro::Task<void> launchWatcher();

    bool timerActive() const { return m_timer != nullptr; }
    bool autoLaunchTried() const { return m_autoLaunchTried; }
    const Timing &timing() const { return m_timing; }

private:
    void startTracking();
    void spawnSync();
    void publish(const ActivitySyncState::Changes &changes);
    void fail(std::exception_ptr error);
    bool pausedPreference();

    ActivitySync &m_sync;
    Timing m_timing;
    std::unique_ptr<QObject> m_context; // bounds the timers and callbacks to this controller
    QTimer *m_timer = nullptr;          // child of m_context
    QPointer<Trigger> m_passEnded;      // fires when the pass now running ends
    bool m_autoLaunchTried = false;
};
