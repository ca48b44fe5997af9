// The local zone: the system's through Qt's own local-time paths by default, and a zone a test
// names through an override, with the same readings of skipped and repeated wall times.
#include "platform/localzone.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Builds an absolute UTC instant from calendar fields, so each expected value below is pinned to
// one moment whatever zone the test runs in.
QDateTime lzUtc(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()); }
} // namespace

class TestLocalZone : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks that, with no override in force, every entry point answers in Qt::LocalTime and
    // agrees with Qt's own local-time calls.
    void systemZoneByDefault()
    {
        const QDateTime instant = lzUtc(2025, 3, 1, 23, 30);
        QCOMPARE(localzone::toLocal(instant).timeSpec(), Qt::LocalTime);
        // QDateTime equality compares moments, not wall readings, so toLocal must keep the instant
        // and change only how it is shown.
        QCOMPARE(localzone::toLocal(instant), instant);
        QCOMPARE(localzone::toLocal(instant).time(), instant.toLocalTime().time());
        QCOMPARE(localzone::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime));
        QCOMPARE(localzone::fromMSecsSinceEpoch(0).timeSpec(), Qt::LocalTime);
        const QDateTime noon = localzone::at(QDate(2025, 7, 1), QTime(12, 0));
        QCOMPARE(noon.timeSpec(), Qt::LocalTime);
        QCOMPARE(noon.toMSecsSinceEpoch(), QDateTime(QDate(2025, 7, 1), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch());
        QCOMPARE(localzone::startOfDay(QDate(2025, 7, 1)), QDate(2025, 7, 1).startOfDay());
        QCOMPARE(localzone::now().timeSpec(), Qt::LocalTime);
        // The one-minute window allows for the time between the two clock reads.
        QVERIFY(qAbs(localzone::now().msecsTo(QDateTime::currentDateTime())) < 60000);
        const QDate today = localzone::today();
        // today() is read before currentDate(), so if midnight passes between the two calls it
        // lags by exactly one day.
        QVERIFY(today == QDate::currentDate() || today.addDays(1) == QDate::currentDate());
    }

    void overriddenZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("wall");
        // Rome is UTC+1 in winter and UTC+2 in summer, so 23:30 UTC becomes 00:30 and 01:30 of the
        // next day.
        QTest::newRow("Rome, winter") << QByteArray("Europe/Rome") << lzUtc(2025, 3, 1, 23, 30) << u"2025-03-02 00:30"_s;
        QTest::newRow("Rome, summer") << QByteArray("Europe/Rome") << lzUtc(2025, 7, 1, 23, 30) << u"2025-07-02 01:30"_s;
        // New York is still on UTC-5 on 5 March, so 02:00 UTC falls on the previous evening at
        // 21:00.
        QTest::newRow("New York") << QByteArray("America/New_York") << lzUtc(2025, 3, 5, 2, 0) << u"2025-03-04 21:00"_s;
        QTest::newRow("Kiritimati") << QByteArray("Pacific/Kiritimati") << lzUtc(2025, 3, 1, 10, 0) << u"2025-03-02 00:00"_s;
        // At 04:00 UTC Santiago is already on UTC-3, just after its clocks jumped from 00:00 to
        // 01:00.
        QTest::newRow("Santiago") << QByteArray("America/Santiago") << lzUtc(2024, 9, 8, 4, 0) << u"2024-09-08 01:00"_s;
    }
    void overriddenZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, instant);
        QFETCH(QString, wall);
        const QTimeZone named(zone);
        QVERIFY(named.isValid());
        // The guard holds the named zone until the end of this function's scope.
        const localzone::Override local{named};
        const QDateTime shown = localzone::toLocal(instant);
        QCOMPARE(shown.toString(u"yyyy-MM-dd HH:mm"_s), wall);
        QCOMPARE(shown, instant);
        QCOMPARE(shown.timeZone(), named);
        QCOMPARE(localzone::fromMSecsSinceEpoch(instant.toMSecsSinceEpoch()).toString(u"yyyy-MM-dd HH:mm"_s), wall);
        // Turning the shown wall time back into an instant must land on the same moment; none of
        // these rows falls in a repeated hour, where the earlier reading is picked.
        const QDateTime back = localzone::at(shown.date(), shown.time());
        QCOMPARE(back, instant);
        QCOMPARE(localzone::startOfDay(shown.date()), shown.date().startOfDay(named));
        const QDateTime now = localzone::now();
        QCOMPARE(now.timeZone(), named);
        QVERIFY(qAbs(now.msecsTo(QDateTime::currentDateTimeUtc())) < 60000);
        const QDate today = localzone::today();
        // today() is read after now(), so midnight in the named zone may pass between them and
        // push it one day ahead.
        QVERIFY(today == now.date() || today == now.date().addDays(1));
    }

    // A wall time the clocks skip is invalid in both ways; one they go through twice is the earlier.
    void skippedAndRepeatedWallTimes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("instant"); // invalid: the wall time is skipped
        QTest::newRow("Rome, skipped") << QByteArray("Europe/Rome") << QDate(2026, 3, 29) << QTime(2, 30) << QDateTime();
        // Rome jumps from 02:00 to 03:00 that morning, so 03:00 is CEST (UTC+2), which is 01:00
        // UTC.
        QTest::newRow("Rome, first after the skip")
            << QByteArray("Europe/Rome") << QDate(2026, 3, 29) << QTime(3, 0) << lzUtc(2026, 3, 29, 1, 0);
        // 02:30 occurs first on UTC+2 and then on UTC+1; the earlier reading is 00:30 UTC.
        QTest::newRow("Rome, repeated") << QByteArray("Europe/Rome") << QDate(2026, 10, 25) << QTime(2, 30)
                                        << lzUtc(2026, 10, 25, 0, 30);
        QTest::newRow("Rome, after the repeat")
            << QByteArray("Europe/Rome") << QDate(2026, 10, 25) << QTime(3, 0) << lzUtc(2026, 10, 25, 2, 0);
        QTest::newRow("Santiago, skipped midnight")
            << QByteArray("America/Santiago") << QDate(2024, 9, 8) << QTime(0, 0) << QDateTime();
        // Santiago's 23:30 repeats when 00:00 on 6 April falls back to 23:00; the earlier reading,
        // on UTC-3, is 02:30 UTC the next day.
        QTest::newRow("Santiago, repeated")
            << QByteArray("America/Santiago") << QDate(2025, 4, 5) << QTime(23, 30) << lzUtc(2025, 4, 6, 2, 30);
    }
    void skippedAndRepeatedWallTimes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QDateTime, instant);
        const localzone::Override local{QTimeZone(zone)};
        const QDateTime placed = localzone::at(day, time);
        // Only validity is compared first, because an invalid result has no date or time worth
        // checking.
        QCOMPARE(placed.isValid(), instant.isValid());
        if (!instant.isValid())
            return;
        QCOMPARE(placed, instant);
        // The placed value must still read the wall time it was given, even in the repeated hour.
        QCOMPARE(placed.date(), day);
        QCOMPARE(placed.time(), time);
    }

    void overridesNestAndGiveBackTheZoneBefore()
    {
        const QDateTime instant = lzUtc(2025, 3, 1, 23, 30);
        {
            const localzone::Override rome{QTimeZone("Europe/Rome")};
            {
                const localzone::Override newYork{QTimeZone("America/New_York")};
                // New York is on UTC-5 on 1 March, so 23:30 UTC shows as 18:30.
                QCOMPARE(localzone::toLocal(instant).toString(u"HH:mm"_s), u"18:30"_s);
            }
            // Once the inner guard ends, Rome's UTC+1 applies again, not the system zone.
            QCOMPARE(localzone::toLocal(instant).toString(u"HH:mm"_s), u"00:30"_s);
        }
        QCOMPARE(localzone::toLocal(instant).timeSpec(), Qt::LocalTime);
        QCOMPARE(localzone::now().timeSpec(), Qt::LocalTime);
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLocalZone)
#include "tst_localzone.moc"
