/*
 * Sends the program's JSON requests to the server and hands back their decoded answers. Each
 * request has a URL made from the base, a path and a percent-encoded query, an optional bearer
 * token from storage and an optional transfer timeout, and redirections are refused. The reply
 * body is read in capped slices, one per turn of the event loop, into one shared ApiArrival
 * buffer, and a body over the size limit is cut off through a flag stored on the reply. The path
 * runs from an operation to send or sendEncoded, then decodeJson, then asMap or asList inside map,
 * mapTaking, list or none. Each operation only builds its path, query and body.
 */
#include "core/apiclient.h"
#include "platform/jsonlists.h"

#include "core/services.h"
#include "core/storage.h"
#include "platform/firstscreen.h"
#include "platform/iso8601.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

// The base URL is stored as given and urlFor joins it to every path with no separator added or
// removed, so a base ending in '/' gives "//api/…".
ApiClient::ApiClient(QNetworkAccessManager &network, QString baseUrl, Storage &storage)
    : m_network(network), m_baseUrl(std::move(baseUrl)), m_storage(storage)
{
}

// Gives the client owned by the Services singleton rather than one of its own.
ApiClient &ApiClient::instance() { return Services::instance().api(); }

// ---------------------------------------------------------------------------------------------
// Shared steps

namespace {
// The flag that refuseWhenTooLarge sets on the reply itself. The signal handlers, which capture
// only the reply, and apiTakeArrived and the check after the await all read this one flag.
const char *const apiTooLargeProperty = "velgrunBodyTooLarge";

// The most of a body taken in one turn of the event loop.
constexpr qint64 apiSliceBytes = 256 * 1024;

// What has arrived of a reply's body, and whether a turn to take more is already due.
struct ApiArrival {
    // Filled by apiTakeArrived and moved out whole into Reply::body once the reply has been
    // drained.
    QByteArray body;
    // True while a zero-delay timer for the next slice is pending, so a readyRead in the meantime
    // does not start a second chain of slices.
    bool scheduled = false;
};

// Moves a slice of what has arrived of the reply's body to the end of `body`, which is first given
// the room of the announced length (within the limit). Returns whether more is waiting.
bool apiTakeArrived(QNetworkReply *reply, QByteArray &body)
{
    // Once the body is known to be too large nothing more is appended, which also ends the
    // draining loop after the await.
    if (reply->property(apiTooLargeProperty).toBool())
        return false;
    // Room is reserved only on the first slice, and only for an announced length in (0,
    // maxBodyBytes]. A missing header converts to 0, so nothing is reserved and the buffer grows
    // as slices land.
    if (body.isEmpty()) {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > 0 && announced <= ApiClient::maxBodyBytes)
            body.reserve(qsizetype(announced));
    }
    // Takes at most one slice even when more has arrived: with 600 KiB waiting, 256 KiB is taken
    // now and the rest later.
    const qint64 available = std::min(reply->bytesAvailable(), apiSliceBytes);
    if (available <= 0)
        return false;
    // The buffer is grown first and read into in place, so no temporary copy of the slice is made.
    const qsizetype at = body.size();
    body.resize(at + qsizetype(available));
    const qint64 got = reply->read(body.data() + at, available);
    // Shrinks back to what was actually read. A failed read returns -1, which clamps to 0 and
    // leaves the size at `at`.
    body.resize(at + qsizetype(std::max<qint64>(0, got)));
    // Reports more only when this read got bytes and more remain. A zero or failed read stops both
    // the timer chain and the loop after the await.
    return got > 0 && reply->bytesAvailable() > 0;
}

// Takes a slice now and the rest a slice per turn of the event loop.
void apiTakeInSlices(QNetworkReply *reply, const std::shared_ptr<ApiArrival> &arrival)
{
    // Cleared before taking, so that when nothing more is waiting the next readyRead can start a
    // fresh chain.
    arrival->scheduled = false;
    if (apiTakeArrived(reply, arrival->body)) {
        arrival->scheduled = true;
        // The timer's context is the reply, so a pending turn is dropped if the reply is deleted.
        // The captured shared_ptr keeps the arrival alive until then.
        QTimer::singleShot(0, reply, [reply, arrival] { apiTakeInSlices(reply, arrival); });
    }
}

// Encodes every character outside the unreserved set, so a '&' or '=' in a key or value cannot
// split a pair.
QByteArray enc(const QString &s) { return QUrl::toPercentEncoding(s); }
QString id(qint64 v) { return QString::number(v); }
// A query with a single numeric pair, such as userId=42 or logId=7.
Query one(const char *key, qint64 value)
{
    Query q;
    q.append({QString::fromLatin1(key), QString::number(value)});
    return q;
}
} // namespace

// For a query of q="a b" and page=1 the result is base + path + "?q=a%20b&page=1". A nullopt or
// empty query appends nothing.
QString ApiClient::urlFor(const QString &path, const std::optional<Query> &query) const
{
    QByteArray url = m_baseUrl.toUtf8() + path.toUtf8();
    // A call without parameters has no query at all, not a bare '?'.
    if (query && !query->isEmpty()) {
        url += '?';
        bool first = true;
        for (const auto &[k, v] : *query) {
            if (!first)
                url += '&';
            first = false;
            url += enc(k) + '=' + enc(v);
        }
    }
    // Base and path are appended as raw UTF-8. Widening them with fromLatin1 here and narrowing
    // them with toLatin1 in sendEncoded gives back the same bytes.
    return QString::fromLatin1(url);
}

QCoro::Task<ApiClient::Reply> ApiClient::send(QByteArray method, QString path, std::optional<Query> query,
                                              std::optional<Json> body, bool auth, int timeoutMs)
{
    // Written straight into the bytes that go out, and the value let go before they do.
    QByteArray data = body ? json::dumpUtf8(*body) : QByteArray();
    body.reset();
    co_return co_await sendEncoded(std::move(method), std::move(path), std::move(query), std::move(data), auth,
                                   timeoutMs);
}

QCoro::Task<ApiClient::Reply> ApiClient::sendEncoded(QByteArray method, QString path, std::optional<Query> query,
                                                     QByteArray data, bool auth, int timeoutMs)
{
    // The bytes are parsed as already encoded, so the percent-encoding from urlFor is not applied
    // a second time.
    const QUrl url = QUrl::fromEncoded(urlFor(path, query).toLatin1(), QUrl::StrictMode);
    QNetworkRequest req(url);
    req.setRawHeader("Content-Type", "application/json");
    req.setRawHeader("Accept", "application/json");
    // With auth on but no stored token, the request still goes out, only without an Authorization
    // header.
    if (auth) {
        const std::optional<QString> token = co_await m_storage.getToken();
        if (token)
            req.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }
    // A timeout of 0 or less sets no transfer timeout. When one is set and the transfer stalls,
    // the reply ends as OperationCanceledError, which becomes the "timed out" error below.
    if (timeoutMs > 0)
        req.setTransferTimeout(timeoutMs);
    // Redirections are never followed, as on the comment stream: Qt would send the token on to
    // whatever host the answer names.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // A change goes out at most once: a connection that breaks before the answer fails the call.
    QNetworkReply *reply = http::sendOnce(m_network, req, method, data);
    // The reply's body stream holds the bytes from here on, and lets them go once they are sent.
    data = QByteArray();
    // The network thread reads ahead of the slices taken here by one slice at most: a long body
    // is never held twice over, once in Qt's buffer and once in ours, while it lands. The
    // buffers it reads into come from that thread's own heap, which keeps the room its busiest
    // moment took long after they are freed: four slices ahead held about 2 MB more for any
    // reply beyond a megabyte or so.
    reply->setReadBufferSize(apiSliceBytes);
    // The network deletes its replies when it goes (the session's services made anew, the program
    // ending): the reply is let go of here only while it is still there, and read only while it is.
    const QPointer<QNetworkReply> alive(reply);
    // Runs on every way out of the coroutine, including each throw below.
    const auto letGo = qScopeGuard([alive] {
        if (alive)
            alive->deleteLater();
    });
    // A body above the limit is cut off as soon as its announced or received size shows it.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseWhenTooLarge(reply, length.toLongLong());
    });
    // The total is -1 when no length is known, so taking the maximum lets the received count alone
    // trip the limit.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply](qint64 received, qint64 total) { refuseWhenTooLarge(reply, std::max(received, total)); });
    // The body is taken as it arrives, a slice per turn of the event loop, straight into one buffer
    // of the announced size: a long one is never copied out in one go (which holds the window for
    // a quarter of a second at 20 MB).
    auto arrival = std::make_shared<ApiArrival>();
    // Starts a chain only when none is pending. While one is, the pending turn picks up the newly
    // arrived bytes.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, arrival] {
        if (!arrival->scheduled)
            apiTakeInSlices(reply, arrival);
    });

    // Resumes once the reply has finished, whether with success, an error or an abort.
    co_await reply;

    // Checked first, because the abort leaves an OperationCanceledError that would otherwise be
    // reported as a transport failure.
    if (reply->property(apiTooLargeProperty).toBool())
        throw FormatError(QStringLiteral("Reply body larger than %1 MiB").arg(maxBodyBytes / (1024 * 1024)));

    // Also valid for HTTP error replies, so the status still reaches the caller when err is set.
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto err = reply->error();
    // HTTP statuses of 400 and more arrive as content or server errors; everything else that is
    // an error never got a complete answer.
    const bool httpError = (err >= QNetworkReply::ContentAccessDenied && err <= QNetworkReply::UnknownContentError)
        || (err >= QNetworkReply::InternalServerError && err <= QNetworkReply::UnknownServerError)
        || err == QNetworkReply::ProtocolInvalidOperationError; // status 400
    // An HTTP error that carries a status goes on as a normal Reply. A 404, for example, arrives
    // as ContentNotFoundError with status 404 and is left to decodeJson and asMap. Every other
    // error throws here.
    if (err != QNetworkReply::NoError && !(httpError && statusAttr.isValid())) {
        if (err == QNetworkReply::OperationCanceledError && timeoutMs > 0)
            throw NetworkError(int(err), QStringLiteral("Request timed out after %1 s").arg(timeoutMs / 1000.0));
        throw http::transportFailure(reply);
    }
    // An answer that has neither an error nor an HTTP status is refused rather than passed on with
    // status 0.
    if (!statusAttr.isValid())
        throw NetworkError(int(QNetworkReply::ProtocolFailure), QStringLiteral("Reply without a status"));
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    // Under the manual policy a 3xx answer only names its target. It is resolved against the
    // request URL to name it in the error, and it is never requested.
    if (target.isValid()) {
        const QUrl to = url.resolved(target.toUrl());
        throw NetworkError(int(QNetworkReply::InsecureRedirectError),
                           QStringLiteral("Redirect to %1 refused").arg(to.toDisplayString()));
    }
    Reply out;
    out.status = statusAttr.toInt();
    // Takes whatever is still buffered after finished, a slice per turn. The sleep of 0 ms yields
    // to the event loop between slices.
    while (apiTakeArrived(reply, arrival->body)) {
        QCoro::Task<> turn = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await std::move(turn);
        // After yielding, the network may have deleted the reply, and reading on would touch a
        // freed object.
        if (!alive)
            throw NetworkError(int(QNetworkReply::OperationCanceledError), QStringLiteral("Request cancelled"));
    }
    out.body = std::move(arrival->body);
    // The raw header is passed on for decodeJson, and is empty when the server sent none.
    out.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    co_return out;
}

// The flag is set before abort, so any signals the abort emits find it set and do not abort a
// second time. Sizes equal to maxBodyBytes pass.
void ApiClient::refuseWhenTooLarge(QNetworkReply *reply, qint64 size)
{
    if (size > maxBodyBytes && !reply->property(apiTooLargeProperty).toBool()) {
        reply->setProperty(apiTooLargeProperty, true);
        reply->abort();
    }
}

// The firstscreen::Request lives in the coroutine frame, so the request counts as under way across
// both awaits until asMap runs.
QCoro::Task<Json> ApiClient::map(QByteArray method, QString path, std::optional<Query> query,
                                 std::optional<Json> body, bool auth, int timeoutMs)
{
    // Under way until its answer is decoded (the first screen's settling counts it).
    const firstscreen::Request underWay;
    const Reply r = co_await send(std::move(method), std::move(path), std::move(query), std::move(body), auth, timeoutMs);
    Json decoded = co_await decodeJson(r);
    co_return asMap(r.status, std::move(decoded));
}

// Always GET with the default auth and timeout. The takers go to decodeJson for the lists inside
// the answer.
QCoro::Task<Json> ApiClient::mapTaking(QString path, std::optional<Query> query, json::ListTakers takers)
{
    const firstscreen::Request underWay;
    const Reply r = co_await send("GET", std::move(path), std::move(query));
    Json decoded = co_await decodeJson(r, std::move(takers));
    co_return asMap(r.status, std::move(decoded));
}

// Same as mapTaking, except that the decoded answer goes through asList instead of asMap.
QCoro::Task<Json> ApiClient::list(QString path, std::optional<Query> query, json::ListTakers takers)
{
    const firstscreen::Request underWay;
    const Reply r = co_await send("GET", std::move(path), std::move(query));
    Json decoded = co_await decodeJson(r, std::move(takers));
    co_return asList(r.status, std::move(decoded));
}

// The answer is decoded and passed through asMap, whose value is then dropped. The caller sees
// only completion or whatever those calls throw.
QCoro::Task<void> ApiClient::none(QByteArray method, QString path, std::optional<Query> query,
                                  std::optional<Json> body, bool auth)
{
    const firstscreen::Request underWay;
    const Reply r = co_await send(std::move(method), std::move(path), std::move(query), std::move(body), auth);
    Json decoded = co_await decodeJson(r);
    asMap(r.status, std::move(decoded));
}

// ---------------------------------------------------------------------------------------------
// Operations

namespace {
Json object() { return Json::object(); }
// An empty query becomes nullopt. urlFor writes no '?' for either.
std::optional<Query> orNone(const Query &q) { return q.isEmpty() ? std::nullopt : std::optional<Query>(q); }
// Skips both a missing value and an empty one, so an empty search box sends no "q=".
void addWhenNotEmpty(Query &q, const char *key, const std::optional<QString> &v)
{
    if (v && !v->isEmpty())
        q.append({QString::fromLatin1(key), *v});
}
// Sends a given value even when it is empty, as "key=".
void addWhenGiven(Query &q, const char *key, const std::optional<QString> &v)
{
    if (v)
        q.append({QString::fromLatin1(key), *v});
}
void addWhenGiven(Query &q, const char *key, const std::optional<qint64> &v)
{
    if (v)
        q.append({QString::fromLatin1(key), id(*v)});
}
// Always asks for page 1, so these callers get only the first `limit` items.
Query paged(int limit)
{
    Query q;
    q.append({QStringLiteral("page"), QStringLiteral("1")});
    q.append({QStringLiteral("limit"), QString::number(limit)});
    return q;
}
// Both ends are written as UTC ISO-8601 text, whatever zone the QDateTime values carry.
Query period(const QDateTime &from, const QDateTime &to)
{
    Query q;
    q.append({QStringLiteral("from"), iso8601::toUtcString(from)});
    q.append({QStringLiteral("to"), iso8601::toUtcString(to)});
    return q;
}
} // namespace

// Sent without a token, and only its completion matters to the caller.
QCoro::Task<void> ApiClient::requestLoginCode(QString email)
{
    Json b = object();
    b["email"] = email.toStdString();
    co_await none("POST", QStringLiteral("/api/login"), std::nullopt, std::move(b), false);
}

// Same path as requestLoginCode, but this answer, which the code is checked against, is decoded
// and returned.
QCoro::Task<Json> ApiClient::verifyLoginCode(QString email, QString code)
{
    Json b = object();
    b["email"] = email.toStdString();
    b["code"] = code.toStdString();
    co_return co_await map("POST", QStringLiteral("/api/login"), std::nullopt, std::move(b), false);
}

// The query keeps the order scope, page, limit, then whichever of status, priority and tenantId
// were given. Empty strings are still sent.
QCoro::Task<Json> ApiClient::getTickets(QString scope, int limit, std::optional<QString> status,
                                        std::optional<QString> priority, std::optional<qint64> tenantId,
                                        json::ListTakers takers)
{
    Query q;
    q.append({QStringLiteral("scope"), scope});
    q += paged(limit);
    addWhenGiven(q, "status", status);
    addWhenGiven(q, "priority", priority);
    addWhenGiven(q, "tenantId", tenantId);
    co_return co_await mapTaking(QStringLiteral("/api/tickets"), q, std::move(takers));
}

QCoro::Task<Json> ApiClient::getTicket(qint64 ticketId)
{
    co_return co_await map("GET", QStringLiteral("/api/tickets/") + id(ticketId));
}

QCoro::Task<Json> ApiClient::createTicket(QString title, QString description, QString priority,
                                          std::optional<qint64> assigneeId, std::optional<qint64> tenantId,
                                          std::optional<qint64> openedById)
{
    Json b = object();
    b["title"] = title.toStdString();
    // An empty description is left out of the body rather than sent as "".
    if (!description.isEmpty())
        b["description"] = description.toStdString();
    b["priority"] = priority.toStdString();
    if (assigneeId)
        b["assigneeId"] = *assigneeId;
    if (tenantId)
        b["tenantId"] = *tenantId;
    if (openedById)
        b["openedById"] = *openedById;
    co_return co_await map("POST", QStringLiteral("/api/tickets"), std::nullopt, std::move(b));
}

// The changes go out as given, and only the fields in them are sent.
QCoro::Task<Json> ApiClient::updateTicket(qint64 ticketId, Json changes)
{
    co_return co_await map("PATCH", QStringLiteral("/api/tickets/") + id(ticketId), std::nullopt, std::move(changes));
}

QCoro::Task<void> ApiClient::deleteTicket(qint64 ticketId)
{
    co_await none("DELETE", QStringLiteral("/api/tickets/") + id(ticketId));
}

namespace {
// Calls `each` with the text a slice at a time, never between the halves of a surrogate pair.
void apiInSlices(const QString &text, const std::function<void(QStringView)> &each)
{
    // Slices are 64K UTF-16 units. If unit 65535 is a high surrogate, n becomes 65537 so the pair
    // stays in one slice. The `at + n < size` test means the extra unit always exists.
    constexpr qsizetype slice = 64 * 1024;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(slice, text.size() - at);
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            ++n;
        each(QStringView(text).sliced(at, n));
        at += n;
    }
}

// {"body":"…"} or {"body":"…","reopen":true}, as the value would be written, the text written
// into it a slice at a time: a long one is held neither as UTF-8 of its own nor as a value.
QByteArray apiCommentRequestOf(const QString &text, bool reopen)
{
    // Two passes over the text, one to size the escaped output and one to write it, so the buffer
    // is reserved once at its final size.
    static constexpr char head[] = "{\"body\":\"";
    static constexpr char reopenTail[] = "\",\"reopen\":true}";
    qsizetype bytes = 0;
    apiInSlices(text, [&bytes](QStringView part) { bytes += json::escapedSize(part); });
    QByteArray out;
    out.reserve(qsizetype(sizeof head - 1) + bytes + qsizetype(sizeof reopenTail - 1));
    out += head;
    apiInSlices(text, [&out](QStringView part) { json::appendEscaped(out, part); });
    // The plain tail is shorter than reopenTail, so the reservation covers both cases.
    out += reopen ? QByteArrayView(reopenTail) : QByteArrayView("\"}");
    return out;
}
} // namespace

QCoro::Task<Json> ApiClient::addComment(qint64 ticketId, QString body, bool reopen)
{
    // A comment may run to megabytes: its text is written straight into the request, a slice at
    // a time, and let go as soon as the request holds it.
    QByteArray request = apiCommentRequestOf(body, reopen);
    // The text is let go here because the request bytes now hold all of it.
    body = QString();
    co_return co_await addCommentRequest(ticketId, std::move(request));
}

QCoro::Task<Json> ApiClient::addCommentRequest(qint64 ticketId, QByteArray request)
{
    // The ticket id is formatted into the path. The pre-built bytes skip the Json step that map
    // would take.
    Reply r = co_await sendEncoded("POST", QStringLiteral("/api/tickets/%1/comments").arg(ticketId), std::nullopt,
                                   std::move(request));
    // The reply echoes the comment, which is not read: its long texts are left out before it is
    // parsed, and its bytes go as soon as it is.
    const int status = r.status;
    // Only successful replies are trimmed, so an error answer reaches decodeJson and asMap whole.
    if (status < 400)
        json::dropLongTexts(r.body, 4096);
    Json decoded = co_await decodeJson(std::move(r));
    co_return asMap(status, std::move(decoded));
}

QCoro::Task<Json> ApiClient::updateComment(qint64 ticketId, qint64 commentId, QString body)
{
    Json b = object();
    // std::exchange empties the parameter as it is converted, so the text is not held twice while
    // the request runs.
    b["body"] = json::toStd(std::exchange(body, QString()));
    co_return co_await map("PATCH", QStringLiteral("/api/tickets/%1/comments/%2").arg(ticketId).arg(commentId),
                           std::nullopt, std::move(b));
}

QCoro::Task<void> ApiClient::deleteComment(qint64 ticketId, qint64 commentId)
{
    co_await none("DELETE", QStringLiteral("/api/tickets/%1/comments/%2").arg(ticketId).arg(commentId));
}

// The user is added through the body, but removed through a query parameter.
QCoro::Task<Json> ApiClient::addTicketCC(qint64 ticketId, qint64 userId)
{
    Json b = object();
    b["userId"] = userId;
    co_return co_await map("POST", QStringLiteral("/api/tickets/%1/cc").arg(ticketId), std::nullopt, std::move(b));
}

// The user to remove goes in the query as userId, with no DELETE body.
QCoro::Task<void> ApiClient::removeTicketCC(qint64 ticketId, qint64 userId)
{
    co_await none("DELETE", QStringLiteral("/api/tickets/%1/cc").arg(ticketId), one("userId", userId));
}

QCoro::Task<Json> ApiClient::getAgentNotes(qint64 ticketId)
{
    co_return co_await list(QStringLiteral("/api/tickets/%1/agent-notes").arg(ticketId));
}

QCoro::Task<Json> ApiClient::getDashboard(json::ListTakers takers)
{
    co_return co_await mapTaking(QStringLiteral("/api/dashboard"), std::nullopt, std::move(takers));
}

// Builds the request as a Json value. syncActivityEventsBody below sends bytes the caller has
// already encoded.
QCoro::Task<Json> ApiClient::syncActivityEvents(Json events, QString hostname, int timeoutMs)
{
    Json b = object();
    b["hostname"] = hostname.toStdString();
    b["events"] = std::move(events);
    co_return co_await map("POST", QStringLiteral("/api/activity/events"), std::nullopt, std::move(b), true, timeoutMs);
}

// Goes to the same endpoint with a token and the caller's timeout, but is not re-encoded. The body
// bytes are moved in and given up to the request.
QCoro::Task<Json> ApiClient::syncActivityEventsBody(QByteArray body, int timeoutMs)
{
    const firstscreen::Request underWay;
    const Reply r = co_await sendEncoded("POST", QStringLiteral("/api/activity/events"), std::nullopt, std::move(body),
                                         true, timeoutMs);
    Json decoded = co_await decodeJson(r);
    co_return asMap(r.status, std::move(decoded));
}

QCoro::Task<Json> ApiClient::getActivitySummary(QDateTime from, QDateTime to, json::ListTakers takers)
{
    co_return co_await mapTaking(QStringLiteral("/api/activity/summary"), period(from, to), std::move(takers));
}

// Returns only the "apps" member of the answer.
QCoro::Task<Json> ApiClient::getActivityBreakdown(QDateTime from, QDateTime to, json::ListTakers takers)
{
    const Json m = co_await mapTaking(QStringLiteral("/api/activity/breakdown"), period(from, to), std::move(takers));
    co_return under(m, "apps");
}

QCoro::Task<Json> ApiClient::getWorklogSuggestions(QDateTime from, QDateTime to, json::ListTakers takers)
{
    // Returns only the "suggestions" member of the answer.
    const Json m = co_await mapTaking(QStringLiteral("/api/activity/worklog-suggestions"), period(from, to), std::move(takers));
    co_return under(m, "suggestions");
}

// Only the links that are given are written into the rule body.
QCoro::Task<Json> ApiClient::createActivityRule(QString value, std::optional<qint64> tenantId,
                                                std::optional<qint64> projectId, std::optional<qint64> ticketId)
{
    Json b = object();
    b["value"] = value.toStdString();
    if (tenantId)
        b["tenantId"] = *tenantId;
    if (projectId)
        b["projectId"] = *projectId;
    if (ticketId)
        b["ticketId"] = *ticketId;
    co_return co_await map("POST", QStringLiteral("/api/activity/rules"), std::nullopt, std::move(b));
}

QCoro::Task<Json> ApiClient::recategorizeActivity()
{
    co_return co_await map("POST", QStringLiteral("/api/activity/recategorize"));
}

QCoro::Task<Json> ApiClient::getProjects(std::optional<QString> q, json::ListTakers takers)
{
    // Projects come in the first 20 only, and the search is sent only when it is non-empty.
    Query query = paged(20);
    addWhenNotEmpty(query, "q", q);
    co_return co_await mapTaking(QStringLiteral("/api/projects"), query, std::move(takers));
}

QCoro::Task<Json> ApiClient::getProject(qint64 projectId)
{
    co_return co_await map("GET", QStringLiteral("/api/projects/") + id(projectId));
}

QCoro::Task<Json> ApiClient::createProject(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/projects"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateProject(qint64 projectId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/projects/") + id(projectId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteProject(qint64 projectId)
{
    co_await none("DELETE", QStringLiteral("/api/projects/") + id(projectId));
}

QCoro::Task<Json> ApiClient::addProjectWorklog(qint64 projectId, Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/projects/%1/worklogs").arg(projectId), std::nullopt, std::move(fields));
}

// The worklog id goes in the query as logId, and the path names only the project.
QCoro::Task<Json> ApiClient::updateProjectWorklog(qint64 projectId, qint64 logId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/projects/%1/worklogs").arg(projectId),
                           one("logId", logId), std::move(fields));
}

QCoro::Task<void> ApiClient::deleteProjectWorklog(qint64 projectId, qint64 logId)
{
    co_await none("DELETE", QStringLiteral("/api/projects/%1/worklogs").arg(projectId), one("logId", logId));
}

QCoro::Task<Json> ApiClient::getWorkReports(std::optional<QString> q, std::optional<qint64> tenantId,
                                            json::ListTakers takers)
{
    // Not paged. With neither filter given the URL has no query at all.
    Query query;
    addWhenNotEmpty(query, "q", q);
    addWhenGiven(query, "tenantId", tenantId);
    co_return co_await mapTaking(QStringLiteral("/api/workreports"), orNone(query), std::move(takers));
}

QCoro::Task<Json> ApiClient::createWorkReport(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/workreports"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateWorkReport(qint64 reportId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/workreports/") + id(reportId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteWorkReport(qint64 reportId)
{
    co_await none("DELETE", QStringLiteral("/api/workreports/") + id(reportId));
}

QCoro::Task<Json> ApiClient::getTenants(json::ListTakers takers)
{
    co_return co_await list(QStringLiteral("/api/tenants"), std::nullopt, std::move(takers));
}

QCoro::Task<Json> ApiClient::createTenant(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/tenants"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateTenant(qint64 tenantId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/tenants/") + id(tenantId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteTenant(qint64 tenantId)
{
    co_await none("DELETE", QStringLiteral("/api/tenants/") + id(tenantId));
}

QCoro::Task<Json> ApiClient::getUsers(std::optional<QString> q, json::ListTakers takers)
{
    Query query;
    addWhenNotEmpty(query, "q", q);
    // An empty query is passed as given, and urlFor writes no '?' for it.
    co_return co_await list(QStringLiteral("/api/users"), query, std::move(takers));
}

QCoro::Task<Json> ApiClient::createUser(QString email, std::optional<QString> name, QString password, QString role,
                                        std::optional<qint64> tenantId)
{
    Json b = object();
    b["email"] = email.toStdString();
    b["password"] = password.toStdString();
    if (name)
        b["name"] = name->toStdString();
    b["role"] = role.toStdString();
    if (tenantId)
        b["tenantId"] = *tenantId;
    co_return co_await map("POST", QStringLiteral("/api/users"), std::nullopt, std::move(b));
}

QCoro::Task<Json> ApiClient::updateUser(qint64 userId, Json fields)
{
    // The user id goes in the query as id, not in the path.
    co_return co_await map("PATCH", QStringLiteral("/api/users"), one("id", userId), std::move(fields));
}

QCoro::Task<void> ApiClient::deleteUser(qint64 userId)
{
    co_await none("DELETE", QStringLiteral("/api/users"), one("id", userId));
}

namespace {
// Shared by customers, suppliers and security audits: the first 30 items, with an optional search
// and tenant.
Query searchAndTenant(std::optional<QString> q, std::optional<qint64> tenantId)
{
    Query query = paged(30);
    addWhenNotEmpty(query, "q", q);
    addWhenGiven(query, "tenantId", tenantId);
    return query;
}
} // namespace

QCoro::Task<Json> ApiClient::getCustomers(std::optional<QString> q, std::optional<qint64> tenantId, json::ListTakers takers)
{
    co_return co_await mapTaking(QStringLiteral("/api/customers"), searchAndTenant(q, tenantId), std::move(takers));
}

QCoro::Task<Json> ApiClient::createCustomer(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/customers"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateCustomer(qint64 customerId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/customers/") + id(customerId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteCustomer(qint64 customerId)
{
    co_await none("DELETE", QStringLiteral("/api/customers/") + id(customerId));
}

QCoro::Task<Json> ApiClient::getSuppliers(std::optional<QString> q, std::optional<qint64> tenantId, json::ListTakers takers)
{
    co_return co_await mapTaking(QStringLiteral("/api/suppliers"), searchAndTenant(q, tenantId), std::move(takers));
}

QCoro::Task<Json> ApiClient::createSupplier(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/suppliers"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateSupplier(qint64 supplierId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/suppliers/") + id(supplierId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteSupplier(qint64 supplierId)
{
    co_await none("DELETE", QStringLiteral("/api/suppliers/") + id(supplierId));
}

QCoro::Task<Json> ApiClient::getQuotes(std::optional<QString> q, std::optional<QString> status, json::ListTakers takers)
{
    // Status is sent even when empty, while the search is sent only when it is non-empty.
    Query query = paged(20);
    addWhenGiven(query, "status", status);
    addWhenNotEmpty(query, "q", q);
    co_return co_await mapTaking(QStringLiteral("/api/quotes"), query, std::move(takers));
}

QCoro::Task<Json> ApiClient::getQuote(qint64 quoteId)
{
    co_return co_await map("GET", QStringLiteral("/api/quotes/") + id(quoteId));
}

QCoro::Task<Json> ApiClient::createQuote(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/quotes"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateQuote(qint64 quoteId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/quotes/") + id(quoteId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteQuote(qint64 quoteId)
{
    co_await none("DELETE", QStringLiteral("/api/quotes/") + id(quoteId));
}

QCoro::Task<Json> ApiClient::getMaintenanceAssets(json::ListTakers takers)
{
    // An empty Query gives the same URL as nullopt.
    co_return co_await list(QStringLiteral("/api/maintenance/assets"), Query{}, std::move(takers));
}

QCoro::Task<Json> ApiClient::createMaintenanceAsset(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/maintenance/assets"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateMaintenanceAsset(qint64 assetId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/maintenance/assets/") + id(assetId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteMaintenanceAsset(qint64 assetId)
{
    co_await none("DELETE", QStringLiteral("/api/maintenance/assets/") + id(assetId));
}

QCoro::Task<Json> ApiClient::getMaintenanceJobs(std::optional<qint64> assetId, std::optional<QString> status,
                                                json::ListTakers takers)
{
    // Jobs come in the first 30 only, filtered by status and asset when they are given.
    Query query = paged(30);
    addWhenGiven(query, "status", status);
    addWhenGiven(query, "assetId", assetId);
    co_return co_await mapTaking(QStringLiteral("/api/maintenance/jobs"), query, std::move(takers));
}

QCoro::Task<Json> ApiClient::createMaintenanceJob(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/maintenance/jobs"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::updateMaintenanceJob(qint64 jobId, Json fields)
{
    co_return co_await map("PATCH", QStringLiteral("/api/maintenance/jobs/") + id(jobId), std::nullopt, std::move(fields));
}

QCoro::Task<void> ApiClient::deleteMaintenanceJob(qint64 jobId)
{
    co_await none("DELETE", QStringLiteral("/api/maintenance/jobs/") + id(jobId));
}

// The user id goes in the query for both the export and the erasure.
QCoro::Task<Json> ApiClient::gdprExport(qint64 userId)
{
    co_return co_await map("GET", QStringLiteral("/api/gdpr"), one("userId", userId));
}

QCoro::Task<void> ApiClient::gdprErase(qint64 userId)
{
    co_await none("DELETE", QStringLiteral("/api/gdpr"), one("userId", userId));
}

QCoro::Task<Json> ApiClient::getNotificationOptions(json::ListTakers takers)
{
    co_return co_await mapTaking(QStringLiteral("/api/notifications"), std::nullopt, std::move(takers));
}

QCoro::Task<Json> ApiClient::sendNotification(Json fields)
{
    co_return co_await map("POST", QStringLiteral("/api/notifications"), std::nullopt, std::move(fields));
}

QCoro::Task<Json> ApiClient::getSecurityAudits(std::optional<QString> q, std::optional<qint64> tenantId,
                                               json::ListTakers takers)
{
    co_return co_await mapTaking(QStringLiteral("/api/security-audits"), searchAndTenant(q, tenantId), std::move(takers));
}

QCoro::Task<Json> ApiClient::getSecurityAudit(qint64 auditId)
{
    co_return co_await map("GET", QStringLiteral("/api/security-audits/") + id(auditId));
}

QCoro::Task<void> ApiClient::deleteSecurityAudit(qint64 auditId)
{
    co_await none("DELETE", QStringLiteral("/api/security-audits/") + id(auditId));
}

QCoro::Task<Json> ApiClient::getFeatureRequests(std::optional<QString> q, std::optional<QString> status,
                                                json::ListTakers takers)
{
    // Unlike getQuotes, an empty status is left out here as well.
    Query query = paged(30);
    addWhenNotEmpty(query, "q", q);
    addWhenNotEmpty(query, "status", status);
    co_return co_await mapTaking(QStringLiteral("/api/feature-requests"), query, std::move(takers));
}

// The request id goes in the body next to the new status, and the path is the same for every
// request.
QCoro::Task<Json> ApiClient::updateFeatureRequestStatus(qint64 requestId, QString status)
{
    Json b = object();
    b["id"] = requestId;
    b["status"] = status.toStdString();
    co_return co_await map("PATCH", QStringLiteral("/api/feature-requests"), std::nullopt, std::move(b));
}

QCoro::Task<Json> ApiClient::getMediaLibrary(std::optional<QString> category, std::optional<QString> q,
                                             json::ListTakers takers)
{
    // Not paged. Only the non-empty filters are sent, and no query at all when neither is.
    Query query;
    addWhenNotEmpty(query, "q", q);
    addWhenNotEmpty(query, "category", category);
    co_return co_await mapTaking(QStringLiteral("/api/media-library"), orNone(query), std::move(takers));
}
