// Pictures of the whole window for a look by eye, written only when VELGRUN_SHOTS_DIR names a
// folder (otherwise every case is skipped): the application root against the local back-end peer
// with its sample data, the ticket list and the ticket detail at the widths where their layouts
// change, the collapsed sidebar with a tooltip, the dashboard, open menus, the detail's load
// error and a session the back end refuses. Pop-ups and tooltips are drawn into the picture.
#include "app/mainwindow.h"
#include "core/notifications/memorynotificationbackend.h"
#include "core/notifications/notificationservice.h"
#include "core/providers/router_provider.h"
#include "core/theme/fonts.h"
#include "screens/admin/settingsscreen.h"
#include "screens/admin/settingsviews.h"
#include "screens/shell/appshell.h"
#include "screens/shell/sidebar.h"
#include "support/apprun.h"
#include "support/backendpeer.h"
#include "support/stillness.h"
#include "widgets/tenantfilter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

// Drives the whole application against a local back-end peer and saves one PNG of the window per
// view. initTestCase reads the output folder from VELGRUN_SHOTS_DIR and skips every case when it
// is empty; init resets the peer before each case, and cleanup drops the run and the notification
// service after it. Each case calls startApp, then go to route to a path at a width and wait until
// the window is still, then save. The window pointer is a QPointer, so it reads null once that
// window is destroyed.
class FrameShots : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<testing::AppRun> m_run;
    QPointer<MainWindow> m_window;
    QString m_out;

    // Replaces any earlier run. The window starts at 1280 by 800; passing validToken false hands
    // the run the token string "expired-token" instead of an empty one, which refusedSession
    // relies on.
    void startApp(const QString &email, bool validToken = true)
    {
        m_notifications = std::make_unique<NotificationService>(std::make_unique<MemoryNotificationBackend>());
        m_run = std::make_unique<testing::AppRun>(*m_backend, email, QSize(1280, 800),
                                                  validToken ? QString() : u"expired-token"_s);
        m_window = m_run->window();
        // A failed wait marks the case failed but only returns from startApp, so the calling case
        // goes on.
        QVERIFY(m_run->waitForRouter());
    }

    // Shows `path` at `width` and waits until the page has loaded and is still.
    bool go(const QString &path, int width)
    {
        // Height stays at 800; only the width varies between shots.
        m_window->resize(width, 800);
        router::appRouter().go(Location(path));
        // Both waits must pass: the shell must exist and its location must equal path exactly,
        // query string included, within 5000 ms, and then the window must be still.
        return QTest::qWaitFor([&] { return shellOf() && shellOf()->location() == path; }, 5000)
            && testing::waitUntilStill(m_window);
    }

    AppShell *shellOf() const { return m_window->findChild<AppShell *>(); }

    // Waits until a pop-up is open and still.
    static bool popupStill()
    {
        // The pop-up must be both active and visible before stillness is awaited on that same
        // widget.
        return QTest::qWaitFor([] { return QApplication::activePopupWidget() && QApplication::activePopupWidget()->isVisible(); }, 5000)
            && testing::waitUntilStill(QApplication::activePopupWidget());
    }

    // The window with every visible pop-up and tooltip drawn where it stands.
    void save(const QString &name)
    {
        QPixmap picture = m_window->grab();
        QPainter p(&picture);
        // Every other visible top-level widget is painted at its global position minus the
        // window's global origin. For example, a menu at global (400,300) over a window at
        // (100,50) lands at (300,250) in the picture.
        const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
        // Desktop-type widgets are skipped, so the screen itself is never painted over the window.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != m_window && top->isVisible() && top->windowType() != Qt::Desktop)
                p.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
        p.end();
        // The file is name plus ".png" in the output folder. A failed save fails the case, with
        // the path as the message.
        const QString path = QDir(m_out).filePath(name + u".png"_s);
        QVERIFY2(picture.save(path), qPrintable(path));
    }

private slots:
    void initTestCase()
    {
        m_out = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        // Skipping in initTestCase skips every case of the class.
        if (m_out.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        QVERIFY(QDir().mkpath(m_out));
        AppFonts::registerAll();
        m_backend = std::make_unique<BackendPeer>();
        QVERIFY(m_backend->isRunning());
    }
    // The previous case's run and notification service were already dropped in cleanup.
    void init() { m_backend->reset(); }
    void cleanup()
    {
        m_run.reset();
        m_notifications.reset();
    }

    void widths_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("who");
        QTest::newRow("staff") << u"admin@velgrun.test"_s << u"staff"_s;
        QTest::newRow("customer") << u"customer@acme.test"_s << u"customer"_s;
    }
    void widths()
    {
        QFETCH(QString, email);
        QFETCH(QString, who);
        startApp(email);
        const bool staff = who == u"staff";
        // Each width yields one list picture and one detail picture, with file names carrying who
        // and the width.
        for (int width : {600, 620, 700, 760, 800, 900, 1000, 1280}) {
            QVERIFY(go(staff ? u"/tickets?scope=all"_s : u"/tickets"_s, width));
            save(u"list-%1-%2"_s.arg(who).arg(width));
            QVERIFY(go(u"/tickets/1"_s, width));
            save(u"detail-%1-%2"_s.arg(who).arg(width));
        }
    }

    void collapsedSidebarTooltip()
    {
        startApp(u"admin@velgrun.test"_s);
        QVERIFY(go(u"/dashboard"_s, 1280));
        shellOf()->setCollapsed(true);
        QVERIFY(testing::waitUntilStill(m_window));
        // QList::value gives null when the sidebar has fewer than four items, which the next check
        // catches.
        shell::NavItem *item = shellOf()->sidebar()->items().value(3);
        QVERIFY(item);
        // The event carries the same point twice, once local to the item and once mapped to global
        // coordinates.
        QHelpEvent help(QEvent::ToolTip, QPoint(20, 20), item->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(item, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(testing::waitUntilStill(m_window));
        save(u"sidebar-collapsed-tooltip-1280"_s);
    }

    void dashboard()
    {
        startApp(u"admin@velgrun.test"_s);
        QVERIFY(go(u"/dashboard"_s, 1280));
        save(u"dashboard-1280"_s);
    }

    void adminScreens()
    {
        startApp(u"admin@velgrun.test"_s);
        const QStringList paths{u"/tenants"_s, u"/maintenance"_s, u"/media-library"_s, u"/security-audits"_s,
                                u"/admin/settings"_s};
        for (int width : {500, 1280}) {
            for (const QString &path : paths) {
                QVERIFY(go(path, width));
                // Slashes become dashes, so /admin/settings at 500 is saved as
                // screen-admin-settings-500.png.
                save(u"screen%1-%2"_s.arg(QString(path).replace(u'/', u'-')).arg(width));
            }
        }
    }

    // The appearance screen right after a save: the whole window in the new look at once.
    void appearanceSaved()
    {
        startApp(u"admin@velgrun.test"_s);
        QVERIFY(go(u"/admin/settings"_s, 1280));
        auto *settings = m_window->findChild<SettingsScreen *>();
        QVERIFY(settings);
        // Swatches are picked by index, so at least three accent and four background swatches must
        // exist.
        settings->accentSwatches()[2]->press();
        settings->backgroundSwatches()[3]->press();
        settings->save();
        QTRY_VERIFY(!settings->isSaving());
        QVERIFY(testing::waitUntilStill(m_window));
        save(u"appearance-saved-1280"_s);
    }

    void detailError()
    {
        startApp(u"admin@velgrun.test"_s);
        for (int width : {500, 1280}) {
            // The detail at this id is expected to show its load error.
            QVERIFY(go(u"/tickets/99999"_s, width));
            save(u"detail-error-%1"_s.arg(width));
        }
    }

    void refusedSession()
    {
        startApp(u"admin@velgrun.test"_s, false);
        // The page stays with what the refused calls left, until the next navigation.
        const auto answered = [this] {
            const QList<RecordedRequest> seen = m_backend->requests();
            return !seen.isEmpty() && std::all_of(seen.cbegin(), seen.cend(), [](const RecordedRequest &r) { return r.replied; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(answered(), 10000);
        QVERIFY(testing::waitUntilStill(m_window));
        save(u"refused-session-1280"_s);
    }

    void menus()
    {
        startApp(u"admin@velgrun.test"_s);
        QVERIFY(go(u"/tickets?scope=all"_s, 1280));
        auto *filter = m_window->findChild<TenantFilter *>();
        QVERIFY(filter);
        filter->openMenu();
        QVERIFY(popupStill());
        save(u"menu-tenant-filter-1280"_s);
        // Escape closes the tenant menu, and the next wait makes sure it is gone before
        // navigating.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());

        QVERIFY(go(u"/tickets/1"_s, 1280));
        // Combos are taken in findChildren order and named by position, at most three. The names
        // are right only if that order is status, priority, assignee.
        const QList<QComboBox *> combos = m_window->findChildren<QComboBox *>();
        const QStringList names{u"status"_s, u"priority"_s, u"assignee"_s};
        for (int i = 0; i < combos.size() && i < names.size(); ++i) {
            combos[i]->showPopup();
            QVERIFY(popupStill());
            save(u"menu-detail-%1-1280"_s.arg(names[i]));
            combos[i]->hidePopup();
            // If hidePopup leaves a pop-up active, it is closed directly so the wait below can
            // pass.
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }
};

QTEST_MAIN(FrameShots)
#include "tst_frameshots.moc"
