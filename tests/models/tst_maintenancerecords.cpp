// The maintenance records: what each reads strictly, what it checks and drops, the counts, the
// display name of a user reference, the label tables and the priority colours.
#include "models/maintenance_asset.h"
#include "models/maintenance_job.h"
#include "platform/localzone.h"
#include "screens/maintenance/maintenancedata.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parses through json::parse from a QString.
Json mrParse(const QString &text) { return json::parse(text); }

// Builds a valid asset with the required members and appends any extra members. The rows edit the
// result with replace, so each replaced substring must match exactly, including the space after
// each colon.
QString mrAsset(const QString &extra)
{
    return u"{\"id\": 1, \"name\": \"acme.test\", \"type\": \"WORDPRESS\", \"tenantId\": 2, \"createdAt\": \"2025-01-02T03:04:05Z\""_s
           + (extra.isEmpty() ? QString() : u", "_s + extra) + u"}"_s;
}

// Same as mrAsset, but for a job, whose required members also include title, status and priority.
QString mrJob(const QString &extra)
{
    return u"{\"id\": 9, \"title\": \"Rinnovo certificato\", \"status\": \"PLANNED\", \"priority\": \"HIGH\", \"tenantId\": 1, \"createdAt\": \"2025-01-02T03:04:05Z\""_s
           + (extra.isEmpty() ? QString() : u", "_s + extra) + u"}"_s;
}

// Builds the record and reports whether it read.
template<class R>
bool mrReads(const QString &text)
{
    try {
        R::fromJson(mrParse(text));
        return true;
    } catch (const AppError &) {
        return false;
    }
}

} // namespace

class TestMaintenanceRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // createdAt must be a readable date, and id an integer number. tenantId is required, and url
    // is optional text. A tenant reference needs both an id and a name. _count must be a map of
    // integer counts. A type outside the kind table still reads.
    void assetReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::newRow("plain") << mrAsset({}) << true;
        QTest::newRow("no createdAt") << u"{\"id\": 1, \"name\": \"a\", \"type\": \"OTHER\", \"tenantId\": 2}"_s << false;
        QTest::newRow("createdAt no date") << mrAsset({}).replace(u"2025-01-02T03:04:05Z"_s, u"yesterday"_s) << false;
        QTest::newRow("createdAt null") << mrAsset({}).replace(u"\"2025-01-02T03:04:05Z\""_s, u"null"_s) << false;
        QTest::newRow("id as text") << mrAsset({}).replace(u"\"id\": 1"_s, u"\"id\": \"3\""_s) << false;
        QTest::newRow("id with fraction") << mrAsset({}).replace(u"\"id\": 1"_s, u"\"id\": 1.5"_s) << false;
        QTest::newRow("no tenantId") << mrAsset({}).replace(u"\"tenantId\": 2, "_s, QString()) << false;
        QTest::newRow("url null") << mrAsset(u"\"url\": null"_s) << true;
        QTest::newRow("url number") << mrAsset(u"\"url\": 5"_s) << false;
        QTest::newRow("tenant ref") << mrAsset(u"\"tenant\": {\"id\": 2, \"name\": \"Acme\"}"_s) << true;
        QTest::newRow("tenant ref without name") << mrAsset(u"\"tenant\": {\"id\": 2}"_s) << false;
        QTest::newRow("tenant ref as text") << mrAsset(u"\"tenant\": \"Acme\""_s) << false;
        QTest::newRow("_count as list") << mrAsset(u"\"_count\": [1]"_s) << false;
        QTest::newRow("_count jobs as text") << mrAsset(u"\"_count\": {\"jobs\": \"3\"}"_s) << false;
        QTest::newRow("unknown kind") << mrAsset({}).replace(u"WORDPRESS"_s, u"DRUPAL"_s) << true;
    }
    void assetReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QCOMPARE(mrReads<MaintenanceAsset>(text), reads);
    }

    // An empty url is kept as a present, empty text rather than unset. A missing _count, or a
    // missing member inside it, gives a count of 0.
    void assetValues()
    {
        const MaintenanceAsset a = MaintenanceAsset::fromJson(mrParse(
            mrAsset(u"\"url\": \"\", \"notes\": \"n\", \"tenant\": {\"id\": 2, \"name\": \"Acme\"}, \"_count\": {\"jobs\": 3, \"plans\": 1}"_s)));
        QCOMPARE(a.id, 1);
        QCOMPARE(a.url, std::optional<QString>(QString()));
        QVERIFY(!a.repoUrl);
        QCOMPARE(a.notes, std::optional<QString>(u"n"_s));
        QCOMPARE(a.tenant->name, u"Acme"_s);
        QCOMPARE(a.jobCount, 3);
        QCOMPARE(a.planCount, 1);
        const MaintenanceAsset none = MaintenanceAsset::fromJson(mrParse(mrAsset({})));
        QCOMPARE(none.jobCount, 0);
        QCOMPARE(none.planCount, 0);
        const MaintenanceAsset onlyJobs = MaintenanceAsset::fromJson(mrParse(mrAsset(u"\"_count\": {\"jobs\": 4}"_s)));
        QCOMPARE(onlyJobs.jobCount, 4);
        QCOMPARE(onlyJobs.planCount, 0);
    }

    // createdAt and priority are required, though unknown status and priority codes still read.
    // The other timestamps may be null or absent, but when present they must be date texts.
    // billable must be a boolean, user references need an e-mail, and an asset reference needs a
    // type.
    void jobReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::newRow("plain") << mrJob({}) << true;
        QTest::newRow("no createdAt") << mrJob({}).replace(u", \"createdAt\": \"2025-01-02T03:04:05Z\""_s, QString())
                                      << false;
        QTest::newRow("startedAt no date") << mrJob(u"\"startedAt\": \"soon\""_s) << false;
        QTest::newRow("startedAt null") << mrJob(u"\"startedAt\": null"_s) << true;
        QTest::newRow("completedAt no date") << mrJob(u"\"completedAt\": \"x\""_s) << false;
        QTest::newRow("completedAt number") << mrJob(u"\"completedAt\": 5"_s) << false;
        QTest::newRow("billable yes") << mrJob(u"\"billable\": \"yes\""_s) << false;
        QTest::newRow("billable true") << mrJob(u"\"billable\": true"_s) << true;
        QTest::newRow("requestedBy null") << mrJob(u"\"requestedBy\": null"_s) << true;
        QTest::newRow("requestedBy without email") << mrJob(u"\"requestedBy\": {\"id\": 3, \"name\": \"A\"}"_s) << false;
        QTest::newRow("assignee without email") << mrJob(u"\"assignee\": {\"id\": 3}"_s) << false;
        QTest::newRow("asset without type") << mrJob(u"\"asset\": {\"id\": 3, \"name\": \"a\"}"_s) << false;
        QTest::newRow("asset with type") << mrJob(u"\"asset\": {\"id\": 3, \"name\": \"a\", \"type\": \"X\"}"_s) << true;
        QTest::newRow("scheduledFor no date") << mrJob(u"\"scheduledFor\": \"1/3/2025\""_s) << false;
        QTest::newRow("id as text") << mrJob({}).replace(u"\"id\": 9"_s, u"\"id\": \"3\""_s) << false;
        QTest::newRow("unknown status and priority")
            << mrJob({}).replace(u"PLANNED"_s, u"WAITING"_s).replace(u"HIGH"_s, u"URGENT"_s) << true;
        QTest::newRow("no priority") << mrJob({}).replace(u"\"priority\": \"HIGH\", "_s, QString()) << false;
    }
    void jobReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QCOMPARE(mrReads<MaintenanceJob>(text), reads);
    }

    // Any non-empty name is shown, even a blank one. Only an empty or missing name falls back to
    // the e-mail. The feature-request author treats a blank name as missing instead.
    void displayName_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name") << u"{\"id\": 1, \"name\": \"Ada\", \"email\": \"a@x.test\"}"_s << u"Ada"_s;
        QTest::newRow("empty name") << u"{\"id\": 1, \"name\": \"\", \"email\": \"a@x.test\"}"_s << u"a@x.test"_s;
        QTest::newRow("blank name kept") << u"{\"id\": 1, \"name\": \" \", \"email\": \"a@x.test\"}"_s << u" "_s;
        QTest::newRow("no name") << u"{\"id\": 1, \"email\": \"a@x.test\"}"_s << u"a@x.test"_s;
    }
    void displayName()
    {
        QFETCH(QString, user);
        QFETCH(QString, shown);
        QCOMPARE(MaJobUserRef::fromJson(mrParse(user)).displayName(), shown);
    }

    // The zones cover one ahead of UTC, one behind it and one far ahead, so a local day boundary
    // cannot go unnoticed.
    void scheduledStaysInItsZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *z : {"Europe/Rome", "America/Santiago", "Pacific/Kiritimati"})
            QTest::newRow(z) << QByteArray(z);
    }
    void scheduledStaysInItsZone()
    {
        QFETCH(QByteArray, zone);
        const localzone::Override local{QTimeZone(zone)};
        // In every zone, the scheduled instant stays marked as UTC, and its shown day is the UTC
        // day, even where local time has already crossed midnight. Its stored text keeps the
        // milliseconds unchanged.
        const MaintenanceJob j = MaintenanceJob::fromJson(mrParse(mrJob(u"\"scheduledFor\": \"2025-03-01T23:30:00.000Z\""_s)));
        QVERIFY(j.scheduledFor);
        QVERIFY(j.scheduledFor->isUtc);
        // dayText writes day, month and year without zero padding, separated by slashes.
        QCOMPARE(iso8601::dayText(iso8601::calendarDate(*j.scheduledFor)), u"1/3/2025"_s);
        QCOMPARE(iso8601::toStoredString(*j.scheduledFor), u"2025-03-01T23:30:00.000Z"_s);
    }

    // Both tables keep a fixed order. A code missing from a table is shown as the code itself.
    void labels()
    {
        QStringList kinds;
        for (const MaChoice &c : maintenance::assetKinds())
            kinds << c.label;
        QCOMPARE(kinds, (QStringList{u"WordPress"_s, u"Next.js"_s, u"Web"_s, u"Mobile App"_s, u"Backend API"_s,
                                     u"Infrastructure"_s, u"Other"_s}));
        QStringList statuses;
        for (const MaChoice &c : maintenance::jobStatuses())
            statuses << c.label;
        QCOMPARE(statuses, (QStringList{u"Planned"_s, u"Scheduled"_s, u"In Progress"_s, u"On Hold"_s, u"Completed"_s,
                                        u"Canceled"_s}));
        QCOMPARE(maintenance::jobPriorityLabel(u"LOW"_s), u"Low"_s);
        QCOMPARE(maintenance::assetKindLabel(u"DRUPAL"_s), u"DRUPAL"_s);
        QCOMPARE(maintenance::jobStatusLabel(u"WAITING"_s), u"WAITING"_s);
        QCOMPARE(maintenance::jobPriorityLabel(u"URGENT"_s), u"URGENT"_s);
    }

    // Only the exact uppercase HIGH and MEDIUM get their own colours. LOW, unknown codes and
    // lowercase codes all share the same fallback colour.
    void priorityColours_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<quint32>("argb");
        QTest::newRow("high") << u"HIGH"_s << 0xFFEF4444u;
        QTest::newRow("medium") << u"MEDIUM"_s << 0xFFF59E0Bu;
        QTest::newRow("low") << u"LOW"_s << 0x8AFFFFFFu;
        QTest::newRow("unknown") << u"URGENT"_s << 0x8AFFFFFFu;
        QTest::newRow("lower case") << u"high"_s << 0x8AFFFFFFu;
    }
    void priorityColours()
    {
        QFETCH(QString, priority);
        QFETCH(quint32, argb);
        QCOMPARE(maintenance::jobPriorityColor(priority).rgba(), argb);
    }

    // The assets reply is read by the entry itself: a list of assets, anything else none.
    void assetReplies()
    {
        QCOMPARE(maintenance::assetsFromReply(mrParse(u"{\"assets\": []}"_s)).size(), 0);
        QCOMPARE(maintenance::assetsFromReply(mrParse(u"["_s + mrAsset({}) + u"]"_s)).size(), 1);
    }

    // Filters compare both the status and the optional number, so 0 differs from an unset number.
    // Equal filters must hash equal.
    void jobsFilterKeys()
    {
        using maintenance::JobsFilter;
        QCOMPARE(JobsFilter({u"PLANNED"_s, 3}), JobsFilter({u"PLANNED"_s, 3}));
        QVERIFY(!(JobsFilter({u"PLANNED"_s, 3}) == JobsFilter({u"PLANNED"_s, std::nullopt})));
        QVERIFY(!(JobsFilter({QString(), 0}) == JobsFilter({QString(), std::nullopt})));
        QCOMPARE(qHash(JobsFilter({u"PLANNED"_s, 3})), qHash(JobsFilter({u"PLANNED"_s, 3})));
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceRecords)
#include "tst_maintenancerecords.moc"
