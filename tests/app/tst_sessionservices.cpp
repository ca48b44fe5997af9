// The application root's session services against the local back-end and ActivityWatch peers:
// started once at each sign-in, stopped at sign-out, the tray kept, and the notification hook
// bringing the window forward on the ticket.
#include "app/app.h"
#include "app/mainwindow.h"
#include "core/activity/activitysync.h"
#include "core/activity/activitysynccontroller.h"
#include "core/apiclient.h"
#include "core/commentstream/commentstreamcontroller.h"
#include "core/notifications/memorynotificationbackend.h"
#include "core/notifications/notificationservice.h"
#include "core/providers/activity_sync_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/splashview.h"
#include "core/tray/recordingtrayhost.h"
#include "core/tray/trayservice.h"
#include "platform/async.h"
#include "platform/firstpaint.h"
#include "platform/firstscreen.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/awpeer.h"
#include "support/backendpeer.h"
#include "support/quiet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every token minted in startApp and signIn is for this staff account.
const QString kStaff = u"admin@velgrun.test"_s;
// Recreated in the ActivityWatch peer before each test, with type currentwindow, so the
// synchronisation has a window bucket to list.
const QString kWindowBucket = u"aw-watcher-window_session-host"_s;

// Single-line JSON text, used as a stream event's payload.
QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A credential store that answers on a later turn of the event loop, as the operating system's does.
class SlowSecretStore : public MemorySecretStore {
public:
    // Waits 20 ms before answering from memory. A restored token is then known only on a later
    // event-loop turn, which the slowStore row uses to check that services still start once.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await async::delay(20);
        std::optional<QString> value = co_await MemorySecretStore::read(std::move(key));
        co_return value;
    }
};

} // namespace

// startApp builds a fresh Services, NotificationService, MainWindow and App for each test. cleanup
// tears them down and checks that the global hooks were cleared. The two peers last for the whole
// run, and init resets them.
class TestSessionServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<BackendPeer>();
        m_aw = std::make_unique<AwPeer>();
        QVERIFY(m_backend->isRunning());
        QVERIFY(m_aw->isRunning());
    }
    // Gives each test clean peer state, the window bucket, and a new temporary directory for its
    // preferences file.
    void init()
    {
        m_backend->reset();
        m_aw->reset();
        m_aw->createBucket(kWindowBucket, u"currentwindow"_s);
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Only when a test built services: any synchronisation still running finishes before the
        // controllers are destroyed.
        if (m_services) {
            QTRY_VERIFY(!ActivitySync::instance().busy());
            QTRY_VERIFY(!sync().state().syncing);
        }
        // App was built on references to the services and the window, so it is destroyed before
        // them.
        m_app.reset();
        // Deleted through data(); if the window is already gone, the QPointer is null and the
        // delete does nothing.
        delete m_window.data();
        m_notifications.reset();
        m_services.reset();
        m_dir.reset();
        // Both static hooks must be null once the root is gone, so no later test calls into a
        // destroyed App.
        QVERIFY(!NotificationService::onOpenTicket);
        QVERIFY(!ApiClient::onUnauthorized);
    }
    void cleanupTestCase()
    {
        m_aw.reset();
        m_backend.reset();
    }

    void hooksAreSetByTheRoot()
    {
        // Signed out: the root still sets both hooks in start, but no session service may start.
        startApp(false);
        QVERIFY(NotificationService::onOpenTicket);
        QVERIFY(ApiClient::onUnauthorized);
        QTRY_VERIFY(m_app->isShowingRouter());
        // Nothing starts while signed out.
        testing::nothingMoreFor(100);
        QCOMPARE(m_memory->initCalls, 0);
        QVERIFY(!m_host->menuSets);
        // No comment stream was ever opened with the back end.
        QCOMPARE(m_backend->streamConnections()[u"total"_s].toInt(), 0);
    }

    void restoredSessionStartsEachServiceOnce_data()
    {
        QTest::addColumn<bool>("slowStore");
        QTest::newRow("store answers at once") << false;
        QTest::newRow("store answers later") << true;
    }
    void restoredSessionStartsEachServiceOnce()
    {
        QFETCH(bool, slowStore);
        // Run once with each credential store, immediate and delayed.
        startApp(true, slowStore);
        QVERIFY(m_backend->waitForStreamOpen());
        // The notification backend is initialised exactly once for the restored session.
        QTRY_COMPARE(m_memory->initCalls, 1);
        // One bucket listing in the ActivityWatch peer shows the synchronisation started once.
        QTRY_COMPARE(bucketListRequests(), 1);
        QVERIFY(sync().timerActive());
        QCOMPARE(m_host->iconSets, 1);
        // The tray menu has nine entries once the session services are up.
        QCOMPARE(m_host->menu.size(), 9);
        QVERIFY(m_window->isPreventClose());
        // Gives a duplicate start 300 ms to show up; every count below must still be one.
        testing::nothingMoreFor(300);
        QCOMPARE(m_backend->streamConnections()[u"total"_s].toInt(), 1);
        QCOMPARE(bucketListRequests(), 1);
        QCOMPARE(m_memory->initCalls, 1);
        QCOMPARE(m_host->iconSets, 1);
        QCOMPARE(m_host->menuSets, 1);
    }

    void signingInAgainStartsNothingTwice()
    {
        startApp(false);
        QTRY_VERIFY(m_app->isShowingRouter());
        signIn();
        QVERIFY(m_backend->waitForStreamOpen());
        QTRY_COMPARE(bucketListRequests(), 1);
        QTRY_COMPARE(m_memory->initCalls, 1);

        // A second login on a session that is already signed in must start nothing more.
        signIn();
        testing::nothingMoreFor(300);
        QCOMPARE(m_backend->streamConnections()[u"total"_s].toInt(), 1);
        // "total" counts every stream connection ever made; "open" counts those still connected.
        QCOMPARE(m_backend->streamConnections()[u"open"_s].toInt(), 1);
        QCOMPARE(bucketListRequests(), 1);
        QCOMPARE(m_memory->initCalls, 1);
        QCOMPARE(m_host->iconSets, 1);
        QCOMPARE(m_host->menuSets, 1);

        // After a sign-out the next sign-in starts the synchronisation and the stream again; the
        // notifications and the tray stay as they were.
        signOut();
        QTRY_COMPARE(m_backend->streamConnections()[u"open"_s].toInt(), 0);
        signIn();
        QTRY_COMPARE(m_backend->streamConnections()[u"open"_s].toInt(), 1);
        // The restarted synchronisation lists buckets again, so the count becomes 2.
        QTRY_COMPARE(bucketListRequests(), 2);
        QVERIFY(sync().timerActive());
        QVERIFY(stream().isRunning());
        testing::nothingMoreFor(200);
        QCOMPARE(m_backend->streamConnections()[u"open"_s].toInt(), 1);
        // Notifications and the tray icon were set up only once across all three sign-ins.
        QCOMPARE(m_memory->initCalls, 1);
        QCOMPARE(m_host->iconSets, 1);
    }

    void signOutStopsTheSyncAndTheStreamTheTrayStays()
    {
        startApp(true);
        QVERIFY(m_backend->waitForStreamOpen());
        QTRY_VERIFY(sync().timerActive());

        signOut();
        // Checked right after logout is awaited, without polling: both stop within the sign-out
        // itself.
        QVERIFY(!sync().timerActive());
        QVERIFY(!stream().isRunning());
        QTRY_COMPARE(m_backend->streamConnections()[u"open"_s].toInt(), 0);
        testing::nothingMoreFor(200);
        // A total of 1 shows the stream did not reconnect after the sign-out.
        QCOMPARE(m_backend->streamConnections()[u"total"_s].toInt(), 1);

        // The icon stays and its menu still works.
        QCOMPARE(m_host->menu.size(), 9);
        QCOMPARE(m_host->texts().first(), u"Stato: tracciamento attivo"_s);
        // Clicking toggle pauses tracking: the status line and the fourth entry change text, so
        // the menu still works signed out.
        QVERIFY(testing::await(m_host->click(u"toggle"_s)));
        QCOMPARE(m_host->texts().first(), u"Stato: in pausa"_s);
        QCOMPARE(m_host->texts().at(3), u"Riprendi tracciamento"_s);
        m_window->showWindow();
        // The window prevents closing: close() returns false and hides it instead.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isHidden());
    }

    void notificationClickWhileHiddenOpensTheTicket()
    {
        startApp(true);
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/dashboard"_s);
        QVERIFY(m_backend->waitForStreamOpen());
        // Waits for the stream controller to store its since key in preferences before the comment
        // event is sent.
        QTRY_VERIFY(m_services->preferences().getString(CommentStreamController::sinceKey).has_value());
        // A comment event for ticket 5; it must produce exactly one shown notification.
        m_backend->streamSend(u"comment"_s, QString::fromUtf8(compact({{u"ticketId"_s, 5},
                                                                       {u"ticketTitle"_s, u"Stampante"_s},
                                                                       {u"author"_s, u"Anna"_s},
                                                                       {u"snippet"_s, u"Fatto"_s}})));
        QTRY_COMPARE(m_memory->shown.size(), 1);
        m_window->hideWindow();
        QVERIFY(m_window->isHidden());

        QVERIFY(m_memory->click(m_memory->shown.first().id));
        // Nothing happens inside the click's own call.
        QVERIFY(m_window->isHidden());
        QCOMPARE(router::appRouter().currentLocation().path(), u"/dashboard"_s);
        QTRY_VERIFY(m_window->isVisible());
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/tickets/5"_s);
    }

    void trayShowOpensTheActivity()
    {
        startApp(true);
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/dashboard"_s);
        QTRY_COMPARE(m_host->iconSets, 1);
        m_window->hideWindow();
        // The window is already visible when the click is awaited; the route to /activity is
        // polled for separately.
        QVERIFY(testing::await(m_host->click(u"show"_s)));
        QVERIFY(m_window->isVisible());
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/activity"_s);
    }

    // The tray's "Mostra attività" brings a minimised window back as it was: maximised.
    void trayShowBringsBackAMinimisedWindowMaximised()
    {
        startApp(true);
        QTRY_COMPARE(m_host->iconSets, 1);
        m_window->showWindow();
        // The window is polled until maximised, and that size is recorded to compare against after
        // restoring.
        QTRY_VERIFY(m_window->isMaximized());
        const QSize maximised = m_window->size();
        m_window->showMinimized();
        QTRY_VERIFY(m_window->isMinimized());
        QVERIFY(testing::await(m_host->click(u"show"_s)));
        QTRY_VERIFY(!m_window->isMinimized());
        QVERIFY(m_window->isMaximized());
        QTRY_COMPARE(m_window->size(), maximised);
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/activity"_s);
    }

    // At start the services wait until the first screen has painted what it asked for; then each
    // starts once.
    void restoredSessionServicesWaitForTheFirstScreen()
    {
        startApp(true, false, Hold::FirstScreen);
        QTRY_VERIFY(m_app->isShowingRouter());
        // Lets queued work run once, so a service started on a later turn would show up in the
        // checks below.
        QCoreApplication::processEvents();
        QVERIFY(!firstscreen::isPassed());
        QCOMPARE(m_memory->initCalls, 0);
        QCOMPARE(m_host->iconSets, 0);
        QVERIFY(!stream().isRunning());
        QVERIFY(!sync().timerActive());

        // Showing the window lets the first screen settle, which passes the gate and starts the
        // services.
        m_window->showWindow();
        QVERIFY(m_backend->waitForStreamOpen());
        QVERIFY(firstscreen::isPassed());
        QTRY_COMPARE(m_memory->initCalls, 1);
        QTRY_COMPARE(bucketListRequests(), 1);
        QVERIFY(sync().timerActive());
        QCOMPARE(m_host->iconSets, 1);
        QCOMPARE(m_backend->streamConnections()[u"total"_s].toInt(), 1);
    }

    // A sign-out while the services wait for the first screen: none of them starts after it.
    void signOutWhileTheServicesWaitStartsNothing()
    {
        startApp(true, false, Hold::FirstScreen);
        QTRY_VERIFY(m_app->isShowingRouter());
        // Signed out while the first-screen gate still holds the services back.
        signOut();
        m_window->showWindow();
        QTRY_VERIFY(firstscreen::isPassed());
        // Lets anything queued behind the gate run before checking that nothing started.
        QCoreApplication::processEvents();
        QCOMPARE(m_memory->initCalls, 0);
        QCOMPARE(m_host->iconSets, 0);
        QVERIFY(!stream().isRunning());
        QCOMPARE(m_backend->streamConnections()[u"total"_s].toInt(), 0);
        QCOMPARE(bucketListRequests(), 0);
    }

    // A session known before the window has painted its first frame (a store that answers at once)
    // keeps the splash until that frame: the splash is seen before the routed screens.
    void theSplashIsPaintedBeforeTheRoutedScreens()
    {
        // The first-paint gate holds the routed screens until the window has painted.
        startApp(true, false, Hold::FirstPaint);
        QCoreApplication::processEvents();
        // The session is already known from the immediate store, yet the splash is still the
        // window's content.
        QVERIFY(m_services->container().read(authProvider).hasData());
        QVERIFY(!m_app->isShowingRouter());
        QVERIFY(qobject_cast<SplashView *>(m_window->content()));

        m_window->showWindow();
        QTRY_VERIFY(m_app->isShowingRouter());
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/dashboard"_s);
        QVERIFY(m_backend->waitForStreamOpen());
    }

private:
    // With Nothing, no gate is set; FirstPaint and FirstScreen set the matching gate on the window
    // with a 60 s limit.
    enum class Hold { Nothing, FirstPaint, FirstScreen };

    void startApp(bool signedIn, bool slowStore = false, Hold hold = Hold::Nothing)
    {
        AppConfig cfg = AppConfig::fromBuild();
        // Both URLs point at the local peers.
        cfg.apiBaseUrl = m_backend->baseUrl();
        cfg.activityWatchUrl = m_aw->baseUrl();
        // Preferences live in the test's temporary directory, so no state carries over between
        // tests.
        auto prefs = std::make_unique<PreferenceStore>(m_dir->filePath(u"p.json"_s));
        std::unique_ptr<MemorySecretStore> secrets =
            slowStore ? std::make_unique<SlowSecretStore>() : std::make_unique<MemorySecretStore>();
        // The token and user are stored before Services exists, so the app starts with a restored
        // session.
        if (signedIn) {
            const QJsonObject issued = m_backend->hook("POST", u"token"_s, {{u"email"_s, kStaff}}).object();
            prefs->setString(u"current_user"_s,
                             QString::fromUtf8(QJsonDocument(issued.value(u"user"_s).toObject()).toJson()));
            testing::await(secrets->write(u"jwt_token"_s, issued.value(u"token"_s).toString()));
        }
        m_services = std::make_unique<Services>(cfg, std::move(prefs), std::move(secrets));
        auto memory = std::make_unique<MemoryNotificationBackend>();
        // Kept as a raw pointer before ownership moves into the service; valid while
        // m_notifications lives.
        m_memory = memory.get();
        m_notifications = std::make_unique<NotificationService>(std::move(memory));
        // Unparented; cleanup deletes it after the App.
        m_window = new MainWindow;
        // As the program's entry holds them; the gates go with the window.
        if (hold == Hold::FirstPaint)
            firstpaint::holdUntilPainted(m_window, 60000);
        if (hold == Hold::FirstScreen)
            firstscreen::holdUntilSettled(m_window, 60000);
        auto host = std::make_unique<RecordingTrayHost>();
        m_host = host.get();
        m_app = std::make_unique<App>(*m_services, *m_window, std::move(host));
        // The tray the root drives must be the TrayService singleton, which other code reaches
        // through instance().
        QCOMPARE(&TrayService::instance(), &m_app->tray());
        m_app->start();
    }
    void signIn()
    {
        const QJsonObject issued = m_backend->hook("POST", u"token"_s, {{u"email"_s, kStaff}}).object();
        const Json user = json::parse(QJsonDocument(issued.value(u"user"_s).toObject()).toJson());
        testing::await(m_services->container().notifier(authProvider).login(issued.value(u"token"_s).toString(), user));
    }
    void signOut() { testing::await(m_services->container().notifier(authProvider).logout()); }
    ActivitySyncController &sync() const { return m_services->container().notifier(activitySyncProvider); }
    CommentStreamController &stream() const { return m_services->container().notifier(commentStreamProvider); }
    // Counts ActivityWatch requests for the bucket list; each start of the synchronisation shows
    // up as one such request in the tests above.
    int bucketListRequests() const
    {
        int n = 0;
        for (const auto &r : m_aw->requests())
            n += r.toObject()[u"path"_s].toString() == u"/api/0/buckets/"_s;
        return n;
    }

    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<AwPeer> m_aw;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<NotificationService> m_notifications;
    MemoryNotificationBackend *m_memory = nullptr;
    QPointer<MainWindow> m_window;
    RecordingTrayHost *m_host = nullptr;
    // Declared last among the members, so it is destroyed first if cleanup never ran.
    std::unique_ptr<App> m_app;
};

// Supplies main, with the QApplication the window and tray need.
QTEST_MAIN(TestSessionServices)
#include "tst_sessionservices.moc"
