// A pass against ActivityWatch's way of answering a period: events running past the asked end come
// back shortened to it, events that began before the asked start come back moved up to it. Every
// uploaded start and duration must still be the event's own.
#include "activitytestsupport.h"
#include "core/activity/activitytime.h"
#include "platform/iso8601.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>

using namespace activitytest;

namespace {

const QString windowId = u"aw-watcher-window_test-host"_s;
const QString afkId = u"aw-watcher-afk_test-host"_s;
const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

QString iso(const QDateTime &t) { return iso8601::toUtcString(t); }
qint64 usecAt(double second) { return t0.toMSecsSinceEpoch() * 1000 + std::llround(second * 1e6); }

// One upload record as "start|end|seconds|title", the way both sides are compared.
QString recordLine(const Json &r)
{
    return json::toString(r.at("startedAt")) + u'|' + json::toString(r.at("endedAt")) + u'|'
        + QString::number(r.at("durationSec").get<qint64>()) + u'|' + json::textForm(r.at("title"));
}

// The record each of the peer's own (whole) events starting at or after `mark` must give.
QStringList expectedLines(const QJsonArray &events, qint64 mark)
{
    QStringList out;
    for (const auto &v : events) {
        const QJsonObject e = v.toObject();
        const qint64 start = *activitytime::parseUsec(e[u"timestamp"_s].toString().toStdString());
        if (start < mark)
            continue;
        const double duration = e[u"duration"_s].toDouble();
        const qint64 end = start + std::llround(duration * 1000.0) * 1000;
        out << QString::fromStdString(activitytime::formatUtc(start)) + u'|'
                + QString::fromStdString(activitytime::formatUtc(end)) + u'|'
                + QString::number(std::llround(duration)) + u'|' + e[u"data"_s][u"title"_s].toString();
    }
    out.sort();
    return out;
}

QStringList uploadedLines(const BackendPeer &backend)
{
    QStringList out;
    for (const Json &r : uploadedRecords(backend))
        out << recordLine(r);
    out.sort();
    return out;
}

// Requests for single events of the bucket (by id), oldest first.
QList<QJsonObject> byIdRequests(const QJsonArray &requests, qsizetype from, const QString &bucketId)
{
    QList<QJsonObject> out;
    const QString prefix = u"/api/0/buckets/"_s + bucketId + u"/events/"_s;
    for (qsizetype i = from; i < requests.size(); ++i) {
        const QJsonObject r = requests[i].toObject();
        if (r[u"path"_s].toString().startsWith(prefix))
            out << r;
    }
    return out;
}

qsizetype listRequests(const QJsonArray &requests, qsizetype from, const QString &bucketId)
{
    qsizetype n = 0;
    for (qsizetype i = from; i < requests.size(); ++i)
        n += requests[i].toObject()[u"path"_s].toString() == u"/api/0/buckets/"_s + bucketId + u"/events"_s;
    return n;
}

} // namespace

class TestActivitySyncCuts : public QObject {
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

    // Page shapes, each event given as {at, dur} (seconds from t0) or as a run {at, count, step,
    // dur}; the mark stands at `markAt`. A heartbeat, when given, grows the newest event between a
    // first pass and the pass that is checked.
    void shapesGoUpWhole_data()
    {
        QTest::addColumn<QJsonArray>("shape");
        QTest::addColumn<double>("markAt");
        QTest::addColumn<double>("beatAt"); // < 0: no heartbeat
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("byId");
        const auto one = [](double at, double dur) { return QJsonObject{{u"at"_s, at}, {u"dur"_s, dur}}; };
        const auto run = [](double at, int count, double step, double dur) {
            return QJsonObject{{u"at"_s, at}, {u"count"_s, count}, {u"step"_s, step}, {u"dur"_s, dur}};
        };
        // The first page holds the 1998 newest and two of the three that start at 100 s; the
        // third comes back on the next page cut to nothing.
        QTest::newRow("edge group") << QJsonArray{run(0, 10, 2, 1), one(100, 0.5), one(100, 3), one(100, 7.25),
                                                  run(200, 1998, 2, 1)}
                                    << 0.0 << -1.0 << 2 << 2;
        // 95 s + 25.5 s runs past the first page's oldest start (100 s) and comes back as 5 s.
        QTest::newRow("edge crossing") << QJsonArray{run(0, 10, 2, 1), one(95, 25.5), run(100, 2000, 2, 1)} << 0.0
                                       << -1.0 << 2 << 2;
        // Began 100 s before the mark and lasts 300.25 s: comes back as 200.25 s from the mark. The
        // one before it ends at the mark and comes back as 0 s. Neither is new.
        QTest::newRow("overlap at the mark") << QJsonArray{one(0, 300.25), one(90, 10), one(100, 4), run(110, 5, 10, 2)}
                                             << 100.0 << -1.0 << 1 << 3;
        QTest::newRow("a growing live event") << QJsonArray{run(0, 3, 10, 5)} << 20.0 << 60.0 << 1 << 1;
        QTest::newRow("nothing new") << QJsonArray{run(0, 3, 10, 5)} << 20.0 << -1.0 << 1 << 1;
        // Full pages whose edges cut nothing: only the mark's own event is read again.
        QTest::newRow("full pages, nothing cut") << QJsonArray{run(0, 4500, 2, 1.5)} << 0.0 << -1.0 << 3 << 1;
    }
    void shapesGoUpWhole()
    {
        QFETCH(QJsonArray, shape);
        QFETCH(double, markAt);
        QFETCH(double, beatAt);
        QFETCH(int, pages);
        QFETCH(int, byId);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        int n = 0;
        for (const auto &v : shape) {
            const QJsonObject s = v.toObject();
            const double at = s[u"at"_s].toDouble();
            const QDateTime start = t0.addMSecs(qint64(at * 1000));
            if (s.contains(u"count"_s)) {
                m_aw->generate(windowId, s[u"count"_s].toInt(), start, s[u"step"_s].toDouble(), s[u"dur"_s].toDouble(),
                               u"window"_s);
            } else {
                m_aw->addEvents(windowId, {awEvent(iso(start), s[u"dur"_s].toDouble(),
                                                   windowData(u"a"_s, u"e"_s + QString::number(++n)))});
            }
        }
        m_env->prefs().setString(ActivitySync::markKey(windowId), iso8601::toUtcString(usecAt(markAt)));
        if (beatAt >= 0) {
            QCOMPARE(m_env->pass().error, std::nullopt);
            const QJsonObject live = m_aw->events(windowId).first().toObject();
            m_aw->heartbeat(windowId, awEvent(iso(t0.addMSecs(qint64(beatAt * 1000))), 2.5, live[u"data"_s].toObject()),
                            60);
            QVERIFY(m_aw->events(windowId).first()[u"duration"_s].toDouble() > live[u"duration"_s].toDouble());
            m_backend->clearRequests();
        }
        const qint64 mark = *activitytime::parseUsec(
            m_env->prefs().getString(ActivitySync::markKey(windowId)).value_or(QString()).toStdString());
        const qsizetype before = m_aw->requests().size();

        const ActivitySyncResult result = m_env->pass();
        const QJsonArray requests = m_aw->requests();
        const QJsonArray own = m_aw->events(windowId);
        const QStringList expected = expectedLines(own, mark);
        QCOMPARE(result, (ActivitySyncResult{true, int(expected.size()), std::nullopt}));
        QCOMPARE(uploadedLines(*m_backend), expected);

        QCOMPARE(listRequests(requests, before, windowId), qsizetype(pages));
        QCOMPARE(byIdRequests(requests, before, windowId).size(), qsizetype(byId));
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)),
                 QString::fromStdString(activitytime::formatUtc(
                     *activitytime::parseUsec(own.first()[u"timestamp"_s].toString().toStdString()))));
    }

    // Without a mark nothing is cut: one page, nothing read again.
    void firstPassReadsNothingById()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->addEvents(windowId, {awEvent(iso(t0), 300, windowData(u"a"_s, u"long"_s)),
                                   awEvent(iso(t0.addSecs(10)), 1, windowData(u"a"_s, u"inside"_s))});
        QCOMPARE(m_env->pass().synced, 2);
        QCOMPARE(byIdRequests(m_aw->requests(), 0, windowId).size(), qsizetype(0));
    }

    // A title cut in the middle of an emoji leaves a lone surrogate escape in the reply: the page
    // still reads, the title goes up with the replacement character and the mark moves on.
    void loneSurrogateTitleSyncs()
    {
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        // Written out by hand: a JSON value could not carry the lone escape through the hook.
        const QString text = u"[{\"timestamp\": \"%1\", \"duration\": 2, \"data\": {\"app\": \"Teams.exe\", "
                             u"\"title\": \"Chat \\ud83d\"}}, {\"timestamp\": \"%2\", \"duration\": 1, \"data\": "
                             u"{\"app\": \"Code.exe\", \"title\": \"\\ud83d\\ude00 ok\"}}]"_s.arg(iso(t0), iso(t0.addSecs(5)));
        m_aw->addEventsText(windowId, text.toUtf8());
        m_aw->generate(afkId, 2, t0, 10, 5, u"afk"_s);
        m_env->prefs().setString(ActivitySync::markKey(windowId), iso(t0.addSecs(-60)));

        QCOMPARE(m_env->pass(), (ActivitySyncResult{true, 4, std::nullopt}));
        const Json records = uploadedRecords(*m_backend);
        QCOMPARE(json::toString(records.at(0).at("title")), QString(QString::fromUcs4(U"\U0001F600") + u" ok"_s));
        QCOMPARE(json::toString(records.at(1).at("title")), QString(u"Chat "_s + QChar(0xFFFD)));
        QCOMPARE(m_env->prefs().getString(ActivitySync::markKey(windowId)), iso(t0.addSecs(5)));

        // The next pass reads on from the new mark.
        m_backend->clearRequests();
        QCOMPARE(m_env->pass().error, std::nullopt);
        QCOMPARE(queryOf(eventRequests(*m_aw, windowId).last()),
                 (QStringList{u"limit=2000"_s, u"start="_s + iso(t0.addSecs(5))}));
    }

    // An event that cannot be read by its id leaves its bucket for the next pass; one the server
    // no longer holds is not uploaded.
    void readByIdFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("skipsBucket");
        QTest::newRow("status 500") << u"500"_s << true;
        QTest::newRow("no answer") << u"hang"_s << true;
        QTest::newRow("not JSON") << u"text"_s << true;
        QTest::newRow("no timestamp") << u"object"_s << true;
        QTest::newRow("gone") << u"404"_s << false;
    }
    void readByIdFails()
    {
        QFETCH(QString, how);
        QFETCH(bool, skipsBucket);
        ActivitySync::Options options = fastOptions();
        options.eventsTimeoutMs = 300;
        Env env(m_aw->baseUrl(), *m_backend, options);
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_aw->createBucket(afkId, u"afkstatus"_s);
        m_aw->generate(windowId, 4, t0, 10, 5, u"window"_s);
        m_aw->generate(afkId, 3, t0, 2, 1, u"afk"_s);
        const QString mark = iso(t0.addSecs(10));
        env.prefs().setString(ActivitySync::markKey(windowId), mark);
        const QString byId = u"/api/0/buckets/"_s + windowId + u"/events/"_s;
        if (how == u"hang"_s)
            m_aw->hang(byId);
        else if (how == u"text"_s)
            m_aw->fail(byId, 200, "nope");
        else if (how == u"object"_s)
            m_aw->fail(byId, 200, R"({"id": 2, "duration": 5})");
        else
            m_aw->fail(byId, how.toInt(), "{}");

        const ActivitySyncResult result = env.pass();
        QCOMPARE(result.error, std::nullopt);
        QStringList windowStarts;
        for (const Json &r : uploadedRecords(*m_backend)) {
            if (json::toString(r.at("bucket")) == u"window"_s)
                windowStarts << json::toString(r.at("startedAt"));
        }
        if (skipsBucket) {
            QCOMPARE(result.synced, 3);
            QVERIFY(windowStarts.isEmpty());
            QCOMPARE(env.prefs().getString(ActivitySync::markKey(windowId)), mark);
        } else { // the event at the mark is gone; the newer ones go up
            QCOMPARE(result.synced, 5);
            QCOMPARE(windowStarts, (QStringList{iso(t0.addSecs(30)), iso(t0.addSecs(20))}));
            QCOMPARE(env.prefs().getString(ActivitySync::markKey(windowId)), iso(t0.addSecs(30)));
        }
        QVERIFY(env.prefs().contains(ActivitySync::markKey(afkId)));
    }

private:
    std::unique_ptr<AwPeer> m_aw;
    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<Env> m_env;
};

QTEST_GUILESS_MAIN(TestActivitySyncCuts)
#include "tst_activitysync_cuts.moc"
