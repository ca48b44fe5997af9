// The comment notifications of a burst against the local back-end peer's event stream: one at
// once, then at most one a stream second that says how many came; a lone comment keeps its own
// text; held comments move the cursor only once notified, never behind a later cursor.
#include "commentstreamfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace commentstreamtesting;

class TestCommentBurst : public QObject, private Fixture {
    Q_OBJECT

public:
    TestCommentBurst() : Fixture(this) {}

private slots:
    void initTestCase() { QVERIFY(startPeer()); }
    void init() { fresh(); }
    void cleanup() { clear(); }
    void cleanupTestCase() { stopPeer(); }

    // A burst many times the read buffer's size: every comment arrives and counts, but the desktop
    // gets one notification at once, then at most one a stream second, the last of which says how
    // many came since the one before it.
    void burstIsCoalesced_data()
    {
        QTest::addColumn<bool>("oneTicket");
        QTest::newRow("on many tickets") << false;
        QTest::newRow("on one ticket") << true;
    }
    void burstIsCoalesced()
    {
        QFETCH(bool, oneTicket);
        g_timing.secondMs = 1000;
        signIn();
        QList<qint64> opened;
        NotificationService::onOpenTicket = [&opened](qint64 id) { opened.append(id); };
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        QByteArray burst;
        const int count = 1000;
        for (int i = 1; i <= count; ++i) {
            const QByteArray ticket = QByteArray::number(oneTicket ? 7 : i);
            burst += "event: comment\ndata: {\"ticketId\":" + ticket + ",\"ticketTitle\":\"T" + ticket
                + "\",\"author\":\"A" + QByteArray::number(i) + "\",\"snippet\":\"" + QByteArray(600, 'x')
                + "\",\"createdAt\":\"C" + QByteArray::number(i) + "\"}\n\n";
        }
        QVERIFY(burst.size() > 4 * CommentStreamController::readBufferBytes);
        m_peer->streamRaw(burst);
        QTRY_COMPARE_WITH_TIMEOUT(ctl().state(), count, 20000);
        QTest::qWait(1500); // a whole window more: nothing else comes
        const QList<Notification> shown = memory().shown;
        QCOMPARE(memory().asked.size(), shown.size());
        QVERIFY2(shown.size() >= 2 && shown.size() <= 4, qPrintable(QString::number(shown.size())));

        const QString firstTicket = oneTicket ? u"7"_s : u"1"_s;
        QCOMPARE(shown[0].title, u"Nuovo commento · T"_s + firstTicket);
        QCOMPARE(shown[0].body, u"A1: "_s + QString(600, u'x'));
        QCOMPARE(shown[0].payload, std::optional<QString>(firstTicket));
        int notified = 1;
        for (qsizetype i = 1; i < shown.size(); ++i) {
            const qint64 apart = memory().askedAtMs[i] - memory().askedAtMs[i - 1];
            QVERIFY2(apart >= 990, qPrintable(u"notifications %1 ms apart"_s.arg(apart)));
            if (!shown[i].body.startsWith(u"Altri "_s)) { // a window that held one comment: its own text
                QVERIFY(shown[i].title.startsWith(u"Nuovo commento · T"_s));
                ++notified;
                continue;
            }
            QCOMPARE(shown[i].title, oneTicket ? u"Nuovi commenti · T7"_s : u"Nuovi commenti"_s);
            QCOMPARE(shown[i].payload, oneTicket ? std::optional<QString>(u"7"_s) : std::nullopt);
            const QString number = shown[i].body.mid(6).section(u' ', 0, 0);
            QCOMPARE(shown[i].body, u"Altri "_s + number + u" commenti"_s);
            notified += QString(number).remove(u'.').toInt();
        }
        QCOMPARE(notified, count);
        QVERIFY(shown.constLast().body.startsWith(u"Altri "_s)); // the last one names the count
        QCOMPARE(ctl().state(), count);
        QTRY_COMPARE(since(), std::optional<QString>(u"C1000"_s));
        QCOMPARE(m_connects.size(), 1);

        QVERIFY(memory().click(shown.constLast().id) == oneTicket);
        QCOMPARE(opened, oneTicket ? QList<qint64>{7} : QList<qint64>{});
    }

    // A comment alone is notified at once with its own text; one more within the window follows at
    // the window's end, with its own text too; after a quiet window the next is at once again.
    void lonelyCommentsKeepTheirOwnText()
    {
        g_timing.secondMs = 2000;
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY_WITH_TIMEOUT(since().has_value(), 5000);
        QElapsedTimer clock;
        clock.start();
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":1,\"ticketTitle\":\"Uno\",\"author\":\"Anna\",\"snippet\":\"a\","
                                         u"\"createdAt\":\"C1\"}"_s);
        QTRY_COMPARE(memory().shown.size(), 1);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed()))); // not at the window's end
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":2,\"ticketTitle\":\"Due\",\"author\":\"Bob\",\"snippet\":\"b\","
                                         u"\"createdAt\":\"C2\"}"_s);
        QTRY_COMPARE_WITH_TIMEOUT(memory().shown.size(), 2, 5000);
        QVERIFY(memory().askedAtMs[1] - memory().askedAtMs[0] >= 1990);
        const QList<Notification> shown = memory().shown;
        QCOMPARE(shown[0].title, u"Nuovo commento · Uno"_s);
        QCOMPARE(shown[0].body, u"Anna: a"_s);
        QCOMPARE(shown[1].title, u"Nuovo commento · Due"_s);
        QCOMPARE(shown[1].body, u"Bob: b"_s);
        QCOMPARE(shown[1].payload, std::optional<QString>(u"2"_s));
        QCOMPARE(ctl().state(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(since(), std::optional<QString>(u"C2"_s), 5000);

        QTest::qWait(2100); // a quiet window
        clock.restart();
        m_peer->streamSend(u"comment"_s, u"{\"ticketId\":3,\"snippet\":\"c\"}"_s);
        QTRY_COMPARE(memory().shown.size(), 3);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(memory().shown[2].body, u"Qualcuno: c"_s);
    }

    // Comments held for the window's end move the cursor only once their notification was shown,
    // and never behind a later "cursor" event; a stop before the window's end drops them.
    void heldComments_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("counted");
        QTest::addColumn<QString>("cursor");
        QTest::newRow("shown") << u"nothing"_s << 2 << 3 << u"C3"_s;
        QTest::newRow("a later cursor event") << u"cursor"_s << 2 << 3 << u"N9"_s;
        QTest::newRow("stopped before the window's end") << u"stop"_s << 1 << 1 << u"C1"_s;
        QTest::newRow("their notification fails") << u"fail"_s << 1 << 1 << u"C1"_s;
    }
    void heldComments()
    {
        QFETCH(QString, then);
        QFETCH(int, shown);
        QFETCH(int, counted);
        QFETCH(QString, cursor);
        g_timing.secondMs = 1000;
        signIn();
        ctl().start();
        QVERIFY(m_peer->waitForStreamOpen());
        QTRY_VERIFY(since().has_value());
        QByteArray events;
        for (int i = 1; i <= 3; ++i)
            events += "event: comment\ndata: {\"ticketId\":" + QByteArray::number(i) + ",\"createdAt\":\"C"
                + QByteArray::number(i) + "\"}\n\n";
        if (then == u"cursor")
            events += "event: cursor\ndata: {\"now\":\"N9\"}\n\n";
        m_peer->streamRaw(events);
        QTRY_COMPARE(memory().shown.size(), 1);
        if (then == u"stop")
            ctl().stop();
        if (then == u"fail")
            memory().failNext = 1;
        QTRY_COMPARE_WITH_TIMEOUT(memory().asked.size(), then == u"stop" ? 1 : 2, 3000);
        QTest::qWait(1500); // the windows after it pass, and a cursor write
        QCOMPARE(memory().shown.size(), shown);
        QCOMPARE(ctl().state(), counted);
        QCOMPARE(since(), std::optional<QString>(cursor));
        if (shown == 2) {
            QCOMPARE(memory().shown[1].title, u"Nuovi commenti"_s);
            QCOMPARE(memory().shown[1].body, u"Altri 2 commenti"_s);
        }
    }
};

QTEST_MAIN(TestCommentBurst)
#include "tst_commentburst.moc"
