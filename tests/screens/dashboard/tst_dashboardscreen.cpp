// The staff dashboard against the local back-end peer: its layouts, sections, states, the pull
// to refresh and the ticket chevrons.
#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/dashboard/dashboardlists.h"
#include "screens/dashboard/dashboardscreen.h"
#include "platform/async.h"
#include "support/await.h"
#include "support/plaintext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/pulltorefresh.h"

#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QJsonDocument>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Builds the peer's scripted answer for GET /api/dashboard. The status defaults to 200, so passing
// only a body gives a successful reply with that content.
ScriptedReply reply(const QByteArray &body, int status = 200)
{
    return testing::scripted(u"GET"_s, u"/api/dashboard"_s, body, status);
}

// Searches every descendant named "statCard" and returns the first one whose "label" property
// equals the text. Returns nullptr when none matches, so tests convert the result to bool to check
// that a card is absent.
QWidget *card(QWidget *root, const QString &label)
{
    for (QWidget *w : root->findChildren<QWidget *>(u"statCard"_s))
        if (w->property("label").toString() == label)
            return w;
    return nullptr;
}

// Collects the text of every QLabel descendant with that object name, in findChildren order.
// Yields an empty list when there is none.
QStringList texts(QWidget *root, const QString &name)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

} // namespace

// Test slots run on top of ScreenFixture, which supplies the peer, the router, the container and
// the fresh/route/signIn/clear steps used below.
class TestDashboardScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<DashboardScreen> screen;

    // Replaces any earlier screen, destroying it, with a new one sized width by 800 and shown. The
    // default of 1200 is above the 701 threshold checked in layouts, so it gives the wide layout.
    DashboardScreen *open(int width = 1200)
    {
        screen = std::make_unique<DashboardScreen>();
        screen->resize(width, 800);
        screen->show();
        return screen.get();
    }
    // Counts as settled on any state other than "loading", including "error". Returns false if
    // qWaitFor times out, so callers wrap it in QVERIFY.
    bool settled()
    {
        return QTest::qWaitFor([this] { return screen->stateName() != u"loading"; });
    }

private Q_SLOTS:
    // Fonts and theme are set once, before any screen is built. The run fails here if the peer is
    // not up.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }

    // Every test starts from the same routes and from /dashboard, signed in as staff. The ticket
    // route builds a QLabel holding the id, so a navigation can be seen by its path.
    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/dashboard"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        routes.push_back(Route{u"/login"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        routes.push_back(
            Route{u"/tickets/:id"_s, [](const RouteMatch &m) -> QWidget * { return new QLabel(m.param(u"id"_s)); }, {}, {}});
        route(std::move(routes), u"/dashboard"_s);
        signIn(u"admin@velgrun.test"_s);
        // Request counts in each test start from zero, so they count only what the screen itself
        // sends.
        peer.clearRequests();
    }

    void cleanup()
    {
        // The screen is destroyed before the fixture's clear().
        screen.reset();
        clear();
    }

    // 700 is the last narrow width and 701 the first wide one.
    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("700: rows of two") << 700 << false;
        QTest::newRow("701: rows of four") << 701 << true;
    }
    // Ten cards exist at either width. Exactly one of "Pending Quotes" (wide) or "Quotes" (narrow)
    // is present. Row membership is checked by comparing the cards' y positions.
    void layouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        open(width);
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"data"_s);
        QCOMPARE(screen->isWide(), wide);
        QWidget *body = screen->body();
        QCOMPARE(body->findChildren<QWidget *>(u"statCard"_s).size(), 10);
        QCOMPARE(bool(card(body, u"Pending Quotes"_s)), wide);
        QCOMPARE(bool(card(body, u"Quotes"_s)), !wide);
        // Open, In Progress, Unassigned, High Priority share a row only when wide.
        const int openY = card(body, u"Open"_s)->y();
        QCOMPARE(card(body, u"In Progress"_s)->y(), openY);
        QCOMPARE(card(body, u"Unassigned"_s)->y() == openY, wide);
        QCOMPARE(card(body, u"High Priority"_s)->y() == openY, wide);
        // The last two share a row at every width.
        QCOMPARE(card(body, u"Opened Today"_s)->y(), card(body, u"Oldest Open (days)"_s)->y());
        // The last row lies below the "Users" card.
        QVERIFY(card(body, u"Opened Today"_s)->y() > card(body, u"Users"_s)->y());
    }

    // Each row pairs a card label with the icon name its IconView must carry.
    void cardIcons_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::newRow("unassigned: a person struck out") << u"Unassigned"_s << u"person_off"_s;
        QTest::newRow("high priority: an exclamation mark") << u"High Priority"_s << u"priority_high"_s;
        QTest::newRow("oldest open: an hourglass") << u"Oldest Open (days)"_s << u"hourglass_empty"_s;
        QTest::newRow("open: an inbox") << u"Open"_s << u"inbox"_s;
    }
    void cardIcons()
    {
        QFETCH(QString, label);
        QFETCH(QString, icon);
        open();
        QVERIFY(settled());
        QWidget *c = card(screen->body(), label);
        QVERIFY(c);
        // The icon is looked up inside the card, so it belongs to that card and to no other.
        auto *view = c->findChild<IconView *>();
        QVERIFY(view);
        QCOMPARE(view->name(), icon);
        // The drawing is in the bundle, not a blank square.
        QVERIFY(QFile::exists(u":/assets/icons/%1.svg"_s.arg(icon)));
    }

    // Shrinking from 701 to 700 must swap the wide labels for the narrow ones. QTRY is used
    // because the relayout can come after the resize event.
    void switchesWithTheWindow()
    {
        open(701);
        QVERIFY(settled());
        QVERIFY(card(screen->body(), u"Pending Quotes"_s));
        screen->resize(700, 800);
        QTRY_VERIFY(card(screen->body(), u"Quotes"_s));
        // A single GET shows that the relayout reuses the loaded data instead of fetching again.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/dashboard"_s).size(), 1);
    }

    // An empty object leaves every counter absent. Each of the ten cards then reads 0, only the
    // "Recent Tickets" heading remains, neither list widget is created, and the title is still
    // shown.
    void emptyReply()
    {
        peer.script(reply("{}"));
        open();
        QVERIFY(settled());
        QWidget *body = screen->body();
        const auto cards = body->findChildren<QWidget *>(u"statCard"_s);
        QCOMPARE(cards.size(), 10);
        for (QWidget *c : cards)
            QCOMPARE(c->property("value").toLongLong(), 0);
        QCOMPARE(texts(body, u"sectionHeading"_s), QStringList{u"Recent Tickets"_s});
        QVERIFY(!body->findChild<QWidget *>(u"attentionList"_s));
        QVERIFY(!body->findChild<QWidget *>(u"recentList"_s));
        QCOMPARE(texts(body, u"dashboardTitle"_s), QStringList{u"Dashboard"_s});
    }

    // 6 and 7 are the two sides of the colour threshold. Colours are compared as ARGB integers.
    void oldestOpenColour_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<quint32>("argb");
        QTest::newRow("6 days: grey") << 6 << 0x9EFFFFFFu;
        QTest::newRow("7 days: red") << 7 << 0xFFFF5252u;
    }
    // The reply sets only oldestOpenAgeDays. For example, the 7 row sends {"oldestOpenAgeDays":
    // 7}. The card's "color" property must match, and its value label must show "7".
    void oldestOpenColour()
    {
        QFETCH(int, days);
        QFETCH(quint32, argb);
        peer.script(reply(u"{\"oldestOpenAgeDays\": %1}"_s.arg(days).toUtf8()));
        open();
        QVERIFY(settled());
        QWidget *c = card(screen->body(), u"Oldest Open (days)"_s);
        QCOMPARE(c->property("color").value<QColor>().rgba(), argb);
        QCOMPARE(c->findChild<QLabel *>(u"statValue"_s)->text(), QString::number(days));
    }

    // Titles with markup are shown as the text they are, in both sections.
    void titlesArePlainText_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::newRow("bold") << u"<b>Grassetto</b>"_s;
        QTest::newRow("link") << u"<a href='http://x.test'>link</a>"_s;
        QTest::newRow("image") << u"<img src='http://x.test/a.png'>"_s;
        QTest::newRow("entity") << u"&lt;not a tag&gt; &amp;"_s;
    }
    void titlesArePlainText()
    {
        QFETCH(QString, markup);
        // Wrapping the title in a one-element array and serialising it gives ["..."].
        // mid(1).chopped(1) strips the brackets, leaving a quoted, JSON-escaped string. For
        // example, the entity row becomes "&lt;not a tag&gt; &amp;" with its quotes.
        const QByteArray title = QJsonDocument(QJsonArray{markup}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        // The same title goes into both sections, as ticket 5 in needsAttention and ticket 8 in
        // recentTickets.
        peer.script(reply(R"({"needsAttention": [{"id": 5, "title": )" + title
                          + R"(, "createdAt": "2026-01-01T00:00:00Z", "reasons": ["high"]}],
            "recentTickets": [{"id": 8, "title": )" + title + R"(, "status": "OPEN", "createdAt": "2026-01-01T00:00:00Z"}]})"));
        open();
        QVERIFY(settled());
        const testing::MarkupFindings found = testing::findMarkup(screen.get(), markup);
        // Any place the helper reports as wrong fails the test, and the list of places becomes the
        // failure message.
        QVERIFY2(found.wrong.isEmpty(), qPrintable(found.wrong.join(u'\n')));
        // The painted rows draw the title as the characters it is made of.
        auto *attention = screen->body()->findChild<DashboardRowList *>(u"attentionList"_s);
        auto *recent = screen->body()->findChild<DashboardRowList *>(u"recentList"_s);
        // The attention row prefixes the title with "#5" and two spaces. The recent row shows the
        // title alone.
        QCOMPARE(attention->layoutOf(0).titleText, u"#5  "_s + markup);
        QCOMPARE(recent->layoutOf(0).titleText, markup);
    }

    // Three attention tickets exercise the reason chips. The reasons "high" and "stale" map to
    // "HIGH" and "STALE >7d". "HIGH" in capitals and "other" yield no chips at all, so only the
    // exact lowercase reasons are recognised.
    void sections()
    {
        peer.script(reply(R"({
            "needsAttention": [
                {"id": 5, "title": "Both", "createdAt": "2026-01-01T00:00:00Z", "reasons": ["high", "stale"]},
                {"id": 6, "title": "Capitals", "createdAt": "2026-01-01T00:00:00Z", "reasons": ["HIGH", "other"]},
                {"id": 7, "title": "Nobody", "createdAt": "2026-01-01T00:00:00Z", "reasons": ["unassigned"]}],
            "recentTickets": [
                {"id": 8, "title": "Working", "status": "IN_PROGRESS", "createdAt": "2026-01-01T00:00:00Z"}]})"));
        open();
        QVERIFY(settled());
        QWidget *body = screen->body();
        QCOMPARE(texts(body, u"sectionHeading"_s), (QStringList{u"Needs Attention"_s, u"Recent Tickets"_s}));
        // The count label shows the number of attention tickets, here 3.
        QCOMPARE(body->findChild<QLabel *>(u"attentionCount"_s)->text(), u"3"_s);
        auto *rows = body->findChild<DashboardRowList *>(u"attentionList"_s);
        QCOMPARE(rows->count(), 3);
        QCOMPARE(rows->layoutOf(0).chipTexts, (QStringList{u"HIGH"_s, u"STALE >7d"_s}));
        QCOMPARE(rows->layoutOf(1).chipTexts, QStringList{});
        QCOMPARE(rows->layoutOf(2).chipTexts, QStringList{u"UNASSIGNED"_s});
        const DashboardRowList::RowLayout status = body->findChild<DashboardRowList *>(u"recentList"_s)->layoutOf(0);
        // The underscore in IN_PROGRESS becomes a space in the status text.
        QCOMPARE(status.statusText, u"IN PROGRESS"_s);
        QCOMPARE(status.statusColor, AppColors::argb(0xFFF59E0Bu));
    }

    // Three ways a load fails: a 500 status, and two 200 replies whose shape is refused. One sends
    // a counter as 5.0 instead of an integer; the other sends recentTickets as an object.
    void failedLoadAndRetry_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << QByteArray(R"({"error": "boom"})") << 500;
        QTest::newRow("decimal counter") << QByteArray(R"({"openTickets": 5.0})") << 200;
        QTest::newRow("list that is not a list") << QByteArray(R"({"recentTickets": {}})") << 200;
    }
    // After the failure the Retry button must reload. The second GET gets a reply that loads, so
    // the screen reaches "data", and the peer records exactly two dashboard requests.
    void failedLoadAndRetry()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        peer.script(reply(body, status));
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"error"_s);
        QCOMPARE(texts(screen->body(), u"dashboardError"_s), QStringList{u"Failed to load dashboard"_s});
        auto *retry = screen->body()->findChild<QPushButton *>(u"retryButton"_s);
        QCOMPARE(retry->text(), u"Retry"_s);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/dashboard"_s).size(), 2);
    }

    // The back end refuses the session: the sign-out that follows drops the dashboard's entry
    // while the page still shows it. The page shows the session's end with the way to the sign-in
    // (no "Retry" that would be refused again), never a ring with no request.
    void refusedSessionShowsTheError()
    {
        peer.script(reply(R"({"error":"unauthorized"})", 401));
        // The container is captured by pointer so the hook does not depend on the test object.
        // Each 401 then starts an asynchronous logout.
        state::Container *c = &container();
        ApiClient::onUnauthorized = [c] { async::spawn([c]() -> QCoro::Task<> { co_await c->notifier(authProvider).logout(); }); };
        open();
        // Signed out means either no auth data at all or data with no user.
        QTRY_VERIFY(!c->read(authProvider).hasData() || !auth::currentAuth(c->read(authProvider)).user);
        QTRY_COMPARE(screen->stateName(), u"error"_s);
        // Lets late events run, so a switch back to "loading" after the error would be caught by
        // the next check.
        testing::nothingMoreFor(100);
        // The hook is cleared before the checks below, which return early on failure.
        ApiClient::onUnauthorized = nullptr;
        QCOMPARE(screen->stateName(), u"error"_s);
        QCOMPARE(texts(screen->body(), u"listErrorText"_s), QStringList{u"Session ended: sign in again"_s});
        QVERIFY(!screen->body()->findChild<QPushButton *>(u"retryButton"_s));
        auto *signIn = screen->body()->findChild<QPushButton *>(u"signInButton"_s);
        QVERIFY(signIn);
        QCOMPARE(signIn->text(), u"Sign in"_s);
        // The refusal is not retried, and clicking Sign in sends nothing more to the dashboard
        // endpoint.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/dashboard"_s).size(), 1);
        QTest::mouseClick(signIn, Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation().path(), u"/login"_s);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/dashboard"_s).size(), 1);
    }

    // Signing out while the data is shown: the page turns to its error rather than a loading ring.
    void signOutUnderTheDataShowsTheError()
    {
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"data"_s);
        // The logout is awaited to completion while the data is on screen.
        testing::await(container().notifier(authProvider).logout());
        QTRY_COMPARE(screen->stateName(), u"error"_s);
        testing::nothingMoreFor(100);
        QCOMPARE(screen->stateName(), u"error"_s);
    }

    // Clicks on the title's centre and on a point 4 px inside the row's top-left corner must not
    // navigate. After 20 ms the path is still /dashboard. Only the chevron opens /tickets/
    // followed by the row's id.
    void onlyTheChevronOpensTheTicket()
    {
        open();
        QVERIFY(settled());
        auto *rows = screen->body()->findChild<DashboardRowList *>(u"recentList"_s);
        const DashboardRowList::RowLayout row = rows->layoutOf(0);
        QTest::mouseClick(rows, Qt::LeftButton, {}, row.title.center());
        QTest::mouseClick(rows, Qt::LeftButton, {}, row.row.topLeft() + QPoint(4, 4));
        testing::nothingMoreFor(20);
        QCOMPARE(router->currentLocation().path(), u"/dashboard"_s);
        const QString id = QString::number(rows->ticketId(0));
        QTest::mouseClick(rows, Qt::LeftButton, {}, row.chevron.center());
        QTRY_COMPARE(router->currentLocation().path(), u"/tickets/"_s + id);
    }

    void pullToRefreshReloads()
    {
        open();
        QVERIFY(settled());
        // Both colours of the indicator are checked against the theme.
        PullToRefresh *pull = screen->pullToRefresh();
        QVERIFY(pull);
        QCOMPARE(pull->color(), AppColors::primary);
        QCOMPARE(pull->backgroundColor(), AppColors::surface);
        ScriptedReply slow = reply(R"({"openTickets": 42})");
        // The 300 ms delay keeps the reload in "loading" long enough to be observed right after
        // the wheel events.
        slow.delayMs = 300;
        peer.script(slow);
        QWidget *viewport = pull->scrollArea()->viewport();
        // Two upward wheel notches (angleDelta y = 120 each) are sent straight to the viewport at
        // (100, 100) to trigger the pull.
        for (int i = 0; i < 2; ++i) {
            const QPointF pos(100, 100);
            QWheelEvent e(pos, viewport->mapToGlobal(pos), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &e);
        }
        // The state is already "loading" right after the synchronous sends. The data then arrives
        // with openTickets 42.
        QCOMPARE(screen->stateName(), u"loading"_s);
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        QCOMPARE(card(screen->body(), u"Open"_s)->property("value").toLongLong(), 42);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/dashboard"_s).size(), 2);
    }

    // The second screen is in "data" at once, without waiting, and no second GET is sent. The
    // loaded dashboard outlives the first screen.
    void cachedAcrossVisits()
    {
        open();
        QVERIFY(settled());
        screen.reset();
        open();
        QCOMPARE(screen->stateName(), u"data"_s);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/dashboard"_s).size(), 1);
    }
};

// Generates main(), which runs every private slot with the data rows described above.
QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboardscreen.moc"
