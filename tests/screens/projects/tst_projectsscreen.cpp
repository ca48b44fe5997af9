// The projects list and the "New Project" form against the local back-end peer: keystrokes and
// the per-text cache, late replies, states of bad replies, the create body and what it reloads.
#include "projecttestsupport.h"

#include "core/controls/appprimarybutton.h"
#include "core/controls/messagebar.h"
#include "core/providers/project_providers.h"
#include "core/theme/appcolors.h"
#include "screens/projects/projectformdialog.h"
#include "screens/projects/projectsscreen.h"
#include "support/quiet.h"
#include "widgets/pulltorefresh.h"
#include "support/messagetext.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using projecttest::queries;

// Each test builds a fresh `ProjectsScreen` against the peer, signed in as an admin, and checks
// the requests the screen sends as well as what it shows.
class TestProjectsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<ProjectsScreen> screen;

    // Shows a new screen at 1000×700, which replaces and deletes any earlier one. The tests expect
    // this to start the first load, sent as `?page=1&limit=20`.
    ProjectsScreen *open()
    {
        screen = std::make_unique<ProjectsScreen>();
        screen->resize(1000, 700);
        screen->show();
        return screen.get();
    }

    // Presses "New Project" and waits for the form. It then waits for the tenant and manager
    // pickers to reach their Data phase, so `choose` picks from loaded choices. The result of that
    // second wait is ignored, so a timeout shows up only in later checks. Returns nullptr if the
    // form never appears.
    ProjectFormDialog *openForm()
    {
        screen->newButton()->click();
        ProjectFormDialog *d = nullptr;
        if (!QTest::qWaitFor([&] { return (d = ProjectFormDialog::current(screen.get())) != nullptr; }))
            return nullptr;
        (void)QTest::qWaitFor([d] { return d->tenantDropdown()->phase() == RecordChoiceDropdown::Phase::Data
                                     && d->managerDropdown()->phase() == RecordChoiceDropdown::Phase::Data; });
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        projecttest::setUpLook();
        // Every test talks to the peer, so the whole run stops here if it is not up.
        QVERIFY(peer.isRunning());
    }

    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/projects"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/projects"_s);
        signIn(u"admin@velgrun.test"_s);
        // Clearing after sign-in makes each test's request counts and query lists start from zero.
        peer.clearRequests();
    }

    void cleanup()
    {
        screen.reset();
        clear();
    }

    // In the Data state the screen offers pull-to-refresh, and the peer's data yields nine cards
    // from a single first-page request.
    void listShowsCardsInOrder()
    {
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        QCOMPARE(screen->body()->state(), RecordListBody::State::Data);
        QVERIFY(screen->pull());
        const auto cards = screen->projects();
        QCOMPARE(cards.size(), 9);
        QCOMPARE(queries(peer, u"GET"_s, u"/api/projects"_s), QStringList{u"?page=1&limit=20"_s});
        // Counts come from _count; the budget of 40.5 rounds to 41, 0 stays 0.
        QStringList seen;
        // Builds one line per card: the name, the figures joined by ", ", then " | " and the
        // manager line. A project without a manager ends in an empty manager line. One expected
        // line names the manager by email.
        for (const Project &p : cards.readAll())
            seen << p.name + u": "_s + ProjectCardList::figures(p).join(u", "_s) + u" | "_s + ProjectCardList::managerLine(p);
        QVERIFY2(seen.contains(u"Sito Hotel Bellavista: 1 members, 1 logs, Budget: 41h | Manager: Giulia Bianchi"_s),
                 qPrintable(seen.join(u'\n')));
        QVERIFY(seen.contains(u"Budget zero: 0 members, 1 logs, Budget: 0h | "_s));
        QVERIFY(seen.contains(u"Manutenzione Nordic Foods: 0 members, 0 logs | "_s));
        QVERIFY(seen.contains(u"Usage 120: 2 members, 1 logs, Budget: 50h | Manager: luca@nordicfoods.test"_s));
    }

    // A press on a card opens that project's page. A long name is cut with "…" to its card and
    // its tooltip, and markup in it stays text.
    void cardPressOpensTheProject()
    {
        // The `:id` child route names its page `project-<id>`, so the test can tell which project
        // a press opened.
        std::vector<Route> routes;
        Route list{u"/projects"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}};
        list.children.push_back(Route{u":id"_s, [](const RouteMatch &m) -> QWidget * {
                                          auto *page = new QWidget();
                                          page->setObjectName(u"project-"_s + QString::number(m.intParam(u"id"_s)));
                                          return page;
                                      }, {}, {}});
        routes.push_back(list);
        route(std::move(routes), u"/projects"_s);
        // A 3000-character name with markup in it, used to check both the cut and that tags are
        // shown as plain text.
        const QString longName = u"<b>Sito</b> "_s + QString(3000, u'x');
        // Project 7 has the long name and no manager. Project 8 has a short name and a manager.
        peer.script(testing::scripted(u"GET"_s, u"/api/projects"_s,
                                      uR"({"projects": [{"id": 7, "name": "%1", "tenantId": 1, "createdAt": "2025-01-01"},)"
                                      uR"( {"id": 8, "name": "Sito", "tenantId": 1, "createdAt": "2025-01-01",)"
                                      uR"( "manager": {"id": 2, "name": "Giulia", "email": "g@velgrun.test"}}]})"_s.arg(longName)
                                          .toUtf8()));
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        ProjectCardList *cards = screen->cardList();
        QVERIFY(cards);
        QCOMPARE(cards->count(), 2);
        // The card with a manager has the room for its line.
        QVERIFY(cards->rowRect(1).height() > cards->rowRect(0).height());
        const QString shown = cards->shownName(0, cards->rowRect(0).width());
        QVERIFY2(shown.startsWith(u"<b>Sito</b>"_s) && shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // The tooltip is cut too: at most 1001 characters, ending in the ellipsis.
        QVERIFY(cards->rowToolTip(0).size() <= 1001 && cards->rowToolTip(0).endsWith(QChar(0x2026)));
        QCOMPARE(cards->shownName(1, cards->rowRect(1).width()), u"Sito"_s);
        // Row 1 is pressed first, then row 0. After each press the router goes back to `/projects`
        // and waits until nothing can be popped, so each press starts from the list.
        for (const auto &[row, page] : {std::pair{1, u"project-8"_s}, std::pair{0, u"project-7"_s}}) {
            QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->rowRect(row).center());
            QTRY_VERIFY(router->currentPage() && router->currentPage()->objectName() == page);
            router->go(Location(u"/projects"_s));
            QTRY_VERIFY(!router->canPop());
        }
    }

    // Each keystroke selects the list of its own text; a text seen before is served from the cache.
    void keystrokesAndCache()
    {
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        // Typing "Us" is two keystrokes, "U" then "Us", and each sends its own request. With the
        // first load that makes three.
        projecttest::type(screen->searchField(), u"Us"_s);
        QTRY_COMPARE(peer.requests(u"GET"_s, u"/api/projects"_s).size(), 3);
        QTRY_COMPARE(screen->projects().size(), 4);
        // Backspace returns to "U", which was seen before, so its list comes from the cache with
        // no new request. More than four cards shows it is U's list and not Us's.
        QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Backspace);
        QTRY_COMPARE(screen->query(), u"U"_s);
        QTRY_VERIFY(screen->projects().size() > 4);
        // A single space is a new text and sends the fourth request. The `q=%20` below shows that
        // the space is sent, not trimmed.
        projecttest::setText(screen->searchField(), u" "_s);
        QTRY_COMPARE(peer.requests(u"GET"_s, u"/api/projects"_s).size(), 4);
        // The empty text is the first load's text, so it is served from the cache. The 150 ms wait
        // shows that no fifth request follows.
        projecttest::setText(screen->searchField(), QString());
        testing::nothingMoreFor(150);
        // The two keystrokes' requests are in flight together and may reach the peer in either order.
        QStringList asked = queries(peer, u"GET"_s, u"/api/projects"_s);
        // Only entries 1 and 2, the two keystrokes, are sorted. The first load and the space stay
        // where they are. The size guard keeps the sort inside the list when fewer requests came;
        // the comparison below then fails.
        if (asked.size() > 2)
            std::sort(asked.begin() + 1, asked.begin() + 3);
        QCOMPARE(asked,
                 (QStringList{u"?page=1&limit=20"_s, u"?page=1&limit=20&q=U"_s, u"?page=1&limit=20&q=Us"_s,
                              u"?page=1&limit=20&q=%20"_s}));
        // Nine cards are the first load's list, taken back from the cache.
        QCOMPARE(screen->projects().size(), 9);
    }

    // A reply for an older text lands in its own entry and never replaces the current list.
    void lateReplyForOldText()
    {
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        ScriptedReply late = testing::scripted(u"GET"_s, u"/api/projects"_s,
                                               R"({"projects": [{"id": 77, "name": "Late", "tenantId": 1, "createdAt": "2025-01-01"}]})");
        // This delayed reply answers the "x" request. The tests expect "x" to get "Late" and
        // "Usage" to get the peer's own list.
        late.delayMs = 700;
        peer.script(late);
        projecttest::setText(screen->searchField(), u"x"_s);
        // Waiting for the second request makes sure "x" is already in flight before "Usage" is
        // typed.
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/projects"_s, 2));
        projecttest::setText(screen->searchField(), u"Usage"_s);
        QTRY_COMPARE(screen->projects().size(), 4);
        QVERIFY(waitForReplies(u"GET"_s, u"/api/projects"_s, 3)); // the old text's reply came last
        QCOMPARE(screen->projects().size(), 4);
        QCOMPARE(screen->projects().read(0).name.left(5), u"Usage"_s);
        // Going back to "x" shows the list the late reply stored in x's own entry. The count of 3
        // shows it came from the cache.
        projecttest::setText(screen->searchField(), u"x"_s);
        QTRY_COMPARE(screen->projects().size(), 1);
        QCOMPARE(screen->projects().read(0).name, u"Late"_s);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/projects"_s).size(), 3);
    }

    // Rows: an empty or null list gives the empty state. A wrong shape gives a TypeError. A body
    // that is not JSON, or no body at all, gives a FormatException. A 500 shows the server's error
    // text. The bad-work-log row checks only the "Error: " prefix.
    void badReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty list") << QByteArray(R"({"projects": []})") << 200 << u"application/json"_s << u"No projects found"_s;
        QTest::newRow("null list") << QByteArray(R"({"projects": null})") << 200 << u"application/json"_s << u"No projects found"_s;
        QTest::newRow("not a list") << QByteArray(R"({"projects": {}})") << 200 << u"application/json"_s << u"Error: TypeError"_s;
        QTest::newRow("element not object") << QByteArray(R"({"projects": [5]})") << 200 << u"application/json"_s << u"Error: TypeError"_s;
        QTest::newRow("bad work log") << QByteArray(R"({"projects": [{"id": 1, "name": "a", "tenantId": 1, "createdAt": "2025-01-01", "workLogs": [{"id": 1, "workDate": "2025-01-01"}]}]})")
                                      << 200 << u"application/json"_s << u"Error: "_s;
        QTest::newRow("html 200") << QByteArray("<html>oops</html>") << 200 << u"text/html"_s << u"Error: FormatException"_s;
        QTest::newRow("empty 204") << QByteArray() << 204 << QString() << u"Error: FormatException"_s;
        QTest::newRow("server error") << QByteArray(R"({"error": "boom"})") << 500 << u"application/json"_s
                                      << u"Error: ApiException(500): boom"_s;
    }
    void badReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, shown);
        ScriptedReply r = testing::scripted(u"GET"_s, u"/api/projects"_s, body, status);
        // The content type is set per row, so the HTML row is sent as `text/html` and the 204 row
        // is sent without one.
        r.contentType = contentType;
        peer.script(r);
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        // A prefix match pins the kind of error and leaves the rest of the message free.
        QVERIFY2(screen->body()->stateText().startsWith(shown), qPrintable(screen->body()->stateText()));
        QCOMPARE(screen->pull(), nullptr); // pull to refresh only in the list state
        // The search stays usable in the empty and error states, so a new text can still be tried.
        QVERIFY(screen->searchField()->isEnabled());
    }

    // A hanging reply never arrives. After 300 ms the body must still be loading, not in an error
    // state.
    void hangKeepsLoading()
    {
        ScriptedReply r = testing::scripted(u"GET"_s, u"/api/projects"_s, QByteArray());
        r.hang = true;
        peer.script(r);
        open();
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/projects"_s));
        testing::nothingMoreFor(300);
        QCOMPARE(screen->body()->state(), RecordListBody::State::Loading);
    }

    // Index 0 of the tenant picker means no tenant, and index 0 of the manager picker means no
    // manager, so `managerId` is left out. A higher index i sends id i; for example, tenant 2 and
    // manager 2 give `"tenantId":2,"managerId":2`. An empty body column means the form must refuse
    // to send.
    void createBodies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("budget");
        QTest::addColumn<int>("tenantIndex");
        QTest::addColumn<int>("managerIndex");
        QTest::addColumn<QString>("body");
        // Names and descriptions are trimmed, "  Nuovo  " becomes "Nuovo", and a blank description
        // or an empty budget is sent as null.
        QTest::newRow("name and tenant") << u"  Nuovo  "_s << u"  "_s << QString() << 1 << 0
                                         << uR"({"name":"Nuovo","description":null,"budgetHours":null,"tenantId":1})"_s;
        QTest::newRow("everything") << u"Sito"_s << u" Vetrina "_s << u" 12.5 "_s << 2 << 2
                                    << uR"({"name":"Sito","description":"Vetrina","budgetHours":12.5,"tenantId":2,"managerId":2})"_s;
        // "1e1" is read as a number and sent as 10.0.
        QTest::newRow("exponent budget") << u"E"_s << QString() << u"1e1"_s << 3 << 1
                                         << uR"({"name":"E","description":null,"budgetHours":10.0,"tenantId":3,"managerId":1})"_s;
        QTest::newRow("comma budget refused") << u"Sito"_s << QString() << u"45,5"_s << 1 << 0 << QString();
        QTest::newRow("word budget refused") << u"Sito"_s << QString() << u"tanti"_s << 1 << 0 << QString();
        QTest::newRow("blank name") << u"   "_s << QString() << QString() << 1 << 0 << QString();
        QTest::newRow("no tenant") << u"Sito"_s << QString() << QString() << 0 << 0 << QString();
    }
    void createBodies()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, budget);
        QFETCH(int, tenantIndex);
        QFETCH(int, managerIndex);
        QFETCH(QString, body);
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        ProjectFormDialog *d = openForm();
        QVERIFY(d);
        projecttest::setText(d->nameField(), name);
        projecttest::setText(d->descriptionField(), description);
        projecttest::setText(d->budgetField(), budget);
        d->tenantDropdown()->choose(tenantIndex);
        d->managerDropdown()->choose(managerIndex);
        // The manager picker offers staff only: the three staff users of the peer.
        QCOMPARE(d->managerDropdown()->choices().size(), 3);
        d->submit();
        // Refused rows: no POST is sent and the form stays open.
        if (body.isEmpty()) {
            testing::nothingMoreFor(200);
            QCOMPARE(peer.requests(u"POST"_s, u"/api/projects"_s).size(), 0);
            QVERIFY(ProjectFormDialog::current(screen.get()));
            // Only the rows with a budget text, the comma and the word, mark the budget field. The
            // blank-name and no-tenant rows have an empty budget.
            QCOMPARE(d->budgetField()->hasAlertBorder(), !budget.isEmpty());
            // The refusal says why, in the form's red error text; a new keystroke takes it away.
            QCOMPARE(d->budgetError()->isVisible(), !budget.isEmpty());
            // The error text is compared even when it is hidden, so it is set in every refused
            // row.
            QCOMPARE(d->budgetError()->text(), u"Budget must be a number"_s);
            if (!budget.isEmpty()) {
                QVERIFY(d->budgetError()->styleSheet().contains(AppColors::css(AppColors::redAccent())));
                QCOMPARE(d->budgetError()->font().pixelSize(), 12);
                // "45.5" is a valid budget, so this keystroke removes both the message and the red
                // border.
                projecttest::setText(d->budgetField(), u"45.5"_s);
                QVERIFY(!d->budgetError()->isVisible());
                QVERIFY(!d->budgetField()->hasAlertBorder());
            }
            // Without a tenant the form says what is missing under the picker, until one is chosen.
            QCOMPARE(d->tenantError()->isVisible(), tenantIndex == 0);
            QCOMPARE(d->tenantError()->text(), u"Select a tenant"_s);
            if (tenantIndex == 0) {
                d->tenantDropdown()->choose(1);
                QVERIFY(!d->tenantError()->isVisible());
            }
            d->cancelButton()->click();
            return;
        }
        // The form is in its saving state right after `submit`, before the POST reaches the peer.
        QVERIFY(d->isSaving());
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/projects"_s));
        QCOMPARE(projecttest::lastBody(peer, u"POST"_s, u"/api/projects"_s), body);
        // A successful create closes the form and reloads the list of the current text.
        QTRY_COMPARE(peer.requests(u"GET"_s, u"/api/projects"_s).size(), 2);
        QTRY_COMPARE(ProjectFormDialog::current(screen.get()), nullptr);
    }

    void failedCreateKeepsInput()
    {
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        // The create is answered with a 400, so the form must report the error and stay open.
        peer.script(testing::scripted(u"POST"_s, u"/api/projects"_s, R"({"error": "Nope"})", 400));
        ProjectFormDialog *d = openForm();
        QVERIFY(d);
        projecttest::setText(d->nameField(), u"Sito"_s);
        d->tenantDropdown()->choose(1);
        d->submit();
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"Error: ApiException(400): Nope"_s);
        QTRY_VERIFY(!d->isSaving());
        QCOMPARE(d->nameField()->text(), u"Sito"_s);
        QVERIFY(d->saveButton()->isActive());
        // A failed create does not reload the list: the only GET is still the first load.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/projects"_s).size(), 1);
        d->cancelButton()->click();
    }

    // Cancelling sends no POST and reloads nothing. A pull then reloads the list while keeping the
    // cards on screen.
    void cancelSendsNothingAndPullReloads()
    {
        open();
        QVERIFY(projecttest::bodyStateSettled(screen->body()));
        ProjectFormDialog *d = openForm();
        QVERIFY(d);
        d->cancelButton()->click();
        QTRY_COMPARE(ProjectFormDialog::current(screen.get()), nullptr);
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/projects"_s).size(), 1);
        QVERIFY(peer.requests(u"POST"_s, u"/api/projects"_s).isEmpty());
        const auto before = screen->projects();
        screen->pull()->refresh();
        QTRY_COMPARE(peer.requests(u"GET"_s, u"/api/projects"_s).size(), 2);
        // While reloading, the list stays.
        QCOMPARE(screen->body()->state(), RecordListBody::State::Data);
    }
};

QTEST_MAIN(TestProjectsScreen)
#include "tst_projectsscreen.moc"
