// The list entries of the record screens read their replies from the back-end peer as the screens
// use them: a list that is absent or null reads as none, any other kind of value or a bad element
// fails the whole list.
#include "core/providers/project_providers.h"
#include "core/providers/quote_providers.h"
#include "screens/maintenance/maintenancedata.h"
#include "screens/securityaudits/securityauditsdata.h"
#include "platform/errors.h"
#include "support/await.h"
#include "support/screenfixture.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The number of records the entry of `path` reads from the reply scripted before.
int readersCount(state::Container &c, const QString &path)
{
    // Each branch awaits the future of the provider behind the scripted path and returns its
    // record count. A reply that the reader rejects comes out of await as an AppError, which
    // replyShapes catches.
    if (path == u"/api/projects")
        return int(testing::await(c.future(projectsProvider(QString()))).size());
    if (path == u"/api/workreports")
        return int(testing::await(c.future(workReportsProvider(WorkReportsKey{}))).size());
    if (path == u"/api/quotes")
        return int(testing::await(c.future(quotesProvider(QString()))).size());
    if (path == u"/api/maintenance/jobs")
        return int(testing::await(c.future(maintenance::jobsProvider(maintenance::JobsFilter{}))).size());
    if (path == u"/api/security-audits")
        return int(testing::await(c.future(securityAuditsProvider(SecurityAuditsKey{}))).size());
    // -2 for an unknown path differs from both the failure value -1 and any count, so a mistyped
    // path fails the comparison.
    return -2;
}

} // namespace

// Runs on the fixture's peer and container: each case scripts one reply, then reads it through the
// provider that the screen uses.
class TestListReaders : public QObject, private testing::ScreenFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(peer.isRunning()); }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup() { clear(); }

    void replyShapes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: the entry fails
        // Each endpoint is paired with the JSON member that its list lives under.
        const QList<std::pair<QString, QByteArray>> lists{
            {u"/api/projects"_s, "projects"},        {u"/api/workreports"_s, "workReports"},
            {u"/api/quotes"_s, "quotes"},            {u"/api/maintenance/jobs"_s, "jobs"},
            {u"/api/security-audits"_s, "securityAudits"},
        };
        // Each path gets five rows. An absent or null member must read as 0. An object, a string,
        // or an array holding a number must fail (-1).
        for (const auto &[path, key] : lists) {
            const QByteArray name = path.toUtf8();
            // The row name is the path plus a suffix, for example "/api/projects, member null".
            const auto row = [&name](const char *what) -> QTestData & { return QTest::newRow(QByteArray(name + what).constData()); };
            row(", member absent") << path << QByteArray("{}") << 0;
            row(", member null") << path << QByteArray("{\"" + key + "\": null}") << 0;
            row(", member an object") << path << QByteArray("{\"" + key + "\": {}}") << -1;
            row(", member a text") << path << QByteArray("{\"" + key + "\": \"none\"}") << -1;
            row(", element a number") << path << QByteArray("{\"" + key + "\": [1]}") << -1;
        }
        // Two well-formed projects give a count of 2.
        QTest::newRow("/api/projects, two") << u"/api/projects"_s
                                            << QByteArray(R"({"projects": [{"id":1,"name":"a","tenantId":1,"createdAt":"2025-01-01"},
                                                                           {"id":2,"name":"b","tenantId":1,"createdAt":"2025-01-01"}]})")
                                            << 2;
        // Only the second project's nested work log is malformed, yet the whole list must fail,
        // not just that record.
        QTest::newRow("/api/projects, one bad work log fails all")
            << u"/api/projects"_s
            << QByteArray(R"({"projects": [{"id":1,"name":"a","tenantId":1,"createdAt":"2025-01-01"},
                                           {"id":2,"name":"b","tenantId":1,"createdAt":"2025-01-01","workLogs":[{"id":1}]}]})")
            << -1;
    }
    void replyShapes()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        // The peer answers the next GET of `path` with `body`.
        peer.script(testing::scripted(u"GET"_s, path, body));
        // Starts at -1, so a thrown AppError leaves the value that marks a failed read.
        int got = -1;
        try {
            got = readersCount(container(), path);
        } catch (const AppError &) {
        }
        QCOMPARE(got, count);
    }
};

QTEST_MAIN(TestListReaders)
#include "tst_listreaders.moc"
