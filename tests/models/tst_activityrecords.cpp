// The activity records read from the back end's replies, and the duration and hours texts.
#include "models/activity_summary.h"
#include "models/app_breakdown.h"
#include "models/worklog_suggestion.h"
#include "platform/errors.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Parses a raw literal with Json::parse. The address-book and admin tests go through json::parse
// instead.
Json parsed(const char *text) { return Json::parse(text); }
// One bar whose `seconds` member is the given JSON text (or absent for an empty text).
qint64 barSeconds(const QByteArray &seconds)
{
    // Builds {"byTenant":[{"tenant":"A","seconds":<value>}]} and leaves the member out when the
    // text is empty, so the same helper also covers an absent key. For example, "12.9" becomes a
    // bar whose seconds are read back as 12.
    const std::string member = seconds.isEmpty() ? std::string() : ",\"seconds\":" + seconds.toStdString();
    const Json reply = Json::parse("{\"byTenant\":[{\"tenant\":\"A\"" + member + "}]}");
    return ActivitySummary::fromJson(reply).byTenant.at(0).seconds;
}
// The summary of `text` as the activity screen reads a reply: its lists taken while it is parsed.
ActivitySummary takenSummary(const QByteArray &text)
{
    // The takers are created before the parse, handed to json::parseTaking through all(), and then
    // asked for the summary. The lists taken during parsing and the reply are combined in the same
    // object.
    const ActivitySummaryTakers lists;
    const Json reply = json::parseTaking(text, lists.all());
    return lists.summaryOf(reply);
}
// Every figure and text of a summary, in order.
QStringList summaryFigures(const ActivitySummary &s)
{
    // Flattens the totals, the four bar lists and the days into one list, with "|" between the
    // groups. Two summaries therefore compare equal only if every figure and label matches in
    // order, and a bar cannot drift into the neighbouring list unnoticed.
    QStringList out{QString::number(s.trackedSec), QString::number(s.activeSec), QString::number(s.idleSec)};
    for (const QList<ActivityBar> *bars : {&s.byCategory, &s.byProject, &s.byTenant, &s.byTicket}) {
        out << u"|"_s;
        for (const ActivityBar &b : *bars)
            out << b.label << QString::number(b.seconds);
    }
    out << u"|"_s;
    for (const ActivityDay &d : s.byDay)
        out << d.day << QString::number(d.seconds);
    return out;
}
// Works like barSeconds, but for the `hours` member of a suggestion whose projectId is 1.
double suggestionHours(const QByteArray &hours)
{
    const std::string member = hours.isEmpty() ? std::string() : ",\"hours\":" + hours.toStdString();
    return WorklogSuggestion::fromJson(Json::parse("{\"projectId\":1" + member + "}")).hours;
}
} // namespace

class TestActivityRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Whole seconds accept a number or a numeric text with surrounding blanks, and truncate a
    // number's fraction toward zero. Anything else reads as 0, including values that do not fit a
    // qint64. The unsigned row is 2^64-1, and the fraction row is 2^63, one past the largest
    // value. The number 12.9 reads as 12, but the text "12.5" reads as 0.
    void wholeNumbers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number 42") << "42"_ba << qint64(42);
        QTest::newRow("text 42") << "\"42\""_ba << qint64(42);
        QTest::newRow("text 42 between blanks") << "\"  42 \""_ba << qint64(42);
        QTest::newRow("number 12.9 truncates") << "12.9"_ba << qint64(12);
        QTest::newRow("number -12.9 truncates toward zero") << "-12.9"_ba << qint64(-12);
        QTest::newRow("text 12.5 is no whole number") << "\"12.5\""_ba << qint64(0);
        QTest::newRow("text abc") << "\"abc\""_ba << qint64(0);
        QTest::newRow("true") << "true"_ba << qint64(0);
        QTest::newRow("null") << "null"_ba << qint64(0);
        QTest::newRow("absent") << ""_ba << qint64(0);
        QTest::newRow("a list") << "[1]"_ba << qint64(0);
        QTest::newRow("beyond 64 bits, unsigned") << "18446744073709551615"_ba << qint64(0);
        QTest::newRow("beyond 64 bits, fraction") << "1e30"_ba << qint64(0);
        QTest::newRow("2^63 as a fraction") << "9223372036854775808.0"_ba << qint64(0);
        QTest::newRow("largest 64-bit number") << "9223372036854775807"_ba << qint64(9223372036854775807LL);
        QTest::newRow("text beyond 64 bits") << "\"99999999999999999999\""_ba << qint64(0);
    }
    void wholeNumbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        QCOMPARE(barSeconds(value), expected);
    }

    // Hours are read as a double from a number or a numeric text. A text that names infinity or
    // NaN, or that overflows to infinity, reads as 0, as do non-numeric texts and maps.
    void decimals_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number 1.5") << "1.5"_ba << 1.5;
        QTest::newRow("text 1.5") << "\"1.5\""_ba << 1.5;
        QTest::newRow("number 2") << "2"_ba << 2.0;
        QTest::newRow("text abc") << "\"abc\""_ba << 0.0;
        QTest::newRow("absent") << ""_ba << 0.0;
        QTest::newRow("text inf") << "\"inf\""_ba << 0.0;
        QTest::newRow("text nan") << "\"nan\""_ba << 0.0;
        QTest::newRow("text 1e999") << "\"1e999\""_ba << 0.0;
        QTest::newRow("a map") << "{}"_ba << 0.0;
    }
    void decimals()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        QCOMPARE(suggestionHours(value), expected);
    }

    // The rows fix the rule. Negative and zero values give "0m", and anything under a minute shows
    // seconds. From a minute on, the seconds are dropped (119 gives "1m"). From an hour on, the
    // minutes are shown only when they are non-zero. 93780 s is 26 h 3 m, so hours are never
    // folded into days.
    void durations_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        const QList<std::pair<qint64, QString>> rows{
            {-5, u"0m"_s},   {0, u"0m"_s},    {1, u"1s"_s},        {59, u"59s"_s},       {60, u"1m"_s},
            {119, u"1m"_s},  {3599, u"59m"_s}, {3600, u"1h"_s},    {3659, u"1h"_s},      {3660, u"1h 1m"_s},
            {93780, u"26h 3m"_s},
        };
        // The "%lld" format fits qint64, which is a long long, and names each row by its seconds.
        for (const auto &[s, t] : rows)
            QTest::addRow("%lld", s) << s << t;
    }
    void durations()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(activitysummary::formatDuration(seconds), text);
    }

    // A whole number keeps one decimal (2 gives "2.0"), while other values show only the digits
    // they need: 0.25 keeps two and 0.1 keeps one.
    void hoursTexts_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("2") << 2.0 << u"2.0"_s;
        QTest::newRow("1.5") << 1.5 << u"1.5"_s;
        QTest::newRow("0.25") << 0.25 << u"0.25"_s;
        QTest::newRow("0.1") << 0.1 << u"0.1"_s;
        QTest::newRow("120") << 120.0 << u"120.0"_s;
    }
    void hoursTexts()
    {
        QFETCH(double, hours);
        QFETCH(QString, text);
        QCOMPARE(worklogsuggestion::hoursText(hours), text);
    }

    // A member of the wrong JSON kind throws TypeError: a list where a map is expected, or a map
    // or text where a list is expected. An explicit null is read as if the member were absent.
    void summaryShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty map") << "{}"_ba << false;
        QTest::newRow("totals a list") << "{\"totals\":[]}"_ba << true;
        QTest::newRow("byTicket a map") << "{\"byTicket\":{}}"_ba << true;
        QTest::newRow("byDay a text") << "{\"byDay\":\"x\"}"_ba << true;
        QTest::newRow("range a list") << "{\"range\":[]}"_ba << true;
        QTest::newRow("byApp a map") << "{\"byApp\":{}}"_ba << true;
        QTest::newRow("nulls count as empty") << "{\"totals\":null,\"byTenant\":null,\"range\":null,\"byApp\":null}"_ba << false;
    }
    void summaryShapes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        const Json map = Json::parse(reply.toStdString());
        if (fails) {
            // The direct reader and the reader that takes lists during parsing must reject exactly
            // the same shapes.
            QVERIFY_THROWS_EXCEPTION(TypeError, ActivitySummary::fromJson(map));
            QVERIFY_THROWS_EXCEPTION(TypeError, takenSummary(reply));
            return;
        }
        // For every accepted shape, both readers must give the same figures, and those figures
        // must all be zero with every list empty.
        QCOMPARE(summaryFigures(takenSummary(reply)), summaryFigures(ActivitySummary::fromJson(map)));
        const ActivitySummary s = ActivitySummary::fromJson(map);
        QCOMPARE(s.trackedSec + s.activeSec + s.idleSec, 0);
        QVERIFY(s.byCategory.isEmpty() && s.byProject.isEmpty() && s.byTenant.isEmpty() && s.byTicket.isEmpty()
                && s.byDay.isEmpty());
    }

    void summaryFields()
    {
        // Elements that are not maps (1, "text", "x") are skipped. Seconds given as text ("60")
        // are read, and 40.7 truncates to 40. A numeric tenant becomes its text label, and a day
        // element without "day" is shown as the text null.
        const char *text = R"({
            "totals": {"trackedSec": 100, "activeSec": "60", "idleSec": 40.7},
            "byCategory": [1, "text", {"category": "Dev", "seconds": "60"}],
            "byProject": [{"seconds": 5}, {"project": null, "seconds": 1}],
            "byTenant": [{"tenant": 7, "seconds": 2, "tenantId": 7}],
            "byTicket": [],
            "byApp": [{"app": "code", "seconds": 9}, 3],
            "byDay": [{"day": "2025-03-05", "seconds": 10}, {"seconds": 3}, "x"]})";
        const ActivitySummary s = ActivitySummary::fromJson(parsed(text));
        // Read from a reply whose lists were taken as it was parsed, it is the same summary.
        QCOMPARE(summaryFigures(takenSummary(text)), summaryFigures(s));
        QCOMPARE(s.trackedSec, 100);
        QCOMPARE(s.activeSec, 60);
        QCOMPARE(s.idleSec, 40);
        QCOMPARE(s.byCategory.size(), 1);
        QCOMPARE(s.byCategory[0].label, u"Dev"_s);
        QCOMPARE(s.byCategory[0].seconds, 60);
        // A missing project key and an explicit null both give "Unknown".
        QCOMPARE(s.byProject[0].label, u"Unknown"_s);
        QCOMPARE(s.byProject[1].label, u"Unknown"_s);
        QCOMPARE(s.byTenant[0].label, u"7"_s);
        QCOMPARE(s.byDay.size(), 2);
        QCOMPARE(s.byDay[0].day, u"2025-03-05"_s);
        QCOMPARE(s.byDay[1].day, u"null"_s);
        QCOMPARE(s.byDay[1].seconds, 3);
    }

    void breakdownAndSuggestion()
    {
        // A missing app gives "Unknown", and the seconds text "12" reads as 12. The bare element 4
        // is dropped, which leaves two titles. A missing title is an empty string, not "Unknown".
        // Markup is kept as it is, and 2.5 seconds truncate to 2.
        const AppBreakdown a = AppBreakdown::fromJson(parsed(R"({"seconds": "12",
            "titles": [{"seconds": 3}, 4, {"title": "<b>x</b>", "seconds": 2.5}]})"));
        QCOMPARE(a.app, u"Unknown"_s);
        QCOMPARE(a.seconds, 12);
        QCOMPARE(a.titles.size(), 2);
        QCOMPARE(a.titles[0].title, QString());
        QCOMPARE(a.titles[1].title, u"<b>x</b>"_s);
        QCOMPARE(a.titles[1].seconds, 2);
        // A missing titles member reads as an empty list. A titles map, on the next line, throws
        // instead.
        QVERIFY(AppBreakdown::fromJson(parsed(R"({"app": "Code"})")).titles.isEmpty());
        QVERIFY_THROWS_EXCEPTION(TypeError, AppBreakdown::fromJson(parsed(R"({"titles": {}})")));

        // A missing projectId gives 0 and a missing name gives "Unknown". Each sample title
        // becomes text, so null gives "null" and 5 gives "5". The hours given as the text "0.5"
        // read as 0.5.
        const WorklogSuggestion s = WorklogSuggestion::fromJson(parsed(R"({"sampleTitles": [null, 5],
            "alreadyLoggedHours": "0.5"})"));
        QCOMPARE(s.projectId, 0);
        QCOMPARE(s.projectName, u"Unknown"_s);
        QCOMPARE(s.sampleTitles, (QStringList{u"null"_s, u"5"_s}));
        QCOMPARE(s.alreadyLoggedHours, 0.5);
        QVERIFY_THROWS_EXCEPTION(TypeError, WorklogSuggestion::fromJson(parsed(R"({"sampleTitles": "a"})")));
    }

    // The notes a long list keeps beside its elements say what the records would.
    void notesAgreeWithRecords_data()
    {
        // The rows cover an empty map, texts with blanks, non-map and title-less title entries,
        // fractions, empty lists and nulls.
        QTest::addColumn<QByteArray>("element");
        QTest::newRow("empty") << "{}"_ba;
        QTest::newRow("texts and a skipped title") << R"({"seconds": " 90 ", "titles": [7, {"seconds": "4"}, {"title": "x"}],
            "projectId": "12", "sampleTitles": [null]})"_ba;
        QTest::newRow("numbers, empty lists") << R"({"seconds": 3600.9, "titles": [], "projectId": 4.5, "sampleTitles": []})"_ba;
        QTest::newRow("nulls") << R"({"seconds": null, "titles": null, "projectId": null, "sampleTitles": null})"_ba;
    }
    void notesAgreeWithRecords()
    {
        QFETCH(QByteArray, element);
        const Json e = Json::parse(element.toStdString());
        const AppBreakdown a = AppBreakdown::fromJson(e);
        // The note read from the element must match the full record. In the second row, the titles
        // [7, {"seconds":"4"}, {"title":"x"}] give a count of 2 both ways, because the bare 7 is
        // skipped.
        const AppBreakdown::Note an = AppBreakdown::noteOf(e);
        QCOMPARE(an.seconds, a.seconds);
        QCOMPARE(an.titles, a.titles.size());
        const WorklogSuggestion s = WorklogSuggestion::fromJson(e);
        const WorklogSuggestion::Note sn = WorklogSuggestion::noteOf(e);
        // The text "12" must give projectId 12 in both readers. The list [null] counts as having a
        // sample, because fromJson turns null into the text "null".
        QCOMPARE(sn.projectId, s.projectId);
        QCOMPARE(sn.hasSample, !s.sampleTitles.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestActivityRecords)
#include "tst_activityrecords.moc"
