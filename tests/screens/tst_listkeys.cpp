// The Tab walk of every list screen against the local back-end peer's sample data: from the
// screen's first control, Tab reaches the list as one stop (framed on a row), the arrows move
// its current row, and the next Tab leaves it.
#include "core/controls/focusring.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/customers/customersscreen.h"
#include "screens/featurerequests/featurerequestsscreen.h"
#include "screens/maintenance/maintenancescreen.h"
#include "screens/projects/projectsscreen.h"
#include "screens/quotes/quotesscreen.h"
#include "screens/suppliers/suppliersscreen.h"
#include "screens/tenants/tenantsscreen.h"
#include "screens/tickets/ticketsscreen.h"
#include "screens/users/usersscreen.h"
#include "screens/workreports/workreportsscreen.h"
#include "support/screenfixture.h"
#include "widgets/rowkeys.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using MakeScreen = std::function<QWidget *()>;

// The list of the screen that shows rows now, or null.
RowKeys *shownList(const QWidget *screen)
{
    // Returns the first RowKeys whose host widget is visible and already holds at least one row. A
    // list that is hidden, or whose data has not arrived yet, is skipped, so the test can poll
    // this until a list is really on screen.
    for (RowKeys *keys : screen->findChildren<RowKeys *>())
        if (keys->host() && keys->host()->isVisible() && keys->rows().count() > 0)
            return keys;
    // Null tells the QTRY poll in the test to keep waiting.
    return nullptr;
}

} // namespace

// Lets the std::function factory pass through QTest's data table, which stores each column as a
// QVariant.
Q_DECLARE_METATYPE(MakeScreen)

class TestListKeys : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

private Q_SLOTS:
    // Fonts and theme are set once for the run, so the screens lay out as they do in the app. The
    // peer must already be running, because every case signs in against it.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    // Each case starts from a fresh fixture with one placeholder route at "/" and an admin
    // session, so the screens' requests return the peer's sample data.
    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/"_s);
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup()
    {
        // The window goes before the deferred deletions are flushed and clear() runs, so no widget
        // of this case outlives the fixture state it was built on.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    // One row per list screen. Each factory makes a new screen for its case, and the tickets
    // screen takes its filter, here "all".
    void tabWalkReachesTheList_data()
    {
        QTest::addColumn<MakeScreen>("make");
        QTest::newRow("suppliers") << MakeScreen([] { return new SuppliersScreen; });
        QTest::newRow("customers") << MakeScreen([] { return new CustomersScreen; });
        QTest::newRow("tenants") << MakeScreen([] { return new TenantsScreen; });
        QTest::newRow("users") << MakeScreen([] { return new UsersScreen; });
        QTest::newRow("projects") << MakeScreen([] { return new ProjectsScreen; });
        QTest::newRow("work reports") << MakeScreen([] { return new WorkReportsScreen; });
        QTest::newRow("quotes") << MakeScreen([] { return new QuotesScreen; });
        QTest::newRow("maintenance") << MakeScreen([] { return new MaintenanceScreen; });
        QTest::newRow("feature requests") << MakeScreen([] { return new FeatureRequestsScreen; });
        QTest::newRow("tickets") << MakeScreen([] { return new TicketsScreen(u"all"_s); });
    }
    void tabWalkReachesTheList()
    {
        QFETCH(MakeScreen, make);
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // A control before the screen, as the sidebar stands before the page.
        auto *before = new QPushButton(u"Before"_s, window.get());
        column->addWidget(before);
        QWidget *screen = make();
        column->addWidget(screen, 1);
        window->resize(1440, 900);
        window->show();
        window->activateWindow();
        // Key clicks only move focus in the active window, so the walk would mean nothing without
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Waits up to 10 s for the sample data to arrive and for some list to show rows.
        QTRY_VERIFY_WITH_TIMEOUT(shownList(screen), 10000);
        RowKeys *keys = shownList(screen);
        QWidget *list = keys->host();

        // Starting on the control before the screen is like arriving from the sidebar.
        before->setFocus(Qt::OtherFocusReason);
        QStringList walk;
        // Presses Tab at most 30 times and stops once the list has focus. Each stop is logged by
        // its objectName, or by its class name when it has none, so a failure message shows the
        // path taken. Coming back to `before` means focus wrapped around without ever reaching the
        // list.
        for (int i = 0; i < 30 && QApplication::focusWidget() != list; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            walk << (at ? (at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className())
                                                      : at->objectName())
                        : u"(none)"_s);
            QVERIFY2(at != before, qPrintable(walk.join(u" > "_s)));
        }
        QVERIFY2(QApplication::focusWidget() == list, qPrintable(walk.join(u" > "_s)));
        // The list must show its row frame while it holds focus.
        QVERIFY(keys->frameShown());
        // current() is the framed row, and gaining focus must have picked one, so it is never -1
        // here.
        const int first = keys->current();
        QVERIFY(first >= 0);
        // Down is only tried when a row follows the current one. For example, with current 0 and
        // three rows, Down must make it 1.
        if (keys->rows().count() > first + 1) {
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(keys->current(), first + 1);
        }
        // One stop: the next Tab leaves the list and its rows.
        QTest::keyClick(list, Qt::Key_Tab);
        QWidget *after = QApplication::focusWidget();
        // Focus must go past the list itself and past any widget inside it, so the whole list
        // counts as a single Tab stop.
        QVERIFY(after != list && !list->isAncestorOf(after));
        QVERIFY(!keys->frameShown());
    }
};

QTEST_MAIN(TestListKeys)
#include "tst_listkeys.moc"
