// The tray service: its icon, tooltip and menu, the menu's actions by key and the close request,
// over a recording tray host and the activity synchronisation against the local peers.
#include "app/mainwindow.h"
#include "core/activity/activitysync.h"
#include "core/activity/activitysynccontroller.h"
#include "core/appconfig.h"
#include "core/providers/activity_sync_provider.h"
#include "core/providers/update_provider.h"
#include "core/services.h"
#include "core/storage.h"
#include "core/theme/assets.h"
#include "core/tray/qttrayhost.h"
#include "core/tray/recordingtrayhost.h"
#include "core/tray/trayservice.h"
#include "core/update/updateservice.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/awpeer.h"
#include "support/backendpeer.h"
#include "support/screenfixture.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString windowId = u"aw-watcher-window_tray-host"_s;

// The menu texts, in order, after init while tracking. A separator reads as "-", the way
// RecordingTrayHost::texts() and the qtHostMenu loop render it. There are nine entries, the count
// menuAfterInit checks.
const QStringList trackingTexts{
    u"Stato: tracciamento attivo"_s, u"-"_s, u"Mostra attività"_s, u"Pausa tracciamento"_s,
    u"Sincronizza ora"_s, u"Avvia ActivityWatch"_s, u"Controlla aggiornamenti"_s, u"-"_s, u"Esci"_s,
};
// The same layout as trackingTexts with only the status and the toggle texts changed, so comparing
// against it shows the menu was set again after a pause.
const QStringList pausedTexts{
    u"Stato: in pausa"_s, u"-"_s, u"Mostra attività"_s, u"Riprendi tracciamento"_s,
    u"Sincronizza ora"_s, u"Avvia ActivityWatch"_s, u"Controlla aggiornamenti"_s, u"-"_s, u"Esci"_s,
};

// Counts the upload requests the backend peer recorded since its last reset or clearRequests.
// syncEntry and actionsNeedTheContainer use it to tell whether a pass uploaded anything.
int uploadCount(const BackendPeer &backend) { return backend.requests(u"POST"_s, u"/api/activity/events"_s).size(); }

} // namespace

class TestTray : public QObject {
    Q_OBJECT

private slots:
    // The peers are started once for the whole case and reset in init, so each test begins with
    // empty request logs and buckets.
    void initTestCase()
    {
        m_backend = std::make_unique<BackendPeer>();
        m_aw = std::make_unique<AwPeer>();
        QVERIFY(m_backend->isRunning());
        QVERIFY(m_aw->isRunning());
    }
    void init()
    {
        m_backend->reset();
        m_aw->reset();
        // A fresh temporary directory per test keeps preferences and the stored token apart
        // between tests, so the pause stored by toggleFollowsThePause is not seen by the next
        // test.
        m_dir = std::make_unique<QTemporaryDir>();
        m_aw->createBucket(windowId, u"currentwindow"_s);
        m_services = testing::makeServices(m_backend->baseUrl(), *m_dir, nullptr, m_aw->baseUrl());
        // Awaited so the token is stored before any sync pass started by a click needs it.
        testing::await(m_services->storage().saveToken(m_backend->issueToken(u"admin@velgrun.test"_s)));
        // Held through a QPointer so quitDestroysTheWindow can watch the window being deleted;
        // cleanup then deletes a null pointer, which does nothing.
        m_window = new MainWindow;
        auto host = std::make_unique<RecordingTrayHost>();
        // The service owns the host; this raw pointer stays usable only until m_tray is reset.
        m_host = host.get();
        m_tray = std::make_unique<TrayService>(m_window.data(), std::move(host));
        m_opened = 0;
    }
    void cleanup()
    {
        // Passes still under way end before their services go.
        QTRY_VERIFY(!ActivitySync::instance().busy());
        QTRY_VERIFY(!sync().state().syncing);
        QTRY_VERIFY(!sync().state().launching);
        // The tray was given the window and the container, so it is reset before either of them
        // goes.
        m_tray.reset();
        delete m_window.data();
        m_services.reset();
        m_dir.reset();
    }
    void cleanupTestCase()
    {
        m_aw.reset();
        m_backend.reset();
    }

    void instanceIsTheLivingService()
    {
        // Each init builds a new TrayService, and instance() must return the one living now.
        QCOMPARE(&TrayService::instance(), m_tray.get());
    }

    // One row per menu position. Separator rows have an empty key and text and are disabled.
    void menuAfterInit_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("separator");
        QTest::newRow("status") << 0 << u"status"_s << u"Stato: tracciamento attivo"_s << false << false;
        QTest::newRow("first separator") << 1 << QString() << QString() << false << true;
        QTest::newRow("show") << 2 << u"show"_s << u"Mostra attività"_s << true << false;
        QTest::newRow("toggle") << 3 << u"toggle"_s << u"Pausa tracciamento"_s << true << false;
        QTest::newRow("sync") << 4 << u"sync"_s << u"Sincronizza ora"_s << true << false;
        QTest::newRow("launch") << 5 << u"launch"_s << u"Avvia ActivityWatch"_s << true << false;
        QTest::newRow("update") << 6 << u"update"_s << u"Controlla aggiornamenti"_s << true << false;
        QTest::newRow("second separator") << 7 << QString() << QString() << false << true;
        QTest::newRow("quit") << 8 << u"quit"_s << u"Esci"_s << true << false;
    }
    void menuAfterInit()
    {
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(bool, separator);
        // The close guard is off until init turns it on, as checked at the end.
        QVERIFY(!m_window->isPreventClose());
        initTray();
        QCOMPARE(m_host->menu.size(), 9);
        const TrayMenuEntry &e = m_host->menu[index];
        QCOMPARE(e.key, key);
        QCOMPARE(e.text, text);
        QCOMPARE(e.enabled, enabled);
        QCOMPARE(e.separator, separator);
        QCOMPARE(m_host->icon, assets::trayIcon());
        QCOMPARE(m_host->toolTip, u"Velgrun - Tracciamento attività"_s);
        QVERIFY(m_window->isPreventClose());
        QVERIFY(m_tray->isInitialized());
    }

    void tooltipFailureStillBuildsTheMenu()
    {
        // The host rejects the tooltip. A single toolTipSets and iconSets show that init tried
        // each once and still built the full menu.
        m_host->failToolTip = true;
        initTray();
        QCOMPARE(m_host->toolTipSets, 1);
        QCOMPARE(m_host->texts(), trackingTexts);
        QCOMPARE(m_host->iconSets, 1);
    }

    void pressesPopUpTheMenuReleasesDoNothing()
    {
        initTray();
        // Only presses pop up the menu: after a left and a right press popUps is 2, and releases
        // leave it unchanged. menuSets stays 1, so popping up does not set the menu again.
        m_host->pressLeft();
        QCOMPARE(m_host->popUps, 1);
        m_host->releaseLeft();
        QCOMPARE(m_host->popUps, 1);
        m_host->pressRight();
        QCOMPARE(m_host->popUps, 2);
        m_host->releaseRight();
        QCOMPARE(m_host->popUps, 2);
        QCOMPARE(m_host->menuSets, 1);
    }

    void laterInitChangesNothing()
    {
        initTray();
        // A second set of services over the same config, with its own preferences file, used for a
        // second init that must be ignored.
        Services other(m_services->config(), std::make_unique<PreferenceStore>(m_dir->filePath(u"q.json"_s)),
                       std::make_unique<MemorySecretStore>());
        int secondOpened = 0;
        m_tray->init(other.container(), [&secondOpened] { ++secondOpened; });
        QCOMPARE(m_host->iconSets, 1);
        QCOMPARE(m_host->toolTipSets, 1);
        QCOMPARE(m_host->menuSets, 1);
        // The show entry still runs the first init's open callback: m_opened is 1 and secondOpened
        // 0.
        QVERIFY(click(u"show"_s));
        QCOMPARE(m_opened, 1);
        QCOMPARE(secondOpened, 0);
    }

    void toggleFollowsThePause()
    {
        initTray();
        QVERIFY(click(u"toggle"_s));
        QVERIFY(sync().state().paused);
        // The pause is also stored as a preference, where maybeStart later reads it.
        QCOMPARE(m_services->preferences().getBool(ActivitySyncController::pausedKey), std::optional<bool>(true));
        QCOMPARE(m_host->texts(), pausedTexts);

        QVERIFY(click(u"toggle"_s));
        QVERIFY(!sync().state().paused);
        QCOMPARE(m_host->texts(), trackingTexts);
        // Resuming restarts the sync timer; stop() turns it off so it does not run past this test.
        QVERIFY(sync().timerActive());
        sync().stop();
    }

    void pauseFromElsewhereReachesTheMenu()
    {
        initTray();
        // The activity screen pauses: the menu changes once the final pass has ended.
        testing::await(sync().pause());
        QCOMPARE(m_host->texts(), pausedTexts);
        const int sets = m_host->menuSets;
        testing::await(sync().maybeStart()); // the stored pause publishes paused once more
        // An unchanged count shows that publishing a state whose entries equal the last does not
        // set the menu again.
        QCOMPARE(m_host->menuSets, sets);
    }

    void passProgressDoesNotRebuildTheMenu()
    {
        initTray();
        // Three window events starting ten minutes ago, which the pass reports as lastSynced 3.
        m_aw->generate(windowId, 3, QDateTime::currentDateTimeUtc().addSecs(-600), 10, 5, u"window"_s);
        QList<ActivitySyncState> states;
        QObject listening;
        m_services->container().listen(activitySyncProvider, &listening,
                                       [&states](const ActivitySyncState &s) { states.append(s); });
        testing::await(sync().syncNow());
        // Progress is published, and the first state has syncing on, yet menuSets stays 1.
        QVERIFY(states.size() >= 2);
        QVERIFY(states.first().syncing);
        QCOMPARE(sync().state().lastSynced, 3);
        QCOMPARE(m_host->menuSets, 1);
    }

    void syncEntry_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("uploads");
        QTest::newRow("tracking") << false << 1;
        // While paused, the sync entry uploads nothing and lastSynced stays 0. While tracking, the
        // four generated events go up in one request.
        QTest::newRow("paused uploads nothing") << true << 0;
    }
    void syncEntry()
    {
        QFETCH(bool, paused);
        QFETCH(int, uploads);
        initTray();
        if (paused)
            testing::await(sync().pause());
        m_aw->generate(windowId, 4, QDateTime::currentDateTimeUtc().addSecs(-300), 10, 5, u"window"_s);
        // Drops the requests made during init so only the click's uploads are counted.
        m_backend->clearRequests();
        QVERIFY(click(u"sync"_s));
        QCOMPARE(uploadCount(*m_backend), uploads);
        QCOMPARE(sync().state().lastSynced, paused ? 0 : 4);
    }

    void showRunsTheOpenAction()
    {
        initTray();
        QVERIFY(click(u"show"_s));
        QCOMPARE(m_opened, 1);
    }

    void updateChecksAgainAndShowsTheWindow()
    {
        initTray();
        state::Container &c = m_services->container();
        QObject watching;
        // Watching keeps the update provider live so its first check runs. checksRun, read after
        // that check, is the base the click must raise by one.
        c.watch(updateAvailableProvider, &watching, [](const state::AsyncValue<std::optional<UpdateInfo>> &) {});
        QTRY_VERIFY(c.read(updateAvailableProvider).hasData());
        const int checks = UpdateService::instance().checksRun();
        // The window starts hidden; the update entry must show it.
        QVERIFY(m_window->isHidden());
        QVERIFY(click(u"update"_s));
        QTRY_COMPARE(UpdateService::instance().checksRun(), checks + 1);
        QVERIFY(m_window->isVisible());
    }

    void quitDestroysTheWindow()
    {
        initTray();
        m_window->showWindow();
        QVERIFY(click(u"quit"_s));
        // Destroyed once the click's call has returned, with the close guard switched off.
        QVERIFY(m_window);
        QVERIFY(!m_window->isPreventClose());
        QTRY_VERIFY(m_window.isNull());
        // The subscription is closed: a later pause leaves the menu as it was.
        const int sets = m_host->menuSets;
        testing::await(sync().pause());
        QCOMPARE(m_host->menuSets, sets);
        // Without its window the tray's window actions do nothing.
        QVERIFY(click(u"update"_s));
        m_tray->onWindowClose();
    }

    void closeRequest_data()
    {
        QTest::addColumn<bool>("preventClose");
        QTest::newRow("prevent-close on: hidden") << true;
        QTest::newRow("prevent-close off: left alone") << false;
    }
    void closeRequest()
    {
        QFETCH(bool, preventClose);
        initTray();
        m_window->showWindow();
        // With the guard on, the close request hides the window; with it off, the window stays
        // visible.
        m_window->setPreventClose(preventClose);
        m_tray->onWindowClose();
        QCOMPARE(m_window->isHidden(), preventClose);
    }

    void closeButtonHidesTheWindow()
    {
        initTray();
        m_window->showWindow();
        // close() returns false because the close is refused. The window is hidden but still
        // alive, as the non-null QPointer shows.
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isHidden());
        QVERIFY(m_window);
    }

    void actionsNeedTheContainer()
    {
        // Before init: no container and no menu to click.
        QVERIFY(!click(u"toggle"_s));
        // Calls the handler directly since there is no menu yet, including the unknown key
        // "nothing". The state stays default, no pause preference is written, and nothing is
        // uploaded.
        testing::await(m_tray->onTrayMenuItemClick(TrayMenuEntry::item(u"toggle"_s, u"x"_s)));
        testing::await(m_tray->onTrayMenuItemClick(TrayMenuEntry::item(u"sync"_s, u"x"_s)));
        testing::await(m_tray->onTrayMenuItemClick(TrayMenuEntry::item(u"nothing"_s, u"x"_s)));
        QCOMPARE(sync().state(), ActivitySyncState());
        QCOMPARE(m_services->preferences().getBool(ActivitySyncController::pausedKey), std::nullopt);
        QCOMPARE(uploadCount(*m_backend), 0);

        initTray();
        // click returns false both for a disabled entry and for a key absent from the menu, and
        // neither runs the open action.
        QVERIFY(!click(u"status"_s)); // disabled
        QVERIFY(!click(u"nothing"_s));
        QCOMPARE(m_opened, 0);
    }

    void launchRunsTheUsersLaunch()
    {
        initTray();
        // Collects every published launching flag. A true among them shows the launch was under
        // way at some point, and the flag is off again once the click is awaited.
        QList<bool> launching;
        QObject listening;
        m_services->container().listen(activitySyncProvider, &listening,
                                       [&launching](const ActivitySyncState &s) { launching.append(s.launching); });
        QVERIFY(click(u"launch"_s));
        QVERIFY(launching.contains(true));
        QVERIFY(!sync().state().launching);
        QVERIFY(sync().autoLaunchTried());
        QCOMPARE(m_host->menuSets, 1);
    }

    // The Qt host: the same menu as actions, and a triggered action runs its entry.
    void qtHostMenu()
    {
        // The recording tray goes first, and m_host is nulled since the host it pointed to was
        // owned by that tray.
        m_tray.reset();
        m_host = nullptr;
        auto host = std::make_unique<QtTrayHost>();
        QtTrayHost *qt = host.get();
        m_tray = std::make_unique<TrayService>(m_window.data(), std::move(host));
        initTray();
        const QList<QAction *> actions = qt->menu()->actions();
        QStringList texts;
        QList<bool> enabled;
        for (QAction *a : actions) {
            texts << (a->isSeparator() ? u"-"_s : a->text());
            enabled << a->isEnabled();
        }
        QCOMPARE(texts, trackingTexts);
        // Only the status entry is disabled; separators report QAction's default enabled state.
        QCOMPARE(enabled, (QList<bool>{false, true, true, true, true, true, true, true, true}));
        QCOMPARE(qt->trayIcon()->toolTip(), TrayService::toolTip);
        QVERIFY(!qt->trayIcon()->icon().isNull());

        // Index 3 is the toggle. Its work finishes later, hence the QTRY checks for the pause and
        // the new text.
        actions[3]->trigger();
        QTRY_VERIFY(sync().state().paused);
        QTRY_COMPARE(qt->menu()->actions().at(3)->text(), u"Riprendi tracciamento"_s);
    }

private:
    // The controller behind activitySyncProvider in the current test's container.
    ActivitySyncController &sync() const { return m_services->container().notifier(activitySyncProvider); }
    void initTray()
    {
        // The open callback counts into m_opened, which tests compare with 0 or 1.
        m_tray->init(m_services->container(), [this] { ++m_opened; });
    }
    // Awaits the host's click and returns its result, which is false when the entry cannot be
    // clicked.
    bool click(const QString &key) { return testing::await(m_host->click(key)); }

    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<AwPeer> m_aw;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    QPointer<MainWindow> m_window;
    RecordingTrayHost *m_host = nullptr;
    std::unique_ptr<TrayService> m_tray;
    int m_opened = 0;
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
