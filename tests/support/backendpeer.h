#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PeerChild;

// One request that reached the back-end peer under /api/, as it arrived.
struct RecordedRequest {
    QString method;
    QString path;      // percent-decoded ("+" stays "+"), without the query
    QString rawPath;   // exactly as received
    QString rawQuery;  // exactly as received, "" when none
    bool hasQuery = false;  // a "?" was present, even with nothing after it
    QList<QPair<QString, QString>> query;    // percent-decoded, in order
    QList<QPair<QString, QString>> headers;  // in the order received
    QString body;         // the body as UTF-8 text
    QByteArray bodyBytes;  // the body's bytes
    int connection = 0;    // serial number of the connection it came on (1, 2, ... per peer run)
    bool replied = false;  // its whole reply went out (never for a reply held, dropped or cut)

    QString header(const QString& name) const;  // case-insensitive; empty when absent
    bool hasHeader(const QString& name) const;
    QString queryValue(const QString& key) const;  // first value; empty when absent
};

// A reply the peer gives, instead of its own, to the next `times` requests of one
// method and path (the query is not compared). Queued replies of a route answer in order.
struct ScriptedReply {
    QString method = QStringLiteral("GET");
    QString path{};
    int status = 200;
    QByteArray body{};
    QString contentType = QStringLiteral("application/json");  // "" sends no Content-Type
    int delayMs = 0;
    bool hang = false;  // accept the request, never answer (until reset() or the peer stops)
    // Close the connection without any reply. The client's requests that change data are never
    // sent again, so one drop fails them; Qt still sends a GET once more when its connection
    // closes unanswered, so a GET fails only when every try is dropped (times >= 3 covers it).
    bool drop = false;
    int times = 1;      // 0: every matching request until reset()
    int trickleMs = 0;  // > 0: the body goes out one byte at a time, this far apart
};

// The local back-end peer (tests/standins/backend.py), run as a child process on an
// ephemeral 127.0.0.1 port for the life of the object: start it in initTestCase and call
// reset() in init(). Hook calls are synchronous and do not spin the caller's event loop
// (the wait* helpers do); a failing hook call marks the running test as failed.
class BackendPeer {
public:
    // `script` names the peer program in tests/standins/: the back end, or another peer built on
    // its hooks (publicsite.py, the public web site).
    explicit BackendPeer(const QString& script = QStringLiteral("backend.py"));
    ~BackendPeer();
    BackendPeer(const BackendPeer&) = delete;
    BackendPeer& operator=(const BackendPeer&) = delete;

    bool isRunning() const;
    QString baseUrl() const;  // "http://127.0.0.1:PORT"
    QUrl url(const QString& pathAndQuery) const;  // baseUrl() + pathAndQuery
    int port() const { return m_port; }

    // Fresh data (sample data, or only users and tenants), no recorded requests,
    // scripts, sign-in codes, open streams or refusals; hanging replies are released.
    // Tokens stay valid.
    void reset(bool sample = true);
    void script(const ScriptedReply& reply);
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString& method, const QString& path) const;
    // The requests outside /api/ (media files and any other path), oldest first.
    QList<RecordedRequest> otherRequests() const;
    void clearRequests();
    // Spins the event loop until `count` requests of method and path arrived.
    bool waitForRequests(const QString& method, const QString& path, int count = 1,
                         int timeoutMs = 5000) const;
    // Spins the event loop until the first `count` requests of method and path have had their
    // whole replies sent (a delayed reply included): what a test of a late reply waits for.
    bool waitForReplies(const QString& method, const QString& path, int count = 1,
                        int timeoutMs = 10000) const;
    // Spins the event loop until a request of method and path arrives whose query holds every
    // pair of `query` (other pairs may stand beside them; the order is not compared) and hands
    // it back. `exactQuery` instead asks for exactly these pairs in this order. On time-out it
    // prints every request it saw and returns nothing, so a test fails with what did arrive:
    //   const auto r = peer.waitForRequest("GET", "/api/tickets", {{"status", "OPEN"}});
    //   QVERIFY(r);
    std::optional<RecordedRequest> waitForRequest(const QString& method, const QString& path,
                                                  const QList<QPair<QString, QString>>& query = {},
                                                  int timeoutMs = 5000,
                                                  bool exactQuery = false) const;
    // The same for any condition; `what` names it in the failure report.
    std::optional<RecordedRequest> waitForRequest(
        const std::function<bool(const RecordedRequest&)>& match, const QString& what,
        int timeoutMs = 5000) const;

    QString loginCode(const QString& email) const;  // latest code sent to the address
    QString issueToken(const QString& email) const;  // a valid session token, no sign-in

    // The comment event stream.
    void streamSend(const QString& event, const QString& data);
    void streamSend(const QString& event, const QString& data, const QString& id);
    void streamRaw(const QByteArray& bytes);  // written as they are, to every open stream
    void streamEnd(bool abort = false);       // abort: cut the connection, no clean end
    void streamRefuse(int status, int times = 1);
    QJsonObject streamConnections() const;  // {open, total, attempts, lastSince, lastHadSince}
    // Spins the event loop until at least `count` streams are open.
    bool waitForStreamOpen(int count = 1, int timeoutMs = 5000) const;

    // Any test hook: method, path under /__test/ (with its query) and JSON body.
    QJsonDocument hook(const QByteArray& method, const QString& path,
                       const QJsonObject& body = {}) const;

private:
    std::unique_ptr<PeerChild> m_peer;
    int m_port = 0;
};
