#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>

class PeerChild;

// A local ActivityWatch server (tests/standins/activitywatch.py) run as a child process
// on an ephemeral 127.0.0.1 port for the life of the object. The hook calls are
// synchronous and do not spin the caller's event loop; a hook that fails marks the
// running test as failed.
class AwPeer {
public:
    explicit AwPeer(bool sample = false);
    ~AwPeer();
    AwPeer(const AwPeer&) = delete;
    AwPeer& operator=(const AwPeer&) = delete;

    bool isRunning() const;
    QString baseUrl() const;  // "http://127.0.0.1:PORT"
    int port() const { return m_port; }
    qint64 processId() const;

    // Drops every bucket, hook and recorded request.
    void reset();
    void createBucket(const QString& id, const QString& type, const QString& hostname = {});
    // Events as {timestamp, duration, data}; any order, the peer keeps them sorted.
    void addEvents(const QString& bucket, const QJsonArray& events);
    // Events given as JSON text, for what a JSON value does not carry unharmed (a lone
    // surrogate escape such as "\ud83d").
    void addEventsText(const QString& bucket, const QByteArray& eventsJson);
    // kind: "window", "afk" or "web".
    void generate(const QString& bucket, int count, const QDateTime& start, double stepSec,
                  double durationSec, const QString& kind);
    // The next events request of the bucket is answered with this body, verbatim.
    void rawEvents(const QString& bucket, const QByteArray& body);
    // These apply to the next `times` matching requests (times <= 0: every one until
    // reset); a prefix matches the decoded or the raw path.
    void delay(const QString& pathPrefix, int ms, int times = 1);
    void fail(const QString& pathPrefix, int status, const QByteArray& body = {}, int times = 1);
    // Matching requests get no answer until the peer stops.
    void hang(const QString& pathPrefix, int times = 1);
    // Matching answers are written chunkBytes at a time, one chunk every intervalMs: the
    // line never falls silent, yet the whole answer takes long.
    void slow(const QString& pathPrefix, int chunkBytes, int intervalMs, int times = 1);
    // A heartbeat as a watcher sends it: extends the newest event when it has the same data
    // and starts within pulseSec of its end.
    void heartbeat(const QString& bucket, const QJsonObject& event, double pulseSec);
    // Every event of the bucket, whole, newest first.
    QJsonArray events(const QString& bucket) const;
    // {method, path, rawPath, rawQuery, query: [[key, value], ...], replied}, oldest first;
    // replied once the whole reply went out.
    QJsonArray requests() const;
    // Spins the event loop until the first `count` requests whose path starts with `pathPrefix`
    // have had their whole replies sent (a delayed reply included).
    bool waitForReplies(const QString& pathPrefix, int count = 1, int timeoutMs = 10000) const;

private:
    QJsonDocument call(const QByteArray& method, const QString& path,
                       const QJsonObject& body = {}) const;

    std::unique_ptr<PeerChild> m_peer;
    int m_port = 0;
};
