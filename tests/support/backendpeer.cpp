/*
 * Runs a test peer program as a child process and drives it over its /__test/ HTTP hooks. The
 * constructor starts the script with port 0 and reads the port from the peer's first output line.
 * From then on, every helper goes through hook(), which sends one blocking HTTP/1.1 request on its
 * own socket and reports any failure through QTest. The request-list helpers turn the peer's JSON
 * records into RecordedRequest values. The wait* helpers poll those hooks under QTest::qWaitFor
 * until the condition holds, the time runs out or the peer stops.
 */
#include "support/backendpeer.h"
#include "support/peerchild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Only a bound for a peer that never comes up: a busy machine can take many seconds to start
// Python, and the wait ends as soon as the peer says it listens.
constexpr int startTimeoutMs = 60000;
constexpr int hookTimeoutMs = 10000;

// Logs the message and also fails the running test, so a broken hook call cannot pass unnoticed.
void report(const QString& what)
{
    qWarning().noquote() << "BackendPeer:" << what;
    QTest::qFail(qPrintable(u"BackendPeer: "_s + what), __FILE__, __LINE__);
}

// Expects an array of two-element arrays. A missing element reads as an empty string, because an
// out-of-range QJsonArray::at gives an undefined value.
QList<QPair<QString, QString>> pairs(const QJsonValue& value)
{
    QList<QPair<QString, QString>> out;
    for (const QJsonValue& entry : value.toArray()) {
        const QJsonArray pair = entry.toArray();
        out.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return out;
}

RecordedRequest recorded(const QJsonObject& o)
{
    RecordedRequest r;
    r.method = o.value(u"method"_s).toString();
    r.path = o.value(u"path"_s).toString();
    r.rawPath = o.value(u"rawPath"_s).toString();
    r.rawQuery = o.value(u"rawQuery"_s).toString();
    r.hasQuery = o.value(u"hasQuery"_s).toBool();
    r.query = pairs(o.value(u"query"_s));
    r.headers = pairs(o.value(u"headers"_s));
    r.body = o.value(u"body"_s).toString();
    // The body comes back as base64 so that bytes which are not valid UTF-8 survive the JSON
    // transport.
    r.bodyBytes = QByteArray::fromBase64(o.value(u"bodyBase64"_s).toString().toLatin1());
    r.connection = o.value(u"connection"_s).toInt();
    // A request counts as replied unless the peer gives repliedAt as JSON null.
    r.replied = !o.value(u"repliedAt"_s).isNull();
    return r;
}

}  // namespace

// Returns the first header whose name matches ignoring case, so of repeated headers only the
// earliest is seen.
QString RecordedRequest::header(const QString& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QString& name) const
{
    for (const auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Keys compare case-sensitively; with a repeated key the first value wins.
QString RecordedRequest::queryValue(const QString& key) const
{
    for (const auto& [k, value] : query)
        if (k == key)
            return value;
    return {};
}

// Port 0 lets the system pick a free port. On a failed start m_port stays 0, so isRunning() is
// false and every later hook reports instead of connecting.
BackendPeer::BackendPeer(const QString& script) : m_peer(std::make_unique<PeerChild>())
{
    QString error;
    if (!m_peer->start(script, {u"--port"_s, u"0"_s, u"--quiet"_s, u"--watch-stdin"_s}, startTimeoutMs,
                       &error)) {
        report(error);
        return;
    }
    const QByteArray line = m_peer->firstLine();
    if (line.startsWith("LISTENING "))
        m_port = line.mid(10).toInt();
    if (m_port <= 0)
        report(u"the peer did not say LISTENING within 60 s (got \""_s + QString::fromUtf8(line)
               + u"\")"_s);
}

BackendPeer::~BackendPeer() = default;

bool BackendPeer::isRunning() const
{
    return m_port > 0 && m_peer->isRunning();
}

QString BackendPeer::baseUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(m_port);
}

QUrl BackendPeer::url(const QString& pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

// Speaks raw HTTP over a QTcpSocket with the blocking waitFor* calls, so the caller's event loop
// never runs during a hook.
QJsonDocument BackendPeer::hook(const QByteArray& method, const QString& path,
                                const QJsonObject& body) const
{
    if (!isRunning()) {
        report(u"not running, cannot call "_s + path);
        return {};
    }
    // A GET still carries "Content-Length: 0"; every other method sends the body as compact JSON,
    // "{}" when empty.
    const QByteArray payload =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    // QUrl::toEncoded percent-encodes the path and keeps the query after "?", so paths such as
    // "login-code?email=..." pass through.
    const QByteArray request = method + ' ' + QUrl(u"/__test/"_s + path).toEncoded()
                               + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
                               + "\r\nContent-Type: application/json\r\nContent-Length: "
                               + QByteArray::number(payload.size())
                               + "\r\nConnection: close\r\n\r\n" + payload;

    // One 10 s deadline covers connect, write and read together. remaining() never drops below 1
    // ms, because a negative wait would make the waitFor* calls wait without limit.
    const QDeadlineTimer deadline(hookTimeoutMs);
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
    qsizetype headEnd = -1;
    qsizetype length = -1;
    // Reads until the body announced by Content-Length is complete. Without that header, it reads
    // until the peer closes the connection; "Connection: close" asks the peer to do so.
    while (!deadline.hasExpired()) {
        reply += socket.readAll();
        if (headEnd < 0 && (headEnd = reply.indexOf("\r\n\r\n")) >= 0) {
            // Header lines still end in '\r', which trimmed() removes. mid(15) skips
            // "content-length:", so "Content-Length: 42\r" gives 42.
            for (const QByteArray& line : reply.left(headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
        }
        if (headEnd >= 0 && length >= 0 && reply.size() >= headEnd + 4 + length)
            break;
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        socket.waitForReadyRead(remaining());
    }
    // Takes the second space-separated field of the status line: "HTTP/1.1 200 OK" gives 200, and
    // a missing field gives 0.
    const int status = reply.left(reply.indexOf("\r\n")).split(' ').value(1).toInt();
    const QByteArray text =
        headEnd < 0 ? QByteArray() : reply.mid(headEnd + 4, length >= 0 ? length : -1);
    if (headEnd < 0 || (length >= 0 && text.size() < length)) {
        report(path + u": no complete answer within 10 s"_s);
        return {};
    }
    if (status != 200) {
        report(path + u" answered "_s + QString::number(status) + u": "_s
               + QString::fromUtf8(text));
        return {};
    }
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A parse failure is reported, yet the null document is still returned, so callers read empty
    // values.
    if (error.error != QJsonParseError::NoError)
        report(path + u": unreadable answer: "_s + error.errorString());
    return doc;
}

void BackendPeer::reset(bool sample)
{
    hook("POST", u"reset"_s, {{u"sample"_s, sample}});
}

void BackendPeer::script(const ScriptedReply& reply)
{
    // The body goes as base64 because a JSON string cannot carry arbitrary bytes.
    hook("POST", u"script"_s,
         {{u"method"_s, reply.method},
          {u"path"_s, reply.path},
          {u"status"_s, reply.status},
          {u"bodyBase64"_s, QString::fromLatin1(reply.body.toBase64())},
          {u"contentType"_s, reply.contentType},
          {u"delayMs"_s, reply.delayMs},
          {u"hang"_s, reply.hang},
          {u"drop"_s, reply.drop},
          {u"times"_s, reply.times},
          {u"trickleMs"_s, reply.trickleMs}});
}

QList<RecordedRequest> BackendPeer::requests() const
{
    QList<RecordedRequest> out;
    // Each call is a fresh round trip. A failed hook gives an empty document and thus an empty
    // list.
    for (const QJsonValue& entry : hook("GET", u"requests"_s).array())
        out.append(recorded(entry.toObject()));
    return out;
}

QList<RecordedRequest> BackendPeer::otherRequests() const
{
    QList<RecordedRequest> out;
    for (const QJsonValue& entry : hook("GET", u"other-requests"_s).array())
        out.append(recorded(entry.toObject()));
    return out;
}

// Compares the decoded path only, never the query.
QList<RecordedRequest> BackendPeer::requests(const QString& method, const QString& path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : requests())
        if (r.method == method && r.path == path)
            out.append(r);
    return out;
}

void BackendPeer::clearRequests()
{
    hook("DELETE", u"requests"_s);
}

bool BackendPeer::waitForRequests(const QString& method, const QString& path, int count,
                                  int timeoutMs) const
{
    // Stops early when the peer dies. The trailing isRunning() then turns that early stop into
    // false.
    return QTest::qWaitFor(
               [&] { return !isRunning() || requests(method, path).size() >= count; }, timeoutMs)
           && isRunning();
}

// Only the first `count` matching requests must be replied; later ones may still be pending.
// `seen` keeps the last poll for the warning.
bool BackendPeer::waitForReplies(const QString& method, const QString& path, int count,
                                 int timeoutMs) const
{
    QList<RecordedRequest> seen;
    const auto replied = [&] {
        seen = requests(method, path);
        if (seen.size() < count)
            return false;
        for (int i = 0; i < count; ++i)
            if (!seen.at(i).replied)
                return false;
        return true;
    };
    if (QTest::qWaitFor([&] { return !isRunning() || replied(); }, timeoutMs) && isRunning())
        return true;
    int sent = 0;
    for (const RecordedRequest& r : seen)
        sent += r.replied ? 1 : 0;
    qWarning().noquote() << "BackendPeer: of" << count << "replies to" << method << path << "in"
                         << timeoutMs << "ms," << seen.size() << "request(s) came and" << sent
                         << "reply(ies) went out";
    return false;
}

// Returns the first match in list order. When the peer stops, arrived() ends the wait with no
// match, which returns nothing.
std::optional<RecordedRequest> BackendPeer::waitForRequest(
    const std::function<bool(const RecordedRequest&)>& match, const QString& what,
    int timeoutMs) const
{
    QList<RecordedRequest> seen;
    std::optional<RecordedRequest> found;
    const auto arrived = [&] {
        seen = requests();
        for (const RecordedRequest& r : seen)
            if (match(r)) {
                found = r;
                return true;
            }
        return !isRunning();
    };
    // A match found before the peer stopped still counts, since only `found` is checked after the
    // wait.
    if (QTest::qWaitFor(arrived, timeoutMs) && found)
        return found;
    qWarning().noquote() << "BackendPeer: no request" << what << "arrived in" << timeoutMs
                         << "ms; the peer saw" << seen.size() << "request(s):";
    for (const RecordedRequest& r : seen)
        qWarning().noquote() << "  " << r.method << r.path
                             << (r.hasQuery ? u"?"_s + r.rawQuery : QString());
    return std::nullopt;
}

std::optional<RecordedRequest> BackendPeer::waitForRequest(
    const QString& method, const QString& path, const QList<QPair<QString, QString>>& query,
    int timeoutMs, bool exactQuery) const
{
    // Builds the description for the failure report, e.g. "GET /api/tickets with status=OPEN
    // (exactly)".
    QStringList wanted;
    for (const auto& [key, value] : query)
        wanted.append(key + u'=' + value);
    const QString what = method + u' ' + path + (wanted.isEmpty() ? QString() : u" with "_s + wanted.join(u'&'))
        + (exactQuery ? u" (exactly)"_s : QString());
    return waitForRequest(
        [&](const RecordedRequest& r) {
            if (r.method != method || r.path != path)
                return false;
            // Exact mode compares the whole list, so order and count both matter. Otherwise every
            // wanted pair only has to appear somewhere, and a pair listed twice is found by a
            // single occurrence.
            if (exactQuery)
                return r.query == query;
            for (const auto& pair : query)
                if (!r.query.contains(pair))
                    return false;
            return true;
        },
        what, timeoutMs);
}

QString BackendPeer::loginCode(const QString& email) const
{
    // Percent-encodes the address so characters such as '+' and '@' reach the peer as part of the
    // value: "a+b@x" becomes "a%2Bb%40x". A missing code reads as an empty string.
    return hook("GET", u"login-code?email="_s + QString::fromLatin1(QUrl::toPercentEncoding(email)))
        .object()
        .value(u"code"_s)
        .toString();
}

QString BackendPeer::issueToken(const QString& email) const
{
    return hook("POST", u"token"_s, {{u"email"_s, email}}).object().value(u"token"_s).toString();
}

void BackendPeer::streamSend(const QString& event, const QString& data)
{
    hook("POST", u"stream/send"_s, {{u"event"_s, event}, {u"data"_s, data}});
}

// The same as the two-argument form, plus an "id" field for the event.
void BackendPeer::streamSend(const QString& event, const QString& data, const QString& id)
{
    hook("POST", u"stream/send"_s, {{u"event"_s, event}, {u"data"_s, data}, {u"id"_s, id}});
}

void BackendPeer::streamRaw(const QByteArray& bytes)
{
    hook("POST", u"stream/raw"_s, {{u"base64"_s, QString::fromLatin1(bytes.toBase64())}});
}

void BackendPeer::streamEnd(bool abort)
{
    hook("POST", u"stream/end"_s, {{u"abort"_s, abort}});
}

void BackendPeer::streamRefuse(int status, int times)
{
    hook("POST", u"stream/refuse"_s, {{u"status"_s, status}, {u"times"_s, times}});
}

// A failed hook gives an empty object, whose "open" then reads 0.
QJsonObject BackendPeer::streamConnections() const
{
    return hook("GET", u"stream/connections"_s).object();
}

bool BackendPeer::waitForStreamOpen(int count, int timeoutMs) const
{
    // As with waitForRequests, a peer that stops makes the wait end and return false.
    return QTest::qWaitFor(
               [&] { return !isRunning() || streamConnections().value(u"open"_s).toInt() >= count; },
               timeoutMs)
           && isRunning();
}
