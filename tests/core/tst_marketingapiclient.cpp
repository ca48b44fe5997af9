// The public web site's client against the local site peer over real HTTP: headers, the slug's
// encoding, the error messages per status and body, the whole-reply deadlines and the contact.
#include "core/marketing/marketingapiclient.h"
#include "core/marketing/marketingrepository.h"
#include "core/services.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/backendpeer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing::await;

namespace {
// Fills one ScriptedReply for peer->script; status and content type default to 200 and JSON, so
// callers pass them only in the error and HTML cases.
ScriptedReply siteReply(const QString &method, const QString &path, const QByteArray &body, int status = 200,
                        const QString &contentType = u"application/json"_s)
{
    ScriptedReply r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.status = status;
    r.contentType = contentType;
    return r;
}

// Runs the task to the end and returns the text of the AppError it throws, so data rows can
// compare failures as strings; exceptions of other types pass through and fail the test.
QString failureOf(QCoro::Task<Json> task)
{
    try {
        (void)await(std::move(task));
    } catch (const AppError &e) {
        return e.text();
    }
    // A success yields this marker, which starts with none of the expected texts in errorMessages,
    // so a call that should fail but doesn't makes that row fail.
    return u"(no failure)"_s;
}
} // namespace

class TestMarketingApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QNetworkAccessManager> network;
    // Declared after network, so it is destroyed before the manager it was given by reference in
    // initTestCase.
    std::unique_ptr<MarketingApiClient> client;

private Q_SLOTS:
    void initTestCase()
    {
        // Every test talks to this one peer over real HTTP, so the suite stops here if its script
        // did not start.
        peer = std::make_unique<BackendPeer>(u"publicsite.py"_s);
        QVERIFY(peer->isRunning());
        network = std::make_unique<QNetworkAccessManager>();
        // trickleHitsTheDeadline counts on these two 1500 values to make a slow reply fail well
        // inside its own 5000 ms bound.
        client = std::make_unique<MarketingApiClient>(*network, peer->baseUrl(), 1500, 1500);
    }
    // Clears the peer before each test, so requests() holds only this test's traffic and no
    // scripted reply carries over; getsSendOnlyAccept relies on this to expect exactly 2 requests.
    void init() { peer->reset(); }

    void getsSendOnlyAccept()
    {
        MarketingRepository repo(*client);
        const BlogPostList posts = await(repo.getBlogPosts());
        // 9 posts and 15 customers are what the peer holds after reset; shapesOfReplies and the
        // Services test count on the same seed.
        QCOMPARE(posts.size(), 9);
        const MarketingCustomerList clients = await(repo.getCustomers());
        QCOMPARE(clients.size(), 15);
        const auto reqs = peer->requests();
        QCOMPARE(reqs.size(), 2);
        QCOMPARE(reqs[0].rawPath, u"/api/blog"_s);
        // Only the list call is checked for its query: the blog list asks for summaries with
        // summary=1.
        QCOMPARE(reqs[0].rawQuery, u"summary=1"_s);
        for (const RecordedRequest &r : reqs) {
            QCOMPARE(r.header(u"Accept"_s), u"application/json"_s);
            QVERIFY(!r.hasHeader(u"Authorization"_s));
            // GETs have no body, so neither a Content-Type nor an Authorization header may go out;
            // Accept is the only header checked for a value.
            QVERIFY(!r.hasHeader(u"Content-Type"_s));
        }
    }

    // New services made in the memory of the old ones get a client of their own, never the old
    // one with its manager gone.
    void instanceFollowsNewServicesInTheSameMemory()
    {
        QTemporaryDir dir;
        AppConfig cfg = AppConfig::fromBuild();
        cfg.siteBaseUrl = peer->baseUrl();
        // One raw block serves both rounds, so the second Services is built at the very address of
        // the destroyed first; instance() must not hand back a client tied to the first one's
        // manager.
        void *storage = ::operator new(sizeof(Services));
        for (int round = 0; round < 2; ++round) {
            auto *services = new (storage) Services(cfg, std::make_unique<PreferenceStore>(dir.filePath(u"p.json"_s)),
                                                    std::make_unique<MemorySecretStore>());
            // instance() is read afresh each round, after the placement new, and a real fetch
            // proves its manager still works.
            MarketingRepository repo(MarketingApiClient::instance());
            QCOMPARE(await(repo.getBlogPosts()).size(), 9);
            // Placement new needs an explicit destructor call; the memory itself is freed once,
            // after the loop.
            services->~Services();
        }
        ::operator delete(storage);
    }

    void slugIsOneEncodedSegment()
    {
        // Seeds a post whose slug holds '/', '?' and a space, each of which would split the path
        // or start a query if sent raw.
        peer->hook("POST", u"seed"_s,
                   {{u"collection"_s, u"posts"_s},
                    {u"rows"_s, QJsonArray{QJsonObject{{u"slug"_s, u"a/b?c d"_s}, {u"titleIt"_s, u"Strano"_s}}}}});
        const Json post = await(client->getBlogPost(u"a/b?c d"_s));
        QCOMPARE(post.value("titleIt", ""), std::string("Strano"));
        // Traced: "a/b?c d" goes out as a%2Fb%3Fc%20d, one path segment, and the peer still finds
        // the post by its decoded slug.
        QCOMPARE(peer->requests().last().rawPath, u"/api/blog/a%2Fb%3Fc%20d"_s);
        QCOMPARE(MarketingApiClient::blogPostPath(u"ciao"_s), u"/api/blog/ciao"_s);
    }

    void shapesOfReplies()
    {
        // An object where a list is expected gives an empty list, not an error.
        peer->script(siteReply(u"GET"_s, u"/api/blog"_s, R"({"posts":[]})"));
        QCOMPARE(await(client->getBlogPosts()).size(), size_t(0)); // an object: no posts, no error
        // Entries that are not objects are skipped: three entries, 1 and null dropped, one
        // customer left.
        peer->script(siteReply(u"GET"_s, u"/api/customers"_s, R"([1,null,{"id":3,"name":"Uno"}])"));
        MarketingRepository repo(*client);
        QCOMPARE(await(repo.getCustomers()).size(), 1);
        // A null body for one post still comes back as an object.
        peer->script(siteReply(u"GET"_s, u"/api/blog/x"_s, "null"));
        QVERIFY(await(client->getBlogPost(u"x"_s)).is_object());
        // Unlike a non-object entry, an object with a field of the wrong type (a number for
        // logoUrl) is not skipped but throws TypeError.
        peer->script(siteReply(u"GET"_s, u"/api/customers"_s, R"([{"id":1,"logoUrl":5}])"));
        QVERIFY_THROWS_EXCEPTION(TypeError, await(repo.getCustomers()));
    }

    void errorMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("text");
        QTest::newRow("404 with error") << 404 << QByteArray(R"({"error":"Articolo non trovato"})") << u"application/json"_s
                                        << u"MarketingApiException(404): Articolo non trovato"_s;
        // An array body, or an object without an "error" field, falls back to the generic
        // "Errore".
        QTest::newRow("500 array") << 500 << QByteArray("[1]") << u"application/json"_s
                                   << u"MarketingApiException(500): Errore"_s;
        QTest::newRow("500 without error") << 500 << QByteArray(R"({"message":"x"})") << u"application/json"_s
                                           << u"MarketingApiException(500): Errore"_s;
        // A non-string error value is turned into text: 42 becomes "42".
        QTest::newRow("numeric error") << 400 << QByteArray(R"({"error":42})") << u"application/json"_s
                                       << u"MarketingApiException(400): 42"_s;
        // An HTML body is a FormatException whatever the status, even 200.
        QTest::newRow("HTML with 200") << 200 << QByteArray("<html>hi</html>") << u"text/html"_s << u"FormatException"_s;
        QTest::newRow("HTML with 500") << 500 << QByteArray("<html>oops</html>") << u"text/html"_s << u"FormatException"_s;
        // \xe0 is read by the declared Latin-1 charset and must come out as "à"; the same byte is
        // not valid UTF-8.
        QTest::newRow("Latin-1 by charset") << 404 << QByteArray("{\"error\":\"Citt\xe0\"}")
                                            << u"application/json; charset=iso-8859-1"_s
                                            << u"MarketingApiException(404): Città"_s;
    }
    void errorMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, text);
        peer->script(siteReply(u"GET"_s, u"/api/blog/x"_s, body, status, contentType));
        // startsWith lets the message carry more after the expected prefix; the expected text is
        // printed when a row fails.
        QVERIFY2(failureOf(client->getBlogPost(u"x"_s)).startsWith(text), qPrintable(text));
    }

    // A site that trickles its answer times out on the whole-reply deadline.
    void trickleHitsTheDeadline()
    {
        // 200 spaces and then [] are valid JSON once complete, so only the clock can make this
        // reply fail.
        ScriptedReply slow = siteReply(u"GET"_s, u"/api/blog"_s, QByteArray(200, ' ') + "[]");
        slow.trickleMs = 30;
        peer->script(slow);
        QElapsedTimer t;
        t.start();
        QVERIFY(failureOf(client->getBlogPosts()).contains(u"timed out"_s));
        // The elapsed bound checks that the failure came promptly, not merely in the end.
        QVERIFY(t.elapsed() < 5000);
    }

    void contactBodyAndAnswers()
    {
        // Arguments come as email, first name, last name, message; the body is compared as an
        // exact string, so its key order and the absence of other fields both matter.
        await(client->submitContact(u"A@B.it"_s, u"Ada"_s, u"Lovelace"_s, u"Ciao"_s));
        const RecordedRequest r = peer->requests().last();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.body, uR"({"firstName":"Ada","lastName":"Lovelace","email":"A@B.it","message":"Ciao"})"_s);
        QCOMPARE(r.header(u"Content-Type"_s), u"application/json"_s);
        QVERIFY(!r.hasHeader(u"Authorization"_s));

        // Catches only MarketingApiException, so any other failure, such as a FormatException on
        // the HTML row, escapes and fails the test.
        auto contactFailure = [this](int status, const QByteArray &body, const QString &type) {
            peer->script(siteReply(u"POST"_s, u"/api/contact"_s, body, status, type));
            try {
                await(client->submitContact(u"a@b.it"_s, u"A"_s, u"B"_s, u"C"_s));
            } catch (const MarketingApiException &e) {
                return e.text();
            }
            return u"(success)"_s;
        };
        QCOMPARE(contactFailure(422, R"({"error":"Campi mancanti"})", u"application/json"_s),
                 u"MarketingApiException(422): Campi mancanti"_s);
        // Unlike a GET, where HTML gives FormatException, a contact with a non-JSON error body
        // gets its own generic "Errore nell'invio".
        QCOMPARE(contactFailure(502, "<html>Bad gateway</html>", u"text/html"_s),
                 u"MarketingApiException(502): Errore nell'invio"_s);
        // A 201 whose body isn't JSON still counts as success.
        QCOMPARE(contactFailure(201, "not json at all", u"text/plain"_s), u"(success)"_s);
    }
};

QTEST_MAIN(TestMarketingApiClient)
#include "tst_marketingapiclient.moc"
