// The live comment stream against the local back-end peer: the connect loop's waits on a short
// clock, the cursor sent as `since`, comment events turned into notifications, the sign-out on a
// refused session, the foreground kick and stopping.
#include "commentstreamfixture.h"
#include "core/commentstream/commentfeedcontroller.h"
#include "core/commentstream/sseparser.h"
#include "support/quiet.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace commentstreamtesting;

namespace {

QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

} // namespace

class TestCommentStream : public QObject, private Fixture {
    Q_OBJECT

public:
    TestCommentStream() : Fixture(this) {}

private slots:
    void initTestCase() { QVERIFY(startPeer()); }
    void init() { fresh(); }
    void cleanup() { clear(); }
    void cleanupTestCase() { stopPeer(); }

    void firstConnectionWithoutSinceThenTheReadyCursor()
    {
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QCOMPARE(m_peer->streamConnections()[u"lastHadSince"_s].toBool(), false);
        QTRY_VERIFY(since().has_value());
        const QString now = *since();

        m_peer->streamEnd();
        QTRY_COMPARE(m_connects.size(), 2);
        QVERIFY(m_peer->waitForStreamOpen());
        const QJsonObject c = m_peer->streamConnections();
        QCOMPARE(c[u"lastHadSince"_s].toBool(), true);
        QCOMPARE(c[u"lastSince"_s].toString(), now);
        QCOMPARE(m_waits, QList<int>{3}); // 300 ms after a stream that reached "ready"
    }

    void requestHeadersAndPercentEncodedSince()
    {
        signIn();
        const QString cursor = u"2024-05-01T10:00:00.000+02:00 a&b=c/€?#"_s;
        prefs().setString(CommentStreamController::sinceKey, cursor);
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        const auto requests = m_peer->requests(u"GET"_s, CommentStreamController::streamPath);
        QCOMPARE(requests.size(), 1);
        const RecordedRequest &r = requests[0];
        QCOMPARE(r.rawQuery, u"since=2024-05-01T10%3A00%3A00.000%2B02%3A00%20a%26b%3Dc%2F%E2%82%AC%3F%23"_s);
        QCOMPARE(r.queryValue(u"since"_s), cursor);
        QCOMPARE(r.header(u"Authorization"_s), u"Bearer "_s + m_token);
        QCOMPARE(r.header(u"Accept"_s), u"text/event-stream"_s);
        QCOMPARE(r.header(u"Cache-Control"_s), u"no-cache"_s);
        QVERIFY(r.body.isEmpty());
    }

    void backoffDoublesToThirtyAndReadyResetsIt()
    {
        signIn();
        m_peer->streamRefuse(500, 6);
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen(1, 5000));
        QCOMPARE(m_waits, (QList<int>{20, 40, 80, 160, 300, 300}));
        QCOMPARE(m_connects.size(), 7);
        // The waits really pass between the attempts (a timer may fire up to 5 % early).
        for (int i = 1; i < m_connects.size(); ++i)
            QVERIFY2(m_connects[i] - m_connects[i - 1] >= m_waits[i - 1] * 95 / 100 - 1,
                     qPrintable(u"attempt %1 came after %2 ms"_s.arg(i).arg(m_connects[i] - m_connects[i - 1])));

        // A stream that reached "ready" and ended: 300 ms, and the back-off starts again at 2 s.
        QTRY_VERIFY(since().has_value());
        m_peer->streamRefuse(500, 1);
        m_peer->streamEnd();
        QVERIFY(m_peer->waitForStreamOpen(1, 5000));
        QCOMPARE(m_waits.mid(6), (QList<int>{3, 20}));
    }

    void failedConnections_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("firstWait");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<int>("notifications");
        const QByteArray ready = "event: ready\ndata: {\"now\":\"R1\"}\n\n";
        // On a clock of whole seconds: 300 ms after "ready", else the first back-off of 2 s.
        QTest::newRow("ends normally after ready") << 200 << ready << 300 << u"R1"_s << 0;
        QTest::newRow("a comment, then the end before ready") << 200 << "data: {}\n\n: nothing else\n"_ba << 2000 << QString() << 1;
        QTest::newRow("cursor is not ready") << 200 << "event: cursor\ndata: {\"now\":\"C1\"}\n\n"_ba << 2000 << u"C1"_s
                                             << 0;
        QTest::newRow("bad cursor and ready data")
            << 200 << "event: cursor\ndata: nope\n\nevent: cursor\ndata: {\"now\":5}\n\nevent: ready\ndata: [1]\n\n"_ba
            << 300 << QString() << 0;
        QTest::newRow("comment before ready, then the end")
            << 200 << QByteArray("event: comment\ndata: {\"ticketId\":4}\n\n" + ready) << 300 << u"R1"_s << 1;
        QTest::newRow("comment unterminated at the end")
            << 200 << QByteArray(ready + "event: comment\ndata: {\"ticketId\":4}\n") << 300 << u"R1"_s << 0;
        QTest::newRow("invalid UTF-8 after ready") << 200 << QByteArray(ready + "data: \xff\n\n") << 2000 << u"R1"_s
                                                   << 0;
        QTest::newRow("events before a malformed byte are handled")
            << 200 << QByteArray(ready + "event: comment\ndata: {\"ticketId\":4}\n\ndata: \xc3\x28\n\n") << 2000
            << u"R1"_s << 1;
        QTest::newRow("ends inside a character") << 200 << QByteArray(ready + "data: \xe2\x82") << 2000 << u"R1"_s << 0;
        QTest::newRow("server error") << 500 << "{\"error\":\"x\"}"_ba << 2000 << QString() << 0;
        QTest::newRow("other success status") << 204 << QByteArray() << 2000 << QString() << 0;
        QTest::newRow("forbidden") << 403 << "{\"error\":\"Forbidden\"}"_ba << 2000 << QString() << 0;
        QTest::newRow("not modified") << 304 << QByteArray() << 2000 << QString() << 0;
        // Lines and event data are bounded: beyond the bound the connection failed.
        const qsizetype line = SseParser::maxLineBytes;
        QTest::newRow("a line at the limit") << 200 << QByteArray(ready + "data: " + QByteArray(line - 6, 'x') + "\n\n") << 300
                                             << u"R1"_s << 0;
        QTest::newRow("a line beyond the limit")
            << 200 << QByteArray(ready + "data: " + QByteArray(line, 'x') + "\n\n") << 2000 << u"R1"_s << 0;
        QTest::newRow("an unended line beyond the limit") << 200 << QByteArray(ready + ": " + QByteArray(2 * line, 'x'))
                                                          << 2000 << u"R1"_s << 0;
        QTest::newRow("event data beyond the limit")
            << 200 << QByteArray(ready + QByteArray("data: " + QByteArray(line / 3, 'x') + "\n").repeated(4) + "\n") << 2000
            << u"R1"_s << 0;
    }
    void failedConnections()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, firstWait);
        QFETCH(QString, cursor);
        QFETCH(int, notifications);
        g_timing.secondMs = 1000;
        signIn();
        ScriptedReply reply;
        reply.path = CommentStreamController::streamPath;
        reply.status = status;
        reply.body = body;
        reply.contentType = u"text/event-stream"_s;
        m_peer->script(reply);
        ctl().start();
        QTRY_VERIFY(!m_waits.isEmpty());
        ctl().stop();
        QCOMPARE(m_waits.first(), firstWait);
        QCOMPARE(since().value_or(QString()), cursor);
        QCOMPARE(memory().shown.size(), notifications);
        QCOMPARE(ctl().state(), notifications);
    }

    // A redirection is an answer other than 200: not followed, the attempt failed.
    void redirectIsNotFollowed()
    {
        g_timing.secondMs = 200;
        signIn();
        const QString location = m_peer->baseUrl() + CommentStreamController::streamPath;
        const QJsonObject refusal{{u"status"_s, 307}, {u"times"_s, 1}, {u"location"_s, location}};
        m_peer->hook("POST", u"stream/refuse"_s, refusal);
        ctl().start();
        QTRY_COMPARE(m_waits, QList<int>{400});
        const QJsonObject c = m_peer->streamConnections();
        QCOMPARE(c[u"attempts"_s].toInt(), 1);
        QCOMPARE(c[u"total"_s].toInt(), 0);
        QVERIFY(m_peer->waitForStreamOpen()); // the next attempt, after the back-off
        QCOMPARE(m_connects.size(), 2);
    }

    // A line that never ends fails the connection once it passes its bound (the peer writes until
    // the client hangs up); the loop backs off and connects again.
    void endlessLineFailsTheConnection()
    {
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        QCOMPARE(m_peer->hook("POST", u"stream/endless"_s).object()[u"delivered"_s].toInt(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_waits.isEmpty(), 10000);
        QCOMPARE(m_waits.first(), 20);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->streamConnections()[u"total"_s].toInt(), 2, 10000);
        QCOMPARE(memory().shown.size(), 0);
    }

    // Interim answers without end count into the bound of the head: the attempt fails, the loop
    // backs off and the next attempt gets the real stream.
    void endlessInterimHeadsFailTheAttempt()
    {
        signIn();
        m_peer->hook("POST", u"stream/interim"_s, QJsonObject{{u"times"_s, 1}});
        ctl().start();
        QTRY_VERIFY_WITH_TIMEOUT(!m_waits.isEmpty(), 10000);
        QCOMPARE(m_waits.first(), 20);
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        QCOMPARE(m_peer->streamConnections()[u"attempts"_s].toInt(), 2);
    }

    // However a stream that reached "ready" is cut (and whenever the close arrives), the attempt
    // failed: the back-off doubles from 2 s. Only the last chunk is a normal end: 300 ms each time.
    void streamCutAfterReadyBacksOff_data()
    {
        QTest::addColumn<QJsonObject>("end");
        QTest::addColumn<QList<int>>("waits");
        const QList<int> backoff{20, 40, 80, 160};
        QTest::newRow("closed") << QJsonObject{{u"abort"_s, true}} << backoff;
        QTest::newRow("reset") << QJsonObject{{u"abort"_s, true}, {u"reset"_s, true}} << backoff;
        QTest::newRow("closed inside a chunk")
            << QJsonObject{{u"abort"_s, true}, {u"partialBase64"_s, QString::fromLatin1("data: {\"tick"_ba.toBase64())}}
            << backoff;
        QTest::newRow("last chunk") << QJsonObject{{u"abort"_s, false}} << QList<int>{3, 3, 3, 3};
    }
    void streamCutAfterReadyBacksOff()
    {
        QFETCH(QJsonObject, end);
        QFETCH(QList<int>, waits);
        signIn();
        ctl().start();
        for (qsizetype i = 0; i < waits.size(); ++i) {
            QVERIFY(m_peer->waitForStreamOpen());
            QTRY_VERIFY(since().has_value());
            prefs().remove(CommentStreamController::sinceKey); // the next "ready" shows the next connection
            QCOMPARE(m_peer->hook("POST", u"stream/end"_s, end).object()[u"ended"_s].toInt(), 1);
            QTRY_COMPARE(m_waits.size(), i + 1);
        }
        QCOMPARE(m_waits, waits);
        QCOMPARE(memory().shown.size(), 0);
    }

    void noTokenWaitsWithoutSending()
    {
        ctl().start();
        QTRY_VERIFY(m_waits.size() >= 3);
        QCOMPARE(m_waits.mid(0, 3), (QList<int>{30, 30, 30}));
        QCOMPARE(m_connects.size(), 0);
        QCOMPARE(m_peer->streamConnections()[u"attempts"_s].toInt(), 0);
        signIn();
        QVERIFY(m_peer->waitForStreamOpen());
        QCOMPARE(m_connects.size(), 1);
    }

    void unauthorizedRunsTheHookAndTheLoopEnds()
    {
        signIn();
        int calls = 0;
        ApiClient::onUnauthorized = [this, &calls] {
            ++calls;
            // As the root does: the sign-out comes after the current call has returned.
            async::later(this, [this] { ctl().stop(); });
        };
        m_peer->streamRefuse(401, 1);
        ctl().start();
        QTRY_COMPARE(calls, 1);
        QTRY_VERIFY(!ctl().loopAlive());
        QCOMPARE(m_waits, QList<int>{20});
        QCOMPARE(m_connects.size(), 1);
        testing::nothingMoreFor(60);
        QCOMPARE(m_connects.size(), 1);
    }

    void commentBecomesANotificationAndTheClickOpensTheTicket()
    {
        signIn();
        QList<qint64> opened;
        NotificationService::onOpenTicket = [&opened](qint64 id) { opened.append(id); };
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        QCOMPARE(ctl().state(), 0);

        m_peer->streamSend(u"comment"_s,
                           QString::fromUtf8(compact({{u"ticketId"_s, 42},
                                                      {u"ticketTitle"_s, u"Stampante <guasta>"_s},
                                                      {u"author"_s, u"Anna"_s},
                                                      {u"snippet"_s, u"Perché & come?"_s},
                                                      {u"createdAt"_s, u"2030-01-02T03:04:05.000Z"_s}})));
        QTRY_COMPARE(memory().shown.size(), 1);
        const Notification &n = memory().shown[0];
        QCOMPARE(n.title, u"Nuovo commento · Stampante <guasta>"_s);
        QCOMPARE(n.body, u"Anna: Perché & come?"_s);
        QCOMPARE(n.payload, std::optional<QString>(u"42"_s));
        QCOMPARE(ctl().state(), 1);
        QTRY_COMPARE(since(), std::optional<QString>(u"2030-01-02T03:04:05.000Z"_s));

        QVERIFY(memory().click(n.id));
        QCOMPARE(opened, QList<qint64>{42});
    }

    void commentEvents_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<std::optional<QString>>("payload");
        using P = std::optional<QString>;
        QTest::newRow("defaults") << u"comment"_s << "{\"ticketId\":1,\"snippet\":\"ok\"}"_ba << true
                                  << u"Nuovo commento · Ticket"_s << u"Qualcuno: ok"_s << P(u"1"_s);
        QTest::newRow("no ticket id: no payload") << u"comment"_s << "{\"author\":\"Bob\",\"snippet\":\"x\"}"_ba << true
                                                  << u"Nuovo commento · Ticket"_s << u"Bob: x"_s << P();
        QTest::newRow("null members are absent")
            << u"comment"_s << "{\"ticketId\":null,\"author\":null,\"snippet\":\"x\",\"createdAt\":null}"_ba << true
            << u"Nuovo commento · Ticket"_s << u"Qualcuno: x"_s << P();
        QTest::newRow("empty snippet: the author alone")
            << u"comment"_s << "{\"ticketId\":3,\"author\":\"Bob\"}"_ba << true << u"Nuovo commento · Ticket"_s
            << u"Bob"_s << P(u"3"_s);
        QTest::newRow("members of other types become text")
            << u"comment"_s << "{\"ticketId\":7.9,\"ticketTitle\":12,\"author\":true,\"snippet\":[1,2]}"_ba << true
            << u"Nuovo commento · 12"_s << u"true: [1,2]"_s << P(u"7"_s);
        QTest::newRow("no event line is a comment") << QString() << "{\"ticketId\":5}"_ba << true
                                                    << u"Nuovo commento · Ticket"_s << u"Qualcuno"_s << P(u"5"_s);
        QTest::newRow("any other name is a comment") << u"nuovo"_s << "{\"ticketId\":6,\"snippet\":\"s\"}"_ba << true
                                                     << u"Nuovo commento · Ticket"_s << u"Qualcuno: s"_s << P(u"6"_s);
        QTest::newRow("not JSON") << u"comment"_s << "hello"_ba << false << QString() << QString() << P();
        QTest::newRow("not an object") << u"comment"_s << "[1]"_ba << false << QString() << QString() << P();
        QTest::newRow("ticket id as text") << u"comment"_s << "{\"ticketId\":\"5\"}"_ba << false << QString()
                                           << QString() << P();
        QTest::newRow("createdAt a number") << u"comment"_s << "{\"ticketId\":5,\"createdAt\":5}"_ba << false
                                            << QString() << QString() << P();
        QTest::newRow("ticket id out of range") << u"comment"_s << "{\"ticketId\":1e300}"_ba << false << QString()
                                                << QString() << P();
        QTest::newRow("nested members become compact JSON")
            << u"comment"_s << "{\"ticketId\":8,\"ticketTitle\":{\"a\":[[1]]},\"snippet\":{}}"_ba << true
            << u"Nuovo commento · {\"a\":[[1]]}"_s << u"Qualcuno: {}"_s << P(u"8"_s);
        const int deep = 100000;
        QTest::newRow("a member nested too deep to write out")
            << u"comment"_s
            << QByteArray("{\"ticketId\":9,\"author\":" + QByteArray(deep, '[') + QByteArray(deep, ']') + "}")
            << false << QString() << QString() << P();
    }
    void commentEvents()
    {
        QFETCH(QString, event);
        QFETCH(QByteArray, data);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(std::optional<QString>, payload);
        signIn();
        QList<qint64> opened;
        NotificationService::onOpenTicket = [&opened](qint64 id) { opened.append(id); };
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        const QString before = *since();

        m_peer->streamSend(event, QString::fromUtf8(data));
        // A good event after it shows that the connection goes on.
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":99,\"snippet\":\"after\"}"_s);
        QTRY_COMPARE(memory().shown.size(), shown ? 2 : 1);
        QCOMPARE(memory().shown.constLast().payload, std::optional<QString>(u"99"_s));
        QCOMPARE(ctl().state(), shown ? 2 : 1);
        QCOMPARE(m_connects.size(), 1);
        QCOMPARE(since(), std::optional<QString>(before)); // no createdAt in any of them
        if (shown) {
            const Notification &n = memory().shown[0];
            QCOMPARE(n.title, title);
            QCOMPARE(n.body, body);
            QCOMPARE(n.payload, payload);
            memory().click(n.id);
            QCOMPARE(opened, payload ? QList<qint64>{payload->toLongLong()} : QList<qint64>{});
        }
    }

    void cursorEvents()
    {
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        m_peer->streamSend(u"cursor"_s, u"not json"_s);
        m_peer->streamSend(u"cursor"_s, u"{\"now\":5}"_s);
        m_peer->streamSend(u"cursor"_s, u"{\"now\":\"C2\"}"_s);
        QTRY_COMPARE(since(), std::optional<QString>(u"C2"_s));
        QCOMPARE(memory().shown.size(), 0);
        QCOMPARE(ctl().state(), 0);
    }

    // A stream that moves its cursor many times a second rewrites the preference file at most once
    // a second, and the last cursor is the one that stays.
    void cursorWritesAreCoalesced()
    {
        g_timing.secondMs = 1000;
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value()); // the "ready" cursor, within about a second

        // Every version of the file, as often as the event loop allows.
        const QString path = prefs().filePath();
        QList<QPair<qint64, QByteArray>> versions;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = f.readAll();
            if (versions.isEmpty() || versions.last().second != bytes)
                versions.append({m_clock.elapsed(), bytes});
        });
        sampler.start(2);
        QTRY_VERIFY(!versions.isEmpty());
        const int count = 60;
        for (int i = 1; i <= count; ++i) {
            m_peer->streamSend(u"cursor"_s, u"{\"now\":\"C%1\"}"_s.arg(i));
            QTest::qWait(20); // the burst is spread over more than a second
        }
        QTRY_COMPARE(since(), std::optional<QString>(u"C%1"_s.arg(count)));
        sampler.stop();
        // The first version is the one before the burst; each later one is a write.
        const int writes = int(versions.size()) - 1;
        QVERIFY2(writes >= 1 && writes <= 4, qPrintable(QString::number(writes)));
        for (qsizetype i = 2; i < versions.size(); ++i)
            QVERIFY2(versions[i].first - versions[i - 1].first >= 900,
                     qPrintable(u"writes %1 ms apart"_s.arg(versions[i].first - versions[i - 1].first)));
        QCOMPARE(PreferenceStore(path).getString(CommentStreamController::sinceKey),
                 std::optional<QString>(u"C%1"_s.arg(count)));
    }

    // The cursor not yet written goes to the file when the stream stops and when the controller
    // goes (the program ends), and a reconnection sends it even before it is written.
    void lastCursorIsNeverLost_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("stop") << u"stop"_s;
        QTest::newRow("program ends") << u"dispose"_s;
        QTest::newRow("reconnection") << u"reconnect"_s;
    }
    void lastCursorIsNeverLost()
    {
        QFETCH(QString, end);
        g_timing.secondMs = 5000; // no write on the clock while the test runs
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        m_peer->streamSend(u"cursor"_s, u"{\"now\":\"C1\"}"_s);
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":1,\"createdAt\":\"C-LAST\"}"_s);
        QTRY_COMPARE(memory().shown.size(), 1); // both were handled, in order
        QCOMPARE(since(), std::nullopt);        // and are not written yet
        const QString path = prefs().filePath();
        if (end == u"stop") {
            ctl().stop();
            QCOMPARE(since(), std::optional<QString>(u"C-LAST"_s));
        } else if (end == u"dispose") {
            m_env->services.reset(); // the container, and the controller in it, go with the services
            QCOMPARE(PreferenceStore(path).getString(CommentStreamController::sinceKey),
                     std::optional<QString>(u"C-LAST"_s));
        } else {
            m_peer->streamEnd();
            QTRY_COMPARE(m_connects.size(), 2);
            QVERIFY(m_peer->waitForStreamOpen());
            QCOMPARE(m_peer->streamConnections()[u"lastSince"_s].toString(), u"C-LAST"_s);
        }
    }

    // The sign-out clears the preferences before the stream stops: the cursor that session had not
    // written yet stays out of them, and the next session's first connection carries no cursor.
    void cursorOfASignedOutSessionIsDropped()
    {
        g_timing.secondMs = 5000;
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":1,\"createdAt\":\"C-OLD\"}"_s);
        QTRY_COMPARE(memory().shown.size(), 1);
        prefs().clear();
        ctl().stop();
        QCOMPARE(since(), std::nullopt);
        g_timing.secondMs = 10;
        signIn();
        ctl().start();
        QTRY_COMPARE(m_connects.size(), 2);
        QTRY_COMPARE(m_peer->streamConnections()[u"total"_s].toInt(), 2);
        QCOMPARE(m_peer->streamConnections()[u"lastHadSince"_s].toBool(), false);
        QVERIFY(since() != u"C-OLD"_s);
    }

    void notificationThatFailsKeepsTheCursor()
    {
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        const QString before = *since();
        memory().failNext = 1;
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":1,\"createdAt\":\"2030-01-01T00:00:00.000Z\"}"_s);
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":2}"_s);
        QTRY_COMPARE(memory().shown.size(), 1);
        QCOMPARE(memory().shown[0].payload, std::optional<QString>(u"2"_s));
        QCOMPARE(ctl().state(), 1);
        QCOMPARE(since(), std::optional<QString>(before));
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":3,\"createdAt\":\"2030-01-01T00:00:01.000Z\"}"_s);
        QTRY_COMPARE(memory().shown.size(), 2);
        QTRY_COMPARE(since(), std::optional<QString>(u"2030-01-01T00:00:01.000Z"_s));
    }

    // A comment written by another user reaches the stream; the reconnection asks only for what
    // came after it.
    void commentOfAnotherUserAndReconnection()
    {
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());

        QNetworkAccessManager nam;
        QNetworkRequest request(m_peer->url(u"/api/tickets/1/comments"_s));
        request.setRawHeader("Authorization", "Bearer " + m_peer->issueToken(u"customer@acme.test"_s).toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        std::unique_ptr<QNetworkReply> posted(nam.post(request, compact({{u"body"_s, u"Ancora giù"_s}})));
        QTRY_VERIFY(posted->isFinished());
        QCOMPARE(posted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        const QString cursor =
            QJsonDocument::fromJson(posted->readAll()).object()[u"comment"_s].toObject()[u"createdAt"_s].toString();
        QVERIFY(!cursor.isEmpty());

        QTRY_COMPARE(memory().shown.size(), 1);
        QCOMPARE(memory().shown[0].title, u"Nuovo commento · Il sito non si carica"_s);
        QCOMPARE(memory().shown[0].body, u"Carla Cliente: Ancora giù"_s);
        QCOMPARE(memory().shown[0].payload, std::optional<QString>(u"1"_s));
        // The comment moves the cursor (written within a stream second).
        QTRY_COMPARE(since(), std::optional<QString>(cursor));

        m_peer->streamEnd();
        QTRY_COMPARE(m_connects.size(), 2);
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since() != cursor); // the new connection's "ready"
        QCOMPARE(m_peer->streamConnections()[u"lastSince"_s].toString(), cursor);
        testing::nothingMoreFor(100);
        QCOMPARE(memory().shown.size(), 1); // nothing announced twice
    }

    void foregroundKickEndsTheWait_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::addColumn<int>("waitMs");
        // On a clock of 10 s a second: every wait is far longer than the test may take.
        QTest::newRow("no token") << u"token"_s << 30000;
        QTest::newRow("back-off") << u"backoff"_s << 20000;
        QTest::newRow("after ready") << u"ready"_s << 3000;
    }
    void foregroundKickEndsTheWait()
    {
        QFETCH(QString, wait);
        QFETCH(int, waitMs);
        g_timing.secondMs = 10000;
        if (wait != u"token")
            signIn();
        if (wait == u"backoff")
            m_peer->streamRefuse(500, 1);
        ctl().start();
        if (wait == u"ready") {
            // The stream's first event is its "ready", read before the end that follows it.
            QVERIFY(m_peer->waitForStreamOpen());
            m_peer->streamEnd();
        }
        QTRY_COMPARE(m_waits, QList<int>{waitMs});
        if (wait == u"token")
            signIn();
        const int before = int(m_connects.size());
        // Other states do not kick.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
        testing::nothingMoreFor(100);
        QCOMPARE(m_connects.size(), before);

        QElapsedTimer t;
        t.start();
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(m_peer->waitForStreamOpen(1, 1500));
        QVERIFY(t.elapsed() < 1500);
        QCOMPARE(m_connects.size(), before + 1);

        // With a connection open a kick does nothing.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        testing::nothingMoreFor(100);
        QCOMPARE(m_connects.size(), before + 1);
        QCOMPARE(m_waits.size(), 1);
        const QJsonObject c = m_peer->streamConnections();
        QCOMPARE(c[u"open"_s].toInt(), 1);
        QCOMPARE(c[u"total"_s].toInt(), wait == u"ready" ? 2 : 1);
    }

    // After a stop the listener is gone: the foreground wakes nothing until the next start.
    void noKickAfterStop()
    {
        g_timing.secondMs = 250;
        signIn();
        m_peer->streamRefuse(500, 1);
        ctl().start();
        QTRY_COMPARE(m_waits, QList<int>{500});
        ctl().stop();
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        testing::nothingMoreFor(100);
        QCOMPARE(m_connects.size(), 1);
        QVERIFY(ctl().loopAlive()); // still waiting: it ends at its next check
        QTRY_VERIFY(!ctl().loopAlive());
        QCOMPARE(m_connects.size(), 1);
    }

    void stopClosesTheOpenConnection()
    {
        signIn();
        ctl().start();
        ctl().start(); // no second loop
        QVERIFY(m_peer->waitForStreamOpen());
        QVERIFY(ctl().isConnected());
        ctl().stop();
        QVERIFY(!ctl().isRunning());
        QVERIFY(!ctl().isConnected());
        QTRY_COMPARE(m_peer->streamConnections()[u"open"_s].toInt(), 0);
        QTRY_VERIFY(!ctl().loopAlive());
        testing::nothingMoreFor(60);
        QCOMPARE(m_connects.size(), 1);
        ctl().stop(); // safe when stopped
        QCOMPARE(m_peer->streamConnections()[u"total"_s].toInt(), 1);
    }

    void startWhileTheOldLoopWaitsReusesIt()
    {
        g_timing.secondMs = 1000;
        signIn();
        m_peer->streamRefuse(500, 1);
        ctl().start();
        QTRY_COMPARE(m_waits, QList<int>{2000});
        ctl().stop();
        QVERIFY(ctl().loopAlive());
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen(1, 1000)); // woken at once
        testing::nothingMoreFor(100);
        QCOMPARE(m_connects.size(), 2);
        QCOMPARE(m_peer->streamConnections()[u"total"_s].toInt(), 1);
        QCOMPARE(m_peer->streamConnections()[u"open"_s].toInt(), 1);
    }

    // A start while the old loop reads the token (not waiting): the loop goes on and connects; the
    // wake-up it was given is spent on that connection, not on the wait after it.
    void startWhileTheOldLoopReadsTheTokenKeepsTheBackoff()
    {
        g_timing.secondMs = 1000;
        signIn();
        m_env->secrets->readDelayMs = 100;
        m_peer->streamRefuse(500, 1);
        ctl().start();
        ctl().stop();
        ctl().start();
        QTRY_COMPARE(m_waits, QList<int>{2000});
        testing::nothingMoreFor(300);
        QCOMPARE(m_connects.size(), 1);
        QCOMPARE(m_peer->streamConnections()[u"attempts"_s].toInt(), 1);
    }

    // A sign-out while a notification is on its way: it still counts, but its cursor does not
    // land in the preferences that the sign-out cleared.
    void stopWhileANotificationIsShownKeepsItsCursorOut()
    {
        signIn();
        memory().showDelayMs = 400;
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":1,\"createdAt\":\"2030-01-01T00:00:00.000Z\"}"_s);
        QTRY_COMPARE(memory().asked.size(), 1); // the notification is being shown
        QCOMPARE(memory().shown.size(), 0);
        ctl().stop();
        prefs().clear();
        QTRY_COMPARE(memory().shown.size(), 1);
        QTRY_COMPARE(ctl().state(), 1);
        testing::nothingMoreFor(50);
        QCOMPARE(since(), std::nullopt);
    }

    // The events of a connection that was stopped are not handled, even when a new start came
    // before the old connection noticed.
    void eventsOfAStoppedConnectionAreDropped()
    {
        signIn();
        memory().showDelayMs = 400;
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        m_peer->streamRaw("event: comment\ndata: {\"ticketId\":1}\n\n"
                          "event: comment\ndata: {\"ticketId\":2,\"createdAt\":\"2030-01-01T00:00:00.000Z\"}\n\n"
                          "event: cursor\ndata: {\"now\":\"OLD\"}\n\n");
        QTRY_COMPARE(memory().asked.size(), 1); // the first notification is being shown, the others wait behind it
        ctl().stop();
        prefs().clear();
        ctl().start();
        QTRY_COMPARE(m_peer->streamConnections()[u"total"_s].toInt(), 2);
        QTRY_VERIFY(since().has_value()); // the new connection's "ready"
        QTRY_COMPARE(memory().shown.size(), 1);
        testing::nothingMoreFor(300);
        QCOMPARE(memory().shown.size(), 1);
        QCOMPARE(memory().asked.size(), 1);
        QCOMPARE(memory().shown[0].payload, std::optional<QString>(u"1"_s));
        QVERIFY(since() != u"OLD"_s);
        QVERIFY(since() != u"2030-01-01T00:00:00.000Z"_s);
        QCOMPARE(m_peer->streamConnections()[u"open"_s].toInt(), 1);
    }

    void stopAndStartAtOnceKeepsOneConnection()
    {
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        ctl().stop();
        ctl().start();
        QTRY_COMPARE(m_connects.size(), 2);
        QVERIFY(m_peer->waitForStreamOpen());
        testing::nothingMoreFor(100);
        QCOMPARE(m_connects.size(), 2);
        QTRY_COMPARE(m_peer->streamConnections()[u"open"_s].toInt(), 1);
    }

    void disposingTheEntryClosesTheStream()
    {
        signIn();
        memory().showDelayMs = 100;
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":1}"_s);
        QTRY_COMPARE(memory().asked.size(), 1); // the notification is being shown
        m_env.reset();
        QTRY_COMPARE(m_peer->streamConnections()[u"open"_s].toInt(), 0);
        testing::nothingMoreFor(400); // the show (100 ms) ends after its controller: nothing may break
    }

    void commentFeedStopHasNothingToRelease()
    {
        state::Container &c = m_env->services->container();
        c.notifier(commentFeedProvider).stop();
        c.notifier(commentFeedProvider).stop();
        QCOMPARE(c.read(commentFeedProvider), 0);
    }
};

QTEST_MAIN(TestCommentStream)
#include "tst_commentstream.moc"
