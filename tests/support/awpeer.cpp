/*
 * Drives a child Python process (activitywatch.py) that stands in for an ActivityWatch server. The
 * constructor starts it on a free port and reads the port from its first output line. Every other
 * method goes through call(), which sends one plain HTTP/1.1 request over a fresh socket and
 * parses the JSON reply. The /__test/ paths seed buckets and events, inject delays, failures,
 * hangs and slow replies, and read the request log. Any fault is reported through report(), which
 * fails the running test; the method then returns an empty document.
 */
#include "support/awpeer.h"
#include "support/peerchild.h"

#include <QDeadlineTimer>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Only a bound for a peer that never comes up: a busy machine can take many seconds to start
// Python, and the wait ends as soon as the peer says it listens.
constexpr int startTimeoutMs = 60000;
// One deadline shared by a call's connect, write and read together.
constexpr int hookTimeoutMs = 10000;

// Logs the problem and also marks the current test as failed. Callers then return default values
// instead of throwing.
void report(const QString& what)
{
    qWarning().noquote() << "AwPeer:" << what;
    QTest::qFail(qPrintable(u"AwPeer: "_s + what), __FILE__, __LINE__);
}

}  // namespace

AwPeer::AwPeer(bool sample) : m_peer(std::make_unique<PeerChild>())
{
    // Port 0 leaves the choice of port to the peer, which announces it as "LISTENING <port>".
    QStringList args{u"--port"_s, u"0"_s, u"--quiet"_s, u"--exit-on-stdin-eof"_s,
                     u"--hostname"_s, QSysInfo::machineHostName()};
    // The sample data is omitted only when `sample` is false.
    if (!sample)
        args << u"--no-sample"_s;
    QString error;
    if (!m_peer->start(u"activitywatch.py"_s, args, startTimeoutMs, &error)) {
        report(error);
        return;
    }
    const QByteArray line = m_peer->firstLine();
    if (line.startsWith("LISTENING "))
        m_port = line.mid(10).toInt();
    if (m_port <= 0)
        report(u"the peer did not say LISTENING within 60 s (got \""_s
               + QString::fromUtf8(line) + u"\")"_s);
}

AwPeer::~AwPeer() = default;

bool AwPeer::isRunning() const
{
    return m_port > 0 && m_peer->isRunning();
}

qint64 AwPeer::processId() const { return m_peer->processId(); }

QString AwPeer::baseUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(m_port);
}

QJsonDocument AwPeer::call(const QByteArray& method, const QString& path,
                           const QJsonObject& body) const
{
    if (!isRunning()) {
        report(u"not running, cannot call "_s + path);
        return {};
    }
    // A GET is sent without a body and with Content-Length 0; other methods send the body as
    // compact JSON.
    const QByteArray payload =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    // "Connection: close" makes the peer end the connection after answering, so reading until
    // disconnect collects the whole reply.
    QByteArray request = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:"
                         + QByteArray::number(m_port)
                         + "\r\nContent-Type: application/json\r\nContent-Length: "
                         + QByteArray::number(payload.size())
                         + "\r\nConnection: close\r\n\r\n" + payload;

    const QDeadlineTimer deadline(hookTimeoutMs);
    // Floored at 1 ms so that the waits never receive 0 or the -1 of an endless timer.
    auto remaining = [&deadline] { return int(qMax<qint64>(1, deadline.remainingTime())); };
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
    if (!socket.waitForConnected(remaining())) {
        report(path + u": "_s + socket.errorString());
        return {};
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
        socket.waitForBytesWritten(remaining());
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(remaining());
        reply += socket.readAll();
    }
    // A last read picks up bytes that came in together with the close.
    reply += socket.readAll();
    // Only a connection still open at the deadline counts as an incomplete answer; a closed one is
    // parsed as it is.
    if (deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        report(path + u": no complete answer within 10 s"_s);
        return {};
    }

    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    // The status is the second space-separated word of the first line, so "HTTP/1.0 200 OK" gives
    // 200. A reply with no head separator gives an empty body.
    const QList<QByteArray> statusLine = reply.left(reply.indexOf("\r\n")).split(' ');
    const int status = statusLine.size() > 1 ? statusLine.at(1).toInt() : 0;
    const QByteArray text = headEnd < 0 ? QByteArray() : reply.mid(headEnd + 4);
    if (status != 200) {
        report(path + u" answered "_s + QString::number(status) + u": "_s
               + QString::fromUtf8(text));
        return {};
    }
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // An unreadable body is reported, but the empty document is still returned.
    if (error.error != QJsonParseError::NoError)
        report(path + u": unreadable answer: "_s + error.errorString());
    return doc;
}

void AwPeer::reset()
{
    call("POST", u"/__test/reset"_s);
}

void AwPeer::createBucket(const QString& id, const QString& type, const QString& hostname)
{
    QJsonObject body{{u"id"_s, id}, {u"type"_s, type}};
    if (!hostname.isEmpty())
        body.insert(u"hostname"_s, hostname);
    call("POST", u"/__test/bucket"_s, body);
}

void AwPeer::addEvents(const QString& bucket, const QJsonArray& events)
{
    call("POST", u"/__test/events"_s, {{u"bucket"_s, bucket}, {u"events"_s, events}});
}

void AwPeer::addEventsText(const QString& bucket, const QByteArray& eventsJson)
{
    call("POST", u"/__test/events"_s,
         {{u"bucket"_s, bucket}, {u"eventsText"_s, QString::fromUtf8(eventsJson)}});
}

void AwPeer::heartbeat(const QString& bucket, const QJsonObject& event, double pulseSec)
{
    // The bucket id is percent-encoded, so an id containing '/' or spaces stays one path segment.
    call("POST", u"/api/0/buckets/"_s + QString::fromLatin1(QUrl::toPercentEncoding(bucket))
                     + u"/heartbeat?pulsetime="_s + QString::number(pulseSec),
         event);
}

QJsonArray AwPeer::events(const QString& bucket) const
{
    return call("GET", u"/api/0/buckets/"_s + QString::fromLatin1(QUrl::toPercentEncoding(bucket))
                           + u"/events"_s)
        .array();
}

void AwPeer::generate(const QString& bucket, int count, const QDateTime& start, double stepSec,
                      double durationSec, const QString& kind)
{
    // The start time is sent in UTC as ISO text with milliseconds, whatever the zone of `start`.
    const QJsonObject generate{{u"count"_s, count},
                               {u"start"_s, start.toUTC().toString(Qt::ISODateWithMs)},
                               {u"stepSec"_s, stepSec},
                               {u"durationSec"_s, durationSec},
                               {u"kind"_s, kind}};
    call("POST", u"/__test/events"_s, {{u"bucket"_s, bucket}, {u"generate"_s, generate}});
}

void AwPeer::rawEvents(const QString& bucket, const QByteArray& body)
{
    call("POST", u"/__test/raw-events"_s,
         {{u"bucket"_s, bucket}, {u"body"_s, QString::fromUtf8(body)}});
}

void AwPeer::delay(const QString& pathPrefix, int ms, int times)
{
    call("POST", u"/__test/delay"_s,
         {{u"path-prefix"_s, pathPrefix}, {u"delayMs"_s, ms}, {u"times"_s, times}});
}

void AwPeer::fail(const QString& pathPrefix, int status, const QByteArray& body, int times)
{
    call("POST", u"/__test/fail"_s,
         {{u"path-prefix"_s, pathPrefix},
          {u"status"_s, status},
          {u"body"_s, QString::fromUtf8(body)},
          {u"times"_s, times}});
}

void AwPeer::hang(const QString& pathPrefix, int times)
{
    call("POST", u"/__test/hang"_s, {{u"path-prefix"_s, pathPrefix}, {u"times"_s, times}});
}

void AwPeer::slow(const QString& pathPrefix, int chunkBytes, int intervalMs, int times)
{
    call("POST", u"/__test/slow"_s,
         {{u"path-prefix"_s, pathPrefix},
          {u"chunkBytes"_s, chunkBytes},
          {u"intervalMs"_s, intervalMs},
          {u"times"_s, times}});
}

QJsonArray AwPeer::requests() const
{
    return call("GET", u"/__test/requests"_s).array();
}

// Each poll fetches the peer's log afresh. It counts the matching requests in log order and
// answers true once `count` of them have been replied to. It answers false as soon as one of those
// first `count` requests is still unanswered.
bool AwPeer::waitForReplies(const QString& pathPrefix, int count, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] {
            int seen = 0;
            for (const QJsonValue& r : requests()) {
                if (!r[u"path"_s].toString().startsWith(pathPrefix))
                    continue;
                if (!r[u"replied"_s].toBool())
                    return false;
                if (++seen == count)
                    return true;
            }
            return false;
        },
        timeoutMs);
}
