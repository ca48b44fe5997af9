// Quick checks that the local ActivityWatch peer answers as the real server does.
#include "support/awpeer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// What one GET produced: the HTTP status, the body and Qt's network error. The status stays 0 when
// no HTTP answer came, because the status attribute is then invalid and `toInt()` gives 0.
struct Answer {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Sends a GET and blocks in a local event loop until the reply finishes or a backstop timer fires.
// With the default 5000 ms transfer timeout, the loop quits after 7000 ms at the latest. The reply
// is owned here, so it is deleted on return.
Answer get(QNetworkAccessManager& nam, const QUrl& url, int transferTimeoutMs = 5000)
{
    QNetworkRequest request(url);
    // With the transfer timeout set, Qt aborts a stalled transfer itself with an error, so a hung
    // route ends as a failed reply rather than a finished one.
    request.setTransferTimeout(transferTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The backstop runs 2 s past the transfer timeout, so the loop cannot wait forever if
    // `finished` never comes.
    QTimer::singleShot(transferTimeoutMs + 2000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The body is read only while the reply is still open; otherwise the body stays empty.
    if (reply->isOpen())
        a.body = reply->readAll();
    a.error = reply->error();
    return a;
}

// Builds one event in the bucket format the tests post. The title is derived from the app: app "b"
// gets title "b title".
QJsonObject awEvent(const QString& timestamp, double duration, const QString& app)
{
    return {{u"timestamp"_s, timestamp},
            {u"duration"_s, duration},
            {u"data"_s, QJsonObject{{u"app"_s, app}, {u"title"_s, QString(app + u" title"_s)}}}};
}

// The space in this bucket name means every URL built from it carries `%20`, which `eventsWindow`
// checks in the recorded raw path.
const QString windowBucket = u"aw-watcher-window_test host"_s;

// User and system time of a process in ms, from /proc; -1 where there is none to read.
qint64 peerCpuMs(qint64 pid)
{
#ifdef Q_OS_LINUX
    QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    // Returns -1 for a non-positive pid or when the stat file cannot be opened, for instance once
    // the process is gone.
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the parenthesised name: state is the 3rd, utime the 14th, stime the 15th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Clock ticks per second, the unit of the utime and stime fields.
    const long ticks = sysconf(_SC_CLK_TCK);
    // Index 12 is read below, so at least 13 fields are needed.
    if (fields.size() < 13 || ticks <= 0)
        return -1;
    // After the cut, state is index 0, so utime and stime sit at indexes 11 and 12. Example: 150 +
    // 100 ticks at 100 ticks/s gives 250 * 1000 / 100 = 2500 ms.
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / ticks;
#else
    // Off Linux there is nothing to read, and `hooksAndVolume` falls back to the wall clock.
    Q_UNUSED(pid);
    return -1;
#endif
}

}  // namespace

class TestAwPeerSmoke : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // One peer serves every test function; if it is not running, `initTestCase` fails and
        // QtTest runs none of them.
        m_peer = std::make_unique<AwPeer>();
        QVERIFY(m_peer->isRunning());
    }
    // QtTest calls `init` before each test function and before each data row of `eventsWindow`.
    void init() { m_peer->reset(); }
    void cleanupTestCase() { m_peer.reset(); }

    void sampleData()
    {
        // A second peer of its own, built with `true`. Its buckets are read below without this
        // test creating any.
        AwPeer peer(true);
        QVERIFY(peer.isRunning());
        const QString host = QSysInfo::machineHostName();
        const Answer buckets = get(m_nam, QUrl(peer.baseUrl() + u"/api/0/buckets/"_s));
        QCOMPARE(buckets.status, 200);
        const QJsonObject all = QJsonDocument::fromJson(buckets.body).object();
        // Bucket names carry the machine's host name, so the expected names are built from it.
        QCOMPARE(all.value(u"aw-watcher-window_"_s + host)[u"type"_s].toString(), u"currentwindow"_s);
        QCOMPARE(all.value(u"aw-watcher-afk_"_s + host)[u"type"_s].toString(), u"afkstatus"_s);
        QCOMPARE(all.value(u"aw-watcher-web-chrome"_s)[u"type"_s].toString(), u"web.tab.current"_s);
        QVERIFY(all.value(u"aw-watcher-web-chrome"_s).toObject().contains(u"name"_s));

        const Answer events = get(m_nam, QUrl(peer.baseUrl() + u"/api/0/buckets/aw-watcher-window_"_s
                                              + host + u"/events?limit=50"_s));
        QCOMPARE(events.status, 200);
        const QJsonArray list = QJsonDocument::fromJson(events.body).array();
        QCOMPARE(list.size(), 50);
        // Six fractional digits and a `+00:00` offset, so every stamp has the same width.
        static const QRegularExpression stamp(
            uR"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}\+00:00$)"_s);
        QString previous;
        for (const auto& value : list) {
            const QJsonObject e = value.toObject();
            const QString ts = e[u"timestamp"_s].toString();
            QVERIFY2(stamp.match(ts).hasMatch(), qPrintable(ts));
            // Same-width stamps compare as strings in time order, so a strict "less than" means
            // newest first with no two stamps equal.
            QVERIFY2(previous.isEmpty() || ts < previous, "newest first");
            previous = ts;
            QVERIFY(e[u"duration"_s].isDouble());
            QVERIFY(!e[u"data"_s][u"app"_s].toString().isEmpty());
        }
    }

    void eventsWindow_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");  // timestamp time|duration|app, newest first
        // The stored events span these intervals in UTC: a from 10:00:00 to 10:00:10, b from
        // 10:00:10 to 10:00:20, and c from 10:00:20.5 to 10:00:23.
        QTest::newRow("all") << QString()
                             << QStringList{u"10:00:20.500000|2.5|c"_s, u"10:00:10.000000|10|b"_s,
                                            u"10:00:00.000000|10|a"_s};
        // The end is 11:00:15+01:00, which is 10:00:15 UTC; `%2B` keeps the plus from reading as a
        // space. a is cut to 10:00:05–10:00:10 (5 s) and b to 10:00:10–10:00:15 (5 s); c starts
        // after the end and is dropped.
        QTest::newRow("cut at both ends")
            << u"start=2026-01-01T10:00:05Z&end=2026-01-01T11:00:15.000%2B01:00"_s
            << QStringList{u"10:00:10.000000|5|b"_s, u"10:00:05.000000|5|a"_s};
        // b starts exactly at the end and is still listed, with duration 0.
        QTest::newRow("starts exactly at end") << u"end=2026-01-01T10:00:10Z"_s
                                               << QStringList{u"10:00:10.000000|0|b"_s,
                                                              u"10:00:00.000000|10|a"_s};
        // a ends exactly at the start and is left out; the limit of 2 keeps the newest two, c and
        // b.
        QTest::newRow("start at a start, limit")
            << u"start=2026-01-01T10:00:10.000Z&limit=2"_s
            << QStringList{u"10:00:20.500000|2.5|c"_s, u"10:00:10.000000|10|b"_s};
    }

    void eventsWindow()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        m_peer->createBucket(windowBucket, u"currentwindow"_s);
        // The events are added out of order and in three timestamp spellings; the answer must come
        // back sorted newest first and in one UTC format.
        m_peer->addEvents(windowBucket, {awEvent(u"2026-01-01T10:00:10Z"_s, 10, u"b"_s),
                                         awEvent(u"2026-01-01T10:00:00+00:00"_s, 10, u"a"_s),
                                         awEvent(u"2026-01-01T11:00:20.5+01:00"_s, 2.5, u"c"_s)});
        QUrl url(m_peer->baseUrl() + u"/api/0/buckets/"_s + windowBucket + u"/events"_s);
        // The "all" row passes a null string, which leaves the URL without a query. `StrictMode`
        // keeps `%2B` as written.
        url.setQuery(query, QUrl::StrictMode);
        const Answer a = get(m_nam, url);
        QCOMPARE(a.status, 200);
        QStringList got;
        for (const auto& value : QJsonDocument::fromJson(a.body).array()) {
            const QJsonObject e = value.toObject();
            // `mid(11, 15)` cuts "10:00:20.500000" out of "2026-01-01T10:00:20.500000+00:00".
            // `QString::number` prints 10.0 as "10" and 2.5 as "2.5".
            got << e[u"timestamp"_s].toString().mid(11, 15) + u'|'
                       + QString::number(e[u"duration"_s].toDouble()) + u'|'
                       + e[u"data"_s][u"app"_s].toString();
        }
        QCOMPARE(got, expected);

        // The one request of this test, found by its path rather than taken as the last one.
        const QString eventsPath = u"/api/0/buckets/"_s + windowBucket + u"/events"_s;
        QJsonObject seen;
        // QTRY_VERIFY evaluates the lambda again on each try until the request shows up among
        // those recorded; if there are several matches, the last one wins.
        QTRY_VERIFY([&] {
            for (const auto& r : m_peer->requests())
                if (r.toObject()[u"path"_s].toString() == eventsPath)
                    seen = r.toObject();
            return !seen.isEmpty();
        }());
        // The raw path keeps the bucket name's space in its encoded form, as the client sent it.
        QVERIFY(seen[u"rawPath"_s].toString().contains(u"%20"_s));
    }

    // One event by its id comes back whole, whatever period a list would cut it to; a title
    // with a lone surrogate comes back as its escape; a heartbeat grows the newest event.
    void eventByIdEscapesAndHeartbeat()
    {
        const QString base = m_peer->baseUrl() + u"/api/0/buckets/"_s;
        // The bucket name is written here already encoded, so `QUrl` sends `%20` for its space.
        const QString bucketPath = base + u"aw-watcher-window_test%20host/events"_s;
        m_peer->createBucket(windowBucket, u"currentwindow"_s);
        m_peer->addEventsText(windowBucket, R"([{"timestamp": "2026-01-01T10:00:00Z", "duration": 25.5,
            "data": {"app": "a", "title": "cut \ud83d"}}])");
        // The window 10:00:05–10:00:15 lies inside the event's 10:00:00–10:00:25.5, so the list
        // cuts it to 10 s.
        const Answer cut = get(m_nam, QUrl(bucketPath + u"?start=2026-01-01T10:00:05Z&end=2026-01-01T10:00:15Z"_s));
        QCOMPARE(cut.status, 200);
        // Checked on the raw bytes: the escape must come back in this spelling and with this
        // spacing.
        QVERIFY2(cut.body.contains(R"("title": "cut \ud83d")"), cut.body.constData());
        const QJsonObject shortened = QJsonDocument::fromJson(cut.body).array().first().toObject();
        QCOMPARE(shortened[u"duration"_s].toDouble(), 10.0);

        // The cut copy in the list carries the stored event's id.
        const QString id = QString::number(shortened[u"id"_s].toInteger());
        const Answer whole = get(m_nam, QUrl(bucketPath + u'/' + id));
        QCOMPARE(whole.status, 200);
        const QJsonObject e = QJsonDocument::fromJson(whole.body).object();
        QCOMPARE(e[u"timestamp"_s].toString(), u"2026-01-01T10:00:00.000000+00:00"_s);
        QCOMPARE(e[u"duration"_s].toDouble(), 25.5);
        // Both an unknown id in a known bucket and a known id in an unknown bucket give 404.
        QCOMPARE(get(m_nam, QUrl(bucketPath + u"/99999"_s)).status, 404);
        QCOMPARE(get(m_nam, QUrl(base + u"nope/events/"_s + id)).status, 404);

        // The stored event ends at 10:00:25.5. This beat, with the same data and 30 as the last
        // argument, is expected to extend it: from 10:00:00 to 10:00:40 + 5 s, that is 45 s.
        m_peer->heartbeat(windowBucket, {{u"timestamp"_s, u"2026-01-01T10:00:40Z"_s}, {u"duration"_s, 5},
                                         {u"data"_s, e[u"data"_s]}}, 30);
        // Different data, so a second event is expected rather than an extension.
        m_peer->heartbeat(windowBucket, {{u"timestamp"_s, u"2026-01-01T10:00:50Z"_s}, {u"duration"_s, 1},
                                         {u"data"_s, QJsonObject{{u"app"_s, u"b"_s}}}}, 30);
        const QJsonArray all = m_peer->events(windowBucket);
        QCOMPARE(all.size(), 2);
        // Newest first: index 1 is the extended event, and it keeps its original id.
        QCOMPARE(all[1][u"id"_s].toInteger(), shortened[u"id"_s].toInteger());
        QCOMPARE(all[1][u"duration"_s].toDouble(), 45.0);
        QCOMPARE(all[0][u"data"_s][u"app"_s].toString(), u"b"_s);
    }

    void hooksAndVolume()
    {
        const QString base = m_peer->baseUrl();
        const QUrl list(base + u"/api/0/buckets/"_s);
        QCOMPARE(get(m_nam, QUrl(base + u"/api/0/buckets/nope/events"_s)).status, 404);

        // Only the next request on the path fails with 500 and body "boom"; the one after it is
        // answered normally.
        m_peer->fail(u"/api/0/buckets/"_s, 500, "boom");
        const Answer failed = get(m_nam, list);
        QCOMPARE(failed.status, 500);
        QCOMPARE(failed.body, QByteArray("boom"));
        QCOMPARE(get(m_nam, list).status, 200);

        // Bucket "b" was never created. The given bytes are served unchanged, even with a
        // timestamp and a string duration that do not parse.
        m_peer->rawEvents(u"b"_s, R"([{"timestamp": "later", "duration": "5"}])");
        QCOMPARE(get(m_nam, QUrl(base + u"/api/0/buckets/b/events"_s)).body,
                 QByteArray(R"([{"timestamp": "later", "duration": "5"}])"));

        m_peer->delay(u"/api/0/buckets/"_s, 300);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(get(m_nam, list).status, 200);
        // 280 rather than 300 leaves a little slack for timer granularity.
        QVERIFY(clock.elapsed() >= 280);

        m_peer->hang(u"/api/0/buckets/"_s);
        // With a 300 ms transfer timeout, Qt aborts the hung reply with an error. The next request
        // gets 200, so the hang applied to one request.
        QVERIFY(get(m_nam, list, 300).error != QNetworkReply::NoError);
        QCOMPARE(get(m_nam, list).status, 200);

        m_peer->createBucket(u"bulk"_s, u"afkstatus"_s);
        m_peer->generate(u"bulk"_s, 20000, QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC),
                         2, 1.5, u"afk"_s);
        // The peer's own processor time: the wall clock also counts whatever else the machine
        // runs meanwhile (the suite runs tests side by side).
        const qint64 cpuBefore = peerCpuMs(m_peer->processId());
        clock.restart();
        const Answer bulk = get(m_nam, QUrl(base + u"/api/0/buckets/bulk/events"_s));
        const qint64 wall = clock.elapsed();
        const qint64 cpu = peerCpuMs(m_peer->processId()) - cpuBefore;
        // The wall clock is compared only where the processor time cannot be read: on a busy
        // machine it measures the machine, not the peer.
        if (cpuBefore >= 0)
            QVERIFY2(cpu < 1000, qPrintable(u"%1 ms of processor time, %2 ms in all"_s.arg(cpu).arg(wall)));
        else
            QVERIFY2(wall < 1000, qPrintable(QString::number(wall)));
        // No limit is given, and all 20000 generated events come back.
        QCOMPARE(QJsonDocument::fromJson(bulk.body).array().size(), 20000);
    }

private:
    std::unique_ptr<AwPeer> m_peer;
    // Shared by all test functions; it is the first member destroyed, while `m_peer` is already
    // released in `cleanupTestCase`.
    QNetworkAccessManager m_nam;
};

QTEST_GUILESS_MAIN(TestAwPeerSmoke)
#include "tst_awpeer_smoke.moc"
