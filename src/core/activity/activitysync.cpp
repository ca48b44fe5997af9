#include "core/activity/activitysync.h"

#include "core/activity/activitytime.h"
#include "core/apiclient.h"
#include "core/services.h"
#include "platform/iso8601.h"
#include "platform/preferences.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

const QString unreachableText = QStringLiteral("ActivityWatch non raggiungibile su ");
const QString awProgramName = QStringLiteral("aw-qt");

// Longest event duration taken, in seconds (about 31 years); anything longer is not a duration
// ActivityWatch records and would overflow the end time.
constexpr double maxDurationSec = 1e9;

struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

struct ReplyDeleter {
    void operator()(QNetworkReply *r) const { r->deleteLater(); }
};

// A plain GET; nullopt when no complete answer arrived (refused, broken, timed out).
QCoro::Task<std::optional<HttpAnswer>> httpGet(QNetworkAccessManager &network, QByteArray url, int timeoutMs)
{
    const QUrl address = QUrl::fromEncoded(url, QUrl::StrictMode);
    if (!address.isValid())
        co_return std::nullopt;
    QNetworkRequest request(address);
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(network.get(request));
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return std::nullopt;
    // An error status comes with its own status; any other error means the body is incomplete.
    if (reply->error() != QNetworkReply::NoError && status.toInt() == 200)
        co_return std::nullopt;
    co_return HttpAnswer{status.toInt(), reply->readAll()};
}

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
        if (!start)
            continue;
        if (!oldest || *start < *oldest) {
            oldest = start;
            atOldest.clear();
        }
        if (*start == *oldest)
            atOldest.insert(eventIdentity(events[i].data));
    }
    return oldest;
}

Json textOrNull(const Json &data, const char *key)
{
    const auto it = data.find(key);
    if (it == data.end() || it->is_null())
        return nullptr;
    if (it->is_string())
        return *it;
    return json::str(json::textForm(*it));
}

// The upload record of an event that starts at `start`. A duration or data of the wrong type
// throws.
Json uploadRecord(const Json &event, const std::string &kind, qint64 start)
{
    const double duration = json::optNumber(event, "duration").value_or(0.0);
    if (!std::isfinite(duration) || std::abs(duration) > maxDurationSec)
        throw FormatError(QStringLiteral("Event duration out of range: %1").arg(duration));
    static const Json noData = Json::object();
    const Json *dataPtr = json::optObject(event, "data");
    const Json &data = dataPtr ? *dataPtr : noData;

    Json record = Json::object();
    record.get_ref<Json::object_t &>().reserve(6);
    record["bucket"] = kind;
    if (kind == "window") {
        record["app"] = textOrNull(data, "app");
        record["title"] = textOrNull(data, "title");
    } else {
        record["afkStatus"] = textOrNull(data, "status");
    }
    const qint64 endUsec = start + std::llround(duration * 1000.0) * 1000;
    record["startedAt"] = activitytime::formatUtc(start);
    record["endedAt"] = activitytime::formatUtc(endUsec);
    record["durationSec"] = std::llround(duration);
    return record;
}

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

// Clears the busy flag however the pass ends.
struct BusyGuard {
    bool &flag;
    ~BusyGuard() { flag = false; }
};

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
    const auto answer = co_await httpGet(Services::instance().network(), url, m_options.bucketsTimeoutMs);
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
    const auto answer = co_await httpGet(Services::instance().network(), url, m_options.eventsTimeoutMs);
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

QCoro::Task<std::vector<ActivitySync::Event>> ActivitySync::fetchEvents(QString bucketId, std::optional<qint64> mark)
{
    auto first = co_await fetchEventPage(bucketId, mark, std::nullopt);
    if (!first)
        co_return std::vector<Event>();
    std::vector<Event> all = std::move(*first);
    // Without a mark one page is all that is read. With one, a full page may stop short of the
    // mark: read the older events page by page, each page ending where the previous one's oldest
    // event starts, until a page is short or reaches the mark. The server answers the events that
    // start exactly at that end once more, cut to no duration; those are dropped.
    if (!mark || all.size() < std::size_t(eventLimit))
        co_return all;
    std::set<std::string> atBoundary;
    std::optional<qint64> boundary = oldestStart(all, 0, atBoundary);
    while (boundary && *boundary > *mark) {
        auto page = co_await fetchEventPage(bucketId, mark, boundary);
        if (!page) // the older events cannot be read now; moving the mark would skip them
            co_return std::vector<Event>();
        const std::size_t received = page->size();
        const std::size_t from = all.size();
        for (Event &e : *page) {
            const bool repeat = e.start
                && (*e.start > *boundary || (*e.start == *boundary && atBoundary.count(eventIdentity(e.data))));
            if (!repeat)
                all.push_back(std::move(e));
        }
        std::set<std::string> atNext;
        const std::optional<qint64> next = oldestStart(all, from, atNext);
        if (received < std::size_t(eventLimit) || !next || *next >= *boundary)
            break;
        boundary = next;
        atBoundary = std::move(atNext);
    }
    co_return all;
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
    const BusyGuard guard{m_busy};

    const std::optional<Json> buckets = co_await fetchBuckets();
    if (!buckets)
        co_return ActivitySyncResult{false, 0, unreachableText + baseUrl()};

    try {
        PreferenceStore &prefs = Services::instance().preferences();
        ApiClient &api = Services::instance().api();
        const QString host = m_system->hostName();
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

            std::vector<Json> records;
            qint64 newMark = mark.value_or(0);
            {
                const std::string kindText = kind->toStdString();
                const std::vector<Event> events = co_await fetchEvents(id, mark);
                records.reserve(events.size());
                for (const Event &e : events) {
                    if (!e.start)
                        continue;
                    records.push_back(uploadRecord(e.data, kindText, *e.start));
                    if (*e.start > newMark)
                        newMark = *e.start;
                }
            }
            if (records.empty())
                continue;

            for (std::size_t from = 0; from < records.size(); from += batchSize) {
                const std::size_t to = std::min(records.size(), from + std::size_t(batchSize));
                Json batch = Json::array();
                for (std::size_t i = from; i < to; ++i)
                    batch.push_back(std::move(records[i]));
                co_await api.syncActivityEvents(std::move(batch), host, m_options.uploadTimeoutMs);
                total += int(to - from);
            }
            prefs.setString(key, iso8601::toUtcString(newMark));
        }
        co_return ActivitySyncResult{true, total, std::nullopt};
    } catch (...) {
        co_return ActivitySyncResult{true, 0, errorText(std::current_exception())};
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
    std::optional<QString> path = findAwQtWindows();
    if (!path)
        path = co_await findOnSearchPath();
    if (!path)
        co_return false;
    co_return m_system->startDetached(*path);
}
