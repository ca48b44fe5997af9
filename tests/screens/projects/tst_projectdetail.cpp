// The project detail against the local back-end peer: the overview's figures and budget bar, the
// edit form's bodies, deletion, and the work-log tab's changes with what each reloads.
#include "projecttestsupport.h"

#include "core/controls/appprimarybutton.h"
#include "core/controls/messagebar.h"
#include "core/providers/router_provider.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "platform/localzone.h"
#include "screens/projects/addworklogdialog.h"
#include "screens/projects/projectdetailscreen.h"
#include "screens/projects/projectformdialog.h"
#include "screens/projects/projectoverview.h"
#include "screens/projects/worklogstab.h"
#include "support/quiet.h"
#include "support/stillness.h"
#include "widgets/calendardialog.h"
#include "widgets/confirmdialog.h"
#include "widgets/datefieldkeys.h"
#include "widgets/fractionbar.h"
#include "support/messagetext.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Drives ProjectDetailScreen against the fixture's local back-end peer and router. Each test
// builds its own screen with open(), finds dialogs by polling their current() lookups, and checks
// both widget state and the exact requests the peer recorded. Because init() clears the recorded
// requests, counts such as detailLoads() start from zero in every test.
class TestProjectDetail : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<ProjectDetailScreen> screen;

    // Assigning a new screen destroys any earlier one, so a test may call open() twice, as
    // workLogRows does. The fixed 1000x760 size keeps row geometry stable for pressRow. The wait's
    // result is discarded on purpose: a failed load still returns the screen, which
    // failedLoadShowsOnlyRefresh needs.
    ProjectDetailScreen *open(qint64 id)
    {
        screen = std::make_unique<ProjectDetailScreen>(id);
        screen->resize(1000, 760);
        screen->show();
        (void)QTest::qWaitFor([this] { return screen->body()->state() != RecordListBody::State::Loading; });
        return screen.get();
    }
    // Built from the open screen's id, so it is only meaningful after open(); for project 9 it
    // gives /api/projects/9.
    QString detailPath() const { return u"/api/projects/"_s + QString::number(screen->id()); }
    // Counts GETs of the detail path since init(). Opening gives 1, and each save, toggle or add
    // that reloads the project raises it by one.
    int detailLoads() const { return int(peer.requests(u"GET"_s, detailPath()).size()); }

    // Polls until a ConfirmDialog is current over the screen. It returns nullptr if none appears
    // before qWaitFor's default timeout, so callers check the result with QVERIFY.
    ConfirmDialog *question()
    {
        ConfirmDialog *c = nullptr;
        (void)QTest::qWaitFor([&] { return (c = ConfirmDialog::current(screen.get())) != nullptr; });
        return c;
    }

    // Presses a part of a work-log row as the pointer would.
    void pressRow(int row, bool toggle)
    {
        // The click point is derived from the row's visual rect, trimmed by 8 px at the bottom and
        // clipped 2 px inside the viewport's right edge. The delegate's own toggleRect or
        // deleteRect is then taken from that box, and its centre is clicked.
        QListView *list = screen->workLogs()->list();
        QRect r = list->visualRect(list->model()->index(row, 0)).adjusted(0, 0, 0, -8);
        r.setRight(std::min(r.right(), list->viewport()->width() - 2));
        const QRect target = toggle ? WorkLogDelegate::toggleRect(r) : WorkLogDelegate::deleteRect(r);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, target.center());
    }

private Q_SLOTS:
    // Fonts and theme are applied once for the whole run, before any screen exists. Nothing can
    // pass without the peer, so the run stops early if it is not running.
    void initTestCase()
    {
        projecttest::setUpLook();
        QVERIFY(peer.isRunning());
    }

    // Every test starts from a fresh fixture with a /projects list and a /projects/:id child, both
    // plain placeholder widgets. It signs in as a staff admin, whose role later tests rely on for
    // the user picker. Clearing the requests last keeps earlier traffic out of the counts.
    void init()
    {
        fresh();
        std::vector<Route> routes;
        Route list{u"/projects"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}};
        list.children.push_back(Route{u":id"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        routes.push_back(list);
        route(std::move(routes), u"/projects"_s);
        signIn(u"admin@velgrun.test"_s);
        peer.clearRequests();
    }

    // The screen is destroyed before the fixture is cleared, so it never outlives the state it was
    // built on.
    void cleanup()
    {
        screen.reset();
        clear();
    }

    // When percent is empty, no budget bar is expected at all. The rows pin the colour bands:
    // 35/50 gives 70 % accent, 45/50 gives 90 % amber, and 46/50 gives 92 % red. Both 60/50 (120
    // %) and a zero budget with 2 hours show a capped 100 % in red. In the rounding row, 10.8/120
    // = 9 %.
    void overview_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("sections");
        QTest::newRow("no budget, nothing logged") << 3 << u"Members=0 Hours Logged=0.0"_s << QString() << QString()
                                                   << u"Description"_s;
        QTest::newRow("budget 0 with hours") << 4 << u"Members=0 Hours Logged=2.0 Budget=0h"_s << u"100%"_s << u"red"_s
                                             << QString();
        QTest::newRow("70 %") << 5 << u"Members=1 Hours Logged=35.0 Budget=50h"_s << u"70%"_s << u"accent"_s << u"Team (1)"_s;
        QTest::newRow("90 %") << 6 << u"Members=1 Hours Logged=45.0 Budget=50h"_s << u"90%"_s << u"amber"_s << u"Team (1)"_s;
        QTest::newRow("92 %") << 7 << u"Members=1 Hours Logged=46.0 Budget=50h"_s << u"92%"_s << u"red"_s << u"Team (1)"_s;
        QTest::newRow("120 %") << 8 << u"Members=2 Hours Logged=60.0 Budget=50h"_s << u"100%"_s << u"red"_s << u"Team (2)"_s;
        QTest::newRow("rounding") << 1 << u"Members=3 Hours Logged=10.8 Budget=120h"_s << u"9%"_s << u"accent"_s
                                  << u"Description,Team (3)"_s;
    }
    // Each stat is flattened to label=value and the stats are joined by spaces, so their order is
    // checked along with their text.
    void overview()
    {
        QFETCH(int, id);
        QFETCH(QString, stats);
        QFETCH(QString, percent);
        QFETCH(QString, colour);
        QFETCH(QString, sections);
        open(id);
        QCOMPARE(screen->body()->state(), RecordListBody::State::Data);
        QVERIFY(screen->editButton()->isVisible() && screen->deleteButton()->isVisible());
        QStringList s;
        for (const auto &[label, value] : screen->overview()->stats())
            s << label + u'=' + value;
        QCOMPARE(s.join(u' '), stats);
        BudgetUsageView *bar = screen->overview()->budgetView();
        // The bar must exist exactly when a percent is expected.
        QCOMPARE(bar != nullptr, !percent.isEmpty());
        if (bar) {
            QCOMPARE(bar->percent(), percent);
            // The colour word maps to red, projects::amber() or the primary colour. The label
            // colour and the bar's fill must both equal it, while the track always uses the border
            // colour.
            const QColor want = colour == u"red" ? AppColors::redAccent()
                                : colour == u"amber" ? projects::amber() : AppColors::primary;
            QCOMPARE(bar->color(), want);
            QCOMPARE(bar->bar()->fillColor(), want);
            QCOMPARE(bar->bar()->trackColor(), AppColors::border);
            QCOMPARE(bar->bar()->height(), 8);
        }
        QCOMPARE(screen->overview()->sections().join(u','), sections);
        // Whatever else is shown, Created must be the last info row.
        QCOMPARE(screen->overview()->infoRows().last().first, u"Created"_s);
    }

    // Seeds a user with an empty email and a null name, who is the only member of a new project
    // created at 23:30 UTC.
    void createdDayAndAvatarLetters()
    {
        projecttest::seed(peer, u"users"_s, QJsonArray{QJsonObject{{u"id"_s, 50}, {u"email"_s, u""_s}, {u"name"_s, QJsonValue()},
                                                                    {u"role"_s, u"ADMIN"_s}, {u"tenantId"_s, QJsonValue()}}});
        projecttest::seed(peer, u"projects"_s, QJsonArray{QJsonObject{
            {u"id"_s, 60}, {u"name"_s, u"Late"_s}, {u"description"_s, QJsonValue()}, {u"budgetHours"_s, QJsonValue()},
            {u"tenantId"_s, 1}, {u"managerId"_s, QJsonValue()}, {u"createdAt"_s, u"2025-03-05T23:30:00Z"_s},
            {u"members"_s, QJsonArray{QJsonObject{{u"userId"_s, 50}, {u"role"_s, u"X"_s}}}}}});
        // Held for the rest of the test. In Rome, 23:30Z on 5 March is 00:30 on 6 March, yet the
        // expected day is 5/3/2025, so the created day must not move with the local zone.
        const localzone::Override rome{QTimeZone("Europe/Rome")};
        open(60);
        QCOMPARE(screen->overview()->infoRows().last().second, u"5/3/2025"_s);
        // A member whose user has no name and an empty email is shown as "?".
        QCOMPARE(screen->overview()->avatarLetters(), QStringList{u"?"_s});
        // The letter is the first whole code point, here a surrogate pair, not its first half.
        // Plain letters are upper-cased, so "ada" gives "A".
        QCOMPARE(projects::avatarLetter(u"\U0001D49Cda"_s), u"\U0001D49C"_s);
        QCOMPARE(projects::avatarLetter(u"ada"_s), u"A"_s);
    }

    // Only the first GET gets the 404. After the failure the title falls back to "Project", and
    // only Refresh stays visible.
    void failedLoadShowsOnlyRefresh()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/projects/3"_s, R"({"error": "Project not found"})", 404));
        open(3);
        QCOMPARE(screen->title(), u"Project"_s);
        QCOMPARE(screen->body()->stateText(), u"Error: ApiException(404): Project not found"_s);
        QVERIFY(screen->refreshButton()->isVisible());
        QVERIFY(!screen->editButton()->isVisible() && !screen->deleteButton()->isVisible());
        // The refresh's GET reaches the peer's stored project 3, so the real title arriving shows
        // the scripted failure was used once.
        screen->refreshButton()->click();
        QTRY_COMPARE(screen->title(), u"Manutenzione Nordic Foods"_s);
    }

    // Edit bodies: all five keys; an empty budget removes it; a typo is refused.
    void editBodies_data()
    {
        // The sentinel "<keep>" leaves the budget field untouched, and a managerIndex of -1 leaves
        // the manager as loaded. An empty body means no PATCH may be sent.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("budget");
        QTest::addColumn<int>("managerIndex");
        QTest::addColumn<QString>("startBudget");
        QTest::addColumn<QString>("body");
        QTest::newRow("unchanged") << 2 << u"<keep>"_s << -1 << u"40.5"_s
                                   << uR"({"name":"Sito Hotel Bellavista","description":null,"budgetHours":40.5,"tenantId":2,"managerId":3})"_s;
        // Choosing manager index 0 sends managerId null here. An emptied budget sends budgetHours
        // null rather than dropping the key.
        QTest::newRow("budget removed, no manager") << 1 << QString() << 0 << u"120.0"_s
                                                    << uR"({"name":"Portale clienti Acme","description":"Nuovo portale per i clienti di Acme.","budgetHours":null,"tenantId":1,"managerId":null})"_s;
        // A decimal comma is not accepted as a budget.
        QTest::newRow("typo refused") << 1 << u"45,5"_s << -1 << u"120.0"_s << QString();
    }
    // Opens the edit form, checks the budget text it starts with, then applies the row's changes
    // and submits.
    void editBodies()
    {
        QFETCH(int, id);
        QFETCH(QString, budget);
        QFETCH(int, managerIndex);
        QFETCH(QString, startBudget);
        QFETCH(QString, body);
        open(id);
        screen->editButton()->click();
        ProjectFormDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = ProjectFormDialog::current(screen.get())) != nullptr; }));
        // The stored budget is shown with at least one decimal, so 120 appears as "120.0".
        QCOMPARE(d->budgetField()->text(), startBudget);
        QCOMPARE(d->saveButton()->label(), u"Save"_s);
        if (budget != u"<keep>")
            projecttest::setText(d->budgetField(), budget);
        if (managerIndex >= 0) {
            // choose() indexes the loaded choices, so it waits until the dropdown reports Data.
            QTRY_COMPARE(d->managerDropdown()->phase(), RecordChoiceDropdown::Phase::Data);
            d->managerDropdown()->choose(managerIndex);
        }
        // Taken just before submitting, so the GET from open() is not counted as the save's
        // reload.
        const int loads = detailLoads();
        d->submit();
        // On a refused input, nothing may be sent for 200 ms, the budget field shows its alert
        // border, and the dialog stays open until it is cancelled.
        if (body.isEmpty()) {
            testing::nothingMoreFor(200);
            QVERIFY(peer.requests(u"PATCH"_s, detailPath()).isEmpty());
            QVERIFY(d->budgetField()->hasAlertBorder());
            QVERIFY(ProjectFormDialog::current(screen.get()));
            d->cancelButton()->click();
            return;
        }
        QVERIFY(peer.waitForRequests(u"PATCH"_s, detailPath()));
        // Compared as exact text, so key order and explicit nulls such as description are part of
        // the contract.
        QCOMPARE(projecttest::lastBody(peer, u"PATCH"_s, detailPath()), body);
        QTRY_COMPARE(detailLoads(), loads + 1); // a save reloads the project
    }

    // Project 61 points at tenant 99 and manager 5, and neither appears among the dropdown
    // choices.
    void tenantNotAmongChoicesIsKept()
    {
        projecttest::seed(peer, u"projects"_s, QJsonArray{QJsonObject{
            {u"id"_s, 61}, {u"name"_s, u"Orfano"_s}, {u"description"_s, QJsonValue()}, {u"budgetHours"_s, QJsonValue()},
            {u"tenantId"_s, 99}, {u"managerId"_s, 5}, {u"createdAt"_s, u"2025-03-05T10:00:00Z"_s}, {u"members"_s, QJsonArray()}}});
        open(61);
        screen->editButton()->click();
        ProjectFormDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = ProjectFormDialog::current(screen.get())) != nullptr; }));
        QTRY_COMPARE(d->tenantDropdown()->phase(), RecordChoiceDropdown::Phase::Data);
        QTRY_COMPARE(d->managerDropdown()->phase(), RecordChoiceDropdown::Phase::Data);
        // Both dropdowns show their placeholders, yet the PATCH still carries 99 and 5, so values
        // the user never touched are sent back unchanged.
        QCOMPARE(d->tenantDropdown()->shownText(), u"Select tenant"_s);
        QCOMPARE(d->managerDropdown()->shownText(), u"No manager"_s); // user 5 is not staff
        d->submit();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, detailPath()));
        QCOMPARE(projecttest::lastBody(peer, u"PATCH"_s, detailPath()),
                 uR"({"name":"Orfano","description":null,"budgetHours":null,"tenantId":99,"managerId":5})"_s);
    }

    // The back control follows the router's stack, whether the project is already cached, still
    // loading, or opened by its location with the list laid under it.
    void backControlShowsWithAPageBelow_data()
    {
        // how selects one of three cases: the project was fetched before, its reply is held back,
        // or it is reached with go() instead of push().
        QTest::addColumn<QString>("how");
        QTest::newRow("cached, pushed over the list") << u"cached"_s;
        QTest::newRow("loading, pushed over the list") << u"loading"_s;
        QTest::newRow("opened by its location") << u"go"_s;
    }
    void backControlShowsWithAPageBelow()
    {
        QFETCH(QString, how);
        // These routes replace init()'s. Here the :id child builds a real ProjectDetailScreen from
        // the path id, so the router's current page is the screen under test.
        std::vector<Route> routes;
        Route list{u"/projects"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}};
        list.children.push_back(Route{u":id"_s, [](const RouteMatch &m) -> QWidget * {
                                          return new ProjectDetailScreen(m.intParam(u"id"_s));
                                      }, {}, {}});
        routes.push_back(list);
        route(std::move(routes), u"/projects"_s);
        if (how == u"cached") {
            // The fetched screen is dropped again at once, so it is not the page the router later
            // shows.
            open(3); // loaded once before
            QCOMPARE(screen->body()->state(), RecordListBody::State::Data);
            screen.reset();
        } else if (how == u"loading") {
            // The 800 ms delay keeps the routed page in Loading when it is found. The minimal
            // reply body is enough once it lands.
            ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/projects/3"_s, R"({"id": 3})");
            slow.delayMs = 800;
            peer.script(slow);
        }
        if (how == u"go")
            router->go(Location(u"/projects/3"_s));
        else
            async::spawn([]() -> QCoro::Task<> { co_await router::appRouter().push(Location(u"/projects/3"_s)); });
        // Polls the router until its current page is a ProjectDetailScreen and returns nullptr if
        // none appears.
        auto *page = [this]() -> ProjectDetailScreen * {
            ProjectDetailScreen *d = nullptr;
            (void)QTest::qWaitFor([&] { return (d = qobject_cast<ProjectDetailScreen *>(router->currentPage())); });
            return d;
        }();
        QVERIFY(page);
        if (how == u"loading")
            QCOMPARE(page->body()->state(), RecordListBody::State::Loading);
        // In every case the back control must appear, including while the page is still loading.
        QTRY_VERIFY(page->hasBackControl());
        router->go(Location(u"/projects"_s));
        // Going back to /projects must leave nothing to pop, so the detail page is gone from the
        // stack.
        QTRY_VERIFY(!router->canPop());
    }

    void deleteAsksAndGoesBackOnlyWithAPageBelow_data()
    {
        // pushed means a placeholder detail page was pushed over the list, so the router has a
        // page to go back to. Escape is how a dismissal is made.
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<int>("answer"); // 0 cancel, 1 delete, 2 outside
        QTest::newRow("cancel") << true << 0;
        QTest::newRow("dismissed") << true << 2;
        QTest::newRow("pushed over the list") << true << 1;
        QTest::newRow("opened directly") << false << 1;
    }
    void deleteAsksAndGoesBackOnlyWithAPageBelow()
    {
        QFETCH(bool, pushed);
        QFETCH(int, answer);
        if (pushed)
            async::spawn([]() -> QCoro::Task<> { co_await router::appRouter().push(Location(u"/projects/3"_s)); });
        // Waits for the push to land, so canPop matches pushed before the screen is opened on its
        // own.
        QTRY_COMPARE(router->canPop(), pushed);
        open(3);
        screen->deleteButton()->click();
        ConfirmDialog *c = question();
        QVERIFY(c);
        QCOMPARE(c->title(), u"Delete Project"_s);
        // The question quotes the project's name inside escaped double quotes.
        QCOMPARE(c->text(), u"Delete \"Manutenzione Nordic Foods\"? This action cannot be undone."_s);
        if (answer == 0)
            c->cancelButton()->click();
        else if (answer == 1)
            c->confirmButton()->click();
        else
            QTest::keyClick(c, Qt::Key_Escape);
        // Cancelling or dismissing sends no DELETE within 200 ms and leaves the router's stack as
        // it was.
        if (answer != 1) {
            testing::nothingMoreFor(200);
            QVERIFY(peer.requests(u"DELETE"_s, detailPath()).isEmpty());
            QCOMPARE(router->canPop(), pushed);
            return;
        }
        QVERIFY(peer.waitForRequests(u"DELETE"_s, detailPath()));
        // After the DELETE, a pushed page is popped. With nothing below, canPop was already false
        // and nothing changes.
        QTRY_COMPARE(router->canPop(), false);
        testing::nothingMoreFor(100);
        QCOMPARE(screen->title(), u"Manutenzione Nordic Foods"_s); // nothing is reloaded
        // Still 1 is the GET from open(), so deletion triggers no reload.
        QCOMPARE(detailLoads(), 1);
    }

    void workLogRows()
    {
        open(3);
        screen->setTab(1);
        // Project 3 has no work logs, so the summary reads zero and the empty state shows.
        QCOMPARE(screen->workLogs()->summary(), u"0 entries • 0.0h total"_s);
        QVERIFY(screen->workLogs()->isEmptyShown());
        open(9);
        screen->setTab(1);
        // Project 9 holds three entries totalling 6.8 h. The third one is 1.3 h, both in its row
        // text and in its delete question.
        QCOMPARE(screen->workLogs()->summary(), u"3 entries • 6.8h total"_s);
        const auto &logs = screen->workLogs()->model()->logs();
        QCOMPARE(logs.size(), 3);
        QCOMPARE(WorkLogsTab::deleteQuestion(logs[2]), u"Delete this 1.3h entry? This action cannot be undone."_s);
        QCOMPARE(screen->workLogs()->model()->data(screen->workLogs()->model()->index(2), Qt::DisplayRole).toString(), u"1.3h"_s);
        // The second log carries no user.
        QVERIFY(!logs[1].user);
        // value_or returns "" rather than "-", so the first log's note is present but empty, not
        // absent.
        QCOMPARE(logs[0].note.value_or(u"-"_s), u""_s);
        QCOMPARE(WorkLogsTab::paidToolTip(true), u"Paid (tap to mark unpaid)"_s);
    }

    // The toggle sends the opposite state once; a second press while it runs sends nothing; the
    // tab stays on Work Logs across the reload.
    void paidToggleIgnoresSecondPress()
    {
        // The list must be still before pressing, so the computed row rects match what is painted.
        open(9);
        screen->setTab(1);
        QVERIFY(testing::waitUntilStill(screen.get()));
        // The 600 ms delay keeps the first toggle in flight when the second press lands.
        ScriptedReply slow = testing::scripted(u"PATCH"_s, u"/api/projects/9/worklogs"_s, R"({"ok": true})");
        slow.delayMs = 600;
        peer.script(slow);
        // Copied by value, so it stays valid when the reload replaces the model's logs.
        const ProjectWorkLog paidLog = screen->workLogs()->model()->logs()[2];
        QVERIFY(paidLog.paid);
        pressRow(2, true);
        QVERIFY(screen->workLogs()->isInFlight(paidLog.id));
        pressRow(2, true);
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/projects/9/worklogs"_s));
        QTRY_VERIFY(!screen->workLogs()->isInFlight(paidLog.id));
        const auto reqs = peer.requests(u"PATCH"_s, u"/api/projects/9/worklogs"_s);
        QCOMPARE(reqs.size(), 1);
        // The log was paid, so the opposite state, false, is sent, with the log's id carried in
        // the query string.
        QCOMPARE(reqs[0].body, uR"({"paid":false})"_s);
        QCOMPARE(reqs[0].rawQuery, u"logId="_s + QString::number(paidLog.id));
        // 2 is the load from open() plus the reload after the toggle.
        QTRY_COMPARE(detailLoads(), 2);
        QCOMPARE(screen->tabBar()->currentIndex(), 1);
    }

    void deleteLogAsksFirst()
    {
        open(9);
        screen->setTab(1);
        QVERIFY(testing::waitUntilStill(screen.get()));
        // The id is read before any press, since the confirmed delete reloads the model.
        const qint64 id = screen->workLogs()->model()->logs()[2].id;
        pressRow(2, false);
        ConfirmDialog *c = question();
        QVERIFY(c);
        QCOMPARE(c->text(), u"Delete this 1.3h entry? This action cannot be undone."_s);
        c->cancelButton()->click();
        // A cancelled question sends no DELETE within 150 ms, and the row can be pressed again.
        testing::nothingMoreFor(150);
        QVERIFY(peer.requests(u"DELETE"_s, u"/api/projects/9/worklogs"_s).isEmpty());
        pressRow(2, false);
        c = question();
        QVERIFY(c);
        c->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/projects/9/worklogs"_s));
        QCOMPARE(peer.requests(u"DELETE"_s, u"/api/projects/9/worklogs"_s)[0].rawQuery, u"logId="_s + QString::number(id));
        // The reload after deleting leaves the other two entries.
        QTRY_COMPARE(screen->workLogs()->model()->logs().size(), 2);
    }

    void addBodies_data()
    {
        // An empty pattern marks input that must be refused without a request.
        QTest::addColumn<QString>("hours");
        QTest::addColumn<bool>("pickDay");
        QTest::addColumn<int>("userIndex");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("pattern");
        // The spaces around " 1.5 " are trimmed. A blank note becomes null, and picking Myself
        // adds no userId. An unpicked day is sent as the opening time with milliseconds and no
        // zone suffix.
        QTest::newRow("myself, opening time") << u" 1.5 "_s << false << 0 << u"  "_s
                                              << uR"(^\{"hours":1\.5,"note":null,"workDate":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}"\}$)"_s;
        // "2" is sent as 2.0. A picked day is local midnight. In the seeded users, choice 4
        // carries user id 4, which then appears as userId.
        QTest::newRow("picked day, other user") << u"2"_s << true << 4 << u" Nota "_s
                                                << uR"(^\{"hours":2\.0,"note":"Nota","workDate":"2025-03-05T00:00:00\.000","userId":4\}$)"_s;
        // Zero, negative, a word and a decimal comma are all refused.
        QTest::newRow("zero") << u"0"_s << false << 0 << QString() << QString();
        QTest::newRow("negative") << u"-1"_s << false << 0 << QString() << QString();
        QTest::newRow("word") << u"due"_s << false << 0 << QString() << QString();
        QTest::newRow("comma") << u"1,5"_s << false << 0 << QString() << QString();
    }
    void addBodies()
    {
        QFETCH(QString, hours);
        QFETCH(bool, pickDay);
        QFETCH(int, userIndex);
        QFETCH(QString, note);
        QFETCH(QString, pattern);
        open(9);
        screen->setTab(1);
        screen->workLogs()->logHoursButton()->click();
        AddWorklogDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = AddWorklogDialog::current(screen.get())) != nullptr; }));
        QVERIFY(d->userDropdown()); // staff see "Log for user"
        QTRY_COMPARE(d->userDropdown()->phase(), RecordChoiceDropdown::Phase::Data);
        // Seven choices means every seeded user is listed, whatever the user's role.
        QCOMPARE(d->userDropdown()->choices().size(), 7); // every user, staff or not
        QCOMPARE(d->userDropdown()->shownText(), u"Myself"_s);
        projecttest::setText(d->hoursField(), hours);
        projecttest::setText(d->noteField(), note);
        if (pickDay)
            d->setPickedDay(QDate(2025, 3, 5));
        // Index 0 picks the Myself entry that the dropdown starts on.
        d->userDropdown()->choose(userIndex);
        d->addButton()->click();
        // A refused add keeps the dialog open and sends no POST for 150 ms.
        if (pattern.isEmpty()) {
            testing::nothingMoreFor(150);
            QVERIFY(AddWorklogDialog::current(screen.get()));
            QVERIFY(peer.requests(u"POST"_s, u"/api/projects/9/worklogs"_s).isEmpty());
            d->cancelButton()->click();
            return;
        }
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/projects/9/worklogs"_s));
        const QString body = projecttest::lastBody(peer, u"POST"_s, u"/api/projects/9/worklogs"_s);
        // On a mismatch, the body is printed so the failing JSON can be read.
        QVERIFY2(QRegularExpression(pattern).match(body).hasMatch(), qPrintable(body));
        QTRY_COMPARE(detailLoads(), 2);
        // A successful add reloads the project once, which brings a fourth entry.
        QTRY_COMPARE(screen->workLogs()->model()->logs().size(), 4);
    }

    // A failed add opens the dialog again with what was typed.
    void failedAddKeepsInput()
    {
        open(9);
        screen->setTab(1);
        // Every field is filled with a non-default value, so the reopened dialog can be checked
        // field by field.
        peer.script(testing::scripted(u"POST"_s, u"/api/projects/9/worklogs"_s, R"({"error": "Invalid hours"})", 400));
        screen->workLogs()->logHoursButton()->click();
        AddWorklogDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = AddWorklogDialog::current(screen.get())) != nullptr; }));
        projecttest::setText(d->hoursField(), u"30"_s);
        projecttest::setText(d->noteField(), u"Troppe"_s);
        d->setPickedDay(QDate(2025, 3, 5));
        QTRY_COMPARE(d->userDropdown()->phase(), RecordChoiceDropdown::Phase::Data);
        d->userDropdown()->choose(2);
        d->addButton()->click();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/projects/9/worklogs"_s));
        // The back end's 400 appears in the message bar in the same Error: ApiException form as a
        // failed load.
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"Error: ApiException(400): Invalid hours"_s);
        AddWorklogDialog *again = nullptr;
        // A new dialog instance is awaited. It must carry the hours, note, day and user id 2 that
        // were entered.
        QVERIFY(QTest::qWaitFor([&] { return (again = AddWorklogDialog::current(screen.get())) != nullptr; }));
        QCOMPARE(again->hoursField()->text(), u"30"_s);
        QCOMPARE(again->noteField()->text(), u"Troppe"_s);
        QCOMPARE(again->dateField()->text(), u"5/3/2025"_s);
        QTRY_COMPARE(again->userDropdown()->phase(), RecordChoiceDropdown::Phase::Data);
        QCOMPARE(again->userDropdown()->value(), std::optional<qint64>(2));
        // A failed add does not reload the project.
        QCOMPARE(detailLoads(), 1);
        again->cancelButton()->click();
    }

    // Log Hours picks its day in the client's one calendar dialog; a picked day shows in the field.
    void dayPickerIsTheCalendarDialog()
    {
        open(9);
        screen->setTab(1);
        screen->workLogs()->logHoursButton()->click();
        AddWorklogDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = AddWorklogDialog::current(screen.get())) != nullptr; }));
        // A click on the date field opens the shared CalendarDialog. Picking a day and pressing OK
        // writes it in d/M/yyyy form.
        QTest::mouseClick(d->dateField(), Qt::LeftButton);
        CalendarDialog *calendar = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (calendar = OverlayDialog::currentOf<CalendarDialog>(screen.get())) != nullptr; }));
        calendar->calendar()->setSelectedDate(QDate(2025, 3, 5));
        calendar->okButton()->click();
        QTRY_COMPARE(d->dateField()->text(), u"5/3/2025"_s);
        d->cancelButton()->click();
    }

    // The work date by keyboard alone: Space, Return, Alt+Down and F4 open the calendar (Escape
    // closes it and keeps the day); a day the calendar offers may be typed, and Return takes it
    // without adding the entry.
    void workDateByKeyboard_data()
    {
        // Each row is a key, with its modifiers, that must open the calendar from the date field.
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers();
    }
    void workDateByKeyboard()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        open(9);
        screen->setTab(1);
        screen->workLogs()->logHoursButton()->click();
        AddWorklogDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = AddWorklogDialog::current(screen.get())) != nullptr; }));
        // Key events need an active window, so the test waits for it before moving focus with Tab.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        DateFieldButton *date = d->dateField();
        const QString today = date->text();
        // Tab from the hours field must land on the date field, which presents itself to
        // accessibility as a combo box.
        QTest::keyClick(d->hoursField()->lineEdit(), Qt::Key_Tab);
        QTRY_VERIFY(date->hasFocus());
        QCOMPARE(QAccessible::queryAccessibleInterface(date)->role(), QAccessible::ComboBox);

        QTest::keyClick(date, Qt::Key(key), modifiers);
        CalendarDialog *calendar = nullptr;
        const auto calendarShown = [&] {
            return (calendar = OverlayDialog::currentOf<CalendarDialog>(screen.get())) != nullptr;
        };
        QVERIFY(QTest::qWaitFor(calendarShown));
        // The calendar offers 1 January 2000 to 1 January 2100. That range is why 1/1/1999 is
        // refused below.
        QCOMPARE(calendar->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(calendar->calendar()->maximumDate(), QDate(2100, 1, 1));
        // Focus must move into the calendar, so the following keys go to it.
        QTRY_VERIFY(QApplication::focusWidget() && calendar->isAncestorOf(QApplication::focusWidget()));
        // Escape closes the calendar, keeps today's day and returns focus to the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!OverlayDialog::currentOf<CalendarDialog>(screen.get()));
        QCOMPARE(date->text(), today);
        QTRY_VERIFY(date->hasFocus());
        // In the calendar the arrows move the day and Return picks it.
        QTest::keyClick(date, Qt::Key(key), modifiers);
        QVERIFY(QTest::qWaitFor(calendarShown));
        QTRY_VERIFY(QApplication::focusWidget() && calendar->isAncestorOf(QApplication::focusWidget()));
        // The day after the selected one is computed first, then reached with Right and taken with
        // Return.
        const QDate next = calendar->calendar()->selectedDate().addDays(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(date->text(), iso8601::dayText(next));
        QTRY_VERIFY(date->hasFocus());

        // Typed: a day outside the calendar is refused and Escape brings the shown one back.
        QTest::keyClicks(date, u"1/1/1999"_s);
        QTest::keyClick(date, Qt::Key_Return);
        // The refused text leaves the shown day as it was, and typing mode stays on until Escape
        // ends it.
        QVERIFY(datefieldkeys::typedIsRefused(date));
        QCOMPARE(date->text(), iso8601::dayText(next));
        QTest::keyClick(date, Qt::Key_Escape);
        QVERIFY(!datefieldkeys::typed(date));
        QCOMPARE(date->text(), iso8601::dayText(next));
        QVERIFY(AddWorklogDialog::current(screen.get())); // Escape ended the typing, not the dialog
        QTest::keyClicks(date, u"12/3/2025"_s);
        QTest::keyClick(date, Qt::Key_Return);
        QCOMPARE(date->text(), u"12/3/2025"_s);
        // A short wait shows that the Return which took 12/3/2025 sent no POST, and the dialog
        // stays open.
        QTest::qWait(50);
        QVERIFY(peer.requests(u"POST"_s, u"/api/projects/9/worklogs"_s).isEmpty());
        QVERIFY(AddWorklogDialog::current(screen.get()));
        projecttest::setText(d->hoursField(), u"2"_s);
        d->addButton()->click();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/projects/9/worklogs"_s));
        const QString body = projecttest::lastBody(peer, u"POST"_s, u"/api/projects/9/worklogs"_s);
        // A typed day is taken as a picked one: local midnight.
        QVERIFY2(body.contains(u"\"workDate\":\"2025-03-12T00:00:00.000\""_s), qPrintable(body));
    }

    // Rebuilds the fixture signed in as a customer, with a minimal route. The dialog is built
    // directly over the fixture's container, with a draft opened now.
    void customerSeesNoUserPicker()
    {
        clear();
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/x"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/x"_s);
        signIn(u"customer@acme.test"_s);
        AddWorklogDialog d(container(), WorklogDraft::openedNow());
        // A customer gets no user dropdown at all, not an empty or hidden one.
        QCOMPARE(d.userDropdown(), nullptr);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestProjectDetail)
#include "tst_projectdetail.moc"
