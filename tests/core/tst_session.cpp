// The session (restore, sign-in, sign-out) and the user list, against the local back-end peer.
#include "core/apiclient.h"
#include "core/providers/auth_provider.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/backendpeer.h"

#include <QtTest>
#include <qt6keychain/keychain.h>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <wincred.h>
#endif

using testing::await;
using namespace Qt::StringLiterals;

namespace {
// Turns a narrow literal, read as UTF-8, into a QString, so the tests can pass plain string
// literals where the client's API takes QString.
QString str(const char *s) { return QString::fromUtf8(s); }

// Records which of its reads was asked for.
class RecordingSecretStore : public MemorySecretStore {
public:
    // Puts the key on reads and then answers from the in-memory store, so the value a caller gets
    // is unchanged by the recording.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        reads << key;
        std::optional<QString> value = co_await MemorySecretStore::read(std::move(key));
        co_return value;
    }
    // Puts the key on readsAtOnce but answers through the base store's plain read, so both paths
    // return the same value and only the two lists tell them apart.
    QCoro::Task<std::optional<QString>> readAtOnce(QString key) override
    {
        readsAtOnce << key;
        std::optional<QString> value = co_await MemorySecretStore::read(std::move(key));
        co_return value;
    }
    // Keys in the order they were asked for; tokenIsAskedForAtOnceWhenAUserIsStored compares these
    // lists to learn which read Storage::getToken used.
    QStringList reads;
    QStringList readsAtOnce;
};

// Another program's secret, kept through the same library as the client's, with the bare key: on
// Windows its credential is then named after the key alone.
bool runForeignJob(QKeychain::Job *job, QString *found = nullptr)
{
    // Both flags are captured by reference in the finished handler, which runs with the job as its
    // context, while qWaitFor below runs the event loop.
    bool done = false;
    bool ok = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&](QKeychain::Job *j) {
        done = true;
        ok = j->error() == QKeychain::NoError;
        // The cast tells a read job from a write or delete job; found is filled only for a read
        // and only when the caller passed a place for it.
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j); read && found)
            *found = read->textData();
    });
    job->start();
    // qWaitFor keeps processing events, which the job needs in order to emit finished; the result
    // is true only if finished came within 10000 ms and reported NoError, so a timeout and an
    // error both give false.
    return QTest::qWaitFor([&] { return done; }, 10000) && ok;
}
bool writeForeign(const QString &key, const QString &value)
{
    // The service name differs from the one the client's store uses, so only the key matches; the
    // insecure fallback is turned off so the value goes to the platform store.
    auto *job = new QKeychain::WritePasswordJob(str("Another program"));
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    return runForeignJob(job);
}
// A failed or timed-out read gives nullopt, so callers cannot tell a missing credential from a
// read that failed.
std::optional<QString> readForeign(const QString &key)
{
    auto *job = new QKeychain::ReadPasswordJob(str("Another program"));
    job->setInsecureFallback(false);
    job->setKey(key);
    QString found;
    if (!runForeignJob(job, &found))
        return std::nullopt;
    return found;
}

#ifdef Q_OS_WIN
// The names of the credentials Credential Manager holds.
QStringList credentialNames()
{
    // CredEnumerateW with a null filter and flags of 0 lists every credential of the current user;
    // the list is freed only when the call succeeded, and on failure, including when there are
    // none, the result is empty.
    QStringList names;
    DWORD count = 0;
    PCREDENTIALW *list = nullptr;
    if (CredEnumerateW(nullptr, 0, &count, &list)) {
        for (DWORD i = 0; i < count; ++i)
            names << QString::fromWCharArray(list[i]->TargetName);
        CredFree(list);
    }
    return names;
}
#endif
} // namespace

// One back-end peer is started for the whole run, while each case gets the peer reset, a new
// temporary directory and new Services built on both.
class TestSession : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> peer;
    // Holds the preference file; init replaces it, so each case starts with no preferences on
    // disk.
    std::unique_ptr<QTemporaryDir> dir;
    // Owns the container, the preferences, the storage and the API client that every test helper
    // reaches through it.
    std::unique_ptr<Services> services;

    state::Container &c() { return services->container(); }
    PreferenceStore &prefs() { return services->preferences(); }
    // The old Services are dropped before the new ones open the same p.json; the base URL points
    // at the peer, and the secret store lives in memory, so tokens vanish with the Services.
    void makeServices()
    {
        services.reset();
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = peer->baseUrl();
        services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(dir->filePath(str("p.json"))),
                                              std::make_unique<MemorySecretStore>());
    }
    // Reading authProvider starts the restore; if it is still loading this waits up to 5 s for it
    // to settle, ignores whether the wait timed out, and returns the current state either way.
    AuthState restored()
    {
        const auto v = c().read(authProvider);
        if (v.isLoading())
            (void)QTest::qWaitFor([&] { return !c().read(authProvider).isLoading(); }, 5000);
        return auth::currentAuth(c());
    }
    // Asks the peer's hook to issue a token for the email; the reply carries the "token" and
    // "user" fields the tests pass to login.
    Json tokenAndUser(const QString &email)
    {
        QJsonObject body;
        body[str("email")] = email;
        return json::parse(peer->hook("POST", str("token"), body).toJson());
    }

private Q_SLOTS:
    // A QVERIFY failure here ends the whole run, since no case can work without the peer.
    void initTestCase()
    {
        peer = std::make_unique<BackendPeer>();
        QVERIFY(peer->isRunning());
    }
    // The peer forgets the requests and state of the previous case before the new Services are
    // built against it.
    void init()
    {
        peer->reset();
        dir = std::make_unique<QTemporaryDir>();
        makeServices();
    }
    // Services are dropped after each case, before the next init replaces the directory that holds
    // their preference file.
    void cleanup() { services.reset(); }

    void userRecord_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("admin lower case") << R"({"id":1,"email":"ada@x.it","name":"Ada","role":"admin"})" << true << true << "Ada";
        QTest::newRow("Admin") << R"({"id":1,"email":"ada@x.it","role":"Admin"})" << true << true << "ada";
        QTest::newRow("no role") << R"({"id":1,"email":"bob@x.it"})" << true << false << "bob";
        QTest::newRow("null role") << R"({"id":1,"email":"bob@x.it","role":null,"name":null})" << true << false << "bob";
        QTest::newRow("empty name") << R"({"id":1,"email":"bob@x.it","name":""})" << true << false << "bob";
        QTest::newRow("at only") << R"({"id":1,"email":"@x"})" << true << false << "";
        QTest::newRow("no at") << R"({"id":1,"email":"plain"})" << true << false << "plain";
        QTest::newRow("id fraction") << R"({"id":1.0,"email":"a@b"})" << false << false << "";
        QTest::newRow("id text") << R"({"id":"1","email":"a@b"})" << false << false << "";
        QTest::newRow("no email") << R"({"id":1})" << false << false << "";
        QTest::newRow("name number") << R"({"id":1,"email":"a@b","name":5})" << false << false << "";
        QTest::newRow("tenant text") << R"({"id":1,"email":"a@b","tenantId":"2"})" << false << false << "";
    }
    // A valid row that throws fails at QVERIFY(!valid) in the handler, and an invalid row that
    // parses fails at QVERIFY(valid), so both directions are checked.
    void userRecord()
    {
        QFETCH(QString, doc);
        QFETCH(bool, valid);
        QFETCH(bool, admin);
        QFETCH(QString, displayName);
        try {
            const User u = User::fromJson(json::parse(doc));
            QVERIFY(valid);
            QCOMPARE(u.isAdmin(), admin);
            QCOMPARE(u.displayName(), displayName);
            // A role that is absent or null must default to "CUSTOMER".
            if (!json::parse(doc).contains("role") || json::parse(doc)["role"].is_null())
                QCOMPARE(u.role, str("CUSTOMER"));
        } catch (const TypeError &) {
            QVERIFY(!valid);
        }
    }

    // The session is signed in only when a token and a record that parses as a valid User are both
    // stored; null, an array, broken JSON and a text id all leave it signed out.
    void restore_data()
    {
        QTest::addColumn<QString>("token");    // "" = none stored
        QTest::addColumn<QString>("userText"); // "-" = none stored
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("both") << "t" << R"({"id":4,"email":"c@acme.test","role":"CUSTOMER"})" << true;
        QTest::newRow("token only") << "t" << "-" << false;
        QTest::newRow("user only") << "" << R"({"id":4,"email":"c@acme.test"})" << false;
        QTest::newRow("user null") << "t" << "null" << false;
        QTest::newRow("user list") << "t" << "[]" << false;
        QTest::newRow("user not json") << "t" << "{oops" << false;
        QTest::newRow("user wrong field") << "t" << R"({"id":"4","email":"c@acme.test"})" << false;
    }
    // The token goes through Storage, while the user text is put straight into preferences under
    // current_user, the key the restore reads.
    void restore()
    {
        QFETCH(QString, token);
        QFETCH(QString, userText);
        QFETCH(bool, signedIn);
        if (!token.isEmpty())
            await(services->storage().saveToken(token));
        if (userText != QLatin1String("-"))
            prefs().setString(str("current_user"), userText);
        QCOMPARE(restored().isSignedIn(), signedIn);
        // Nothing is repaired and the back end is not asked.
        if (userText != QLatin1String("-"))
            QCOMPARE(prefs().getString(str("current_user")), std::optional<QString>(userText));
        QVERIFY(peer->requests().isEmpty());
    }

    // A returning user waits for the token: with a user record stored it is asked for at once; on a
    // first start the store may let the window paint first.
    void tokenIsAskedForAtOnceWhenAUserIsStored()
    {
        // A separate q.json keeps the Services' own preference file out of it. Storage is built
        // directly on the recording store: the first getToken, made with no user record, goes
        // through read; after saveUser the second goes through readAtOnce, and reads stays at one.
        PreferenceStore preferences(dir->filePath(str("q.json")));
        RecordingSecretStore secrets;
        await(secrets.write(str("jwt_token"), str("t")));
        Storage storage(preferences, secrets);
        QCOMPARE(await(storage.getToken()), std::optional<QString>(str("t")));
        QCOMPARE(secrets.reads, QStringList{str("jwt_token")});
        QVERIFY(secrets.readsAtOnce.isEmpty());

        await(storage.saveUser(str(R"({"id":4,"email":"c@acme.test"})")));
        QCOMPARE(await(storage.getToken()), std::optional<QString>(str("t")));
        QCOMPARE(secrets.readsAtOnce, QStringList{str("jwt_token")});
        QCOMPARE(secrets.reads.size(), 1);
    }

    void restoredSessionSurvivesARestart()
    {
        // restored() comes first so the provider has settled before login publishes over it.
        const Json reply = tokenAndUser(str("admin@velgrun.test"));
        restored();
        await(c().notifier(authProvider).login(json::toString(reply["token"]), reply["user"]));
        // The stored text is the reply's own object.
        QCOMPARE(prefs().getString(str("current_user")), std::optional<QString>(json::dump(reply["user"])));
        // A new process with the same stores (the secret store is in memory here: carry it over).
        const QString token = *await(services->storage().getToken());
        // The Services are dropped before being rebuilt on the same p.json, so the stored user
        // record carries over; the token is copied into a new in-memory store because the old one
        // went with them.
        services.reset();
        auto secrets = std::make_unique<MemorySecretStore>();
        await(secrets->write(str("jwt_token"), token));
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = peer->baseUrl();
        services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(dir->filePath(str("p.json"))),
                                              std::move(secrets));
        const AuthState s = restored();
        QVERIFY(s.isSignedIn());
        QVERIFY(s.isAdmin());
        QCOMPARE(s.user->email, str("admin@velgrun.test"));
    }

    // The listener counts every value published; the same reply logged in twice must count 2, so
    // an equal state is still published.
    void loginPublishesEveryTimeAndRefusesABadUser()
    {
        restored();
        QObject view;
        int changes = 0;
        c().listen(authProvider, &view, [&](const state::AsyncValue<AuthState> &) { ++changes; });
        const Json reply = tokenAndUser(str("customer@acme.test"));
        await(c().notifier(authProvider).login(json::toString(reply["token"]), reply["user"]));
        await(c().notifier(authProvider).login(json::toString(reply["token"]), reply["user"]));
        QCOMPARE(changes, 2);
        QVERIFY(!auth::currentAuth(c()).isAdmin());

        // A user object the record refuses: token and text are stored, the session does not change.
        const Json bad = json::parse(QByteArray(R"({"id":"x","email":"e@x"})"));
        // The text id makes the record refuse the user and login throws TypeError after writing
        // both token and text, so storage holds "tok2" and the bad object while the session keeps
        // the earlier user and publishes nothing.
        QVERIFY_THROWS_EXCEPTION(TypeError, await(c().notifier(authProvider).login(str("tok2"), bad)));
        QCOMPARE(await(services->storage().getToken()), std::optional<QString>(str("tok2")));
        QCOMPARE(prefs().getString(str("current_user")), std::optional<QString>(json::dump(bad)));
        QCOMPARE(auth::currentAuth(c()).user->email, str("customer@acme.test"));
        QCOMPARE(changes, 2);
    }

    void logoutWipesTheStoreAndTheCache()
    {
        restored();
        const Json reply = tokenAndUser(str("admin@velgrun.test"));
        await(c().notifier(authProvider).login(json::toString(reply["token"]), reply["user"]));
        // Keys of three types unrelated to the session, so that the check after logout shows every
        // preference key is removed, not only the session's.
        prefs().setInt(str("ts_primary"), 0xFFFFFFFF);
        prefs().setString(str("comment_feed_since"), str("2026-01-01T00:00:00.000Z"));
        prefs().setBool(str("activity_paused"), true);
        // The user list is fetched through the provider so the container holds an entry for the
        // empty query before logout.
        QCOMPARE(await(c().future(usersProvider(str("")))).isEmpty(), false);
        QVERIFY(c().hasEntry(usersProvider(str(""))));

        await(c().notifier(authProvider).logout());
        QVERIFY(!auth::currentAuth(c()).isSignedIn());
        QVERIFY(prefs().keys().isEmpty());
        QCOMPARE(await(services->storage().getToken()), std::optional<QString>());
        QVERIFY(!c().hasEntry(usersProvider(str(""))));
        // The requests are cleared so last() is the tickets call, which must fail and carry no
        // Authorization header, showing that the API client dropped the token too.
        peer->clearRequests();
        QVERIFY_THROWS_EXCEPTION(ApiException, await(services->api().getTickets(str("mine"))));
        QVERIFY(!peer->requests().last().hasHeader(str("Authorization")));
    }

    // Another program keeps a credential with the key the client uses for its token: the client
    // never reads it as its own session's, never overwrites it at a sign-in, and never deletes it
    // at a sign-out (or a refused token). On Windows the client's credential has a name of its own.
    void foreignCredentialOfTheSameKeyIsLeftAlone()
    {
        // Skipped unless the variable is set, since the case needs a real credential store
        // session.
        if (qEnvironmentVariableIsEmpty("VELGRUN_SECRET_SERVICE"))
            QSKIP("no credential store session (run through scripts/test or scripts/windows)");
        const QString key = str("jwt_token");
        const QString service = str("Velgrun tests");
        // The other program's secret is written first so every later step can check that it
        // survived.
        QVERIFY(writeForeign(key, str("foreign-secret")));
        // What an earlier run may have left of the client's own.
        await(KeychainSecretStore(service).remove(key));
#ifdef Q_OS_WIN
        // On Windows the credential named by the bare key must still be listed after the client
        // removed its own.
        QVERIFY2(credentialNames().contains(key),
                 qPrintable(u"the client's removal of its own token deleted the other program's credential; left: "_s
                            + credentialNames().join(u", ")));
#endif

        // The reply is fetched once; start() rebuilds Services on the same p.json with a keychain
        // store for the test service, as a new process would.
        const Json reply = tokenAndUser(str("admin@velgrun.test"));
        auto start = [&] {
            services.reset();
            AppConfig cfg = AppConfig::fromBuild();
            cfg.apiBaseUrl = peer->baseUrl();
            services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(dir->filePath(str("p.json"))),
                                                  std::make_unique<KeychainSecretStore>(service));
        };
        // A returning user (the record is stored) with no token of the client's own: signed out,
        // and nothing goes out with the other program's secret.
        prefs().setString(str("current_user"), json::dump(reply["user"]));
        // current_user was written through the previous Services' preferences into the p.json that
        // start() reopens, so the restore finds a record and no client token, and getToken must
        // not return the other program's secret.
        start();
        QVERIFY(!restored().isSignedIn());
        QCOMPARE(await(services->storage().getToken()), std::nullopt);
        peer->clearRequests();
        QVERIFY_THROWS_EXCEPTION(ApiException, await(services->api().getTickets(str("mine"))));
        QVERIFY(!peer->requests().last().hasHeader(str("Authorization")));

        // A sign-in keeps the client's token beside the other program's.
        await(c().notifier(authProvider).login(json::toString(reply["token"]), reply["user"]));
        // After the sign-in the other program's value is unchanged, and a restart restores the
        // session from the client's own token.
        QCOMPARE(readForeign(key), std::optional<QString>(str("foreign-secret")));
        start();
        QVERIFY(restored().isSignedIn());
        QCOMPARE(await(services->storage().getToken()), std::optional<QString>(json::toString(reply["token"])));
#ifdef Q_OS_WIN
        // On Windows the client's credential is named by the service, a slash and the key, and
        // sits beside the one named by the bare key.
        const QStringList signedIn = credentialNames();
        QVERIFY2(signedIn.contains(str("Velgrun tests/jwt_token")), qPrintable(signedIn.join(u", ")));
        QVERIFY(signedIn.contains(key));
#endif

        // A sign-out deletes the client's token only.
        await(c().notifier(authProvider).logout());
        // After the sign-out the other program's secret is still readable, while a restart finds
        // no client token.
        QCOMPARE(readForeign(key), std::optional<QString>(str("foreign-secret")));
        start();
        QCOMPARE(await(services->storage().getToken()), std::nullopt);
#ifdef Q_OS_WIN
        const QStringList signedOut = credentialNames();
        QVERIFY2(!signedOut.contains(str("Velgrun tests/jwt_token")), qPrintable(signedOut.join(u", ")));
        QVERIFY(signedOut.contains(key));
#endif
        services.reset();
        // The test deletes the credential it wrote under the other program's service so later runs
        // start without it.
        auto *cleanup = new QKeychain::DeletePasswordJob(str("Another program"));
        cleanup->setKey(key);
        QVERIFY(runForeignJob(cleanup));
    }

    // Two watchers, one keyed by an empty string and one by a null QString, each count values with
    // data. Both reach 1 while the peer saw a single GET /api/users without q, so the two keys are
    // served by one request.
    void usersProviderKeysAndSharing()
    {
        restored();
        const Json reply = tokenAndUser(str("admin@velgrun.test"));
        await(c().notifier(authProvider).login(json::toString(reply["token"]), reply["user"]));
        peer->clearRequests();
        QObject pickerA, pickerB;
        int doneA = 0, doneB = 0;
        c().watch(usersProvider(str("")), &pickerA, [&](const state::AsyncValue<UserList> &v) { doneA += v.hasData(); });
        c().watch(usersProvider(QString()), &pickerB, [&](const state::AsyncValue<UserList> &v) { doneB += v.hasData(); });
        QTRY_COMPARE(doneA, 1);
        QTRY_COMPARE(doneB, 1);
        const auto first = peer->requests(str("GET"), str("/api/users"));
        QCOMPARE(first.size(), 1);
        // An empty query sends no q parameter at all.
        QVERIFY(!first[0].rawQuery.contains(str("q=")));

        (void)await(c().future(usersProvider(str(" a"))));
        const auto second = peer->requests(str("GET"), str("/api/users"));
        QCOMPARE(second.size(), 2);
        // The query goes out as given, its leading blank kept.
        QCOMPARE(second[1].queryValue(str("q")), str(" a"));

        // A bad element fails the whole list.
        peer->script({.method = str("GET"), .path = str("/api/users"), .body = QByteArray(R"([{"id":1,"email":"a@b"},{"id":"2"}])")});
        // The scripted list has a second element with a text id and no email; the whole future
        // throws TypeError rather than yielding the first user.
        QVERIFY_THROWS_EXCEPTION(TypeError, await(c().future(usersProvider(str("bad")))));
    }
};

// QTEST_MAIN runs initTestCase once, then each private slot as a case with init before it and
// cleanup after it.
QTEST_MAIN(TestSession)
#include "tst_session.moc"
