// The back-end client against the local back-end peer over real HTTP.
#include "core/apiclient.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/backendpeer.h"
#include "support/smallstack.h"
#include "support/wine.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QtTest>

using testing::await;

namespace {
QString str(const char *s) { return QString::fromUtf8(s); }
} // namespace

// Each test slot runs against one back-end peer started in initTestCase and a fresh Services built
// in init() that points at it. Tests script the peer's replies, call ApiClient, then check both
// the result and the requests the peer recorded.
class TestApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> peer;
    // Holds the preference file for the current Services. cleanup() destroys services first, and
    // only the next init() replaces dir, so the store never outlives its directory.
    std::unique_ptr<QTemporaryDir> dir;
    // Rebuilt by every init(). api() and the storage the tests use are reached only through it.
    std::unique_ptr<Services> services;
    // Counts runs of the static ApiClient::onUnauthorized hook. init() zeroes it before signing
    // in, so each test starts at 0.
    int unauthorizedCalls = 0;

    // Valid only between init() and cleanup(), because services is null outside that window.
    ApiClient &api() { return services->api(); }
    void signInAs(const QString &email)
    {
        // The token comes from the peer for the given e-mail. Awaiting the save makes sure it is
        // in storage before the test's first call, so those calls carry it.
        await(services->storage().saveToken(peer->issueToken(email)));
    }
    RecordedRequest last()
    {
        // peer->requests() returns what the peer recorded since its last reset or clearRequests().
        const auto all = peer->requests();
        // An empty list yields a default RecordedRequest. A test that expected a request then
        // fails its comparisons instead of calling last() on an empty list.
        return all.isEmpty() ? RecordedRequest{} : all.last();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One peer serves the whole run. init() only resets it, which keeps the server and its
        // port across tests.
        peer = std::make_unique<BackendPeer>();
        QVERIFY(peer->isRunning());
        // The hook is static and captures this. It is set once here and must be cleared in
        // cleanupTestCase, before this object goes away.
        ApiClient::onUnauthorized = [this] { ++unauthorizedCalls; };
    }
    void init()
    {
        // Clears the previous test's scripts and recorded requests so counts like
        // requests().size() start from zero.
        peer->reset();
        dir = std::make_unique<QTemporaryDir>();
        // Starts from the build configuration and overrides only the base URL, so every client
        // call reaches the local peer.
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = peer->baseUrl();
        // A new preference file in a new temporary directory, so no preference carries over from
        // an earlier test.
        services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(dir->filePath(str("p.json"))),
                                              std::make_unique<MemorySecretStore>());
        // Reset before signing in. A hook run left over from teardown or setup therefore never
        // counts against a test.
        unauthorizedCalls = 0;
        // Every test starts signed in with a token the peer accepts. headers() reads this token
        // back and then clears it.
        signInAs(str("admin@velgrun.test"));
    }
    // Destroys the client and storage after each slot. The temporary directory stays until the
    // next init() replaces it.
    void cleanup() { services.reset(); }
    // Drops the lambda holding this before the test object is destroyed.
    void cleanupTestCase() { ApiClient::onUnauthorized = {}; }

    // ---- how every reply is read ----
    void replies_data()
    {
        // Each row is one HTTP reply. It is served once to a call that reads a map and once to a
        // call that reads a list.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("asMap");  // result JSON, or "!Kind: text" for a failure
        QTest::addColumn<QString>("asList");
        // Counted per call: replies() makes two calls, so the counter must end at twice this
        // value.
        QTest::addColumn<int>("hooks");      // runs of the unauthorized hook per call

        const QString json = str("application/json");
        // A 200 object comes back as is for the map reader. The list reader gives [] for anything
        // that is not a list.
        QTest::newRow("200 object") << 200 << QByteArray(R"({"a":1})") << json << str(R"({"a":1})") << str("[]") << 0;
        // A non-object 200 body is wrapped as {"data": ...} for the map reader. The list reader
        // returns the list itself.
        QTest::newRow("200 list") << 200 << QByteArray(R"([1,2])") << json << str(R"({"data":[1,2]})") << str("[1,2]") << 0;
        QTest::newRow("200 scalar") << 200 << QByteArray("5") << json << str(R"({"data":5})") << str("[]") << 0;
        QTest::newRow("200 null") << 200 << QByteArray("null") << json << str(R"({"data":null})") << str("[]") << 0;
        // An empty body is a FormatError even on 204, so neither reader treats "no content" as an
        // empty result.
        QTest::newRow("204 empty") << 204 << QByteArray() << json << str("!FormatError") << str("!FormatError") << 0;
        // A 401 whose body is not JSON fails as FormatError and the hook does not run. The hook
        // depends on the body being read first, not on the status alone.
        QTest::newRow("401 html") << 401 << QByteArray("<html>no</html>") << str("text/html") << str("!FormatError")
                                  << str("!FormatError") << 0;
        // A 403 runs the hook here, so the error text, and not only the status, can trigger it.
        QTest::newRow("403 unauthorized text") << 403 << QByteArray(R"({"error":"UnAuthorized"})") << json
                                               << str("!ApiException(403): UnAuthorized")
                                               << str("!ApiException(403): UnAuthorized") << 1;
        // Only the "error" member is read. A "message" member still yields the fallback text
        // "Unknown error".
        QTest::newRow("500 message only") << 500 << QByteArray(R"({"message":"x"})") << json
                                          << str("!ApiException(500): Unknown error")
                                          << str("!ApiException(500): Unknown error") << 0;
        // A 401 runs the hook even though its body names no error.
        QTest::newRow("401 no error") << 401 << QByteArray("{}") << json << str("!ApiException(401): Unknown error")
                                      << str("!ApiException(401): Unknown error") << 1;
        QTest::newRow("400 error null") << 400 << QByteArray(R"({"error":null})") << json
                                        << str("!ApiException(400): Unknown error")
                                        << str("!ApiException(400): Unknown error") << 0;
        // A non-string error member is written out as compact JSON in the exception text.
        QTest::newRow("400 error object") << 400 << QByteArray(R"({"error":{"code":7}})") << json
                                          << str(R"(!ApiException(400): {"code":7})")
                                          << str(R"(!ApiException(400): {"code":7})") << 0;
        // An error body that is a list has no "error" member to read, so the fallback text is
        // used.
        QTest::newRow("400 list body") << 400 << QByteArray(R"(["error"])") << json
                                       << str("!ApiException(400): Unknown error")
                                       << str("!ApiException(400): Unknown error") << 0;
        // With an explicit Latin-1 charset the single byte \xe9 decodes to U+00E9.
        QTest::newRow("latin-1 charset") << 200 << QByteArray("{\"n\":\"caf\xe9\"}") << str("application/json; charset=iso-8859-1")
                                         << str("{\"n\":\"caf\u00e9\"}") << str("[]") << 0;
        // Without a charset, JSON is decoded as UTF-8, so the two bytes \xc3\xa9 give the same
        // U+00E9.
        QTest::newRow("utf-8 default") << 200 << QByteArray("{\"n\":\"caf\xc3\xa9\"}") << json
                                       << str("{\"n\":\"caf\u00e9\"}") << str("[]") << 0;
        // The same lone \xe9 byte that row 98 accepts is invalid UTF-8 under the default and fails
        // as FormatError.
        QTest::newRow("bad utf-8") << 200 << QByteArray("{\"n\":\"caf\xe9\"}") << json << str("!FormatError")
                                   << str("!FormatError") << 0;
        // A non-JSON type is decoded as Latin-1, so the two UTF-8 bytes become two characters,
        // U+00C3 and U+00A9, and are still parsed as JSON.
        QTest::newRow("other type is latin-1") << 200 << QByteArray("{\"n\":\"caf\xc3\xa9\"}") << str("text/plain")
                                               << str("{\"n\":\"caf\u00c3\u00a9\"}") << str("[]") << 0;
        // An empty content type does not stop the body from being parsed as JSON.
        QTest::newRow("no content type") << 200 << QByteArray("[3]") << str("") << str(R"({"data":[3]})") << str("[3]") << 0;
        QTest::newRow("truncated json") << 200 << QByteArray(R"({"a":)") << json << str("!FormatError")
                                        << str("!FormatError") << 0;
    }
    // The same scripted reply is used for getDashboard (a map) and getTenants (a list). Each
    // outcome is compared as a string from the row.
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, asMap);
        QFETCH(QString, asList);
        QFETCH(int, hooks);

        // Maps all three outcomes to one string: the dumped result, "!FormatError", or "!" plus
        // the ApiException text. If a call succeeds where the row expects a failure, the
        // comparison fails. Any other exception type escapes and fails the slot.
        auto check = [&](const QString &expected, auto call) {
            try {
                const Json result = await(call());
                QCOMPARE(json::dump(result), expected);
            } catch (const FormatError &e) {
                QCOMPARE(str("!FormatError"), expected);
            } catch (const ApiException &e) {
                QCOMPARE(str("!") + e.text(), expected);
                // The exception must also carry the status the peer sent, not one the client
                // chose.
                QCOMPARE(e.statusCode, status);
            }
        };
        // getDashboard reads a map, getTenants a list.
        peer->script({.method = str("GET"), .path = str("/api/dashboard"), .status = status, .body = body, .contentType = contentType});
        check(asMap, [&] { return api().getDashboard(); });
        // The counter is not reset between the two calls, so after the second call it must reach 2
        // * hooks.
        QCOMPARE(unauthorizedCalls, hooks);
        peer->script({.method = str("GET"), .path = str("/api/tenants"), .status = status, .body = body, .contentType = contentType});
        check(asList, [&] { return api().getTenants(); });
        // For the "403 unauthorized text" row this is 2: one hook run per failing call.
        QCOMPARE(unauthorizedCalls, 2 * hooks);
    }

    // Checks the readers that return a list found under a key. A null or missing value gives [],
    // while an object there is a TypeError rather than an empty list.
    void underKeyMustBeAList()
    {
        // The period only has to be valid. This slot does not check the query it produces.
        const auto from = QDateTime::currentDateTimeUtc().addDays(-7), to = QDateTime::currentDateTimeUtc();
        peer->script({.method = str("GET"), .path = str("/api/activity/breakdown"), .body = QByteArray(R"({"apps":null})")});
        QCOMPARE(json::dump(await(api().getActivityBreakdown(from, to))), str("[]"));
        peer->script({.method = str("GET"), .path = str("/api/activity/breakdown"), .body = QByteArray(R"({"apps":{"a":1}})")});
        // An object where a list is expected is rejected rather than turned into [].
        QVERIFY_THROWS_EXCEPTION(TypeError, await(api().getActivityBreakdown(from, to)));
        peer->script({.method = str("GET"), .path = str("/api/activity/worklog-suggestions"), .body = QByteArray(R"({})")});
        // With no member at all, the reader still returns [].
        QCOMPARE(json::dump(await(api().getWorklogSuggestions(from, to))), str("[]"));
    }

    // ---- what goes out ----
    void queries_data()
    {
        // Selects one branch of the switch in queries(). Row numbers and case labels must stay in
        // step.
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("path");
        // Tells a URL with no "?" apart from one whose query is present but empty. rawQuery is
        // then compared as the exact encoded text, so parameter order matters.
        QTest::addColumn<bool>("hasQuery");
        QTest::addColumn<QString>("rawQuery");
        // Default page and limit are always sent with the scope.
        QTest::newRow("tickets scope only") << 0 << "/api/tickets" << true << "scope=mine&page=1&limit=20";
        QTest::newRow("tickets everything") << 1 << "/api/tickets" << true
                                            << "scope=all&page=1&limit=100&status=open&priority=HIGH&tenantId=3";
        // Empty search text adds no parameter at all, so the URL has no "?".
        QTest::newRow("users empty text") << 2 << "/api/users" << false << "";
        // "+" is encoded as %2B, and space and "&" as %20 and %26. The plus survives as a plus,
        // which the extra check for op 3 confirms on the peer side.
        QTest::newRow("users search") << 3 << "/api/users" << true << "q=C%2B%2B%20%26%20co";
        QTest::newRow("work reports none") << 4 << "/api/workreports" << false << "";
        QTest::newRow("work reports both") << 5 << "/api/workreports" << true << "q=x&tenantId=2";
        QTest::newRow("assets empty query") << 6 << "/api/maintenance/assets" << false << "";
        // Unlike the user search, an empty status here is still sent as "status=".
        QTest::newRow("quotes empty status") << 7 << "/api/quotes" << true << "page=1&limit=20&status=";
        QTest::newRow("jobs empty status") << 8 << "/api/maintenance/jobs" << true << "page=1&limit=30&status=&assetId=4";
        // For feature requests an empty status is left out, while the search text is kept.
        QTest::newRow("features empty status") << 9 << "/api/feature-requests" << true << "page=1&limit=30&q=a";
        QTest::newRow("media none") << 10 << "/api/media-library" << false << "";
        QTest::newRow("media both") << 11 << "/api/media-library" << true << "q=logo&category=brand";
        QTest::newRow("gdpr export") << 12 << "/api/gdpr" << true << "userId=9";
        // Non-ASCII text is percent-encoded as its UTF-8 bytes: è becomes %C3%A8.
        QTest::newRow("customers") << 13 << "/api/customers" << true << "page=1&limit=30&q=%C3%A8&tenantId=1";
        QTest::newRow("cc removal") << 14 << "/api/tickets/5/cc" << true << "userId=2";
        QTest::newRow("worklog update") << 15 << "/api/projects/3/worklogs" << true << "logId=8";
        // Times are sent in UTC with milliseconds: 04:04:05.006 at +01:00 becomes 03:04:05.006Z.
        // Colons are encoded as %3A, and a whole hour still carries .000.
        QTest::newRow("activity period") << 16 << "/api/activity/summary" << true
                                         << "from=2026-01-02T03%3A04%3A05.006Z&to=2026-01-09T00%3A00%3A00.000Z";
        QTest::newRow("projects search") << 17 << "/api/projects" << true << "page=1&limit=20&q=web";
        QTest::newRow("user update") << 18 << "/api/users" << true << "id=4";
    }
    // Runs one query-building call and compares the path and query the peer recorded, not the
    // call's result.
    void queries()
    {
        QFETCH(int, op);
        QFETCH(QString, path);
        QFETCH(bool, hasQuery);
        QFETCH(QString, rawQuery);
        // The peer's own answer does not matter here: only the request it recorded.
        peer->script({.method = op == 14 ? str("DELETE") : op == 15 || op == 18 ? str("PATCH") : str("GET"),
                      .path = path, .body = QByteArray("{}")});
        // Bodies for the two PATCH cases. This slot checks only where their id goes in the URL.
        const Json paid = json::parse(QByteArray(R"({"paid":true})"));
        const Json nullName = json::parse(QByteArray(R"({"name":null})"));
        // A coroutine lambda lets every branch co_await calls of different result types. It
        // captures by reference and is awaited at once, so the captured locals outlive it.
        auto run = [&]() -> QCoro::Task<void> {
            switch (op) {
            case 0: co_await api().getTickets(str("mine")); break;
            case 1: co_await api().getTickets(str("all"), 100, str("open"), str("HIGH"), 3); break;
            case 2: co_await api().getUsers(str("")); break;
            case 3: co_await api().getUsers(str("C++ & co")); break;
            case 4: co_await api().getWorkReports(); break;
            case 5: co_await api().getWorkReports(str("x"), 2); break;
            case 6: co_await api().getMaintenanceAssets(); break;
            case 7: co_await api().getQuotes(str(""), str("")); break;
            case 8: co_await api().getMaintenanceJobs(4, str("")); break;
            case 9: co_await api().getFeatureRequests(str("a"), str("")); break;
            case 10: co_await api().getMediaLibrary(); break;
            case 11: co_await api().getMediaLibrary(str("brand"), str("logo")); break;
            case 12: co_await api().gdprExport(9); break;
            case 13: co_await api().getCustomers(str("\u00e8"), 1); break;
            case 14: co_await api().removeTicketCC(5, 2); break;
            case 15: co_await api().updateProjectWorklog(3, 8, paid); break;
            case 16:
                co_await api().getActivitySummary(QDateTime(QDate(2026, 1, 2), QTime(4, 4, 5, 6), Qt::OffsetFromUTC, 3600),
                                                  QDateTime(QDate(2026, 1, 9), QTime(0, 0), Qt::UTC));
                break;
            case 17: co_await api().getProjects(str("web")); break;
            case 18: co_await api().updateUser(4, nullName); break;
            }
        };
        // await blocks until the call finishes, so the peer has recorded the request before last()
        // reads it.
        await(run());
        const RecordedRequest r = last();
        QCOMPARE(r.path, path);
        QCOMPARE(r.hasQuery, hasQuery);
        QCOMPARE(r.rawQuery, rawQuery);
        // The peer's decoded value must give back the original text, proving the encoding
        // round-trips.
        if (op == 3)
            QCOMPARE(r.queryValue(str("q")), str("C++ & co"));
    }

    void bodies_data()
    {
        // The exact body text is compared, so member order and omitted members both count.
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("body");
        // Empty description and absent ids are left out of the body entirely.
        QTest::newRow("ticket minimal") << 0 << R"({"title":"T","priority":"LOW"})";
        QTest::newRow("ticket full") << 1 << R"({"title":"T","description":"D","priority":"HIGH","assigneeId":2,"tenantId":3,"openedById":4})";
        QTest::newRow("comment") << 2 << R"({"body":"hi"})";
        // reopen appears only when it is true. Row 2 with false has no such member.
        QTest::newRow("comment reopen") << 3 << R"({"body":"hi","reopen":true})";
        QTest::newRow("user") << 4 << R"({"email":"a@b.c","password":"pw","name":"N","role":"ADMIN","tenantId":1})";
        // std::nullopt name and tenant are omitted, not sent as null.
        QTest::newRow("user no name") << 5 << R"({"email":"a@b.c","password":"pw","role":"CUSTOMER"})";
        QTest::newRow("feature status") << 6 << R"({"id":7,"status":"DONE"})";
        // A map the caller built is sent as is, explicit null included, so callers can clear a
        // field.
        QTest::newRow("caller's map with null") << 7 << R"({"assigneeId":null})";
        QTest::newRow("rule") << 8 << R"({"value":"code.exe","projectId":5})";
        QTest::newRow("cc") << 9 << R"({"userId":3})";
        QTest::newRow("activity upload") << 10 << R"({"hostname":"pc","events":[]})";
        // This POST goes out with no body at all, compared as the empty string.
        QTest::newRow("recategorize: no body") << 11 << "";
    }
    void bodies()
    {
        QFETCH(int, op);
        QFETCH(QString, body);
        peer->clearRequests();
        // Indexed by op. The list order must match the rows in bodies_data and the switch below.
        const QString path = QStringList{str("/api/tickets"), str("/api/tickets"), str("/api/tickets/5/comments"),
                                         str("/api/tickets/5/comments"), str("/api/users"), str("/api/users"),
                                         str("/api/feature-requests"), str("/api/tickets/5"), str("/api/activity/rules"),
                                         str("/api/tickets/5/cc"), str("/api/activity/events"),
                                         str("/api/activity/recategorize")}[op];
        // Only ops 6 and 7 are PATCH, and the script must use the same method the call sends.
        const QString method = op == 6 || op == 7 ? str("PATCH") : str("POST");
        peer->script({.method = method, .path = path, .body = QByteArray("{}")});
        const Json unassign = json::parse(QByteArray(R"({"assigneeId":null})"));
        auto run = [&]() -> QCoro::Task<void> {
            switch (op) {
            // The three {} arguments are the optional ids. Left empty, they are omitted from the
            // body, as row 0 expects.
            case 0: co_await api().createTicket(str("T"), str(""), str("LOW"), {}, {}, {}); break;
            case 1: co_await api().createTicket(str("T"), str("D"), str("HIGH"), 2, 3, 4); break;
            case 2: co_await api().addComment(5, str("hi"), false); break;
            case 3: co_await api().addComment(5, str("hi"), true); break;
            case 4: co_await api().createUser(str("a@b.c"), str("N"), str("pw"), str("ADMIN"), 1); break;
            case 5: co_await api().createUser(str("a@b.c"), std::nullopt, str("pw"), str("CUSTOMER"), std::nullopt); break;
            case 6: co_await api().updateFeatureRequestStatus(7, str("DONE")); break;
            case 7: co_await api().updateTicket(5, unassign); break;
            // With both {} arguments empty, only value and projectId appear in the body.
            case 8: co_await api().createActivityRule(str("code.exe"), {}, 5, {}); break;
            case 9: co_await api().addTicketCC(5, 3); break;
            case 10: co_await api().syncActivityEvents(Json::array(), str("pc")); break;
            case 11: co_await api().recategorizeActivity(); break;
            }
        };
        // The call's answer is the scripted "{}". Only the recorded method, path and body are
        // checked.
        await(run());
        const RecordedRequest r = last();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, path);
        QCOMPARE(r.body, body);
    }

    // The token saved by init() is expected on every call except the two sign-in calls, which must
    // never carry one.
    void headers()
    {
        // With a token: the two sign-in calls go without it, every other call carries it.
        const QString token = await(services->storage().getToken()).value();
        // times = 2 lets the one script answer both sign-in calls below.
        peer->script({.method = str("POST"), .path = str("/api/login"), .body = QByteArray("{}"), .times = 2});
        await(api().requestLoginCode(str("admin@velgrun.test")));
        QVERIFY(!last().hasHeader(str("Authorization")));
        await(api().verifyLoginCode(str("admin@velgrun.test"), str("123456")));
        QVERIFY(!last().hasHeader(str("Authorization")));
        // Sign-in calls still declare a JSON body even without a token.
        QCOMPARE(last().header(str("Content-Type")), str("application/json"));

        // getTickets has no script set here, yet the call must succeed.
        await(api().getTickets(str("mine")));
        QCOMPARE(last().header(str("Authorization")), str("Bearer ") + token);
        QCOMPARE(last().header(str("Content-Type")), str("application/json"));
        QCOMPARE(last().header(str("Accept")), str("application/json"));
        // DELETE has no body, yet it still carries the same Content-Type and Accept headers.
        peer->script({.method = str("DELETE"), .path = str("/api/tickets/1"), .body = QByteArray("{}")});
        await(api().deleteTicket(1));
        QCOMPARE(last().header(str("Authorization")), str("Bearer ") + token);
        QCOMPARE(last().header(str("Accept")), str("application/json"));
        QCOMPARE(last().header(str("Content-Type")), str("application/json"));

        // Without a token no call sends the header.
        await(services->storage().clear());
        // Without a token the call fails with ApiException and the hook runs once. The counter was
        // zeroed in init(), so it must now read exactly 1.
        QVERIFY_THROWS_EXCEPTION(ApiException, await(api().getTickets(str("mine"))));
        QVERIFY(!last().hasHeader(str("Authorization")));
        QCOMPARE(unauthorizedCalls, 1);
    }

    // Three transport failures, each surfacing as NetworkError. None of them may run the
    // unauthorized hook.
    void transportFailures()
    {
        // Nothing listens there: the HTTP client's own error, no hang, no hook.
        {
            // Listening and then closing gets a local port that nothing listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            // A separate client with the same network and storage but the dead URL, so only this
            // call is affected.
            ApiClient dead(services->network(), str("http://127.0.0.1:%1").arg(port), services->storage());
            QVERIFY_THROWS_EXCEPTION(NetworkError, await(dead.getTickets(str("mine"))));
        }
        // The connection closes without any answer.
        peer->script({.method = str("GET"), .path = str("/api/dashboard"), .drop = true, .times = 3});
        QVERIFY_THROWS_EXCEPTION(NetworkError, await(api().getDashboard()));
        // A call with a time-out ends when the peer hangs.
        peer->script({.method = str("POST"), .path = str("/api/activity/events"), .hang = true});
        QElapsedTimer t;
        t.start();
        // The 300 ms time-out must end the call. The 5000 ms bound shows it did not wait on the
        // hanging peer.
        QVERIFY_THROWS_EXCEPTION(NetworkError, await(api().syncActivityEvents(Json::array(), str("pc"), 300)));
        QVERIFY(t.elapsed() < 5000);
        // Counts across all three failures above: transport errors never run the hook.
        QCOMPARE(unauthorizedCalls, 0);
    }

    // ---- a change goes out once ----
    // The peer closes the connection, already used by a GET, right after reading the request; it
    // would do the same to any further try. The call fails as a dropped connection and the peer
    // saw the request exactly once, on the kept-alive connection.
    void changesGoOutOnce_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-in code") << 0 << str("POST") << str("/api/login");
        QTest::newRow("new ticket") << 1 << str("POST") << str("/api/tickets");
        QTest::newRow("comment edit") << 2 << str("PATCH") << str("/api/tickets/1/comments/2");
        QTest::newRow("ticket delete, no body") << 3 << str("DELETE") << str("/api/tickets/1");
        QTest::newRow("work log") << 4 << str("POST") << str("/api/projects/1/worklogs");
        QTest::newRow("record update") << 5 << str("PATCH") << str("/api/customers/1");
        QTest::newRow("user update") << 6 << str("PATCH") << str("/api/users");
        QTest::newRow("GDPR erase") << 7 << str("DELETE") << str("/api/gdpr");
        QTest::newRow("notification e-mail") << 8 << str("POST") << str("/api/notifications");
        QTest::newRow("activity upload") << 9 << str("POST") << str("/api/activity/events");
        QTest::newRow("recategorize, empty POST") << 10 << str("POST") << str("/api/activity/recategorize");
    }
    void changesGoOutOnce()
    {
        QFETCH(int, op);
        QFETCH(QString, method);
        QFETCH(QString, path);
        // One event, so the upload in case 9 has a non-empty array.
        Json events = Json::array();
        events.push_back(json::parse(QByteArray(R"({"bucket":"window","app":"code","durationSec":5})")));
        auto run = [&]() -> QCoro::Task<void> {
            switch (op) {
            case 0: co_await api().requestLoginCode(str("admin@velgrun.test")); break;
            case 1: co_await api().createTicket(str("T"), str("D"), str("HIGH"), {}, {}, {}); break;
            case 2: co_await api().updateComment(1, 2, str("edited")); break;
            case 3: co_await api().deleteTicket(1); break;
            case 4: co_await api().addProjectWorklog(1, json::parse(QByteArray(R"({"hours":2,"note":"n"})"))); break;
            case 5: co_await api().updateCustomer(1, json::parse(QByteArray(R"({"name":"N"})"))); break;
            case 6: co_await api().updateUser(3, json::parse(QByteArray(R"({"name":"N"})"))); break;
            case 7: co_await api().gdprErase(5); break;
            case 8: co_await api().sendNotification(json::parse(QByteArray(R"({"subject":"S","body":"B"})"))); break;
            case 9: co_await api().syncActivityEvents(events, str("pc"), 5000); break;
            case 10: co_await api().recategorizeActivity(); break;
            }
        };
        // Which of its open connections Qt picks for the next request is its own choice: on a busy
        // machine (or under Wine) it is now and then a fresh one. Each try must go out once; the
        // case is made when one of them went out on the connection the GET left open.
        bool onKeptAlive = false;
        // Stops as soon as a try lands on the kept-alive connection, and gives up after five
        // tries.
        for (int attempt = 0; attempt < 5 && !onKeptAlive; ++attempt) {
            // This GET leaves a connection open. Its id is what a later try should reuse.
            await(api().getDashboard());
            const int keptAlive = last().connection;
            QVERIFY(keptAlive > 0);
            peer->clearRequests();
            // Set only after the GET, so the GET itself is answered normally.
            peer->script({.method = method, .path = path, .drop = true, .times = 0});
            try {
                await(run());
                QFAIL("a call whose connection dropped succeeded");
            } catch (const NetworkError &e) {
                // The failure must read as a closed connection, with Qt's own error code.
                QCOMPARE(e.text(), str("NetworkException: Connection closed"));
                QCOMPARE(e.code(), int(QNetworkReply::RemoteHostClosedError));
            }
            const QList<RecordedRequest> sent = peer->requests(method, path);
            // Exactly one request for this method and path, and none for anything else: the change
            // was not sent again.
            QCOMPARE(sent.size(), 1);
            QCOMPARE(peer->requests().size(), 1);
            QCOMPARE(unauthorizedCalls, 0);
            // Only a try on the connection the GET opened makes the case. A try on a new
            // connection still had to go out once.
            onKeptAlive = sent.first().connection == keptAlive;
        }
        // The case needs a try on the kept-alive connection. Wine's sockets under load now and then
        // have Qt open a new one every time: there, and only there, the case cannot be made.
        if (!onKeptAlive && testing::runsUnderWine())
            QSKIP("Wine: in 5 tries Qt never reused the kept-alive connection, so a drop on it cannot be "
                  "set up (each try went out once, on a new connection)");
        // Outside the skip above, at least one of the five tries must have reused the connection.
        QVERIFY2(onKeptAlive, "no try went out on the kept-alive connection");
        // The client goes on working on a fresh connection.
        await(api().getDashboard());
    }

    // A read may be sent again when its kept-alive connection closes unanswered: a GET changes
    // nothing, and a connection the server closed while idle would otherwise fail it.
    void readsAreTriedAgain()
    {
        // Opens the connection that the scripted drop then closes unanswered.
        await(api().getDashboard());
        peer->clearRequests();
        // With no times given, the drop affects the next request only, so the resent GET is
        // answered.
        peer->script({.method = str("GET"), .path = str("/api/dashboard"), .drop = true});
        const Json dashboard = await(api().getDashboard());
        QVERIFY(dashboard.is_object());
        // Two GETs seen: the dropped one and the one sent again.
        QCOMPARE(peer->requests(str("GET"), str("/api/dashboard")).size(), 2);
    }

    // A body of many chunks streams out whole, its length announced up front.
    void largeBodiesGoOutWhole()
    {
        peer->script({.method = str("POST"), .path = str("/api/projects"), .body = QByteArray(R"({"id":9})")});
        // Just over 3 MiB of text, so the body goes out in many chunks.
        const QString note(3 * 1024 * 1024 + 7, QLatin1Char('x'));
        Json fields = Json::object();
        fields["name"] = json::str(str("P"));
        fields["description"] = json::str(note);
        const Json created = await(api().createProject(fields));
        QVERIFY(created.is_object());
        const RecordedRequest sent = peer->requests(str("POST"), str("/api/projects")).value(0);
        // Every byte arrives: the received size equals the serialized fields, which are all ASCII.
        QCOMPARE(sent.bodyBytes.size(), qsizetype(fields.dump().size()));
        // The announced length matches what was received, so the length was known before streaming
        // began.
        QCOMPARE(sent.header(str("Content-Length")), QString::number(sent.bodyBytes.size()));
    }

    // Uses the peer's own sign-in flow, with no scripts set, end to end.
    void liveSignInRoundTrip()
    {
        await(api().requestLoginCode(str("customer@acme.test")));
        // Reads the code the peer issued for that e-mail instead of guessing it.
        const QString code = peer->loginCode(str("customer@acme.test"));
        QCOMPARE(code.size(), 6);
        const Json reply = await(api().verifyLoginCode(str("customer@acme.test"), code));
        QVERIFY(reply.contains("token"));
        QCOMPARE(json::reqString(reply["user"], "email"), str("customer@acme.test"));
        // A wrong code must fail with a client or server error status.
        const auto bad = [&]() -> QCoro::Task<Json> { co_return co_await api().verifyLoginCode(str("customer@acme.test"), str("000000")); };
        try {
            await(bad());
            QFAIL("a wrong code signed in");
        } catch (const ApiException &e) {
            QVERIFY(e.statusCode >= 400);
        }
    }

    // ---- hostile replies ----
    // Nesting beyond the limit is a FormatError wherever it is, also in an error member (the
    // sign-out hook does not run), read over HTTP and on a 1 MiB stack as on Windows.
    void deepNesting_data()
    {
        // Each row describes a reply: prefix, then depth levels of nesting, then suffix. One row
        // also sets its own open and close texts.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("shape");
        QTest::newRow("ticket list member") << str("/api/tickets") << 200
                                            << QJsonObject{{str("prefix"), str(R"({"items":[{"id":1,"title":)")},
                                                           {str("suffix"), str("}]}")}, {str("depth"), 100000}};
        QTest::newRow("ticket member") << str("/api/tickets/1") << 200
                                       << QJsonObject{{str("prefix"), str(R"({"id":1,"title":)")},
                                                      {str("suffix"), str("}")}, {str("depth"), 100000}};
        QTest::newRow("error member of a 400") << str("/api/tickets/1") << 400
                                               << QJsonObject{{str("prefix"), str(R"({"error":)")}, {str("suffix"), str("1}")},
                                                              {str("open"), str(R"({"a":)")}, {str("close"), str("}")},
                                                              {str("depth"), 40000}};
        // A 401 whose error member is too deep still fails as FormatError, so the hook never runs.
        QTest::newRow("error member of a 401") << str("/api/tickets/1") << 401
                                               << QJsonObject{{str("prefix"), str(R"({"error":)")}, {str("suffix"), str("}")},
                                                              {str("depth"), 40000}};
        QTest::newRow("bare lists") << str("/api/tickets/1") << 200 << QJsonObject{{str("depth"), 100000}};
        // Far above the limit, yet far below the 100,000-level rows.
        QTest::newRow("12,000 levels") << str("/api/tickets/1") << 200 << QJsonObject{{str("depth"), 12000}};
        // The first depth that must fail, right at the edge of the limit.
        QTest::newRow("one level too deep") << str("/api/tickets/1") << 200 << QJsonObject{{str("depth"), json::maxDepth + 1}};
    }
    // Serves a nested reply through the peer's hostile hook, reads it over HTTP, then reads the
    // same bytes again directly on a small stack.
    void deepNesting()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QJsonObject, shape);
        QJsonObject spec = shape;
        spec.insert(str("kind"), str("nested"));
        spec.insert(str("path"), path);
        spec.insert(str("status"), status);
        // Extra fields turn the row into a full hook spec: kind, path, status and a serve count of
        // two.
        spec.insert(str("times"), 2);
        peer->hook("POST", str("hostile"), spec);
        // Fixed text for every row. The check trusts that it names the same limit as
        // json::maxDepth.
        const QString expected = str("FormatException: Nesting deeper than 512 levels");
        try {
            // The list path goes through getTickets. Every other row reads a single ticket.
            if (path == str("/api/tickets"))
                await(api().getTickets(str("all")));
            else
                await(api().getTicket(1));
            QFAIL("a reply nested too deep was read");
        } catch (const FormatError &e) {
            QCOMPARE(e.text(), expected);
        }
        // The same reply read where the stack is as small as the main thread's on Windows.
        QString onSmall;
        ApiClient::Reply reply;
        reply.status = status;
        reply.contentType = str("application/json");
        {
            // Fetches the body the hook stored on the peer, so the small-stack read parses exactly
            // the bytes served over HTTP.
            const QString script = peer->hook("GET", str("scripts")).array().at(0).toObject().value(str("bodyBase64")).toString();
            reply.body = QByteArray::fromBase64(script.toLatin1());
        }
        // Ensures a body was found. Otherwise the parse below would test something other than the
        // served reply.
        QVERIFY(!reply.body.isEmpty());
        testing::onSmallStack([&] {
            try {
                // Parses directly, without HTTP, on a thread whose stack is as small as the
                // Windows main thread's. A recursive depth check would overflow here before it
                // could throw.
                ApiClient::parse(reply);
                // Set only on success, so the comparison below fails if the deep reply is read.
                onSmall = str("read");
            } catch (const AppError &e) {
                onSmall = e.text();
            }
        });
        // The same message as over HTTP, on the small stack too.
        QCOMPARE(onSmall, expected);
        // Even the 401 row runs no hook, because the body fails before its error member is read.
        QCOMPARE(unauthorizedCalls, 0);
    }

    // A redirection is never followed: not to another host (which would get the token), not even
    // to the same one; the error names the target.
    void redirectsAreRefused_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("302 to another port") << str("GET") << 302 << true;
        QTest::newRow("307 POST to another port") << str("POST") << 307 << true;
        QTest::newRow("308 to another port") << str("GET") << 308 << true;
        QTest::newRow("301 same origin") << str("GET") << 301 << false;
    }
    // Serves a redirect to either a second peer or the same peer's /api/tenants. The call must
    // fail naming that target, and neither peer may see the target request.
    void redirectsAreRefused()
    {
        QFETCH(QString, method);
        QFETCH(int, status);
        QFETCH(bool, elsewhere);
        // A second peer on its own port plays the other host that would receive the token.
        BackendPeer other;
        QVERIFY(other.isRunning());
        // GET rows go through getDashboard and the POST row through createTicket.
        const QString path = method == str("GET") ? str("/api/dashboard") : str("/api/tickets");
        const QString target = (elsewhere ? other.baseUrl() : peer->baseUrl()) + str("/api/tenants");
        peer->hook("POST", str("hostile"), QJsonObject{{str("kind"), str("redirect")}, {str("method"), method},
                                                       {str("path"), path}, {str("status"), status},
                                                       {str("location"), target}});
        try {
            if (method == str("GET"))
                await(api().getDashboard());
            else
                await(api().createTicket(str("T"), {}, str("LOW"), {}, {}, {}));
            QFAIL("a redirection was followed");
        } catch (const NetworkError &e) {
            QCOMPARE(e.text(), str("NetworkException: Redirect to ") + target + str(" refused"));
        }
        // The other host received nothing, so the token never left.
        QCOMPARE(other.requests().size(), 0);
        // Even a same-origin target was never requested.
        QCOMPARE(peer->requests(str("GET"), str("/api/tenants")).size(), 0);
        QCOMPARE(unauthorizedCalls, 0);
    }

    // A body above the limit is refused, announced or not; a large one below it is read whole
    // (decoded off the GUI thread).
    void replySizes_data()
    {
        // The rows bracket the 64 MiB limit from the expected text, both with a Content-Length
        // header and without one.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("refused");
        // Refused even though the peer announces the length up front.
        QTest::newRow("65 MiB with a length") << qint64(65) * 1024 * 1024 << false << true;
        QTest::newRow("65 MiB without a length") << qint64(65) * 1024 * 1024 << true << true;
        // Below the limit with a length, so it is read whole.
        QTest::newRow("20 MiB") << qint64(20) * 1024 * 1024 << false << false;
        QTest::newRow("2 MiB without a length") << qint64(2) * 1024 * 1024 << true << false;
        // A small body must read as a normal answer.
        QTest::newRow("small") << qint64(1000) << false << false;
    }
    // Serves a generated body of the given size, then checks either the FormatError or the number
    // and content of items read.
    void replySizes()
    {
        QFETCH(qint64, size);
        QFETCH(bool, chunked);
        QFETCH(bool, refused);
        peer->hook("POST", str("hostile"), QJsonObject{{str("kind"), str("size")}, {str("path"), str("/api/dashboard")},
                                                       {str("size"), size}, {str("chunked"), chunked}});
        try {
            const Json got = await(api().getDashboard());
            // Reached only when the body was read, which must not happen for refused rows.
            QVERIFY2(!refused, "a body above the limit was read");
            const qsizetype items = qsizetype(got.at("items").size());
            QVERIFY(items > 0);
            // The item count the test derives from the size: 1000 bytes give (1000 - 12) / 220 =
            // 4, and 20 MiB gives 95325. std::max keeps at least 1 item.
            QCOMPARE(items, qsizetype(std::max<qint64>(1, (size - 12) / 220)));
            // The last item arrives intact, so no tail was cut off.
            QCOMPARE(json::toString(got.at("items").back().at("title")), QString(200, QLatin1Char('x')));
        } catch (const FormatError &e) {
            QVERIFY2(refused, qPrintable(e.text()));
            // Both refused rows fail with the same text, whether the length was announced or not.
            QCOMPARE(e.text(), str("FormatException: Reply body larger than 64 MiB"));
        }
    }
};

// Runs every private slot in declaration order, calling init() and cleanup() around each and each
// _data row.
QTEST_MAIN(TestApiClient)
#include "tst_apiclient.moc"
