// The project and work-report records: strict kinds, defaults, the one decimal reading, and the
// display rules of numbers and dates.
#include "models/project.h"
#include "models/workreport.h"
#include "platform/localzone.h"
#include "screens/projects/projectoverview.h"
#include "core/theme/appcolors.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parses text through json::parse, so the cases can be written as QString literals.
Json js(const QString &text) { return json::parse(text); }

// The base project every case starts from. The member's user has a null name and the log's hours
// are fractional. _count differs from the list sizes, so counts and lists can be told apart.
const char *validProject = R"({"id": 1, "name": "P", "tenantId": 2, "createdAt": "2025-03-05T10:00:00Z",
  "budgetHours": 40, "manager": {"id": 3, "name": "M", "email": "m@x.test"},
  "members": [{"role": "DEV", "user": {"id": 4, "name": null, "email": "d@x.test"}}],
  "workLogs": [{"id": 9, "hours": 1.25, "note": "n", "workDate": "2025-03-05T08:00:00Z", "paid": true,
                "user": {"id": 4, "email": "d@x.test"}}],
  "_count": {"members": 7, "workLogs": 8}})";

// The valid project with one member replaced at a path ("a" or "a.b" or "workLogs.0.hours");
// "<absent>" removes it.
Json projectWith(const QString &path, const QString &value)
{
    // A fresh copy is parsed on each call, so one case's change never reaches another.
    Json p = js(QString::fromUtf8(validProject));
    Json *at = &p;
    const QStringList parts = path.split(u'.');
    // Walks every segment but the last. A segment that reads as an integer indexes a list, and any
    // other names an object key, so "workLogs.0.hours" stops at the first log.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        bool isIndex = false;
        const int idx = parts[i].toInt(&isIndex);
        at = isIndex ? &(*at)[size_t(idx)] : &(*at)[parts[i].toStdString()];
    }
    // The last segment is always used as an object key, so a path cannot end in a list index.
    const std::string last = parts.last().toStdString();
    if (value == u"<absent>")
        at->erase(last);
    else
        (*at)[last] = js(value);
    return p;
}

} // namespace

class TestProjectRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the project unchanged, the budget, the counts, the first member and the first log all
    // read as written. The member's null name makes displayName fall back to the email, and the Z
    // suffix leaves createdAt in UTC.
    void validProjectReads()
    {
        const Project p = Project::fromJson(js(QString::fromUtf8(validProject)));
        QCOMPARE(p.id, 1);
        QCOMPARE(p.budgetHours.value(), 40.0);
        QCOMPARE(p.memberCount, 7);
        QCOMPARE(p.workLogCount, 8);
        QCOMPARE(p.members.size(), 1);
        QCOMPARE(p.members[0].user.displayName(), u"d@x.test"_s);
        QCOMPARE(p.workLogs[0].hours, 1.25);
        QVERIFY(p.workLogs[0].paid);
        QVERIFY(p.createdAt.isUtc);
    }

    // Each row: a change to the valid project, whether it still reads, and what to check.
    void projectCases_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        // check and expected default to empty, which the failing rows rely on, since they check
        // nothing after the throw.
        auto row = [](const char *name, const char *path, const char *value, bool reads, const char *check = "",
                      const char *expected = "") {
            QTest::newRow(name) << QString::fromUtf8(path) << QString::fromUtf8(value) << reads
                                << QString::fromUtf8(check) << QString::fromUtf8(expected);
        };
        // budgetHours takes a number, or numeric text with blanks around it and exponents allowed,
        // and null or absence means no budget. Empty text, a comma decimal, words, nan, inf, an
        // out-of-range value and booleans fail the whole project.
        row("budget text 40", "budgetHours", R"("40")", true, "budget", "40");
        row("budget text 40.0 with blanks", "budgetHours", R"("  40.0 ")", true, "budget", "40");
        row("budget 12.5", "budgetHours", "12.5", true, "budget", "12.5");
        row("budget text 12.5", "budgetHours", R"("12.5")", true, "budget", "12.5");
        row("budget exponent", "budgetHours", R"("1.5e1")", true, "budget", "15");
        row("budget null", "budgetHours", "null", true, "budget", "none");
        row("budget missing", "budgetHours", "<absent>", true, "budget", "none");
        row("budget empty text", "budgetHours", R"("")", false);
        row("budget comma", "budgetHours", R"("45,5")", false);
        row("budget word", "budgetHours", R"("abc")", false);
        row("budget nan", "budgetHours", R"("nan")", false);
        row("budget inf", "budgetHours", R"("inf")", false);
        row("budget 1e999", "budgetHours", R"("1e999")", false);
        row("budget boolean", "budgetHours", "true", false);
        // Ids must be JSON integers, so 1.0 fails. tenantId may not be null and name must be
        // present. A description or createdAt of the wrong kind, or an unreadable createdAt,
        // fails.
        row("id as text", "id", R"("1")", false);
        row("id fractional", "id", "1.0", false);
        row("tenantId null", "tenantId", "null", false);
        row("name missing", "name", "<absent>", false);
        row("description number", "description", "5", false);
        row("createdAt word", "createdAt", R"("yesterday")", false);
        row("createdAt number", "createdAt", "5", false);
        // A null or missing _count, or a null count inside it, reads as 0. A count of the wrong
        // kind fails, even the integral 5.0.
        row("count null", "_count.members", "null", true, "members", "0");
        row("count missing", "_count", "<absent>", true, "members", "0");
        row("count null object", "_count", "null", true, "logs", "0");
        row("count as text", "_count.workLogs", R"("5")", false);
        row("count fractional", "_count.workLogs", "5.0", false);
        row("count list", "_count", "[]", false);
        // A null members or workLogs list reads as empty. Any other non-list value fails, and so
        // does a non-object element or a member with a null user or no role.
        row("members null", "members", "null", true, "memberList", "0");
        row("members object", "members", "{}", false);
        row("member not object", "members", "[1]", false);
        row("member user null", "members.0.user", "null", false);
        row("member role missing", "members.0.role", "<absent>", false);
        row("workLogs null", "workLogs", "null", true, "logList", "0");
        // Log hours must be present and not null. Numeric text is read as a decimal, but a comma
        // decimal fails. paid that is null or missing means false, and paid as text fails. A log's
        // user may be null but not text.
        row("log hours missing", "workLogs.0.hours", "<absent>", false);
        row("log hours null", "workLogs.0.hours", "null", false);
        row("log hours text", "workLogs.0.hours", R"("1.5")", true, "hours", "1.5");
        row("log hours comma", "workLogs.0.hours", R"("1,5")", false);
        row("log paid null", "workLogs.0.paid", "null", true, "paid", "false");
        row("log paid missing", "workLogs.0.paid", "<absent>", true, "paid", "false");
        row("log paid text", "workLogs.0.paid", R"("true")", false);
        row("log user null", "workLogs.0.user", "null", true, "logUser", "none");
        row("log user text", "workLogs.0.user", R"("x")", false);
        row("log id text", "workLogs.0.id", R"("9")", false);
        // A null manager means no manager. An empty name makes displayName use the email, while a
        // name of spaces is kept as it is.
        row("manager null", "manager", "null", true, "manager", "none");
        row("manager list", "manager", "[]", false);
        row("manager email missing", "manager.email", "<absent>", false);
        row("manager empty name", "manager.name", R"("")", true, "manager", "m@x.test");
        row("manager blank name", "manager.name", R"("  ")", true, "manager", "  ");
    }
    void projectCases()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(bool, reads);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        const Json in = projectWith(path, value);
        // A failing row only checks that AppError is thrown, and stops there.
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(AppError, Project::fromJson(in));
            return;
        }
        const Project p = Project::fromJson(in);
        // Each check name picks the single value the row compares, with an absent optional spelled
        // "none".
        QString got;
        if (check == u"budget")
            got = p.budgetHours ? QString::number(*p.budgetHours) : u"none"_s;
        else if (check == u"members")
            got = QString::number(p.memberCount);
        else if (check == u"logs")
            got = QString::number(p.workLogCount);
        else if (check == u"memberList")
            got = QString::number(p.members.size());
        else if (check == u"logList")
            got = QString::number(p.workLogs.size());
        else if (check == u"hours")
            got = QString::number(p.workLogs[0].hours);
        else if (check == u"paid")
            got = p.workLogs[0].paid ? u"true"_s : u"false"_s;
        else if (check == u"logUser")
            got = p.workLogs[0].user ? p.workLogs[0].user->displayName() : u"none"_s;
        else if (check == u"manager")
            got = p.manager ? p.manager->displayName() : u"none"_s;
        // A check name not matched above leaves got empty, which equals only an empty expected
        // value.
        QCOMPARE(got, expected);
    }

    // memberCount comes from _count alone: with _count removed it is 0, although the members list
    // still holds one entry.
    void countsAndListsIndependent()
    {
        const Project p = Project::fromJson(projectWith(u"_count"_s, u"<absent>"_s));
        QCOMPARE(p.memberCount, 0);
        QCOMPARE(p.members.size(), 1);
    }

    // Budget bar: percentage and colour from hours against the budget.
    void budgetBar_data()
    {
        QTest::addColumn<double>("logged");
        QTest::addColumn<double>("budget");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("colour");
        // 35/50 is 0.7 and keeps the primary colour, 45/50 is 0.9 and turns amber, and 46/50,
        // 0.92, is already red.
        QTest::newRow("35/50 accent") << 35.0 << 50.0 << u"70%"_s << u"accent"_s;
        QTest::newRow("45/50 amber") << 45.0 << 50.0 << u"90%"_s << u"amber"_s;
        QTest::newRow("46/50 red") << 46.0 << 50.0 << u"92%"_s << u"red"_s;
        // 60/50 is 1.2, but the text stops at 100%. A zero budget counts as full and red, and a
        // negative one as 0% in the primary colour.
        QTest::newRow("60/50 full red") << 60.0 << 50.0 << u"100%"_s << u"red"_s;
        QTest::newRow("budget 0") << 2.0 << 0.0 << u"100%"_s << u"red"_s;
        QTest::newRow("negative budget") << 2.0 << -5.0 << u"0%"_s << u"accent"_s;
        // 1/200 is 0.5%, which rounds up to 1%.
        QTest::newRow("half percent rounds up") << 1.0 << 200.0 << u"1%"_s << u"accent"_s;
    }
    void budgetBar()
    {
        QFETCH(double, logged);
        QFETCH(double, budget);
        QFETCH(QString, percent);
        QFETCH(QString, colour);
        // One ratio feeds both the percentage text and the colour, so a single value decides both.
        const double r = projects::budgetRatio(logged, budget);
        QCOMPARE(projects::percentText(r), percent);
        const QColor c = projects::budgetColor(r);
        // The accent name maps to AppColors::primary, amber to the projects page's own amber, and
        // red to AppColors::redAccent.
        const QColor want = colour == u"red" ? AppColors::redAccent()
                            : colour == u"amber" ? projects::amber() : AppColors::primary;
        QCOMPARE(c, want);
    }

    // Project budgets show whole hours, so 12.5 rounds up to 13h. Project hours show one decimal:
    // 1.25 becomes 1.3 and 3.75 becomes 3.8. Report hours drop trailing zeros, so 8.0 is 8h and
    // 7.25 keeps both decimals. An absent value shows an em dash, and the field text is the bare
    // number or empty.
    void numberTexts()
    {
        QCOMPARE(projects::budgetText(12.5), u"13h"_s);
        QCOMPARE(projects::budgetText(0), u"0h"_s);
        QCOMPARE(projects::hoursText(1.25), u"1.3"_s);
        QCOMPARE(projects::hoursText(1.25 + 2.5), u"3.8"_s);
        QCOMPARE(workreport::hoursText(8.0), u"8h"_s);
        QCOMPARE(workreport::hoursText(7.5), u"7.5h"_s);
        QCOMPARE(workreport::hoursText(7.25), u"7.25h"_s);
        QCOMPARE(workreport::hoursText(std::nullopt), u"—"_s);
        QCOMPARE(workreport::hoursFieldText(8.0), u"8"_s);
        QCOMPARE(workreport::hoursFieldText(std::nullopt), QString());
    }

    // Dates: the project's own zone for "Created"; local time for report cards.
    void dates_data()
    {
        // In Rome at UTC+1, 23:30Z is 00:30 on 6 March, so only the card moves to 06/03. In New
        // York at UTC-5, 02:00Z is 21:00 on 4 March, so the card moves back to 04/03. Created
        // keeps the project's own day, and form keeps the written day.
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("form");
        QTest::newRow("Rome UTC late") << QByteArray("Europe/Rome") << u"2025-03-05T23:30:00Z"_s << u"5/3/2025"_s
                                       << u"06/03/2025"_s << u"05/03/2025"_s;
        QTest::newRow("New York UTC late") << QByteArray("America/New_York") << u"2025-03-05T23:30:00Z"_s
                                           << u"5/3/2025"_s << u"05/03/2025"_s << u"05/03/2025"_s;
        QTest::newRow("New York UTC early") << QByteArray("America/New_York") << u"2025-03-05T02:00:00Z"_s
                                            << u"5/3/2025"_s << u"04/03/2025"_s << u"05/03/2025"_s;
        // A plain date stays on its own day in every format. So does a zoneless time, which the
        // local zone does not shift.
        QTest::newRow("date only") << QByteArray("America/New_York") << u"2024-03-05"_s << u"5/3/2024"_s
                                   << u"05/03/2024"_s << u"05/03/2024"_s;
        QTest::newRow("zoneless local") << QByteArray("Europe/Rome") << u"2025-03-05T23:30:00"_s << u"5/3/2025"_s
                                        << u"05/03/2025"_s << u"05/03/2025"_s;
    }
    void dates()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QString, text);
        QFETCH(QString, created);
        QFETCH(QString, card);
        QFETCH(QString, form);
        // Held as a named object, so the local zone override lasts to the end of the test, while
        // the card text is read.
        const localzone::Override local{QTimeZone(tz)};
        Json j = js(QString::fromUtf8(validProject));
        j["createdAt"] = json::str(text);
        const Project p = Project::fromJson(j);
        // The created text comes from the calendar date of the parsed project value, not from the
        // local zone, so the Rome and New York rows agree.
        const QString gotCreated = iso8601::dayText(iso8601::calendarDate(p.createdAt));
        // The raw text is parsed again for the two report dates; formDateText dereferences the
        // result, so each row's text must parse.
        const auto instant = iso8601::parse(text);
        const QString gotCard = workreport::cardDateText(instant);
        const QString gotForm = workreport::formDateText(*instant);
        QCOMPARE(gotCreated, created);
        QCOMPARE(gotCard, card);
        QCOMPARE(gotForm, form);
    }

    // Work reports: strict fields, lenient hours and dates.
    void reportCases_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("hours");
        auto row = [](const char *name, const char *key, const char *value, bool reads, const char *hours = "") {
            QTest::newRow(name) << QString::fromUtf8(key) << QString::fromUtf8(value) << reads << QString::fromUtf8(hours);
        };
        // Report hours are lenient: numbers and numeric text read, and anything else, even "nan"
        // text or an object, reads as no hours and shows the em dash. An unreadable reportDate
        // still lets the report read.
        row("hours 8", "totalHours", "8", true, "8h");
        row("hours 7.5", "totalHours", "7.5", true, "7.5h");
        row("hours text 7.25", "totalHours", R"("7.25")", true, "7.25h");
        row("hours word", "totalHours", R"("abc")", true, "—");
        row("hours boolean", "totalHours", "true", true, "—");
        row("hours nan text", "totalHours", R"("nan")", true, "—");
        row("hours object", "totalHours", "{}", true, "—");
        row("hours null", "totalHours", "null", true, "—");
        row("date boolean", "reportDate", "false", true, "8h");
        row("date word", "reportDate", R"("soon")", true, "8h");
        // The other fields are strict: id an integer, title present, and tenant an object or null.
        // customer must be an object with a name, createdBy an object with an id, and clientName
        // text.
        row("id text", "id", R"("1")", false);
        row("title missing", "title", "<absent>", false);
        row("tenant not map", "tenant", "5", false);
        row("customer not map", "customer", R"("x")", false);
        row("customer without name", "customer", R"({"id": 1})", false);
        row("createdBy not map", "createdBy", "[]", false);
        row("createdBy without id", "createdBy", R"({"name": "a"})", false);
        row("tenant null", "tenant", "null", true, "8h");
        row("clientName number", "clientName", "5", false);
    }
    void reportCases()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, reads);
        QFETCH(QString, hours);
        // The base report has no createdBy or clientName, so those rows only test a present value
        // of the wrong kind.
        Json r = js(u"{\"id\": 1, \"title\": \"T\", \"totalHours\": 8, \"reportDate\": \"2024-03-05\","
                    "\"tenant\": {\"id\": 1, \"url\": \"acme\"}, \"customer\": {\"id\": 2, \"name\": \"C\"}}"_s);
        if (value == u"<absent>")
            r.erase(key.toStdString());
        else
            r[key.toStdString()] = js(value);
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(AppError, WorkReport::fromJson(r));
            return;
        }
        const WorkReport w = WorkReport::fromJson(r);
        // Passing rows compare only the shown hours, which stay 8h whenever totalHours is left
        // untouched.
        QCOMPARE(workreport::hoursText(w.totalHours), hours);
    }

    // clientLine joins name and location with a middle dot and leaves out a blank part. It gives
    // empty text when both are blank, and keeps the stored text untrimmed.
    void clientLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << u"Acme"_s << u"Torino"_s << u"Acme · Torino"_s;
        QTest::newRow("only location") << QString() << u"Genova"_s << u"Genova"_s;
        QTest::newRow("blank name") << u"   "_s << u"Genova"_s << u"Genova"_s;
        QTest::newRow("both blank") << u" "_s << u"  "_s << QString();
        QTest::newRow("as stored") << u" Acme "_s << QString() << u" Acme "_s;
    }
    void clientLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(QString, line);
        WorkReport r;
        // A null QString in a row means the field is left unset, not set to empty text.
        if (!name.isNull())
            r.clientName = name;
        if (!location.isNull())
            r.clientLocation = location;
        QCOMPARE(workreport::clientLine(r), line);
    }
};

QTEST_MAIN(TestProjectRecords)
#include "tst_projectrecords.moc"
