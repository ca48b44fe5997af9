#include "core/activity/activitysync.h"

#include "core/activity/activitytime.h"
#include "core/apiclient.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/decimal.h"
#include "platform/exactdecimal.h"
#include "platform/iso8601.h"
#include "platform/preferences.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const QString unreachableText = QStringLiteral("ActivityWatch non raggiungibile su ");
const QString awProgramName = QStringLiteral("aw-qt");

// Longest event duration taken, in seconds (about 31 years); anything longer is not a duration
// ActivityWatch records and would overflow the end time.
constexpr double maxDurationSec = 1e9;

} // namespace

// What coroutine frames hold has a name outside the file's anonymous namespace.
namespace activitysync_detail {

struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

struct ReplyDeleter {
    void operator()(QNetworkReply *r) const { r->deleteLater(); }
};

// Whether the stored token is still the one the pass began with.
QCoro::Task<bool> sameSession(Storage &storage, QString token)
{
    const std::optional<QString> now = co_await storage.getToken();
    co_return now && *now == token;
}

// Clears the busy flag however the pass ends.
struct BusyGuard {
    bool &flag;
    ~BusyGuard() { flag = false; }
};

// A plain GET; nullopt when no complete answer arrived (refused, broken, timed out).
QCoro::Task<std::optional<HttpAnswer>> httpGet(QNetworkAccessManager &network, QByteArray url, int timeoutMs)
{
    const QUrl address = QUrl::fromEncoded(url, QUrl::StrictMode);
    if (!address.isValid())
        co_return std::nullopt;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network.get(request));
    // The time-out bounds the whole exchange: an answer that keeps trickling in is cut off too.
    QNetworkReply *const pending = reply.get();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, pending, [pending] { pending->abort(); });
    deadline.start(timeoutMs);
    co_await pending;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return std::nullopt;
    // An error status comes with its own status; any other error means the body is incomplete.
    if (reply->error() != QNetworkReply::NoError && status.toInt() == 200)
        co_return std::nullopt;
    co_return HttpAnswer{status.toInt(), reply->readAll()};
}

} // namespace activitysync_detail

namespace {

// A member taken as text: the empty text when absent or null.
QString memberText(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    return json::textForm(*it);
}

// An event's start in usec since the epoch (UTC), when its timestamp, taken as text, reads as a
// date-time.
std::optional<qint64> eventStart(const Json &event)
{
    if (!event.is_object())
        return std::nullopt;
    const auto it = event.find("timestamp");
    if (it == event.end())
        return std::nullopt;
    if (it->is_string())
        return activitytime::parseUsec(it->get_ref<const std::string &>());
    return activitytime::parseUsec(it->dump());
}

// What tells one event from another when the server answers it again on a later page.
std::string eventIdentity(const Json &event)
{
    if (const auto it = event.find("id"); it != event.end() && !it->is_null())
        return "id:" + it->dump();
    const auto data = event.find("data");
    return "data:" + (data == event.end() ? std::string("null") : data->dump());
}

// The earliest start among the events and the identities of the events that start then.
std::optional<qint64> oldestStart(const std::vector<ActivitySync::Event> &events, std::size_t from,
                                  std::set<std::string> &atOldest)
{
    std::optional<qint64> oldest;
    for (std::size_t i = from; i < events.size(); ++i) {
        const auto &start = events[i].start;
        if (start && (!oldest || *start < *oldest))
            oldest = start;
    }
    atOldest.clear();
    if (oldest) {
        for (std::size_t i = from; i < events.size(); ++i) {
            if (events[i].start == oldest)
                atOldest.insert(eventIdentity(events[i].data));
        }
    }
    return oldest;
}

// Where the event ends as the server answered it (usec since the epoch); nullopt when its start or
// duration does not read.
std::optional<qint64> answeredEnd(const ActivitySync::Event &event)
{
    if (!event.start)
        return std::nullopt;
    double duration = 0;
    if (const auto it = event.data.find("duration"); it != event.data.end() && !it->is_null()) {
        if (!it->is_number())
            return std::nullopt;
        duration = it->get<double>();
    }
    if (!std::isfinite(duration) || std::abs(duration) > maxDurationSec)
        return std::nullopt;
    return *event.start + std::llround(duration * 1e6);
}

struct SyncWholeDuration {
    qint64 msec = 0;
    qint64 sec = 0;
};

// An event's duration (checked to be a number within range) in whole milliseconds and in whole
// seconds, each rounded half away from zero from its decimal text: 0.5115 s is 512 ms, where the
// double of 0.5115 * 1000 lies just below 511.5.
SyncWholeDuration syncWholeDuration(const Json &event)
{
    const auto it = event.find("duration");
    if (it == event.end() || it->is_null())
        return {};
    const auto reading = decimal::read(*it);
    const auto exact = reading ? ExactDecimal::fromText(reading->text) : std::nullopt;
    const auto msec = exact ? exact->times(ExactDecimal::fromInt(1000)).roundedToInt() : std::nullopt;
    const auto sec = exact ? exact->roundedToInt() : std::nullopt;
    if (!msec || !sec)
        throw FormatError(QStringLiteral("Event duration out of range: %1").arg(json::textForm(*it)));
    return {*msec, *sec};
}

// The event's id as the last segment of its own address; nullopt when it has none to ask by.
std::optional<QByteArray> eventIdSegment(const Json &event)
{
    const auto it = event.find("id");
    if (it == event.end())
        return std::nullopt;
    if (it->is_number_unsigned())
        return QByteArray::number(it->get<quint64>());
    if (it->is_number_integer())
        return QByteArray::number(it->get<qint64>());
    if (it->is_string() && !it->get_ref<const std::string &>().empty())
        return QUrl::toPercentEncoding(QString::fromStdString(it->get<std::string>()));
    return std::nullopt;
}

} // namespace

namespace activitysync_detail {

// Upload records written straight as JSON text, byte for byte as Json::dump() writes the same
// values: no record object is built, copied into a batch and written out again.
class SyncRecordText {
public:
    SyncRecordText() : m_writer(nlohmann::detail::output_adapter<char, std::string>(m_text), ' ') {}
    SyncRecordText(const SyncRecordText &) = delete;
    SyncRecordText &operator=(const SyncRecordText &) = delete;

    // Appends the record of an event that starts at `start`, after a comma when it is not the
    // first. A duration or data of the wrong type throws, and nothing of the record stays.
    void add(const Json &event, const Json &kind, qint64 start)
    {
        const double duration = json::optNumber(event, "duration").value_or(0.0);
        if (!std::isfinite(duration) || std::abs(duration) > maxDurationSec)
            throw FormatError(QStringLiteral("Event duration out of range: %1").arg(duration));
        // Absent or null data reads as an empty object.
        const Json *data = json::optObject(event, "data");
        const std::size_t before = m_text.size();
        try {
            if (!m_ends.empty())
                m_text += ',';
            m_text += "{\"bucket\":";
            value(kind);
            if (kind.get_ref<const std::string &>() == "window") {
                m_text += ",\"app\":";
                field(data, "app");
                m_text += ",\"title\":";
                field(data, "title");
            } else {
                m_text += ",\"afkStatus\":";
                field(data, "status");
            }
            const SyncWholeDuration whole = syncWholeDuration(event);
            const qint64 endUsec = start + whole.msec * 1000;
            m_text += ",\"startedAt\":\"";
            m_text += activitytime::formatUtc(start);
            m_text += "\",\"endedAt\":\"";
            m_text += activitytime::formatUtc(endUsec);
            m_text += "\",\"durationSec\":";
            value(Json(static_cast<long long>(whole.sec)));
            m_text += '}';
        } catch (...) {
            m_text.resize(before);
            throw;
        }
        m_ends.push_back(m_text.size());
    }

    std::size_t count() const { return m_ends.size(); }

    // The upload body of the records [from, to): {"hostname":..,"events":[..]}.
    QByteArray batch(const Json &host, std::size_t from, std::size_t to)
    {
        const std::size_t begin = from == 0 ? 0 : m_ends[from - 1] + 1; // past the comma
        const std::size_t end = m_ends[to - 1];
        const std::size_t textEnd = m_text.size();
        m_text += "{\"hostname\":";
        value(host);
        m_text += ",\"events\":[";
        const std::size_t prefixEnd = m_text.size();
        QByteArray body;
        body.reserve(qsizetype(prefixEnd - textEnd + end - begin + 2));
        body.append(m_text.data() + textEnd, qsizetype(prefixEnd - textEnd));
        body.append(m_text.data() + begin, qsizetype(end - begin));
        body.append("]}", 2);
        m_text.resize(textEnd);
        return body;
    }

private:
    void value(const Json &v) { m_writer.dump(v, false, false, 0); }

    // The member as text, or null.
    void field(const Json *data, const char *key)
    {
        const auto it = data ? data->find(key) : Json::const_iterator();
        if (!data || it == data->end() || it->is_null())
            m_text += "null";
        else if (it->is_string())
            value(*it);
        else
            value(json::str(json::textForm(*it)));
    }

    std::string m_text;                         // the records, comma-separated
    nlohmann::detail::serializer<Json> m_writer; // writes into m_text
    std::vector<std::size_t> m_ends;            // where each record ends in m_text
};

} // namespace activitysync_detail

namespace {

// The stored mark of a bucket: a text that is not a date-time counts as none; a stored value that
// is not text fails the pass.
std::optional<qint64> readMark(PreferenceStore &prefs, const QString &key)
{
    const auto kind = prefs.kind(key);
    if (!kind)
        return std::nullopt;
    if (*kind != PreferenceStore::Kind::Text)
        throw TypeError(QStringLiteral("the preference %1 is not a text").arg(key));
    const auto instant = iso8601::parse(prefs.getString(key).value_or(QString()));
    if (!instant)
        return std::nullopt;
    return instant->usecSinceEpoch;
}

} // namespace

ActivitySync::ActivitySync(std::unique_ptr<SystemServices> system) : ActivitySync(std::move(system), Options()) {}

ActivitySync::ActivitySync(std::unique_ptr<SystemServices> system, Options options)
    : m_system(system ? std::move(system) : std::make_unique<QtSystemServices>()), m_options(options)
{
}

ActivitySync::~ActivitySync() = default;

ActivitySync &ActivitySync::instance()
{
    static ActivitySync sync;
    return sync;
}

QString ActivitySync::markKey(const QString &bucketId) { return QStringLiteral("activity_hw_") + bucketId; }

QString ActivitySync::baseUrl() const { return Services::instance().config().activityWatchUrl; }

// ---------------------------------------------------------------------------------------------
// Reading the server

QCoro::Task<std::optional<Json>> ActivitySync::fetchBuckets()
{
    const QByteArray url = baseUrl().toUtf8() + "/api/0/buckets/";
    const auto answer =
        co_await activitysync_detail::httpGet(Services::instance().network(), url, m_options.bucketsTimeoutMs);
    if (!answer || answer->status != 200)
        co_return std::nullopt;
    Json decoded;
    try {
        decoded = json::parse(answer->body);
    } catch (const AppError &) {
        co_return std::nullopt;
    }
    Json buckets = Json::array();
    if (!decoded.is_object())
        co_return buckets;
    for (auto &member : decoded.items()) {
        if (member.value().is_object())
            buckets.push_back(std::move(member.value()));
    }
    co_return buckets;
}

QCoro::Task<std::optional<std::vector<ActivitySync::Event>>>
ActivitySync::fetchEventPage(const QString &bucketId, std::optional<qint64> start, std::optional<qint64> end)
{
    QByteArray url = baseUrl().toUtf8() + "/api/0/buckets/" + QUrl::toPercentEncoding(bucketId)
        + "/events?limit=" + QByteArray::number(eventLimit);
    if (start)
        url += "&start=" + QUrl::toPercentEncoding(iso8601::toUtcString(*start));
    if (end)
        url += "&end=" + QUrl::toPercentEncoding(iso8601::toUtcString(*end));
    const auto answer =
        co_await activitysync_detail::httpGet(Services::instance().network(), url, m_options.eventsTimeoutMs);
    if (!answer || answer->status != 200)
        co_return std::nullopt;
    Json decoded;
    try {
        decoded = json::parse(answer->body);
    } catch (const AppError &) {
        co_return std::nullopt;
    }
    if (!decoded.is_array())
        co_return std::nullopt;
    std::vector<Event> events;
    events.reserve(decoded.size());
    for (Json &e : decoded) {
        const std::optional<qint64> begins = eventStart(e);
        events.push_back(Event{std::move(e), begins});
    }
    co_return events;
}

QCoro::Task<ActivitySync::WholeEvent> ActivitySync::fetchEventById(const QString &bucketId, const QByteArray &eventId)
{
    const QByteArray url =
        baseUrl().toUtf8() + "/api/0/buckets/" + QUrl::toPercentEncoding(bucketId) + "/events/" + eventId;
    const auto answer =
        co_await activitysync_detail::httpGet(Services::instance().network(), url, m_options.eventsTimeoutMs);
    WholeEvent whole;
    if (answer && answer->status == 404) {
        whole.outcome = WholeEvent::Outcome::Gone;
        co_return whole;
    }
    if (!answer || answer->status != 200)
        co_return whole;
    try {
        whole.event.data = json::parse(answer->body);
    } catch (const AppError &) {
        co_return whole;
    }
    whole.event.start = eventStart(whole.event.data);
    if (whole.event.start)
        whole.outcome = WholeEvent::Outcome::Read;
    co_return whole;
}

QCoro::Task<bool> ActivitySync::restoreCutEvents(const QString &bucketId, std::vector<Event> &page,
                                                 std::optional<qint64> start, std::optional<qint64> end)
{
    // The server answers the events that overlap [start, end] with their start moved up to `start`
    // and their end moved back to `end`. An event that touches either may have been cut: read it
    // whole. One that really began before `start` was uploaded by an earlier pass (the mark is the
    // latest start uploaded), so its cut copy is dropped; the mark's own event is kept, as it may
    // have grown since.
    std::vector<bool> drop(page.size(), false);
    bool dropsAny = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        Event &e = page[i];
        const bool atStart = start && e.start && *e.start == *start;
        const std::optional<qint64> ends = end ? answeredEnd(e) : std::nullopt;
        const bool atEnd = ends && *ends >= *end - 1; // a microsecond of leeway for the duration's rounding
        if (!atStart && !atEnd)
            continue;
        const std::optional<QByteArray> id = eventIdSegment(e.data);
        if (!id) // nothing to ask by: the event goes up as answered
            continue;
        WholeEvent whole = co_await fetchEventById(bucketId, *id);
        if (whole.outcome == WholeEvent::Outcome::Unreadable)
            co_return false;
        if (whole.outcome == WholeEvent::Outcome::Gone || (start && *whole.event.start < *start)) {
            drop[i] = true;
            dropsAny = true;
            continue;
        }
        e = std::move(whole.event);
    }
    if (dropsAny) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < page.size(); ++i) {
            if (!drop[i])
                page[kept++] = std::move(page[i]);
        }
        page.resize(kept);
    }
    co_return true;
}

QCoro::Task<bool> ActivitySync::fetchEvents(QString bucketId, std::optional<qint64> mark, const EventSink &sink)
{
    const std::optional<qint64> noEnd;
    auto first = co_await fetchEventPage(bucketId, mark, noEnd);
    if (!first)
        co_return false;
    const std::size_t firstCount = first->size();
    std::set<std::string> atBoundary;
    std::optional<qint64> boundary = oldestStart(*first, 0, atBoundary);
    const bool firstWhole = co_await restoreCutEvents(bucketId, *first, mark, noEnd);
    if (!firstWhole)
        co_return false;
    sink(*first);
    first.reset();
    // Without a mark one page is all that is read. With one, a full page may stop short of the
    // mark: read the older events page by page, each page ending where the previous one's oldest
    // event starts, until a page is short or reaches the mark. The server answers the events that
    // start exactly at that end once more, cut to no duration: those already received are dropped,
    // the others (and any event running past that end) are read whole.
    if (!mark || firstCount < std::size_t(eventLimit))
        co_return true;
    while (boundary && *boundary > *mark) {
        auto page = co_await fetchEventPage(bucketId, mark, boundary);
        if (!page) // the older events cannot be read now; moving the mark would skip them
            co_return false;
        const std::size_t received = page->size();
        std::vector<Event> fresh;
        fresh.reserve(received);
        for (Event &e : *page) {
            const bool repeat = e.start
                && (*e.start > *boundary || (*e.start == *boundary && atBoundary.count(eventIdentity(e.data))));
            if (!repeat)
                fresh.push_back(std::move(e));
        }
        page.reset();
        std::set<std::string> atNext;
        const std::optional<qint64> next = oldestStart(fresh, 0, atNext);
        const std::optional<qint64> pageEnd = boundary;
        const bool whole = co_await restoreCutEvents(bucketId, fresh, mark, pageEnd);
        if (!whole)
            co_return false;
        sink(fresh);
        if (received < std::size_t(eventLimit) || !next || *next >= *boundary)
            break;
        boundary = next;
        atBoundary = std::move(atNext);
    }
    co_return true;
}

std::optional<QString> ActivitySync::bucketKind(const Json &bucket)
{
    const QString type = memberText(bucket, "type");
    const QString id = memberText(bucket, "id");
    if (type.contains(QLatin1String("currentwindow")) || id.startsWith(QLatin1String("aw-watcher-window")))
        return QStringLiteral("window");
    if (type.contains(QLatin1String("afkstatus")) || id.startsWith(QLatin1String("aw-watcher-afk")))
        return QStringLiteral("afk");
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The pass

QCoro::Task<ActivitySyncResult> ActivitySync::syncOnce()
{
    if (m_busy)
        co_return ActivitySyncResult{true, 0, std::nullopt};
    m_busy = true;
    const activitysync_detail::BusyGuard guard{m_busy};

    // The session the pass uploads for. It can end while the pass reads ActivityWatch (a sign-out,
    // or a session the back end refused at start and the root signed out): from then on nothing is
    // uploaded, without the token or with another session's, and no mark is moved, since the
    // sign-out cleared the marks for the next session. The check and the upload's own reading of
    // the token run in one go (the store keeps the token in memory), so no sign-out comes between.
    Storage &storage = Services::instance().storage();
    std::optional<QString> passToken;
    try {
        passToken = co_await storage.getToken();
    } catch (...) {
        passToken.reset();
    }
    if (!passToken || passToken->isEmpty())
        co_return ActivitySyncResult{true, 0, std::nullopt};

    const std::optional<Json> buckets = co_await fetchBuckets();
    if (!buckets)
        co_return ActivitySyncResult{false, 0, unreachableText + baseUrl()};

    try {
        PreferenceStore &prefs = Services::instance().preferences();
        ApiClient &api = Services::instance().api();
        const Json hostValue = m_system->hostName().toStdString();
        int total = 0;
        for (const Json &bucket : *buckets) {
            const QString id = memberText(bucket, "id");
            if (id.isEmpty())
                continue;
            const std::optional<QString> kind = bucketKind(bucket);
            if (!kind)
                continue;
            const QString key = markKey(id);
            const std::optional<qint64> mark = readMark(prefs, key);

            // Records are made page by page, so that only one page of events is held at a time. A
            // value of the wrong type fails the pass, but only once the events were read in full:
            // a bucket that cannot be read is skipped, whatever its first pages held.
            activitysync_detail::SyncRecordText records;
            qint64 newMark = mark.value_or(0);
            std::exception_ptr wrongValue;
            const Json kindValue = kind->toStdString();
            const EventSink collect = [&records, &newMark, &wrongValue, &kindValue](std::vector<Event> &page) {
                if (wrongValue)
                    return;
                try {
                    for (const Event &e : page) {
                        if (!e.start)
                            continue;
                        records.add(e.data, kindValue, *e.start);
                        if (*e.start > newMark)
                            newMark = *e.start;
                    }
                } catch (...) {
                    wrongValue = std::current_exception();
                }
            };
            const bool complete = co_await fetchEvents(id, mark, collect);
            if (!complete)
                continue;
            if (wrongValue)
                std::rethrow_exception(wrongValue);
            if (records.count() == 0)
                continue;

            for (std::size_t from = 0; from < records.count(); from += batchSize) {
                const std::size_t to = std::min(records.count(), from + std::size_t(batchSize));
                QByteArray batch = records.batch(hostValue, from, to);
                const bool signedIn = co_await activitysync_detail::sameSession(storage, *passToken);
                if (!signedIn)
                    co_return ActivitySyncResult{true, total, std::nullopt};
                co_await api.syncActivityEventsBody(std::move(batch), m_options.uploadTimeoutMs);
                total += int(to - from);
            }
            const bool stillSignedIn = co_await activitysync_detail::sameSession(storage, *passToken);
            if (!stillSignedIn)
                co_return ActivitySyncResult{true, total, std::nullopt};
            prefs.setString(key, iso8601::toUtcString(newMark));
        }
        co_return ActivitySyncResult{true, total, std::nullopt};
    } catch (...) {
        co_return ActivitySyncResult{true, 0, errors::errorText(std::current_exception())};
    }
}

QCoro::Task<void> ActivitySync::advanceHighWaterToNow()
{
    const std::optional<Json> buckets = co_await fetchBuckets();
    if (!buckets)
        co_return;
    PreferenceStore &prefs = Services::instance().preferences();
    const QString now = iso8601::toUtcString(QDateTime::currentDateTimeUtc());
    for (const Json &bucket : *buckets) {
        const QString id = memberText(bucket, "id");
        if (!id.isEmpty() && bucketKind(bucket))
            prefs.setString(markKey(id), now);
    }
}

// ---------------------------------------------------------------------------------------------
// Starting ActivityWatch

std::optional<QString> ActivitySync::findAwQtWindows() const
{
    static const struct {
        const char *variable;
        const char *suffix;
    } candidates[] = {
        {"LOCALAPPDATA", "\\Programs\\ActivityWatch\\aw-qt.exe"},
        {"ProgramFiles", "\\ActivityWatch\\aw-qt.exe"},
        {"ProgramFiles(x86)", "\\ActivityWatch\\aw-qt.exe"},
    };
    for (const auto &c : candidates) {
        const std::optional<QString> root = m_system->environmentVariable(QString::fromLatin1(c.variable));
        if (!root)
            continue;
        const QString path = *root + QString::fromLatin1(c.suffix);
        if (m_system->isFile(path))
            return path;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> ActivitySync::findOnSearchPath()
{
    std::optional<SystemServices::LookupResult> result;
    try {
        result = co_await m_system->lookUpProgram(awProgramName);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!result || result->exitCode != 0)
        co_return std::nullopt;
    const QString output = QString::fromLocal8Bit(result->output);
    const QString first = output.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (first.isEmpty())
        co_return std::nullopt;
    co_return first;
}

QCoro::Task<bool> ActivitySync::launchWatcher()
{
    // Whatever goes wrong on the way counts as a start that did not happen.
    try {
        std::optional<QString> path = findAwQtWindows();
        if (!path)
            path = co_await findOnSearchPath();
        if (!path)
            co_return false;
        co_return m_system->startDetached(*path);
    } catch (...) {
        co_return false;
    }
}
