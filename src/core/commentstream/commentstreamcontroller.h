#pragma once
// The live comment stream: while a user is signed in, one long-lived connection to the back end's
// comment event stream, reconnecting with back-off; every new-comment event becomes a desktop
// notification, those of a burst one a stream second at most (core/commentstream/commentburst.h).
// The state is the number of comments notified since the entry was made (a notification that
// stands for several counts each of them).
#include "core/commentstream/commentburst.h"
#include "core/commentstream/sseparser.h"
#include "platform/state.h"

#include <QObject>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class StreamConnection;
class QTimer;
class PreferenceStore;
class Wakeup;

class CommentStreamController : public QObject, public state::Notifier<int> {
    Q_OBJECT
public:
    // The loop's clock: every wait is counted in these seconds (tests shorten them).
    struct Timing {
        int secondMs = 1000;
    };

    // The preference key of the stream cursor.
    static const QString sinceKey;
    // The stream's path under the back end's base address.
    static const QString streamPath;
    // The most of the stream held unread: a burst waits in the socket instead of piling up in
    // memory, and the parser works on chunks that stay in the cache.
    static constexpr qint64 readBufferBytes = 128 * 1024;

    explicit CommentStreamController(state::Container &container);
    CommentStreamController(state::Container &container, Timing timing);
    ~CommentStreamController() override;

    // Starts the connect loop unless it runs; a loop still waiting after a stop goes on instead.
    void start();
    // Stops the loop at its next step and closes the open connection. Safe when not started.
    void stop();

    bool isRunning() const { return m_running; }
    // A connection is open or being opened.
    bool isConnected() const { return !m_client.isNull(); }
    // A connect loop is alive (it may be waiting to notice a stop).
    bool loopAlive() const { return m_loopAlive; }
    const Timing &timing() const { return m_timing; }

Q_SIGNALS:
    // A connection is about to be sent.
    void connecting();
    // The loop starts a wait of ms milliseconds.
    void waiting(int ms);

private:
    QCoro::Task<void> runLoop();
    QCoro::Task<bool> connectOnce(QString token);
    QCoro::Task<bool> handle(QString event, QByteArray data, PreferenceStore &preferences);
    QCoro::Task<bool> handleComment(QByteArray data, PreferenceStore &preferences, quint64 position);
    // Raises the notification that stands for `count` comments; once it is shown they count and
    // the cursor moves to `cursor` (the last of them that carried one, at `position`). False when
    // it could not be shown.
    QCoro::Task<bool> deliver(commentburst::Notice notice, int count, std::optional<QString> cursor,
                              quint64 position, quint64 session, quint64 clears, QPointer<PreferenceStore> store);
    // At the end of a window: the comments held meanwhile go out as one notification.
    QCoro::Task<void> flushHeld();
    // Started and not stopped since the stop count was `session`.
    bool current(quint64 session) const { return m_running && m_session == session; }
    // Waits ms, or less when kicked.
    QCoro::Task<void> wait(int ms);
    // Ends the current wait when no connection is open.
    void kick();
    StreamConnection *openStream(const QString &token, PreferenceStore &preferences);
    // The cursor the stream moved to is kept here and written at most once a stream second, and
    // when the loop stops or the controller goes: a busy stream must not rewrite the preference
    // file for every event. The latest value in stream order wins: `position` is the stream
    // position of the event that carried it (a held comment's cursor lands after a later "cursor"
    // event's and must not move it back).
    void storeCursor(PreferenceStore &preferences, const QString &cursor, quint64 position, quint64 clears);
    void writeCursor();
    std::optional<QString> cursorFor(PreferenceStore &preferences);

    Timing m_timing;
    bool m_running = false;
    bool m_loopAlive = false;
    bool m_wakePending = false;         // a start arrived while the old loop was not waiting
    quint64 m_session = 0;              // counts the stops: work of an earlier start sees it moved
    QPointer<StreamConnection> m_client;  // the connection that is open or being opened
    Wakeup *m_wake = nullptr;          // ends the wait in progress; lives in the waiting frame
    std::unique_ptr<QObject> m_lifecycle; // bounds the foreground listener
    // The cursor not written yet, the store it goes to and that store's clear count when the
    // connection that brought it began: a sign-out clears the store, and that connection's cursor
    // must not land in the next session.
    struct PendingCursor {
        QString value;
        QPointer<PreferenceStore> store;
        quint64 clears = 0;
    };
    std::optional<PendingCursor> m_pendingCursor;
    quint64 m_connectionClears = 0;
    QTimer *m_cursorTimer = nullptr;
    quint64 m_position = 0;             // counts the events handled, over every connection
    quint64 m_cursorPosition = 0;       // the position of the event of the last cursor stored
    // The notification window: runs for a stream second after every comment notification raised;
    // comments that come while it runs, or while a notification is being shown, are held.
    QTimer *m_burstTimer = nullptr;
    bool m_showing = false;
    std::optional<commentburst::Held> m_held;
    QPointer<PreferenceStore> m_heldStore;
};

// The comment stream's entry; made at first use, lives as long as the container.
extern const state::NotifierProvider<CommentStreamController> commentStreamProvider;
