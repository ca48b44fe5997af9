// The activity screen against the local back-end peer: periods, entries, the summary's states,
// the breakdown with its keyword flow, and the work-log suggestions (the sync card and the totals
// as they are seen: tst_activitycard).
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "platform/json.h"
#include "platform/localzone.h"
#include "screens/activity/activityentries.h"
#include "screens/activity/activityscreen.h"
#include "screens/activity/activityviews.h"
#include "screens/activity/assigndialog.h"
#include "screens/activity/breakdownsection.h"
#include "screens/activity/breakdownview.h"
#include "screens/activity/suggestions.h"
#include "screens/activity/synccard.h"
#include "support/activityscreenfixture.h"

#include "platform/async.h"
#include "platform/preferences.h"
#include "widgets/pulltorefresh.h"

#include <QApplication>
#include <QSignalSpy>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace activity;
using testing::always;

namespace {

// The periods are checked in a zone with a change of the clocks on 30 March 2025.
const localzone::Override activityZone{QTimeZone("Europe/Rome")};

// Two apps. The first, 7200 s, is the largest and sets the scale; its titles of 3600 s and 1800 s
// give title fractions of 1.0 and 0.5. The second, 600 s, has no titles and a name with markup,
// which must come back unchanged from the link signal.
const QByteArray twoApps = R"({"apps": [
    {"app": "Code", "seconds": 7200, "titles": [{"title": "main.cpp", "seconds": 3600}, {"title": "a.h", "seconds": 1800}]},
    {"app": "<i>Slack</i>", "seconds": 600, "titles": []}]})";
// Three suggestions, two of them for project 1, so accepting project 1 leaves one row (project 2).
// The third lacks alreadyLoggedHours and sampleTitles, so those fields must be optional. The first
// has 5400 s and 0.5 h already logged, which gives "1h 30m tracciate · 0.5h già loggate".
const QByteArray twoSuggestions = R"({"suggestions": [
    {"projectId": 1, "projectName": "Portale", "seconds": 5400, "hours": 2, "alreadyLoggedHours": 0.5, "sampleTitles": ["t"]},
    {"projectId": 2, "projectName": "Sito", "seconds": 900, "hours": 0.25, "alreadyLoggedHours": 0, "sampleTitles": []},
    {"projectId": 1, "projectName": "Portale bis", "seconds": 60, "hours": 0.25}]})";

// Turns recorded requests into "METHOD path" strings, in recorded order, so a whole request log
// can be counted with QStringList::count.
QStringList paths(const QList<RecordedRequest> &requests)
{
    QStringList out;
    for (const RecordedRequest &r : requests)
        out << r.method + u' ' + r.path;
    return out;
}

} // namespace

// The fixture is inherited privately and provides the members the tests use: peer, screen,
// container(), open(), setClock(), summarySettled(), message() and messageColor(). Qt Test runs
// init before each slot and cleanup after it.
class TestActivityScreen : public QObject, private testing::ActivityScreenFixture {
    Q_OBJECT

    int count(const QString &method, const QString &path) const { return int(peer.requests(method, path).size()); }
    // A press on the button of a project's suggestion, once the rows are laid out.
    bool pressAccept(qint64 projectId)
    {
        // The rows exist only once suggestions have arrived, and acceptRect is empty until they
        // are laid out; a click sent earlier would land nowhere.
        WorklogSuggestions *s = screen->suggestions();
        // qWaitFor gives up after its default timeout, and the caller then fails its QVERIFY
        // instead of clicking blind.
        if (!QTest::qWaitFor([s, projectId] { return s->rows() && s->rows()->isVisible() && !s->acceptRect(projectId).isEmpty(); }))
            return false;
        // The rectangle is in the rows widget's coordinates, so the click is sent to that widget
        // and not to the screen.
        QTest::mouseClick(s->rows(), Qt::LeftButton, {}, s->acceptRect(projectId).center());
        return true;
    }

private Q_SLOTS:
    // Runs once for the whole run, before the first init.
    void initTestCase()
    {
        applyLook();
        // Every test waits on requests reaching this peer; without it each one would only time
        // out.
        QVERIFY(peer.isRunning());
    }

    void init()
    {
        // An empty function drops any clock a test installed, so each test starts on the real
        // clock unless it sets its own.
        setClock({});
        startActivity();
    }

    void cleanup()
    {
        // The clock is reset after endActivity as well as in init, so a test's fixed clock never
        // carries into the teardown of the next one.
        endActivity();
        setClock({});
    }

    // The clock is 10:00 local on the day after the clocks move forward (UTC+2, so 08:00Z). The
    // seven-day period goes back 7 × 24 h of elapsed time to 08:00Z, which is 09:00 local before
    // the change, not the same wall-clock hour.
    void periodsAcrossTheChangeOfClocks()
    {
        setClock([] { return localzone::at(QDate(2025, 3, 31), QTime(10, 0)); });
        open();
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/summary"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/breakdown"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/worklog-suggestions"_s));
        // Summary and breakdown must share one period; the suggestions use their own.
        for (const QString &path : {u"/api/activity/summary"_s, u"/api/activity/breakdown"_s}) {
            const RecordedRequest r = peer.requests(u"GET"_s, path).front();
            QCOMPARE(r.queryValue(u"from"_s), u"2025-03-24T08:00:00.000Z"_s);
            QCOMPARE(r.queryValue(u"to"_s), u"2025-03-31T08:00:00.000Z"_s);
        }
        const RecordedRequest s = peer.requests(u"GET"_s, u"/api/activity/worklog-suggestions"_s).front();
        // The suggestions cover today only: local midnight at UTC+2 is 22:00Z of the previous day,
        // and the end is the present moment.
        QCOMPARE(s.queryValue(u"from"_s), u"2025-03-30T22:00:00.000Z"_s);
        QCOMPARE(s.queryValue(u"to"_s), u"2025-03-31T08:00:00.000Z"_s);
        QVERIFY(summarySettled());
        QCOMPARE(screen->summaryState(), u"data"_s);
    }

    void rangeChangeReloadsSummaryAndBreakdown()
    {
        setClock([] { return localzone::at(QDate(2025, 3, 31), QTime(10, 0)); });
        open();
        QVERIFY(summarySettled());
        // Seven days is the period marked when the screen first opens.
        QVERIFY(screen->rangeChips()->chip(7)->property("marked").toBool());
        // Cleared after the first load, so only the requests caused by the chip count below.
        peer.clearRequests();
        ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/activity/summary"_s, "{}");
        // The delay keeps the summary unanswered long enough to see the loading state right after
        // the click.
        slow.delayMs = 400;
        peer.script(slow);
        screen->rangeChips()->chip(30)->click();
        QCOMPARE(screen->summaryState(), u"loading"_s); // a change of period shows the ring
        QVERIFY(screen->rangeChips()->chip(30)->property("marked").toBool());
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/breakdown"_s));
        QVERIFY(summarySettled());
        QCOMPARE(screen->summaryState(), u"data"_s);
        // The extra wait lets a duplicate summary request show up before the count is taken.
        QTest::qWait(100);
        QCOMPARE(paths(peer.requests()).count(u"GET /api/activity/summary"_s), 1);
        // The suggestions do not depend on the chosen period, so a period change must not refetch
        // them.
        QCOMPARE(count(u"GET"_s, u"/api/activity/worklog-suggestions"_s), 0);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/activity/summary"_s).front().queryValue(u"from"_s),
                 u"2025-03-01T08:00:00.000Z"_s); // 30 × 24 h of elapsed time: 09:00 local, across the change
    }

    void leavingReleasesAllButThePeriod()
    {
        // "always" answers every fetch, including the one after reopening, with the same three
        // suggestions.
        peer.script(always(u"GET"_s, u"/api/activity/worklog-suggestions"_s, twoSuggestions));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->suggestions()->visibleSuggestions().size() == 3; }));
        container().set(rangeProvider, 90);
        container().set(acceptedProvider, QSet<qint64>{1});
        // Marking project 1 as accepted hides both of its entries: 3 − 2 = 1.
        QCOMPARE(screen->suggestions()->visibleSuggestions().size(), 1);
        // Destroying the screen must release its entries; the short wait lets teardown queued on
        // the event loop run before the checks.
        screen.reset();
        QTest::qWait(20);
        QVERIFY(!container().hasEntry(&summaryProvider));
        QVERIFY(!container().hasEntry(&breakdownProvider));
        QVERIFY(!container().hasEntry(&suggestionsProvider));
        QVERIFY(!container().hasEntry(&acceptedProvider));
        // Only the chosen period outlives the screen, which is why the reopened screen marks the
        // 90-day chip.
        QVERIFY(container().hasEntry(&rangeProvider));
        peer.clearRequests();
        open();
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/summary"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/breakdown"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/worklog-suggestions"_s));
        QVERIFY(screen->rangeChips()->chip(90)->property("marked").toBool());
        // The accepted set was released, so project 1's suggestions show again after reopening.
        QVERIFY(QTest::qWaitFor([this] { return screen->suggestions()->visibleSuggestions().size() == 3; }));
    }

    void invalidationKeepsTheSummaryShown()
    {
        open();
        QVERIFY(summarySettled());
        QWidget *shown = screen->summaryView();
        // 60 tracked seconds must render as "1m", which tells the new view from the old one.
        ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/activity/summary"_s, R"({"totals":{"trackedSec":60}})");
        slow.delayMs = 300;
        peer.script(slow);
        peer.clearRequests();
        // A pull-to-refresh reloads all three sources, like a change of period, but unlike that
        // change it does not show the ring.
        screen->pullToRefresh()->refresh();
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/summary"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/breakdown"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/worklog-suggestions"_s));
        QCOMPARE(screen->summaryState(), u"data"_s);
        // While the slow reply is pending, the same summary widget stays on screen.
        QCOMPARE(screen->summaryView(), shown);
        // The view is replaced only when the new data lands.
        QVERIFY(QTest::qWaitFor([&] { return screen->summaryView() != shown; }));
        QCOMPARE(screen->summaryView()->findChild<QLabel *>(u"totalValue"_s)->text(), u"1m"_s);
    }

    void summaryStates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        // An empty object is valid data: every section shows as empty and every total as 0m.
        QTest::newRow("empty map") << "{}"_ba << 200 << u"application/json"_s << u"data"_s << QString();
        // A field of the wrong JSON type fails the whole summary with a TypeError.
        QTest::newRow("totals a list") << R"({"totals":[]})"_ba << 200 << u"application/json"_s << u"error"_s
                                       << u"TypeError"_s;
        QTest::newRow("byTicket a map") << R"({"byTicket":{}})"_ba << 200 << u"application/json"_s << u"error"_s
                                        << u"TypeError"_s;
        // A top-level list in place of the object is expected to count as data with nothing in it.
        QTest::newRow("a list for the map") << "[1,2]"_ba << 200 << u"application/json"_s << u"data"_s << QString();
        // Content that is not JSON fails as a FormatException even with status 200.
        QTest::newRow("HTML with 200") << "<html>x</html>"_ba << 200 << u"text/html"_s << u"error"_s
                                       << u"FormatException"_s;
        // A non-2xx status makes the message from the status code and the body's "error" field.
        QTest::newRow("server error") << R"({"error":"boom"})"_ba << 500 << u"application/json"_s << u"error"_s
                                      << u"ApiException(500): boom"_s;
    }
    void summaryStates()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, state);
        QFETCH(QString, message);
        // The retry below expects data, so this scripted reply is relied on to answer only the
        // first request.
        ScriptedReply r = testing::scripted(u"GET"_s, u"/api/activity/summary"_s, body, status);
        r.contentType = contentType;
        peer.script(r);
        open();
        QVERIFY(summarySettled());
        QCOMPARE(screen->summaryState(), state);
        if (state == u"error") {
            // startsWith is used because the label may add more after the error's own text.
            QVERIFY(screen->summaryView()->findChild<QLabel *>(u"errorMessage"_s)->text().startsWith(message));
            peer.clearRequests();
            screen->summaryView()->findChild<QPushButton *>(u"retryButton"_s)->click();
            QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/summary"_s));
            QVERIFY(QTest::qWaitFor([this] { return screen->summaryState() == u"data"; }));
        } else {
            const QStringList sections{u"Per giorno"_s, u"Per tenant"_s, u"Per ticket"_s, u"Per progetto"_s, u"Per categoria"_s};
            // All five sections show their empty placeholder.
            QCOMPARE(screen->summaryView()->findChildren<QLabel *>(u"sectionEmpty"_s).size(), 5);
            // Every total label, not only the first, shows zero minutes.
            for (QLabel *l : screen->summaryView()->findChildren<QLabel *>(u"totalValue"_s))
                QCOMPARE(l->text(), u"0m"_s);
        }
    }

    void hangingSummaryKeepsLoading()
    {
        ScriptedReply hang = testing::scripted(u"GET"_s, u"/api/activity/summary"_s, "{}");
        hang.hang = true;
        peer.script(hang);
        open();
        // 300 ms with no reply must still leave the summary in its loading state.
        QTest::qWait(300);
        QCOMPARE(screen->summaryState(), u"loading"_s);
        // A stuck summary must not hide the rest of the screen.
        QVERIFY(screen->syncCard()->isVisible()); // the rest stands on its own
        // The peer is reset while the hung reply is still open, so it does not carry into the next
        // test.
        peer.reset();
    }

    // The screen's three requests go out together: each reaches the back end while none of them
    // has been answered.
    void threeRequestsGoOutTogether()
    {
        // All three replies hang, so a screen that waited for one answer before sending the next
        // request could never produce the later requests.
        for (const QString &path : {u"/api/activity/summary"_s, u"/api/activity/breakdown"_s,
                                    u"/api/activity/worklog-suggestions"_s}) {
            ScriptedReply hang = testing::scripted(u"GET"_s, path, "{}");
            hang.hang = true;
            peer.script(hang);
        }
        open();
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/summary"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/breakdown"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/worklog-suggestions"_s));
        // None of the requests got an answer, so the summary stays in loading.
        QCOMPARE(screen->summaryState(), u"loading"_s);
        peer.reset();
    }

    void hiddenSectionsOnBadInput_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("breakdown: apps a map") << u"/api/activity/breakdown"_s << R"({"apps":{}})"_ba << 200;
        // An empty 204 counts as bad input, not as an empty list.
        QTest::newRow("breakdown: empty 204") << u"/api/activity/breakdown"_s << ""_ba << 204;
        QTest::newRow("breakdown: HTML") << u"/api/activity/breakdown"_s << "<p>"_ba << 200;
        // An empty but well-formed list also hides the breakdown.
        QTest::newRow("breakdown: empty list") << u"/api/activity/breakdown"_s << R"({"apps":[]})"_ba << 200;
        QTest::newRow("suggestions: a map") << u"/api/activity/worklog-suggestions"_s << R"({"suggestions":{}})"_ba << 200;
        QTest::newRow("suggestions: failure") << u"/api/activity/worklog-suggestions"_s << R"({"error":"x"})"_ba << 500;
        // One bad element fails the whole list, wherever it lies.
        QTest::newRow("breakdown: titles a map")
            << u"/api/activity/breakdown"_s << R"({"apps":[{"app":"A","seconds":1},{"app":"B","titles":{}}]})"_ba << 200;
        QTest::newRow("suggestions: sample titles a text")
            << u"/api/activity/worklog-suggestions"_s
            << R"({"suggestions":[{"projectId":1,"hours":1},{"projectId":2,"sampleTitles":"x"}]})"_ba << 200;
    }
    // Every malformed, empty or failed reply for a section must leave that section hidden instead
    // of showing an error.
    void hiddenSectionsOnBadInput()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // "always" also answers any reload with the same bad body.
        peer.script(always(u"GET"_s, path, body, status));
        open();
        QVERIFY(peer.waitForRequests(u"GET"_s, path));
        QVERIFY(summarySettled());
        // The extra wait gives a late reply time to be handled, so a section that appeared
        // afterwards would still fail the check.
        QTest::qWait(100);
        // The data row's path decides which section is checked.
        QWidget *section = path.contains(u"breakdown") ? static_cast<QWidget *>(screen->breakdown())
                                                       : static_cast<QWidget *>(screen->suggestions());
        QVERIFY(!section->isVisible());
    }

    // Elements of the breakdown or of the suggestions that are not objects are left out; the
    // others show, in order.
    void nonObjectElementsLeftOut_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("breakdown") << u"/api/activity/breakdown"_s
                                   << R"({"apps": [1, {"app": "Code", "seconds": 60}, "x", null, [], {"app": "Mail", "seconds": 30}]})"_ba;
        QTest::newRow("suggestions") << u"/api/activity/worklog-suggestions"_s
                                     << R"({"suggestions": [true, {"projectId": 4, "projectName": "Code", "seconds": 600, "hours": 1},)"
                                        R"( 2.5, {"projectId": 5, "projectName": "Mail", "seconds": 600, "hours": 1}]})"_ba;
    }
    // The non-objects 1, "x", null, [], true and 2.5 are dropped; the objects keep their order, so
    // both rows give Code then Mail.
    void nonObjectElementsLeftOut()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        peer.script(always(u"GET"_s, path, body));
        open();
        QStringList shown;
        if (path.endsWith(u"breakdown"_s)) {
            // The view appears only once the breakdown has loaded, so it is polled before being
            // read.
            QTRY_VERIFY(screen->breakdown()->view());
            for (const AppBreakdown &a : screen->breakdown()->view()->apps().readAll())
                shown << a.app;
        } else {
            QTRY_VERIFY(!screen->suggestions()->visibleSuggestions().isEmpty());
            for (const WorklogSuggestion &s : screen->suggestions()->visibleSuggestions())
                shown << s.projectName;
        }
        QCOMPARE(shown, (QStringList{u"Code"_s, u"Mail"_s}));
    }

    void failedBreakdownReloadKeepsTheList()
    {
        // A one-off reply, so the refresh below meets the 500 scripted next.
        peer.script(testing::scripted(u"GET"_s, u"/api/activity/breakdown"_s, twoApps));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }));
        BreakdownView *view = screen->breakdown()->view();
        QCOMPARE(view->apps().size(), 2);
        // Expanding the first tile gives something to check after the reload.
        view->toggle(0);
        QVERIFY(view->isExpanded(0));
        peer.script(testing::scripted(u"GET"_s, u"/api/activity/breakdown"_s, R"({"error":"down"})", 500));
        // Invalidating the data makes the breakdown reload against the failing reply.
        refreshData(container());
        // The section gives up its space while reloading.
        QVERIFY(!screen->breakdown()->isVisible()); // no room while it reloads
        QVERIFY(QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }));
        // After the failed reload the last good list of two apps returns.
        QCOMPARE(screen->breakdown()->view()->apps().size(), 2);
        // The view comes back rebuilt, so earlier expansion state is not kept.
        QVERIFY(!screen->breakdown()->view()->isExpanded(0)); // tiles come back collapsed
    }

    void tiles()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/activity/breakdown"_s, twoApps));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }));
        BreakdownView *view = screen->breakdown()->view();
        // The scale is the largest app's seconds, 7200, so the first app fills its bar.
        QCOMPARE(view->scale(), 7200.0);
        // The second app gets 600 / 7200 of the bar.
        QCOMPARE(view->appFraction(1), 600.0 / 7200.0);
        // A press on the tile opens it; the link icon does not.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rowRect(0).topLeft() + QPoint(60, 10));
        QVERIFY(view->isExpanded(0));
        // Titles are scaled against the app's top title of 3600 s: 3600 / 3600 = 1.0 and 1800 /
        // 3600 = 0.5.
        QCOMPARE(view->titleFraction(0, 0), 1.0);
        QCOMPARE(view->titleFraction(0, 1), 0.5);
        // A press on a title row of an open tile closes the tile.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rowRect(0, 1).topLeft() + QPoint(60, 10));
        QVERIFY(!view->isExpanded(0));
        // Without titles: nothing opens.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rowRect(1).topLeft() + QPoint(60, 10));
        QVERIFY(!view->isExpanded(1));
        const int before = view->height();
        QSignalSpy links(view, &BreakdownView::linkRequested);
        // The link icon sends the app name as raw text, markup included, and neither opens the
        // tile nor changes the view's height.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->linkIconRect(1).center());
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.at(0).at(0).toString(), u"<i>Slack</i>"_s);
        QCOMPARE(view->height(), before);
        QVERIFY(!view->isExpanded(0) && !view->isExpanded(1));
        // A link leads either to the keyword dialog or to a message such as having no targets;
        // either outcome is accepted.
        QTRY_VERIFY(AssignDialog::current(screen.get()) || !message().isEmpty());
        // Any dialog that opened is cancelled so it does not outlive the test.
        if (AssignDialog *d = AssignDialog::current(screen.get()))
            d->cancelButton()->click();
    }

    void longBreakdownPaintsOnlyWhatIsInView()
    {
        Json apps = Json::array();
        // 400 apps with 50 titles each, with seconds falling by index so the order stays fixed.
        for (int i = 0; i < 400; ++i) {
            Json titles = Json::array();
            for (int t = 0; t < 50; ++t)
                titles.push_back({{"title", "Title " + std::to_string(t)}, {"seconds", 1000 - t}});
            apps.push_back({{"app", "App " + std::to_string(i)}, {"seconds", 100000 - i}, {"titles", titles}});
        }
        Json reply = Json::object();
        reply["apps"] = apps;
        peer.script(testing::scripted(u"GET"_s, u"/api/activity/breakdown"_s, QByteArray::fromStdString(reply.dump())));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }));
        BreakdownView *view = screen->breakdown()->view();
        // Opening the first tile adds its 50 title rows, which pushes the view past 20000 px.
        view->toggle(0);
        QVERIFY(view->height() > 20000);
        // A window's worth of the view, somewhere in the middle of the opened tile.
        view->grab(QRect(0, 1000, view->width(), 800));
        QVERIFY(view->paintedRows() > 0);
        QVERIFY(view->paintedRows() < 40);
    }

    // A name and a title far longer than a row: the link hands each on whole to the keyword
    // dialog, and the tile opens and scales as a short one does.
    void longTextsAreLinkedWhole()
    {
        // The name mixes in markup and runs to thousands of characters, so the text must be passed
        // on neither escaped nor cut.
        const QString name = u"Editor <b>"_s.repeated(2000);
        const QString title = u"Titolo "_s.repeated(3000);
        Json titles = Json::array();
        titles.push_back({{"title", title.toStdString()}, {"seconds", 300}});
        titles.push_back({{"title", "b"}, {"seconds", 150}});
        Json apps = Json::array();
        apps.push_back({{"app", name.toStdString()}, {"seconds", 600}, {"titles", titles}});
        Json body = Json::object();
        body["apps"] = apps;
        const QByteArray reply = QByteArray::fromStdString(body.dump());
        peer.script(always(u"GET"_s, u"/api/activity/breakdown"_s, reply));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }));
        BreakdownView *view = screen->breakdown()->view();
        view->toggle(0);
        QVERIFY(view->isExpanded(0));
        // The short second title, 150 s against 300 s, still scales to 0.5.
        QCOMPARE(view->titleFraction(0, 1), 0.5);
        // A full grab paints the long texts once before the clicks.
        view->grab();
        // Row −1 is the link on the app's own tile; row 0 is its first title.
        for (int row : {-1, 0}) {
            QTest::mouseClick(view, Qt::LeftButton, {}, view->linkIconRect(0, row).center());
            QTRY_VERIFY(AssignDialog::current(screen.get()));
            AssignDialog *d = AssignDialog::current(screen.get());
            // The dialog must receive the full text, not the shortened form shown in the row.
            QCOMPARE(d->keywordField()->text(), row < 0 ? name : title);
            d->cancelButton()->click();
            QTRY_VERIFY(!AssignDialog::current(screen.get()));
        }
    }

    void dialogOpensOnTheFirstKindWithChoices_data()
    {
        QTest::addColumn<bool>("tenants");
        QTest::addColumn<bool>("tickets");
        QTest::addColumn<QString>("kind");
        // Kinds are tried in the order tenant, ticket, project; the first with choices opens.
        QTest::newRow("all kinds") << true << true << u"tenant"_s;
        QTest::newRow("no tenants") << false << true << u"ticket"_s;
        QTest::newRow("only projects") << false << false << u"project"_s;
    }
    void dialogOpensOnTheFirstKindWithChoices()
    {
        QFETCH(bool, tenants);
        QFETCH(bool, tickets);
        QFETCH(QString, kind);
        // Without a script, the peer's default reply is expected to offer choices; "[]" empties
        // the tenants.
        if (!tenants)
            peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, "[]"));
        if (!tickets)
            peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, R"({"tickets":[]})"));
        open();
        // Cleared after open, so only the requests the dialog makes for its choices remain.
        peer.clearRequests();
        // assignKeyword awaits the dialog's outcome, so it is run as its own coroutine while the
        // test drives the dialog.
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u"portal"_s); });
        QTRY_VERIFY(AssignDialog::current(screen.get()));
        AssignDialog *d = AssignDialog::current(screen.get());
        QCOMPARE(d->type(), kind);
        // A target is preselected on opening.
        QVERIFY(d->targetId().has_value());
        QCOMPARE(d->keywordField()->text(), u"portal"_s);
        // The choices were asked for as the dialog needs them.
        const RecordedRequest p = peer.requests(u"GET"_s, u"/api/projects"_s).front();
        // Projects are fetched with page 1 and a limit of 20; tickets are fetched across all
        // scopes with a limit of 100.
        QCOMPARE(p.rawQuery, u"page=1&limit=20"_s);
        const RecordedRequest t = peer.requests(u"GET"_s, u"/api/tickets"_s).front();
        QCOMPARE(t.rawQuery, u"scope=all&page=1&limit=100"_s);
        if (tickets)
            QVERIFY(d->targets()->count() > 0 || kind != u"ticket");
        if (!tenants) {
            // An empty kind is dimmed and ignores presses.
            d->chip(u"tenant"_s)->click();
            QCOMPARE(d->type(), kind);
        }
        d->cancelButton()->click();
        QTRY_VERIFY(!AssignDialog::current(screen.get()));
        QTest::qWait(50);
        // A cancelled dialog sends no rule.
        QCOMPARE(count(u"POST"_s, u"/api/activity/rules"_s), 0);
    }

    void keywordBodies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("tenant") << u"tenant"_s << u"tenantId"_s;
        QTest::newRow("ticket") << u"ticket"_s << u"ticketId"_s;
        QTest::newRow("project") << u"project"_s << u"projectId"_s;
    }
    void keywordBodies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        open();
        QVERIFY(summarySettled());
        // The spaces around the keyword must be trimmed away before it is sent, as the expected
        // body shows.
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u"  velgrun-portal  "_s); });
        QTRY_VERIFY(AssignDialog::current(screen.get()));
        AssignDialog *d = AssignDialog::current(screen.get());
        d->setType(kind);
        // Choosing the last target checks that the id sent follows the selection and is not the
        // preselected one.
        d->setTargetIndex(d->targets()->count() - 1);
        const qint64 target = *d->targetId();
        peer.clearRequests();
        d->linkButton()->click();
        // After the rule is posted, a recategorize call follows; waiting for it ensures the rule
        // request has already been recorded.
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/activity/recategorize"_s));
        const Json body = json::parse(peer.requests(u"POST"_s, u"/api/activity/rules"_s).front().body);
        Json expected = Json::object();
        expected["value"] = "velgrun-portal";
        expected[key.toStdString()] = target;
        // Both bodies are dumped to compare them exactly: the body holds only "value" and the one
        // id key for the chosen kind.
        QCOMPARE(json::dump(body), json::dump(expected));
        // Recategorize is posted with an empty body.
        QCOMPARE(peer.requests(u"POST"_s, u"/api/activity/recategorize"_s).front().body, QString());
        // A successful link reloads all three sources.
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/summary"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/breakdown"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/worklog-suggestions"_s));
        QTRY_COMPARE(message(), u"Collegato: \"velgrun-portal\""_s);
    }

    void shortKeywordSendsNothing()
    {
        open();
        // " a " trims to a single character, which is too short: nothing is posted and no message
        // shows.
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u" a "_s); });
        QTRY_VERIFY(AssignDialog::current(screen.get()));
        peer.clearRequests();
        AssignDialog::current(screen.get())->linkButton()->click();
        QTest::qWait(150);
        QCOMPARE(count(u"POST"_s, u"/api/activity/rules"_s), 0);
        QCOMPARE(message(), QString());
    }

    void pressOutsideGivesNoResult()
    {
        open();
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u"portal"_s); });
        QTRY_VERIFY(AssignDialog::current(screen.get()));
        AssignDialog *d = AssignDialog::current(screen.get());
        // A press at (3, 3) of the dialog widget counts as a press outside it: the dialog closes
        // with no result.
        QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!AssignDialog::current(screen.get()));
        QTest::qWait(100);
        QCOMPARE(count(u"POST"_s, u"/api/activity/rules"_s), 0);
    }

    void failedRecategorisationShowsRedAndReloadsNothing()
    {
        open();
        QVERIFY(summarySettled());
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u"portal"_s); });
        QTRY_VERIFY(AssignDialog::current(screen.get()));
        // Only the recategorize step fails; the rule itself is accepted.
        peer.script(testing::scripted(u"POST"_s, u"/api/activity/recategorize"_s, R"({"error":"busy"})", 503));
        peer.clearRequests();
        AssignDialog::current(screen.get())->linkButton()->click();
        QTRY_COMPARE(message(), u"Errore: ApiException(503): busy"_s);
        QCOMPARE(messageColor(), activityRed());
        QTest::qWait(100);
        // The rule was posted once before the failure.
        QCOMPARE(count(u"POST"_s, u"/api/activity/rules"_s), 1);
        // A failed recategorisation reloads nothing.
        QCOMPARE(count(u"GET"_s, u"/api/activity/summary"_s), 0);
        QCOMPARE(count(u"GET"_s, u"/api/activity/breakdown"_s), 0);
    }

    void failedChoicesSayNoTargets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("tenants fail") << u"/api/tenants"_s << R"({"error":"x"})"_ba << 500;
        // A single ticket whose id is text rejects the whole ticket list.
        QTest::newRow("a ticket id is text") << u"/api/tickets"_s << R"({"tickets":[{"id":"7","title":"t"}]})"_ba << 200;
        QTest::newRow("projects a map") << u"/api/projects"_s << R"({"projects":{}})"_ba << 200;
    }
    void failedChoicesSayNoTargets()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        peer.script(testing::scripted(u"GET"_s, path, body, status));
        open();
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u"portal"_s); });
        // Unusable choices give a neutral message, with no colour, and no dialog.
        QTRY_COMPARE(message(), u"Nessun target disponibile"_s);
        QVERIFY(!messageColor().isValid());
        QVERIFY(!AssignDialog::current(screen.get()));
        // The next run asks again.
        QTest::qWait(20);
        peer.clearRequests();
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u"portal"_s); });
        QTRY_VERIFY(AssignDialog::current(screen.get()));
        QCOMPARE(count(u"GET"_s, u"/api/tenants"_s), 1);
        AssignDialog::current(screen.get())->cancelButton()->click();
    }

    void choiceLabels()
    {
        // Ticket labels read "#id title". The id 3.9 becomes 3, and the non-object 1 is dropped,
        // which leaves 2 options.
        const QList<Opt> tickets = ticketOptions(Json::parse(R"({"tickets":[{"id":12,"title":"Title"},{"id":3.9},1]})"));
        QCOMPARE(tickets.size(), 2);
        QCOMPARE(tickets[0].name, u"#12 Title"_s);
        QCOMPARE(tickets[1].id, 3);
        const QList<Opt> tenants = tenantOptions(Json::parse(R"([{"id":1,"name":"Acme","url":"acme"},{"id":2}])"));
        QCOMPARE(tenants[0].name, u"Acme"_s);
        // A tenant with no name gets an empty label and is not dropped.
        QCOMPARE(tenants[1].name, QString());
    }

    void suggestionRows()
    {
        peer.script(always(u"GET"_s, u"/api/activity/worklog-suggestions"_s, twoSuggestions));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->suggestions()->isVisible(); }));
        const QList<WorklogSuggestion> shown = screen->suggestions()->visibleSuggestions();
        // 5400 s is shown as "1h 30m", and the 0.5 h already logged is added.
        QCOMPARE(WorklogSuggestions::trackedLine(shown[0]), u"1h 30m tracciate · 0.5h già loggate"_s);
        // With nothing logged, the second part is left out: 900 s gives "15m tracciate".
        QCOMPARE(WorklogSuggestions::trackedLine(shown[1]), u"15m tracciate"_s);
        // Whole hours show one decimal ("2.0h"); 0.25 keeps both of its decimals.
        QCOMPARE(screen->suggestions()->acceptText(1), u"+ 2.0h"_s);
        QCOMPARE(screen->suggestions()->acceptText(2), u"+ 0.25h"_s);
    }

    void acceptOnce()
    {
        peer.script(always(u"GET"_s, u"/api/activity/worklog-suggestions"_s, twoSuggestions));
        // The fixed clock sets the workDate sent below.
        setClock([] { return localzone::at(QDate(2025, 3, 5), QTime(15, 30)); });
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->suggestions()->isVisible(); }));
        peer.clearRequests();
        ScriptedReply slow = testing::scripted(u"POST"_s, u"/api/projects/1/worklogs"_s, R"({"id":99})", 201);
        // The delay keeps the accept running long enough to press again and to see the ring.
        slow.delayMs = 300;
        peer.script(slow);
        QVERIFY(pressAccept(1));
        QVERIFY(screen->suggestions()->isAccepting(1));
        // The second press must not send a second worklog; only one POST is recorded.
        QVERIFY(pressAccept(1)); // a second press while it runs
        // The button turns into a ring while it runs.
        const QWidget *ring = screen->suggestions()->rows()->findChild<QWidget *>(u"acceptRing"_s);
        QVERIFY(ring);
        // The ring takes the button's place, and the button's text is emptied.
        QVERIFY(screen->suggestions()->acceptRect(1).contains(ring->geometry().center()));
        QCOMPARE(screen->suggestions()->acceptText(1), QString());
        QTRY_COMPARE(message(), u"Worklog aggiunto: Portale · 2.0h"_s);
        const QList<RecordedRequest> posts = peer.requests(u"POST"_s, u"/api/projects/1/worklogs"_s);
        QCOMPARE(posts.size(), 1);
        // workDate is local midnight of the clock's day, with no zone suffix, and hours is sent as
        // 2.0.
        QCOMPARE(posts[0].body, uR"({"hours":2.0,"note":"Da tracciamento attività","workDate":"2025-03-05T00:00:00.000"})"_s);
        // Every suggestion of that project goes at once.
        const QList<WorklogSuggestion> shown = screen->suggestions()->visibleSuggestions();
        // Both entries of project 1 go; only project 2 remains.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].projectId, 2);
        QTest::qWait(100);
        // An accept updates the list locally and triggers no reload.
        QCOMPARE(count(u"GET"_s, u"/api/activity/worklog-suggestions"_s), 0); // nothing reloads
        QCOMPARE(count(u"GET"_s, u"/api/activity/summary"_s), 0);
    }

    // A project name far longer than a row: the row shows it cut with "…", and the message after
    // an accept names the project whole.
    void longSuggestionIsShownCutAndAcceptedWhole()
    {
        // U+2026, the ellipsis character.
        const QString ellipsis(QChar(0x2026));
        const QString name = u"Progetto "_s.repeated(2000);
        Json suggestions = Json::array();
        suggestions.push_back({{"projectId", 7}, {"projectName", name.toStdString()}, {"seconds", 60}, {"hours", 1},
                               {"sampleTitles", Json::array({name.toStdString()})}});
        Json body = Json::object();
        body["suggestions"] = suggestions;
        const QByteArray reply = QByteArray::fromStdString(body.dump());
        peer.script(always(u"GET"_s, u"/api/activity/worklog-suggestions"_s, reply));
        peer.script(testing::scripted(u"POST"_s, u"/api/projects/7/worklogs"_s, R"({"id":99})", 201));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->suggestions()->isVisible(); }));
        QCOMPARE(screen->suggestions()->visibleCount(), 1);
        // Cutting depends on the row's real width, so the check waits until the rows are laid out
        // wider than 400 px.
        QTRY_VERIFY(screen->suggestions()->rows() && screen->suggestions()->rows()->width() > 400);
        const QStringList texts = screen->suggestions()->rows()->shownTexts(0);
        QCOMPARE(texts.size(), 3);
        // Entries 0 and 2, which hold the name and its sample title (here the same text), must be
        // cut short with "…" and still start with the name.
        for (int i : {0, 2}) {
            QVERIFY2(texts.at(i).endsWith(ellipsis) && texts.at(i).size() < 500, qPrintable(texts.at(i).left(80)));
            QVERIFY2(texts.at(i).startsWith(u"Progetto Progetto"_s), qPrintable(texts.at(i)));
        }
        QVERIFY(pressAccept(7));
        // The message names the project in full, with hours 1 shown as "1.0h".
        QTRY_COMPARE(message(), u"Worklog aggiunto: "_s + name + u" · 1.0h"_s);
    }

    void failedAcceptKeepsTheRow()
    {
        peer.script(always(u"GET"_s, u"/api/activity/worklog-suggestions"_s, twoSuggestions));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->suggestions()->isVisible(); }));
        // Only project 2's worklog fails, with a 404.
        peer.script(testing::scripted(u"POST"_s, u"/api/projects/2/worklogs"_s, R"({"error":"Project not found"})", 404));
        QVERIFY(pressAccept(2));
        QTRY_COMPARE(message(), u"Errore: ApiException(404): Project not found"_s);
        QCOMPARE(messageColor(), activityRed());
        // After a failure the row stays and its button returns to "+ 0.25h".
        QCOMPARE(screen->suggestions()->visibleSuggestions().size(), 3);
        QVERIFY(!screen->suggestions()->isAccepting(2));
        QCOMPARE(screen->suggestions()->acceptText(2), u"+ 0.25h"_s);
    }

    void recalculate_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("done") << 200 << u"Attribuzioni ricalcolate"_s;
        QTest::newRow("failed") << 500 << u"Errore: ApiException(500): down"_s;
    }
    void recalculate()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        peer.script(always(u"GET"_s, u"/api/activity/breakdown"_s, twoApps));
        open();
        QVERIFY(QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }));
        // Only the failure is scripted; success relies on the peer's default reply to
        // recategorize.
        if (status != 200)
            peer.script(testing::scripted(u"POST"_s, u"/api/activity/recategorize"_s, R"({"error":"down"})", status));
        peer.clearRequests();
        screen->breakdown()->recalculateButton()->click();
        QTRY_COMPARE(message(), text);
        // Only the failure message is coloured.
        QCOMPARE(messageColor().isValid(), status != 200);
        // Unlike recategorize after a keyword link, recalculating reloads all three sources
        // whether it succeeds or fails.
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/summary"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/breakdown"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/activity/worklog-suggestions"_s));
    }
};

// QTEST_MAIN builds the QApplication and runs the slots; the .moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestActivityScreen)
#include "tst_activityscreen.moc"
