// The activity synchronisation over a large backlog, against running ActivityWatch and back-end
// peers, beside a baseline that only reads and decodes the same events.
//
//   bench_activity fill     --aw URL [--buckets N] [--events N]
//   bench_activity baseline --aw URL
//   bench_activity pass     --aw URL --backend URL [--real-backend]
//   bench_activity traffic  --aw URL --backend URL [--real-backend]
//
// "traffic" sends the same requests as the pass (the event pages and one upload per 500 events)
// with the plain client and JSON decoding alone, to tell the cost of the round trips with the
// local peers from the pass's own work.
//
// --backend is the upload sink beside this file (it answers every upload at once), or with
// --real-backend the back-end peer of the tests, which checks the token and keeps what it gets.
//
// Each run prints one line of JSON: mode, wall time, events, peak resident memory. Run each mode in
// a process of its own so that the peak belongs to that mode alone.
#include "core/activity/activitysync.h"
#include "core/appconfig.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/iso8601.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

const QDateTime firstEvent(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC);

struct Args {
    QString mode;
    QString aw;
    QString backend;
    int buckets = 5;
    int events = 20000;
    bool realBackend = false;
};

Args parseArgs(const QStringList &argv)
{
    Args a;
    a.mode = argv.value(1);
    for (qsizetype i = 2; i < argv.size(); ++i) {
        const QString k = argv[i];
        if (k == QLatin1String("--aw"))
            a.aw = argv.value(++i);
        else if (k == QLatin1String("--backend"))
            a.backend = argv.value(++i);
        else if (k == QLatin1String("--buckets"))
            a.buckets = argv.value(++i).toInt();
        else if (k == QLatin1String("--events"))
            a.events = argv.value(++i).toInt();
        else if (k == QLatin1String("--real-backend"))
            a.realBackend = true;
    }
    return a;
}

QString bucketId(int i)
{
    // Three window buckets and two afk buckets for the default five.
    return (i % 5 < 3 ? QStringLiteral("aw-watcher-window_bench-%1") : QStringLiteral("aw-watcher-afk_bench-%1")).arg(i);
}

// A blocking request, for the peers' hooks and the baseline.
QByteArray request(QNetworkAccessManager &nam, const QByteArray &method, const QString &url, const QByteArray &body = {})
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray out = reply->readAll();
    reply->deleteLater();
    if (status != 200) {
        std::fprintf(stderr, "%s %s: status %d %s\n", method.constData(), qPrintable(url), status, out.constData());
        std::exit(2);
    }
    return out;
}

QByteArray jsonBody(const Json &j) { return QByteArray::fromStdString(j.dump()); }

rusage usage()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u;
}

qint64 cpuMs(const rusage &u)
{
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

// wallMs and cpuMs cover the measured part only; peakRssKb is the process's peak.
void report(const Args &a, qint64 wallMs, qint64 cpu, qint64 events, int requests)
{
    std::printf("{\"mode\": \"%s\", \"wallMs\": %lld, \"cpuMs\": %lld, \"events\": %lld, \"requests\": %d, "
                "\"peakRssKb\": %ld}\n",
                qPrintable(a.mode), static_cast<long long>(wallMs), static_cast<long long>(cpu),
                static_cast<long long>(events), requests, usage().ru_maxrss);
    std::fflush(stdout);
}

int fill(const Args &a)
{
    QNetworkAccessManager nam;
    request(nam, "POST", a.aw + QStringLiteral("/__test/reset"), "{}");
    for (int i = 0; i < a.buckets; ++i) {
        const QString id = bucketId(i);
        const bool window = id.contains(QLatin1String("window"));
        Json bucket = {{"id", id.toStdString()}, {"type", window ? "currentwindow" : "afkstatus"}};
        request(nam, "POST", a.aw + QStringLiteral("/__test/bucket"), jsonBody(bucket));
        Json gen = {{"bucket", id.toStdString()},
                    {"generate", {{"count", a.events},
                                  {"start", iso8601::toUtcString(firstEvent).toStdString()},
                                  {"stepSec", 2},
                                  {"durationSec", 1.5},
                                  {"kind", window ? "window" : "afk"}}}};
        request(nam, "POST", a.aw + QStringLiteral("/__test/events"), jsonBody(gen));
    }
    std::printf("{\"mode\": \"fill\", \"buckets\": %d, \"events\": %d}\n", a.buckets, a.events);
    return 0;
}

// Reads every bucket's events with one plain request each and decodes them.
int baseline(const Args &a)
{
    QNetworkAccessManager nam;
    const qint64 cpuBefore = cpuMs(usage());
    QElapsedTimer clock;
    clock.start();
    const Json buckets = Json::parse(request(nam, "GET", a.aw + QStringLiteral("/api/0/buckets/")).toStdString());
    qint64 events = 0;
    for (const auto &b : buckets.items()) {
        const QString id = QString::fromStdString(b.value().at("id").get<std::string>());
        const QByteArray body = request(nam, "GET",
            a.aw + QStringLiteral("/api/0/buckets/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("/events"));
        const Json list = Json::parse(body.constData(), body.constData() + body.size());
        events += qint64(list.size());
    }
    report(a, clock.elapsed(), cpuMs(usage()) - cpuBefore, events, int(buckets.size()) + 1);
    return 0;
}

// The token of the uploads: the sink takes any; the back-end peer gets a fresh session.
QString prepareBackend(QNetworkAccessManager &nam, const Args &a)
{
    if (!a.realBackend)
        return QStringLiteral("bench");
    const Json reply = Json::parse(
        request(nam, "POST", a.backend + QStringLiteral("/__test/token"), R"({"email": "admin@velgrun.test"})").toStdString());
    request(nam, "POST", a.backend + QStringLiteral("/__test/reset"), R"({"sample": false})");
    return QString::fromStdString(reply.at("token").get<std::string>());
}

// Drops what the back-end peer kept, so that the next run starts alike.
void resetBackend(QNetworkAccessManager &nam, const Args &a)
{
    if (a.realBackend)
        request(nam, "POST", a.backend + QStringLiteral("/__test/reset"), R"({"sample": false})");
}

// The pass's requests, sent with the plain client.
int traffic(const Args &a)
{
    QNetworkAccessManager nam;
    const QString token = prepareBackend(nam, a);
    const QString mark = iso8601::toUtcString(firstEvent);
    const qint64 cpuBefore = cpuMs(usage());
    QElapsedTimer clock;
    clock.start();
    int requests = 1;
    qint64 events = 0;
    std::vector<Json> pending;
    auto upload = [&](std::size_t count) {
        Json body = {{"hostname", "bench"}, {"events", Json::array()}};
        for (std::size_t i = 0; i < count; ++i)
            body["events"].push_back(std::move(pending[i]));
        pending.erase(pending.begin(), pending.begin() + qsizetype(count));
        QNetworkRequest req{QUrl(a.backend + QStringLiteral("/api/activity/events"))};
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply *reply = nam.post(req, jsonBody(body));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const Json answer = Json::parse(reply->readAll().toStdString());
        Q_UNUSED(answer);
        reply->deleteLater();
        ++requests;
    };
    const Json buckets = Json::parse(request(nam, "GET", a.aw + QStringLiteral("/api/0/buckets/")).toStdString());
    for (const auto &b : buckets.items()) {
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(b.value().at("id").get<std::string>())));
        QString end;
        for (;;) {
            QString url = a.aw + QStringLiteral("/api/0/buckets/") + id + QStringLiteral("/events?limit=2000&start=") + mark;
            if (!end.isEmpty())
                url += QStringLiteral("&end=") + QString::fromLatin1(QUrl::toPercentEncoding(end));
            const QByteArray body = request(nam, "GET", url);
            ++requests;
            Json page = Json::parse(body.constData(), body.constData() + body.size());
            const std::size_t received = page.size();
            std::string oldest;
            for (Json &e : page) {
                const std::string ts = e.at("timestamp").get<std::string>();
                if (!end.isEmpty() && ts == end.toStdString())
                    continue;
                if (oldest.empty() || ts < oldest)
                    oldest = ts;
                pending.push_back(std::move(e));
            }
            if (received < 2000 || oldest.empty() || oldest.substr(0, 19) <= mark.toStdString().substr(0, 19))
                break;
            end = QString::fromStdString(oldest);
        }
        events += qint64(pending.size());
        while (!pending.empty())
            upload(std::min<std::size_t>(pending.size(), ActivitySync::batchSize));
    }
    report(a, clock.elapsed(), cpuMs(usage()) - cpuBefore, events, requests);
    resetBackend(nam, a);
    return 0;
}

// One synchronisation pass with every bucket's mark at its first event, so that the whole backlog
// is read page by page and uploaded.
int pass(const Args &a)
{
    QNetworkAccessManager nam;
    const QString token = prepareBackend(nam, a);

    QTemporaryDir dir;
    AppConfig cfg = AppConfig::fromBuild();
    cfg.apiBaseUrl = a.backend;
    cfg.activityWatchUrl = a.aw;
    Services services(cfg, std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("p.json"))),
                      std::make_unique<MemorySecretStore>());
    QCoro::waitFor(services.storage().saveToken(token));
    for (int i = 0; i < a.buckets; ++i)
        services.preferences().setString(ActivitySync::markKey(bucketId(i)), iso8601::toUtcString(firstEvent));

    const auto awRequests = [&] {
        return int(Json::parse(request(nam, "GET", a.aw + QStringLiteral("/__test/requests")).toStdString()).size());
    };
    const int awBefore = awRequests();
    ActivitySync sync;
    const qint64 cpuBefore = cpuMs(usage());
    QElapsedTimer clock;
    clock.start();
    const ActivitySyncResult result = QCoro::waitFor(sync.syncOnce());
    const qint64 wall = clock.elapsed();
    const qint64 cpu = cpuMs(usage()) - cpuBefore;
    if (result.error) {
        std::fprintf(stderr, "pass failed: %s\n", qPrintable(*result.error));
        return 3;
    }
    // The bucket list, the pages of events and the upload batches.
    const int uploads = (result.synced + ActivitySync::batchSize - 1) / ActivitySync::batchSize;
    report(a, wall, cpu, result.synced, awRequests() - awBefore + uploads);
    resetBackend(nam, a);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Args a = parseArgs(app.arguments());
    if (a.aw.isEmpty()) {
        std::fprintf(stderr, "usage: bench_activity fill|baseline|pass|traffic --aw URL [--backend URL] [--buckets N] "
                             "[--events N] [--real-backend]\n");
        return 1;
    }
    if (a.mode == QLatin1String("fill"))
        return fill(a);
    if (a.mode == QLatin1String("baseline"))
        return baseline(a);
    if (a.mode == QLatin1String("pass") && !a.backend.isEmpty())
        return pass(a);
    if (a.mode == QLatin1String("traffic") && !a.backend.isEmpty())
        return traffic(a);
    std::fprintf(stderr, "unknown mode or missing --backend\n");
    return 1;
}
