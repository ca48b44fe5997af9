// One synchronisation pass (ActivitySync) against the local ActivityWatch and back-end peers.
#include "activitytestsupport.h"
#include "core/activity/activitytime.h"
#include "core/apiclient.h"
#include "platform/async.h"
#include "support/await.h"
#include "platform/iso8601.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QSysInfo>

using namespace activitytest;

namespace {

const QString windowId = u"aw-watcher-window_test-host"_s;
const QString afkId = u"aw-watcher-afk_test-host"_s;
const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

QString iso(const QDateTime &t) { return iso8601::toUtcString(t); }

// Compact JSON of text, keys in the order written.
QString canon(const char *text) { return json::dump(json::parse(QByteArray(text))); }

ScriptedReply upload(int status, const QByteArray &body, bool hang = false)
{
    ScriptedReply r;
    r.method = u"POST"_s;
    r.path = u"/api/activity/events"_s;
    r.status = status;
    r.body = body;
    r.hang = hang;
    return r;
}

QList<int> batchSizes(const BackendPeer &backend)
{
    QList<int> sizes;
    for (const Json &body : uploads(backend))
        sizes << int(body.at("events").size());
    return sizes;
}

} // namespace

class TestActivitySync : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_aw = std::make_unique<AwPeer>();
        m_backend = std::make_unique<BackendPeer>();
        QVERIFY(m_aw->isRunning());
        QVERIFY(m_backend->isRunning());
    }
    void init()
    {
        m_aw->reset();
        m_backend->reset();
        m_env = std::make_unique<Env>(m_aw->baseUrl(), *m_backend);
    }
    void cleanup() { m_env.reset(); }
    void cleanupTestCase()
    {
        m_backend.reset();
        m_aw.reset();
    }

    void defaults()
    {
        const ActivitySync::Options o;
        QCOMPARE(o.bucketsTimeoutMs, 4000);
        QCOMPARE(o.eventsTimeoutMs, 8000);
        QCOMPARE(o.uploadTimeoutMs, 60000);
        QCOMPARE(ActivitySync::eventLimit, 2000);
        QCOMPARE(ActivitySync::batchSize, 500);
        QCOMPARE(ActivitySync::markKey(u"aw-watcher-afk_h"_s), u"activity_hw_aw-watcher-afk_h"_s);
    }

    void fullPassWithTwoBuckets()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        m_aw->createBucket(u"aw-watcher-web-chrome"_s, u"web.tab.current"_s);
        m_aw->addEvents(windowId, {awEvent(u"2026-03-02T09:00:00.000000+00:00"_s, 2.5, windowData(u"Code.exe"_s, u"main.cpp"_s)),
                                   awEvent(u"2026-03-02T10:00:10.123456+01:00"_s, 0.4, {{u"app"_s, u"chrome.exe"_s}}),
                                   awEvent(u"2026-03-02T09:00:20Z"_s, 59.5, {{u"app"_s, 42}, {u"title"_s, u"x"_s}})});
        m_aw->addEvents(afkId, {awEvent(u"2026-03-02T09:00:00Z"_s, 120, afkData(u"not-afk"_s)),
                                awEvent(u"2026-03-02T09:02:00Z"_s, 30, {})});
        m_aw->addEvents(u"aw-watcher-web-chrome"_s, {awEvent(u"2026-03-02T09:00:00Z"_s, 5, {{u"url"_s, u"x"_s}})});

        const ActivitySyncResult result = m_env->pass();
        QCOMPARE(result, (ActivitySyncResult{true, 5, std::nullopt}));

        const QList<Json> bodies = uploads(*m_backend);
        QCOMPARE(bodies.size(), 2);
        QCOMPARE(json::dump(bodies[0]), canon(R"({"hostname":"test-host","events":[
            {"bucket":"window","app":"42","title":"x","startedAt":"2026-03-02T09:00:20.000Z","endedAt":"2026-03-02T09:01:19.500Z","durationSec":60},
            {"bucket":"window","app":"chrome.exe","title":null,"startedAt":"2026-03-02T09:00:10.123456Z","endedAt":"2026-03-02T09:00:10.523456Z","durationSec":0},
            {"bucket":"window","app":"Code.exe","title":"main.cpp","startedAt":"2026-03-02T09:00:00.000Z","endedAt":"2026-03-02T09:00:02.500Z","durationSec":3}]})"));
        QCOMPARE(json::dump(bodies[1]), canon(R"({"hostname":"test-host","events":[
            {"bucket":"afk","afkStatus":null,"startedAt":"2026-03-02T09:02:00.000Z","endedAt":"2026-03-02T09:02:30.000Z","durationSec":30},
            {"bucket":"afk","afkStatus":"not-afk","startedAt":"2026-03-02T09:00:00.000Z","endedAt":"2026-03-02T09:02:00.000Z","durationSec":120}]})"));
        QVERIFY(m_backend->requests(u"POST"_s, u"/api/activity/events"_s).first().header(u"Authorization"_s).startsWith(u"Bearer "_s));

        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), u"2026-03-02T09:00:20.000Z"_s);
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(afkId)), u"2026-03-02T09:02:00.000Z"_s);
        QVERIFY(!m_env->prefs().contains(ActivitySync::markKey(u"aw-watcher-web-chrome"_s)));
        QCOMPARE(queryOf(eventRequests(*m_aw, windowId).value(0)), QStringList{u"limit=2000"_s});
        QVERIFY(eventRequests(*m_aw, u"aw-watcher-web-chrome"_s).isEmpty());
        QVERIFY(!m_env->sync->busy());
    }

    // The upload's bytes are the compact JSON of its records exactly as the JSON writer writes
    // them: escapes, texts beyond ASCII, numbers taken as text and nulls included.
    void uploadBodyBytes_data()
    {
        QTest::addColumn<QString>("bucketType");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("fields");
        QTest::newRow("escapes") << u"currentwindow"_s
                                 << QByteArray("{\"app\": \"a\\\"b\\\\c/d\", \"title\": \"line\\nnext\\ttab\\r\\b\\f\\u0001\\u001f\\u007f\"}")
                                 << QByteArray("\"app\":\"a\\\"b\\\\c/d\",\"title\":\"line\\nnext\\ttab\\r\\b\\f\\u0001\\u001f\x7f\"");
        QTest::newRow("beyond ASCII") << u"currentwindow"_s
                                      << QByteArray("{\"app\": \"Caff\\u00e8.exe\", \"title\": \"\\ud83d\\ude00 «già» €\"}")
                                      << QByteArray("\"app\":\"Caffè.exe\",\"title\":\"😀 «già» €\"");
        QTest::newRow("number, missing title") << u"currentwindow"_s << QByteArray("{\"app\": 42.5}")
                                               << QByteArray("\"app\":\"42.5\",\"title\":null");
        QTest::newRow("no data") << u"currentwindow"_s << QByteArray("null") << QByteArray("\"app\":null,\"title\":null");
        QTest::newRow("afk status") << u"afkstatus"_s << QByteArray("{\"status\": \"not-afk\", \"app\": \"x\"}")
                                    << QByteArray("\"afkStatus\":\"not-afk\"");
        QTest::newRow("afk status as bool") << u"afkstatus"_s << QByteArray("{\"status\": true}")
                                            << QByteArray("\"afkStatus\":\"true\"");
    }
    void uploadBodyBytes()
    {
        QFETCH(QString, bucketType);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, fields);
        const bool afk = bucketType == u"afkstatus"_s;
        const QString id = afk ? afkId : windowId;
        m_aw->createBucket(id, bucketType);
        m_aw->rawEvents(id, "[{\"id\": 7, \"timestamp\": \"2026-03-02T09:00:00.25Z\", \"duration\": 12.5, \"data\": " + data
                                + "}, {\"id\": 8, \"timestamp\": \"2026-03-02T08:59:00Z\", \"duration\": 0}" + "]");
        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 2, std::nullopt}));
        const std::optional<RecordedRequest> sent = m_backend->waitForRequest(u"POST"_s, u"/api/activity/events"_s);
        QVERIFY(sent);
        const QByteArray kind = afk ? "afk" : "window";
        const QByteArray none = afk ? "\"afkStatus\":null" : "\"app\":null,\"title\":null";
        const QByteArray expected = "{\"hostname\":\"test-host\",\"events\":[{\"bucket\":\"" + kind + "\"," + fields
            + ",\"startedAt\":\"2026-03-02T09:00:00.250Z\",\"endedAt\":\"2026-03-02T09:00:12.750Z\",\"durationSec\":13},"
            + "{\"bucket\":\"" + kind + "\"," + none
            + ",\"startedAt\":\"2026-03-02T08:59:00.000Z\",\"endedAt\":\"2026-03-02T08:59:00.000Z\",\"durationSec\":0}]}";
        QCOMPARE(sent->bodyBytes, expected);
        QCOMPARE(sent->bodyBytes, QByteArray::fromStdString(Json::parse(expected.toStdString()).dump()));
    }

    // Every duration of a whole number of milliseconds and a half up to 10 s ends a millisecond
    // later than the whole, as its decimal says (0.5115 s: 512 ms), whatever its double holds.
    void halfMillisecondsRoundUp()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        constexpr int count = 10000;
        QJsonArray events;
        for (int k = 0; k < count; ++k) {
            const double duration = QString(QString::number(k) + u".5e-3"_s).toDouble();
            events.append(awEvent(iso(t0.addSecs(11 * k)), duration, windowData(u"a"_s, u"b"_s)));
        }
        m_aw->addEvents(windowId, events);
        m_env->prefs().setString(ActivitySync::markKey(windowId), iso(t0)); // every page is read
        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, count, std::nullopt}));
        const Json records = uploadedRecords(*m_backend);
        QCOMPARE(int(records.size()), count);
        int wrong = 0;
        QString first;
        for (const Json &r : records) {
            const auto begin = iso8601::parse(json::toString(r.at("startedAt")));
            const auto end = iso8601::parse(json::toString(r.at("endedAt")));
            const qint64 k = (begin->usecSinceEpoch - iso8601::parse(iso(t0))->usecSinceEpoch) / 11000000;
            if (end->usecSinceEpoch - begin->usecSinceEpoch != (k + 1) * 1000) {
                if (wrong++ == 0)
                    first = json::toString(r.at("endedAt"));
            }
        }
        QVERIFY2(wrong == 0, qPrintable(u"%1 ends off, the first %2"_s.arg(wrong).arg(first)));
    }

    void bucketKinds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind"); // empty: not uploaded
        QTest::newRow("window by type") << u"custom"_s << u"currentwindow"_s << u"window"_s;
        QTest::newRow("window by type part") << u"x"_s << u"app.currentwindow.v2"_s << u"window"_s;
        QTest::newRow("window by id") << u"aw-watcher-window_h"_s << u"other"_s << u"window"_s;
        QTest::newRow("afk by type") << u"custom"_s << u"afkstatus"_s << u"afk"_s;
        QTest::newRow("afk by id") << u"aw-watcher-afk_h"_s << u"other"_s << u"afk"_s;
        QTest::newRow("type before id") << u"aw-watcher-afk_h"_s << u"currentwindow"_s << u"window"_s;
        QTest::newRow("neither") << u"aw-watcher-web-chrome"_s << u"web.tab.current"_s << QString();
        QTest::newRow("empty id") << QString() << u"currentwindow"_s << QString();
    }
    void bucketKinds()
    {
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(QString, kind);
        m_aw->createBucket(id, type);
        if (!id.isEmpty())
            m_aw->addEvents(id, {awEvent(iso(t0), 1, {{u"app"_s, u"a"_s}, {u"status"_s, u"afk"_s}})});
        const ActivitySyncResult result = m_env->pass();
        QCOMPARE(result.available, true);
        QCOMPARE(result.error, std::nullopt);
        const Json records = uploadedRecords(*m_backend);
        if (kind.isEmpty()) {
            QCOMPARE(result.synced, 0);
            QCOMPARE(records.size(), std::size_t(0));
            QCOMPARE(m_aw->requests().size(), 1); // the bucket list only
        } else {
            QCOMPARE(result.synced, 1);
            QCOMPARE(json::toString(records.at(0).at("bucket")), kind);
        }
    }

    void markAndStartOfNextPass()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, 3, t0, 10, 5, u"window"_s);
        QCOMPARE(m_env->pass().synced, 3);
        const QString mark = iso(t0.addSecs(20));
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), mark);

        m_aw->addEvents(windowId, {awEvent(iso(t0.addSecs(60)), 4, windowData(u"new"_s, u"n"_s))});
        m_backend->clearRequests();
        QCOMPARE(m_env->pass().synced, 2); // the new event and the one at the mark, again
        QCOMPARE(queryOf(eventRequests(*m_aw, windowId).last()), (QStringList{u"limit=2000"_s, u"start="_s + mark}));
        const Json records = uploadedRecords(*m_backend);
        QCOMPARE(json::toString(records.at(0).at("startedAt")), iso(t0.addSecs(60)));
        QCOMPARE(json::toString(records.at(1).at("startedAt")), mark);
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), iso(t0.addSecs(60)));
    }

    void storedMarkOfAnotherKind()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, 2, t0, 10, 5, u"window"_s);
        m_env->prefs().setString(ActivitySync::markKey(windowId), u"not a time"_s);
        QCOMPARE(m_env->pass().synced, 2);
        QCOMPARE(queryOf(eventRequests(*m_aw, windowId).last()), QStringList{u"limit=2000"_s});

        m_env->prefs().setInt(ActivitySync::markKey(windowId), 5);
        const ActivitySyncResult failed = m_env->pass();
        QCOMPARE(failed.available, true);
        QCOMPARE(failed.synced, 0);
        QVERIFY2(failed.error && failed.error->startsWith(u"TypeError: "_s), qPrintable(failed.error.value_or(QString())));
    }

    void batches_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("500") << 500 << QList<int>{500};
        QTest::newRow("501") << 501 << QList<int>{500, 1};
        QTest::newRow("1234") << 1234 << QList<int>{500, 500, 234};
    }
    void batches()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, sizes);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, count, t0, 2, 1, u"window"_s);
        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, count, std::nullopt}));
        QCOMPARE(batchSizes(*m_backend), sizes);
        const Json records = uploadedRecords(*m_backend);
        QCOMPARE(json::toString(records.front().at("startedAt")), iso(t0.addSecs(2 * (count - 1))));
        QCOMPARE(json::toString(records.back().at("startedAt")), iso(t0));
    }

    // A bucket that finished keeps its new mark; the one whose batch failed keeps its old one and
    // sends everything again on the next pass.
    void failedBatchKeepsTheBucketsMark()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        m_aw->generate(windowId, 300, t0, 2, 1, u"window"_s);
        m_aw->generate(afkId, 700, t0, 2, 1, u"afk"_s);
        m_backend->script(upload(200, R"({"ok": true})"));
        m_backend->script(upload(200, R"({"ok": true})"));
        m_backend->script(upload(500, R"({"error": "boom"})"));

        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 0, u"ApiException(500): boom"_s}));
        QCOMPARE(batchSizes(*m_backend), (QList<int>{300, 500, 200}));
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), iso(t0.addSecs(2 * 299)));
        QVERIFY(!m_env->prefs().contains(ActivitySync::markKey(afkId)));

        m_backend->clearRequests();
        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 701, std::nullopt}));
        QCOMPARE(batchSizes(*m_backend), (QList<int>{1, 500, 200}));
    }

    void firstPassReadsOnePage()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, 4500, t0, 2, 1.5, u"window"_s);
        QCOMPARE(m_env->pass().synced, 2000);
        QCOMPARE(eventRequests(*m_aw, windowId).size(), 1);
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), iso(t0.addSecs(2 * 4499)));
    }

    void backlogAfterAMark_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::newRow("one full page") << 2000 << 1;
        QTest::newRow("one more") << 2001 << 2;
        QTest::newRow("three pages") << 4500 << 3;
        QTest::newRow("a full page reaches the mark") << 5998 << 3;
        QTest::newRow("four pages") << 6000 << 4;
    }
    void backlogAfterAMark()
    {
        QFETCH(int, count);
        QFETCH(int, pages);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, 5, t0.addSecs(-100), 2, 1.5, u"window"_s); // before the mark
        m_aw->generate(windowId, count, t0, 2, 1.5, u"window"_s);
        m_env->prefs().setString(ActivitySync::markKey(windowId), iso(t0));

        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, count, std::nullopt}));
        const Json records = uploadedRecords(*m_backend);
        QCOMPARE(int(records.size()), count);
        QSet<QString> starts;
        for (const Json &r : records) {
            starts << json::toString(r.at("startedAt"));
            QCOMPARE(r.at("durationSec").get<int>(), 2);
            const auto begin = iso8601::parse(json::toString(r.at("startedAt")));
            const auto end = iso8601::parse(json::toString(r.at("endedAt")));
            QCOMPARE(end->usecSinceEpoch - begin->usecSinceEpoch, 1500000);
        }
        QCOMPARE(int(starts.size()), count); // none twice
        QVERIFY(starts.contains(iso(t0)));
        QVERIFY(starts.contains(iso(t0.addSecs(2 * (count - 1)))));

        const QList<QJsonObject> requests = eventRequests(*m_aw, windowId);
        QCOMPARE(requests.size(), pages);
        QCOMPARE(queryOf(requests[0]), (QStringList{u"limit=2000"_s, u"start="_s + iso(t0)}));
        if (pages > 1) // each later page ends at the oldest start received so far
            QCOMPARE(queryOf(requests[1]), (QStringList{u"limit=2000"_s, u"start="_s + iso(t0),
                                                        u"end="_s + iso(t0.addSecs(2 * (count - 2000)))}));
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), iso(t0.addSecs(2 * (count - 1))));
    }

    // Events without an id: the page's repeat of its end is told apart by its data.
    void backlogWithoutEventIds()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        auto event = [](int second, double duration) {
            return QJsonObject{{u"timestamp"_s, iso(t0.addSecs(second))},
                               {u"duration"_s, duration},
                               {u"data"_s, windowData(u"a"_s, u"t"_s + QString::number(second))}};
        };
        QJsonArray first;
        for (int i = 2000; i >= 1; --i)
            first.append(event(i, 1.0));
        const QByteArray page1 = QJsonDocument(first).toJson(QJsonDocument::Compact);
        const QByteArray page2 = QJsonDocument(QJsonArray{event(1, 0.0), event(0, 1.0)}).toJson(QJsonDocument::Compact);
        m_aw->rawEvents(windowId, page1);
        m_aw->rawEvents(windowId, page2);
        m_env->prefs().setString(ActivitySync::markKey(windowId), iso(t0));

        QCOMPARE(m_env->pass().synced, 2001);
        const Json records = uploadedRecords(*m_backend);
        for (const Json &r : records)
            QCOMPARE(r.at("durationSec").get<int>(), 1);
        QCOMPARE(json::toString(records.back().at("title")), u"t0"_s);
        QCOMPARE(queryOf(eventRequests(*m_aw, windowId).last()).last(), u"end="_s + iso(t0.addSecs(1)));
    }

    // An older page that cannot be read leaves the bucket for the next pass rather than leaving a gap.
    void backlogPageUnreadable()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        m_aw->generate(windowId, 2500, t0, 2, 1, u"window"_s);
        m_aw->generate(afkId, 3, t0, 2, 1, u"afk"_s);
        m_env->prefs().setString(ActivitySync::markKey(windowId), iso(t0));
        QJsonArray full;
        for (int i = 0; i < ActivitySync::eventLimit; ++i)
            full.append(QJsonObject{{u"timestamp"_s, u"2026-03-02T10:00:00Z"_s}});
        m_aw->rawEvents(windowId, QJsonDocument(full).toJson(QJsonDocument::Compact));
        m_aw->rawEvents(windowId, "not json");
        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 3, std::nullopt}));
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), iso(t0));
    }

    // A value of the wrong type fails the pass only when the bucket's events could be read in full.
    void wrongTypeInABacklog_data()
    {
        QTest::addColumn<bool>("laterPageReadable");
        QTest::newRow("all pages read: the pass fails") << true;
        QTest::newRow("a later page unreadable: the bucket is skipped") << false;
    }
    void wrongTypeInABacklog()
    {
        QFETCH(bool, laterPageReadable);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        QJsonArray first;
        for (int i = ActivitySync::eventLimit; i >= 1; --i)
            first.append(QJsonObject{{u"id"_s, i}, {u"timestamp"_s, iso(t0.addSecs(i))}, {u"duration"_s, 1}});
        first[0] = QJsonObject{{u"id"_s, 9999}, {u"timestamp"_s, iso(t0.addSecs(5000))}, {u"duration"_s, u"5"_s}};
        m_aw->rawEvents(windowId, QJsonDocument(first).toJson(QJsonDocument::Compact));
        m_aw->rawEvents(windowId, laterPageReadable ? QByteArray(R"([{"id": 1, "timestamp": ")" + iso(t0.addSecs(1)).toUtf8()
                                                                 + R"(", "duration": 0}])")
                                                    : QByteArray("not json"));
        m_env->prefs().setString(ActivitySync::markKey(windowId), iso(t0));

        const ActivitySyncResult result = m_env->pass();
        QCOMPARE(result.available, true);
        QCOMPARE(result.synced, 0);
        if (laterPageReadable)
            QVERIFY2(result.error && result.error->startsWith(u"TypeError: "_s), qPrintable(result.error.value_or(QString())));
        else
            QCOMPARE(result.error, std::nullopt);
        QCOMPARE(eventRequests(*m_aw, windowId).size(), 2);
        QVERIFY(uploads(*m_backend).isEmpty());
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), iso(t0));
    }

    void unreachable_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("refused") << u"refused"_s;
        QTest::newRow("status 500") << u"500"_s;
        QTest::newRow("status 404") << u"404"_s;
        QTest::newRow("no answer") << u"hang"_s;
        QTest::newRow("answer trickles past the time-out") << u"slow"_s;
        QTest::newRow("not JSON") << u"text"_s;
    }
    void unreachable()
    {
        QFETCH(QString, how);
        ActivitySync::Options options = fastOptions();
        options.bucketsTimeoutMs = 300;
        QString url = m_aw->baseUrl();
        if (how == u"refused"_s)
            url = u"http://127.0.0.1:"_s + QString::number(closedPort());
        else if (how == u"hang"_s)
            m_aw->hang(u"/api/0/buckets/"_s);
        else if (how == u"slow"_s) { // never silent for long, but the whole list takes seconds
            m_aw->createBucket(windowId, u"currentwindow"_s);
            m_aw->slow(u"/api/0/buckets/"_s, 8, 100);
        } else if (how == u"text"_s)
            m_aw->fail(u"/api/0/buckets/"_s, 200, "nope");
        else
            m_aw->fail(u"/api/0/buckets/"_s, how.toInt(), "{}");
        Env env(url, *m_backend, options);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(env.pass(), (ActivitySyncResult{false, 0, u"ActivityWatch non raggiungibile su "_s + url}));
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!env.sync->busy());
        QVERIFY(uploads(*m_backend).isEmpty());
    }

    void bucketListNotAnObject()
    {
        m_aw->fail(u"/api/0/buckets/"_s, 200, R"([{"id": "aw-watcher-window_x", "type": "currentwindow"}])");
        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 0, std::nullopt}));
    }

    void unreadableEventsSkipTheBucket_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("status 500") << u"500"_s;
        QTest::newRow("no answer") << u"hang"_s;
        QTest::newRow("answer trickles past the time-out") << u"slow"_s;
        QTest::newRow("not JSON") << u"text"_s;
        QTest::newRow("not a list") << u"object"_s;
    }
    void unreadableEventsSkipTheBucket()
    {
        QFETCH(QString, how);
        ActivitySync::Options options = fastOptions();
        options.eventsTimeoutMs = 300;
        Env env(m_aw->baseUrl(), *m_backend, options);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        m_aw->generate(windowId, 4, t0, 2, 1, u"window"_s);
        m_aw->generate(afkId, 3, t0, 2, 1, u"afk"_s);
        const QString path = u"/api/0/buckets/"_s + windowId + u"/events"_s;
        if (how == u"hang"_s)
            m_aw->hang(path);
        else if (how == u"slow"_s)
            m_aw->slow(path, 8, 100);
        else if (how == u"text"_s)
            m_aw->rawEvents(windowId, "nope");
        else if (how == u"object"_s)
            m_aw->rawEvents(windowId, "{}");
        else
            m_aw->fail(path, 500, "{}");
        QCOMPARE(env.pass(), (ActivitySyncResult{true, 3, std::nullopt}));
        QVERIFY(!env.prefs().contains(ActivitySync::markKey(windowId)));
        QVERIFY(env.prefs().contains(ActivitySync::markKey(afkId)));
    }

    void eventsWithoutAUsableTimestampAreSkipped()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        m_aw->rawEvents(windowId, R"([{"timestamp": "later", "duration": 5, "data": {}},
            {"timestamp": 1772441100, "duration": 5}, {"duration": 1}, "not an event", null,
            {"timestamp": "2026-03-02T09:00:00Z", "data": {"app": "a", "title": "t"}}])");
        m_aw->rawEvents(afkId, R"([{"timestamp": "2026-13-02T09:00:00Z", "duration": 1}, {"timestamp": null}])");
        m_env->prefs().setString(ActivitySync::markKey(afkId), u"2026-01-01T00:00:00.000Z"_s);

        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 1, std::nullopt}));
        QCOMPARE(json::dump(uploadedRecords(*m_backend)), canon(R"([{"bucket":"window","app":"a","title":"t",
            "startedAt":"2026-03-02T09:00:00.000Z","endedAt":"2026-03-02T09:00:00.000Z","durationSec":0}])"));
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(afkId)), u"2026-01-01T00:00:00.000Z"_s);
    }

    void wrongTypes_data()
    {
        QTest::addColumn<QByteArray>("event");
        QTest::addColumn<bool>("fails");
        QTest::newRow("duration as text") << QByteArray(R"("duration": "5")") << true;
        QTest::newRow("duration as bool") << QByteArray(R"("duration": true)") << true;
        QTest::newRow("data as text") << QByteArray(R"("duration": 1, "data": "x")") << true;
        QTest::newRow("data as list") << QByteArray(R"("duration": 1, "data": [1])") << true;
        QTest::newRow("duration null") << QByteArray(R"("duration": null, "data": null)") << false;
    }
    void wrongTypes()
    {
        QFETCH(QByteArray, event);
        QFETCH(bool, fails);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->rawEvents(windowId, R"([{"timestamp": "2026-03-02T09:00:00Z", )" + event + "}]");
        const ActivitySyncResult result = m_env->pass();
        QCOMPARE(result.available, true);
        if (fails) {
            QCOMPARE(result.synced, 0);
            QVERIFY2(result.error && result.error->startsWith(u"TypeError: "_s), qPrintable(result.error.value_or(QString())));
            QVERIFY(uploads(*m_backend).isEmpty());
            QVERIFY(!m_env->prefs().contains(ActivitySync::markKey(windowId)));
        } else {
            QCOMPARE(result, (ActivitySyncResult{true, 1, std::nullopt}));
            QCOMPARE(uploadedRecords(*m_backend).at(0).at("durationSec").get<int>(), 0);
        }
    }

    void hungUploadEndsWithItsError()
    {
        ActivitySync::Options options = fastOptions();
        options.uploadTimeoutMs = 300;
        Env env(m_aw->baseUrl(), *m_backend, options);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, 3, t0, 2, 1, u"window"_s);
        m_backend->script(upload(200, {}, true));
        QElapsedTimer clock;
        clock.start();
        const ActivitySyncResult result = env.pass();
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(result.available, true);
        QCOMPARE(result.synced, 0);
        QCOMPARE(result.error, u"NetworkException: Request timed out after 0.3 s"_s);
        QVERIFY(!env.sync->busy());
        QVERIFY(!env.prefs().contains(ActivitySync::markKey(windowId)));
        m_backend->reset(); // lets the hanging reply go

        QCOMPARE(env.pass(), (ActivitySyncResult{true, 3, std::nullopt})); // the next pass is not blocked
    }

    void passWhileBusy()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, 3, t0, 2, 1, u"window"_s);
        m_aw->delay(u"/api/0/buckets/"_s, 300);
        QCoro::Task<ActivitySyncResult> first = m_env->sync->syncOnce();
        QVERIFY(m_env->sync->busy());
        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 0, std::nullopt}));
        QCOMPARE(QCoro::waitFor(std::move(first)), (ActivitySyncResult{true, 3, std::nullopt}));
        QCOMPARE(uploads(*m_backend).size(), 1);
    }

    // The session ends while the pass reads ActivityWatch: signed out, signed out by the root after
    // the back end refused the session at start, or replaced by another one. Nothing more goes to
    // the back end, and no mark lands in the store that the sign-out cleared.
    void sessionEndingDuringThePassStopsItsUploads_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("signed out") << u"signed out"_s;
        QTest::newRow("refused at start") << u"refused"_s;
        QTest::newRow("another session") << u"another"_s;
    }
    void sessionEndingDuringThePassStopsItsUploads()
    {
        QFETCH(QString, how);
        // The events come late, but well within the pass's time-out: the session ends meanwhile.
        ActivitySync::Options options = fastOptions();
        options.eventsTimeoutMs = 10000;
        Env env(m_aw->baseUrl(), *m_backend, options);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->generate(windowId, 3, t0, 2, 1, u"window"_s);
        m_aw->delay(u"/api/0/buckets/"_s + windowId + u"/events"_s, 2000);
        const auto previousHook = ApiClient::onUnauthorized;
        const auto restoreHook = qScopeGuard([&previousHook] { ApiClient::onUnauthorized = previousHook; });
        Storage &storage = env.services->storage();
        QObject hookContext;
        // As the root's hook does: the sign-out runs after the refused call has returned.
        ApiClient::onUnauthorized = [&storage, &hookContext] {
            async::later(&hookContext, [&storage] { async::spawn([&storage] { return storage.clear(); }); });
        };

        QCoro::Task<ActivitySyncResult> pass = env.sync->syncOnce();
        QTRY_VERIFY(!eventRequests(*m_aw, windowId).isEmpty()); // the pass waits for the events
        if (how == u"signed out") {
            QCoro::waitFor(storage.clear());
        } else if (how == u"refused") {
            m_backend->script({.method = u"GET"_s, .path = u"/api/dashboard"_s, .status = 401,
                               .body = QByteArray(R"({"error":"Unauthorized"})")});
            QVERIFY_THROWS_EXCEPTION(ApiException, testing::await(env.services->api().getDashboard()));
            QTRY_VERIFY(!QCoro::waitFor(storage.getToken()).has_value());
        } else {
            QCoro::waitFor(storage.saveToken(m_backend->issueToken(u"marco@velgrun.test"_s)));
        }
        QCOMPARE(QCoro::waitFor(std::move(pass)), (ActivitySyncResult{true, 0, std::nullopt}));
        QCOMPARE(m_backend->requests(u"POST"_s, u"/api/activity/events"_s).size(), 0);
        QVERIFY(!env.prefs().contains(ActivitySync::markKey(windowId)));

        // Signed out, a pass uploads nothing at all; signed in again, it uploads from the start.
        if (how != u"another") {
            QCOMPARE(env.pass(), (ActivitySyncResult{true, 0, std::nullopt}));
            QCOMPARE(m_backend->requests(u"POST"_s, u"/api/activity/events"_s).size(), 0);
            const QString token = m_backend->issueToken(u"admin@velgrun.test"_s);
            QCoro::waitFor(storage.saveToken(token));
        }
        QCOMPARE(env.pass(), (ActivitySyncResult{true, 3, std::nullopt}));
        const auto sent = m_backend->requests(u"POST"_s, u"/api/activity/events"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header(u"Authorization"_s), u"Bearer "_s + QCoro::waitFor(storage.getToken()).value());
    }

    void bucketIdIsOnePathSegment()
    {
        const QString id = u"aw-watcher-window_my host/a?b#c%d+e&f"_s;
        m_aw->createBucket(id, u"currentwindow"_s);
        m_aw->generate(id, 2, t0, 2, 1, u"window"_s);
        m_env->prefs().setString(ActivitySync::markKey(id), iso(t0));
        QCOMPARE(m_env->pass().synced, 2);
        const QJsonObject request = eventRequests(*m_aw, id).last();
        const QString encoded = u"/api/0/buckets/aw-watcher-window_my%20host%2Fa%3Fb%23c%25d%2Be%26f/events"_s;
        QCOMPARE(request[u"rawPath"_s].toString(), encoded);
        QCOMPARE(queryOf(request), (QStringList{u"limit=2000"_s, u"start="_s + iso(t0)}));
        // The event at the mark is read again by its id, under the same bucket segment.
        QVERIFY(m_aw->requests().last()[u"rawPath"_s].toString().startsWith(encoded + u'/'));
    }

    void advanceHighWaterToNow()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        m_aw->createBucket(u"aw-watcher-web-chrome"_s, u"web.tab.current"_s);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QCoro::waitFor(m_env->sync->advanceHighWaterToNow());
        const auto window = m_env->prefs().getString(ActivitySync::markKey(windowId));
        QVERIFY(window);
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(afkId)), window);
        const qint64 at = iso8601::parse(*window)->usecSinceEpoch / 1000;
        QVERIFY(at >= before && at <= QDateTime::currentMSecsSinceEpoch());
        QVERIFY(!m_env->prefs().contains(ActivitySync::markKey(u"aw-watcher-web-chrome"_s)));

        Env unreachable(u"http://127.0.0.1:"_s + QString::number(closedPort()), *m_backend);
        QCoro::waitFor(unreachable.sync->advanceHighWaterToNow());
        QVERIFY(unreachable.prefs().keys().isEmpty());
    }

    void launchWatcher_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("lookupExit"); // -1: the lookup cannot run
        QTest::addColumn<QByteArray>("lookupOutput");
        QTest::addColumn<bool>("startSucceeds");
        QTest::addColumn<QString>("started");
        QTest::addColumn<bool>("lookedUp");

        const QString local = u"C:\\Users\\u\\AppData\\Local"_s;
        const QString localExe = local + u"\\Programs\\ActivityWatch\\aw-qt.exe"_s;
        const QString pf = u"C:\\Program Files"_s;
        const QString pfExe = pf + u"\\ActivityWatch\\aw-qt.exe"_s;
        const QString x86 = u"C:\\Program Files (x86)"_s;
        const QString x86Exe = x86 + u"\\ActivityWatch\\aw-qt.exe"_s;
        const QStringList all{u"LOCALAPPDATA="_s + local, u"ProgramFiles="_s + pf, u"ProgramFiles(x86)="_s + x86};
        QTest::newRow("local first") << all << QStringList{localExe, pfExe, x86Exe} << 1 << QByteArray() << true << localExe << false;
        QTest::newRow("program files next") << all << QStringList{pfExe, x86Exe} << 1 << QByteArray() << true << pfExe << false;
        QTest::newRow("x86 last") << all << QStringList{x86Exe} << 1 << QByteArray() << true << x86Exe << false;
        QTest::newRow("unset variable gives no path") << QStringList{} << QStringList{u"\\ActivityWatch\\aw-qt.exe"_s}
                                                      << 1 << QByteArray() << true << QString() << true;
        QTest::newRow("lookup first line") << QStringList{} << QStringList{} << 0
                                           << QByteArray("  /opt/aw/aw-qt \r\n/usr/bin/aw-qt\n") << true
                                           << u"/opt/aw/aw-qt"_s << true;
        QTest::newRow("lookup not found") << QStringList{} << QStringList{} << 1 << QByteArray("/opt/aw/aw-qt\n")
                                          << true << QString() << true;
        QTest::newRow("lookup empty first line") << QStringList{} << QStringList{} << 0 << QByteArray(" \n/x\n")
                                                 << true << QString() << true;
        QTest::newRow("lookup cannot run") << QStringList{} << QStringList{} << -1 << QByteArray() << true
                                           << QString() << true;
        QTest::newRow("start fails") << all << QStringList{pfExe} << 1 << QByteArray() << false << pfExe << false;
        QTest::newRow("start throws") << all << QStringList{pfExe} << 1 << QByteArray() << true << pfExe << false;
    }
    void launchWatcher()
    {
        QFETCH(QStringList, env);
        QFETCH(QStringList, files);
        QFETCH(int, lookupExit);
        QFETCH(QByteArray, lookupOutput);
        QFETCH(bool, startSucceeds);
        QFETCH(QString, started);
        QFETCH(bool, lookedUp);
        FakeSystem &system = *m_env->system;
        for (const QString &pair : env)
            system.env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        for (const QString &f : files)
            system.files.insert(f);
        system.lookup = lookupExit < 0 ? std::nullopt
                                       : std::optional(SystemServices::LookupResult{lookupExit, lookupOutput});
        system.startSucceeds = startSucceeds;
        system.startThrows = QByteArray(QTest::currentDataTag()) == "start throws";

        const bool result = QCoro::waitFor(m_env->sync->launchWatcher());
        QCOMPARE(result, !started.isEmpty() && startSucceeds && !system.startThrows);
        QCOMPARE(system.started, started.isEmpty() ? QStringList() : QStringList{started});
        QCOMPARE(system.lookedUp, lookedUp ? QStringList{u"aw-qt"_s} : QStringList());
    }

    // The short paths read and write times exactly as the general ISO-8601 functions do.
    void timeTexts_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"2026-03-02T09:00:00Z", "2026-03-02T10:00:10.123456+01:00", "2026-03-02T09:00:00.5-05:30",
                              "2024-02-29T23:59:59.999999999Z", "2023-02-29T00:00:00Z", "2026-13-02T09:00:00Z",
                              "2026-03-02T24:00:00Z", "2026-03-02T09:60:00Z", "2026-03-02T09:00:00+24:00",
                              "2026-03-02T09:00:00", "2026-03-02 09:00:00Z", "2026-03-02T09:00Z", "2026-03-02",
                              "2026-03-02T09:00:00.Z", "2026-03-02T09:00:00.1234567890Z", "2026-03-02T09:00:00+0100",
                              "+2026-03-02T09:00:00Z", " 2026-03-02T09:00:00Z ", "2026-03-02T09:00:00z", "1969-12-31T23:59:59.5Z",
                              "0001-01-01T00:00:00Z", "9999-12-31T23:59:59.999999Z", "later", "", "1772441100"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void timeTexts()
    {
        QFETCH(QString, text);
        const auto general = iso8601::parse(text);
        const auto fast = activitytime::parseUsec(text.toStdString());
        QCOMPARE(fast.has_value(), general.has_value());
        if (general)
            QCOMPARE(*fast, general->usecSinceEpoch);
    }
    void timeFormatting()
    {
        std::vector<qint64> values{0, 1, 999, 1000, 1001, 86399999999, 951782400000000, 253402300799999999,
                                   253402300800000000, -1, -86400000001};
        quint64 x = 88172645463325252ULL;
        for (int i = 0; i < 2000; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            values.push_back(qint64(x % 253402300800000000ULL) / (i % 3 ? 1 : 1000) * (i % 3 ? 1 : 1000));
        }
        for (qint64 v : values)
            QCOMPARE(QString::fromStdString(activitytime::formatUtc(v)), iso8601::toUtcString(v));
    }

    // The real operating system behind the seam.
    void qtSystemServices()
    {
        QtSystemServices os;
        qputenv("VELGRUN_TEST_VARIABLE", "value");
        QCOMPARE(os.environmentVariable(u"VELGRUN_TEST_VARIABLE"_s), u"value"_s);
        QCOMPARE(os.environmentVariable(u"VELGRUN_TEST_UNSET_VARIABLE"_s), std::nullopt);
        QCOMPARE(os.hostName(), QSysInfo::machineHostName());
        QTemporaryDir dir;
        QFile file(dir.filePath(u"f"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(os.isFile(file.fileName()));
        QVERIFY(!os.isFile(dir.path()));
        QVERIFY(!os.isFile(dir.filePath(u"missing"_s)));
        QVERIFY(!os.startDetached(dir.filePath(u"missing"_s)));
#ifndef Q_OS_WIN
        const auto found = QCoro::waitFor(os.lookUpProgram(u"sh"_s));
        QVERIFY(found);
        QCOMPARE(found->exitCode, 0);
        QVERIFY(found->output.trimmed().endsWith("/sh"));
        const auto missing = QCoro::waitFor(os.lookUpProgram(u"velgrun-no-such-program"_s));
        QVERIFY(missing);
        QVERIFY(missing->exitCode != 0);
#endif
    }

private:
    std::unique_ptr<AwPeer> m_aw;
    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<Env> m_env;
};

QTEST_GUILESS_MAIN(TestActivitySync)
#include "tst_activitysync.moc"
