#pragma once
// One synchronisation pass with the local ActivityWatch server: read the buckets, read each
// bucket's events since its high-water mark, turn them into upload records, send them to the back
// end in batches and move the marks. Also starts the ActivityWatch desktop program.
#include "core/activity/systemservices.h"
#include "platform/json.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The outcome of one pass.
struct ActivitySyncResult {
    bool available = false;      // the ActivityWatch server answered
    int synced = 0;              // events uploaded
    std::optional<QString> error; // why the pass failed
    friend bool operator==(const ActivitySyncResult &, const ActivitySyncResult &) = default;
};

class ActivitySync {
public:
    struct Options {
        int bucketsTimeoutMs = 4000;  // the bucket list
        int eventsTimeoutMs = 8000;   // each page of a bucket's events
        int uploadTimeoutMs = 60000;  // each upload batch
    };

    // Events asked for per request, and records per upload.
    static constexpr int eventLimit = 2000;
    static constexpr int batchSize = 500;

    // A null seam means the real operating system.
    explicit ActivitySync(std::unique_ptr<SystemServices> system = nullptr);
    ActivitySync(std::unique_ptr<SystemServices> system, Options options);
    ~ActivitySync();
    ActivitySync(const ActivitySync &) = delete;
    ActivitySync &operator=(const ActivitySync &) = delete;

    // The process's one synchronisation, made at first use.
    static ActivitySync &instance();

    // The preference key of a bucket's high-water mark.
    static QString markKey(const QString &bucketId);

    // True while a pass runs.
    bool busy() const { return m_busy; }
    const Options &options() const { return m_options; }
    SystemServices &system() const { return *m_system; }

    // One pass; never throws: a failure comes back as the result's error.
    QCoro::Task<ActivitySyncResult> syncOnce();
    // Moves every bucket's mark to the present moment, so that what was recorded before it is never
    // uploaded. Does nothing when the server cannot be reached.
    QCoro::Task<void> advanceHighWaterToNow();
    // Starts the ActivityWatch desktop program; true when it was started.
    QCoro::Task<bool> launchWatcher();

    // An event as read, with its start (usec since the epoch) when its timestamp reads as one.
    struct Event {
        Json data;
        std::optional<qint64> start;
    };

private:
    // The bucket objects in the server's order; nullopt when the server cannot be reached.
    QCoro::Task<std::optional<Json>> fetchBuckets();
    // Hands the bucket's events since the mark (usec since the epoch) to the sink, newest first,
    // one page at a time; false when they cannot be read (what the sink got is then to be dropped).
    using EventSink = std::function<void(std::vector<Event> &page)>;
    QCoro::Task<bool> fetchEvents(QString bucketId, std::optional<qint64> mark, const EventSink &sink);
    QCoro::Task<std::optional<std::vector<Event>>> fetchEventPage(const QString &bucketId, std::optional<qint64> start,
                                                                  std::optional<qint64> end);
    // One event read again by its id, whole: the server cuts the events of a list at the asked
    // start and end.
    struct WholeEvent {
        enum class Outcome { Read, Gone, Unreadable };
        Outcome outcome = Outcome::Unreadable;
        Event event;
    };
    QCoro::Task<WholeEvent> fetchEventById(const QString &bucketId, const QByteArray &eventId);
    // Replaces the events of a page that touch the asked start or end by their whole selves and
    // drops those that began before the start; false when one of them cannot be read.
    QCoro::Task<bool> restoreCutEvents(const QString &bucketId, std::vector<Event> &page, std::optional<qint64> start,
                                       std::optional<qint64> end);
    // "window", "afk", or nullopt for a bucket that is not uploaded.
    static std::optional<QString> bucketKind(const Json &bucket);
    // The first ActivityWatch program found under the usual installation folders.
    std::optional<QString> findAwQtWindows() const;
    // The program found through the search-path lookup.
    QCoro::Task<std::optional<QString>> findOnSearchPath();

    QString baseUrl() const;

    std::unique_ptr<SystemServices> m_system;
    Options m_options;
    bool m_busy = false;
};
