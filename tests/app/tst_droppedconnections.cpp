// A change whose connection closes before the answer, on a connection a GET already used: the peer
// saw the request exactly once, and the screen shows the failure, never success.
#include "core/activitytestsupport.h"
#include "core/activity/activitysynccontroller.h"
#include "core/apiclient.h"
#include "core/controls/apptextfield.h"
#include "core/marketing/marketingapiclient.h"
#include "models/marketingcopy.h"
#include "screens/activity/synccard.h"
#include "screens/marketing/homescreen.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/infopanel.h"
#include "screens/tickets/ticketdetailfixture.h"
#include "support/wine.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;
using ticketdetail::ColorDropdown;

namespace {

// Closes every connection on which this request arrives, unanswered, until the peer is reset.
ScriptedReply dropAll(const QString &method, const QString &path)
{
    ScriptedReply r;
    r.method = method;
    r.path = path;
    r.drop = true;
    r.times = 0;
    return r;
}

// The connection of the last request that reached the peer.
int lastConnection(const BackendPeer &peer)
{
    const QList<RecordedRequest> all = peer.requests();
    return all.isEmpty() ? 0 : all.last().connection;
}

} // namespace

class TestDroppedConnections : public QObject {
    Q_OBJECT

    DetailFixture f;
    BackendPeer site{u"publicsite.py"_s};
    std::unique_ptr<AwPeer> aw;

    QString selectedStatus() const
    {
        auto *d = f.inLayout<ColorDropdown>(u"statusDropdown"_s);
        return d ? d->combo()->currentData().toString() : QString();
    }

    // Starts the change of `kind` on an open ticket detail; the caller checks what it shows.
    bool startTicketChange(const QString &kind)
    {
        if (kind == u"comment") {
            f.screen->commentInput()->field()->setText(u"Once only"_s);
            QTest::mouseClick(f.screen->commentInput()->sendButton(), Qt::LeftButton);
            return true;
        }
        if (kind == u"status") {
            auto *d = f.inLayout<ColorDropdown>(u"statusDropdown"_s);
            const int i = d ? d->combo()->findData(u"RESOLVED"_s) : -1;
            if (i < 0)
                return false;
            Q_EMIT d->combo()->activated(i);
            return true;
        }
        if (!DetailFixture::choose(f.find(u"moreButton"_s), u"moreMenu"_s, u"delete"_s))
            return false;
        if (!QTest::qWaitFor([this] { return f.dialog(u"confirmDialog"_s) != nullptr; }))
            return false;
        return f.press(u"confirmDialog"_s, u"confirmButton"_s);
    }

    // The contact form of the public site; its services point at the site peer.
    void contactCase()
    {
        QTemporaryDir dir;
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = f.peer->baseUrl();
        cfg.siteBaseUrl = site.baseUrl();
        Services services(cfg, std::make_unique<PreferenceStore>(dir.filePath(u"p.json"_s)),
                          std::make_unique<MemorySecretStore>());
        site.script(dropAll(u"POST"_s, u"/api/contact"_s));
        // Tried until the message goes out on the connection the home page's reads left open (Qt
        // now and then picks a new one); every try goes out once and fails.
        bool reused = false;
        for (int attempt = 0; attempt < 5 && !reused; ++attempt) {
            (void)testing::await(MarketingApiClient::instance().getBlogPosts());
            const int keptAlive = lastConnection(site);
            QVERIFY(keptAlive > 0);
            site.clearRequests();
            marketing::ContactForm form;
            form.show();
            form.firstName()->setText(u"Ada"_s);
            form.lastName()->setText(u"Lovelace"_s);
            form.email()->setText(u"ada@example.com"_s);
            form.message()->setText(u"Vorrei un preventivo."_s);
            form.submit();
            QTRY_VERIFY_WITH_TIMEOUT(!form.isSending(), 10000);
            QCOMPARE(form.errorText(), Mk::fError());
            QVERIFY(!form.isSent());
            QVERIFY(!form.findChild<QWidget *>(u"contactSent"_s));
            const QList<RecordedRequest> sent = site.requests(u"POST"_s, u"/api/contact"_s);
            QCOMPARE(sent.size(), 1);
            reused = sent.first().connection == keptAlive;
        }
        skipUnlessReusedUnderWine(reused);
        QVERIFY2(reused, "no try went out on the kept-alive connection");
    }

    // One pass of the activity synchronisation whose upload batch is dropped.
    void uploadCase()
    {
        const QString windowId = u"aw-watcher-window_test-host"_s;
        aw->createBucket(windowId, u"currentwindow"_s);
        aw->addEvents(windowId, QJsonArray{activitytest::awEvent(u"2026-03-02T09:00:00Z"_s, 30,
                                                                 activitytest::windowData(u"Code.exe"_s, u"main.cpp"_s))});
        activitytest::Env env(aw->baseUrl(), *f.peer);
        f.peer->script(dropAll(u"POST"_s, u"/api/activity/events"_s));
        // Tried until the batch goes out on the connection a read left open (Qt now and then picks
        // a new one); every try goes out once and fails.
        bool reused = false;
        for (int attempt = 0; attempt < 5 && !reused; ++attempt) {
            (void)testing::await(env.services->api().getDashboard());
            const int keptAlive = lastConnection(*f.peer);
            QVERIFY(keptAlive > 0);
            f.peer->clearRequests();
            const ActivitySyncResult result = env.pass();
            QVERIFY(result.error);
            QVERIFY2(result.error->contains(u"Connection closed"_s), qPrintable(*result.error));
            QCOMPARE(result.synced, 0);
            // Nothing counts as uploaded: the next pass offers the same events again.
            QVERIFY(!env.prefs().contains(ActivitySync::markKey(windowId)));
            // The activity page's sync card shows the failure.
            ActivitySyncState shown;
            shown.available = result.available;
            shown.lastError = result.error;
            QCOMPARE(activity::syncCardLook(shown, aw->baseUrl()).subtitle, *result.error);
            const QList<RecordedRequest> sent = f.peer->requests(u"POST"_s, u"/api/activity/events"_s);
            QCOMPARE(sent.size(), 1);
            reused = sent.first().connection == keptAlive;
        }
        skipUnlessReusedUnderWine(reused);
        QVERIFY2(reused, "no try went out on the kept-alive connection");
    }

    // The cases need a try on a kept-alive connection. Wine's sockets under load now and then have
    // Qt open a new one every time: there, and only there, the case cannot be made.
    void skipUnlessReusedUnderWine(bool reused)
    {
        if (!reused && testing::runsUnderWine())
            QSKIP("Wine: in 5 tries Qt never reused a kept-alive connection, so a drop on it cannot be "
                  "set up (each try went out once, on a new connection)");
    }

private slots:
    void initTestCase()
    {
        f.start();
        QVERIFY(site.isRunning());
        aw = std::make_unique<AwPeer>();
        QVERIFY(aw->isRunning());
    }
    void init()
    {
        f.fresh();
        site.reset();
        aw->reset();
    }
    void cleanupTestCase()
    {
        aw.reset();
        f.stop();
    }

    void changeGoesOutOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown"); // the screen's message
        QTest::newRow("POST a comment") << u"comment"_s << u"POST"_s << u"/api/tickets/1/comments"_s
                                        << u"NetworkException: Connection closed"_s;
        QTest::newRow("PATCH the status") << u"status"_s << u"PATCH"_s << u"/api/tickets/1"_s
                                          << u"Update failed: NetworkException: Connection closed"_s;
        QTest::newRow("DELETE the ticket") << u"delete"_s << u"DELETE"_s << u"/api/tickets/1"_s
                                           << u"Delete failed: NetworkException: Connection closed"_s;
        QTest::newRow("contact POST of the public site") << u"contact"_s << u"POST"_s << u"/api/contact"_s << QString();
        QTest::newRow("activity upload batch") << u"upload"_s << u"POST"_s << u"/api/activity/events"_s << QString();
    }
    void changeGoesOutOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, shown);
        if (kind == u"contact")
            return contactCase();
        if (kind == u"upload")
            return uploadCase();

        // Which open connection Qt gives the change is its own choice: on a busy machine (or under
        // Wine) now and then one that has carried nothing yet. Every try must go out once and leave
        // the screen as it was; the case is made when one went out on a connection a GET had used.
        bool reused = false;
        for (int attempt = 0; attempt < 5 && !reused; ++attempt) {
            if (attempt > 0)
                f.fresh();
            f.signIn(staff);
            QVERIFY(f.open(1)); // its reads leave kept-alive connections behind
            const QList<RecordedRequest> reads = f.peer->requests(u"GET"_s, u"/api/tickets/1"_s);
            QVERIFY(!reads.isEmpty());
            f.peer->script(dropAll(method, path));
            QVERIFY(startTicketChange(kind));
            QTRY_COMPARE_WITH_TIMEOUT(f.message(), shown, 10000);
            QVERIFY(f.messageIsError());
            const QList<RecordedRequest> sent = f.peer->requests(method, path);
            QCOMPARE(sent.size(), 1);
            for (const RecordedRequest &r : f.peer->requests())
                reused = reused || (r.method == u"GET" && r.connection == sent.first().connection);
            // The screen stays on the ticket as it was.
            QVERIFY(f.layout());
            if (kind == u"status")
                QCOMPARE(selectedStatus(), u"OPEN"_s);
            if (kind == u"comment")
                QCOMPARE(f.screen->commentInput()->field()->text(), u"Once only"_s);
        }
        skipUnlessReusedUnderWine(reused);
        QVERIFY2(reused, "no try went out on a connection that had carried a GET");
    }
};

QTEST_MAIN(TestDroppedConnections)
#include "tst_droppedconnections.moc"
