/*
 * Exercises the router and its Location type under Qt Test: query parsing and encoding, matching
 * paths against a nested route table, reuse and disposal of pages, shells kept across their
 * children, awaited pushes and their results, redirects, and navigation made from inside a page
 * factory. Each routing test builds a Harness, whose table and counters model the program's
 * routes, and calls start before any navigation takes effect. Pages the router discards go through
 * deferred delete, so tests flush those events before checking QPointers. Push results reach their
 * awaiting coroutines only once the event loop runs, which is why those checks use QTRY.
 */
#include "platform/router.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Shell that keeps one page at a time in a vertical layout and records what the router asked of
// it; the constructor bumps the caller's counter so tests can count how many shells the router
// built.
class TestShell : public RouterShell {
public:
    explicit TestShell(int *made) : m_layout(new QVBoxLayout(this)) { ++*made; }

    // Swaps pages only when the given page differs from the shown one, hiding the old page; the
    // page is shown and the location and call count recorded on every call, even a repeat of the
    // same page.
    void setPage(QWidget *page, const Location &location) override
    {
        if (current != page) {
            if (current) {
                m_layout->removeWidget(current);
                current->hide();
            }
            m_layout->addWidget(page);
            current = page;
        }
        page->show();
        lastLocation = location.toString();
        ++calls;
    }

    // QPointer, so a page the router destroys reads as null here rather than dangling.
    QPointer<QWidget> current;
    QString lastLocation;
    int calls = 0;

private:
    QVBoxLayout *m_layout;
};

// A router over a small table like the program's, counting what it builds.
struct Harness {
    // How many times each page name was built; reuse tests check that a name stays at 1.
    QHash<QString, int> built;
    int shellsMade = 0;
    // Null until a shell child first opens, and null again once the router destroys that shell.
    QPointer<TestShell> shell;
    // Called from inside the /bounce factory so a test can navigate while the router is building a
    // page; it must be set before /bounce is opened.
    std::function<void(Router &)> onBounce;
    std::unique_ptr<Router> router;

    // Names the label after its page so stack() can read the name back, and counts the build.
    QWidget *page(const QString &name)
    {
        auto *w = new QLabel(name);
        w->setObjectName(name);
        ++built[name];
        return w;
    }

    explicit Harness(const QString &initial = u"/login"_s)
    {
        // named yields a factory that ignores the match and builds a page of the given name.
        auto named = [this](const QString &name) { return [this, name](const RouteMatch &) { return page(name); }; };
        std::vector<Route> routes;
        routes.push_back({u"/login"_s, named(u"login"_s), {}, {}});
        // Relative child: /marketing/blog/x stacks the marketing page under a page named from the
        // decoded slug.
        routes.push_back({u"/marketing"_s, named(u"marketing"_s), {},
                          {{u"blog/:slug"_s, [this](const RouteMatch &m) { return page(u"blog:"_s + m.param(u"slug"_s)); }, {}, {}}}});
        // Factory that throws, for checking that a failing factory ends on the not-found page.
        routes.push_back({u"/boom"_s, [](const RouteMatch &) -> QWidget * { throw std::runtime_error("bad"); }, {}, {}});
        routes.push_back({u"/bounce"_s, [this](const RouteMatch &) {
                              onBounce(*router);
                              return page(u"bounce"_s);
                          }, {}, {}});
        // Route with no path of its own, only a shell and children; the tests expect the shell to
        // be built only when one of its children opens, and each build is recorded here.
        Route shellRoute;
        shellRoute.shell = [this] {
            auto *s = new TestShell(&shellsMade);
            shell = s;
            return s;
        };
        // /tickets reads scope from the query, defaulting to mine, and its :id child takes an
        // integer, so /tickets/5?scope=all builds tickets:all and ticket:5.
        shellRoute.children.push_back(
            {u"/tickets"_s, [this](const RouteMatch &m) { return page(u"tickets:"_s + m.queryValue(u"scope"_s).value_or(u"mine"_s)); }, {},
             {{u":id"_s, [this](const RouteMatch &m) { return page(u"ticket:"_s + QString::number(m.intParam(u"id"_s))); }, {}, {}}}});
        shellRoute.children.push_back({u"/admin/users"_s, named(u"users"_s), {}, {}});
        routes.push_back(std::move(shellRoute));
        // The initial location is opened by start(), not by the constructor: before start the
        // stack is empty.
        router = std::make_unique<Router>(std::move(routes), Location(initial));
    }

    // Names the stacked pages bottom to top, joined with '|'; the router's own message page is
    // named by its label text, such as Page not found.
    QString stack() const
    {
        QStringList names;
        for (QWidget *w : router->pages()) {
            if (w->objectName() == u"routerMessagePage"_s)
                names << qobject_cast<QLabel *>(w)->text();
            else
                names << w->objectName();
        }
        return names.join(u'|');
    }
};

// Delivers pending deferred deletes now, so pages the router dropped are destroyed and their
// QPointers read null without running the event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stores the awaited push result through out; it stays unset until the coroutine resumes.
QCoro::Task<> awaitPush(Router *router, Location location, std::optional<QVariant> *out)
{
    *out = co_await router->push(std::move(location));
}

QCoro::Task<> awaitPushPage(Router *router, QWidget *page, std::optional<QVariant> *out)
{
    *out = co_await router->push(page);
}

} // namespace

class TestRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locationParse_data();
    void locationParse();
    void locationWithQuery();
    void matching_data();
    void matching();
    void pageReuse();
    void shellKeptAcrossChildren();
    void pushPopResult();
    void pushPageWithoutPath();
    void nonOpaquePushKeepsPageBelow();
    void redirects_data();
    void redirects();
    void redirectSeesPathWithoutQuery();
    void failingRedirectOpensNothing();
    void navigationFromConstructorQueued();
};

void TestRouter::locationParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("string");

    QTest::newRow("value") << u"/tickets?scope=all"_s << u"/tickets"_s << u"scope"_s << true << u"all"_s << u"/tickets?scope=all"_s;
    QTest::newRow("empty value") << u"/tickets?scope="_s << u"/tickets"_s << u"scope"_s << true << QString() << u"/tickets?scope="_s;
    // A key with no '=' counts as present with a null value and is written back with '='.
    QTest::newRow("bare key") << u"/tickets?scope"_s << u"/tickets"_s << u"scope"_s << true << QString() << u"/tickets?scope="_s;
    QTest::newRow("absent") << u"/tickets"_s << u"/tickets"_s << u"scope"_s << false << QString() << u"/tickets"_s;
    QTest::newRow("decoded") << u"/s?q=a%20b%26c%3D"_s << u"/s"_s << u"q"_s << true << u"a b&c="_s << u"/s?q=a%20b%26c%3D"_s;
    // '+' decodes to a space and is written back as %20, so the output differs from the input.
    QTest::newRow("plus") << u"/s?q=a+b"_s << u"/s"_s << u"q"_s << true << u"a b"_s << u"/s?q=a%20b"_s;
    QTest::newRow("utf8") << u"/s?q=caf%C3%A9"_s << u"/s"_s << u"q"_s << true << u"café"_s << u"/s?q=caf%C3%A9"_s;
    // The fragment is dropped and the query order kept as given.
    QTest::newRow("order, fragment") << u"/x?b=2&a=1#top"_s << u"/x"_s << u"a"_s << true << u"1"_s << u"/x?b=2&a=1"_s;
    // Duplicate keys keep both pairs in the string, but queryValue returns the first.
    QTest::newRow("first wins") << u"/x?a=1&a=2"_s << u"/x"_s << u"a"_s << true << u"1"_s << u"/x?a=1&a=2"_s;
    // Empty text parses to the root path.
    QTest::newRow("empty") << QString() << u"/"_s << u"a"_s << false << QString() << u"/"_s;
}

void TestRouter::locationParse()
{
    QFETCH(QString, text);
    const Location location = Location::parse(text);
    QTEST(location.path(), "path");
    QFETCH(QString, key);
    const std::optional<QString> value = location.queryValue(key);
    QTEST(value.has_value(), "present");
    if (value)
        QTEST(*value, "value");
    QTEST(location.toString(), "string");
    // Whatever toString produces must parse back to an equal Location, the normalised rows
    // included.
    QCOMPARE(Location::parse(location.toString()), location);
}

void TestRouter::locationWithQuery()
{
    const Location base(u"/tickets?scope=mine&x=1"_s);
    // Replacing a key keeps its position; a new key goes at the end with its value
    // percent-encoded.
    QCOMPARE(base.withQuery(u"scope"_s, u"all"_s).toString(), u"/tickets?scope=all&x=1"_s);
    QCOMPARE(base.withQuery(u"q"_s, u"a&b"_s).toString(), u"/tickets?scope=mine&x=1&q=a%26b"_s);
    // An empty Query removes the whole query.
    QCOMPARE(base.withQuery(Location::Query{}).toString(), u"/tickets"_s);
}

void TestRouter::matching_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QString>("current");

    QTest::newRow("top level") << u"/login"_s << u"login"_s << u"/login"_s;
    QTest::newRow("child param decoded") << u"/marketing/blog/hello%20world"_s << u"marketing|blog:hello world"_s
                                         << u"/marketing/blog/hello%20world"_s;
    QTest::newRow("shell child") << u"/tickets/5"_s << u"tickets:mine|ticket:5"_s << u"/tickets/5"_s;
    QTest::newRow("query to every level") << u"/tickets/5?scope=all"_s << u"tickets:all|ticket:5"_s << u"/tickets/5?scope=all"_s;
    // The trailing slash is dropped from the current location.
    QTest::newRow("trailing slash") << u"/tickets/"_s << u"tickets:mine"_s << u"/tickets"_s;
    QTest::newRow("two literal segments") << u"/admin/users"_s << u"users"_s << u"/admin/users"_s;
    // abc is not an integer for :id, and the result is the not-found page.
    QTest::newRow("bad id") << u"/tickets/abc"_s << u"Page not found"_s << u"/tickets/abc"_s;
    QTest::newRow("too deep") << u"/tickets/5/more"_s << u"Page not found"_s << u"/tickets/5/more"_s;
    // /admin alone opens nothing even though /admin/users exists.
    QTest::newRow("prefix only") << u"/admin"_s << u"Page not found"_s << u"/admin"_s;
    QTest::newRow("factory throws") << u"/boom"_s << u"Page not found"_s << u"/boom"_s;
}

void TestRouter::matching()
{
    QFETCH(QString, location);
    Harness h;
    h.router->start();
    h.router->go(location);
    QTEST(h.stack(), "stack");
    QTEST(h.router->currentLocation().toString(), "current");
    // canPop holds exactly when more than one page is stacked.
    QCOMPARE(h.router->canPop(), h.router->pages().size() > 1);
}

void TestRouter::pageReuse()
{
    Harness h(u"/tickets"_s);
    h.router->start();
    QPointer<QWidget> list = h.router->currentPage();
    h.router->go(u"/tickets/5"_s);
    QCOMPARE(h.stack(), u"tickets:mine|ticket:5"_s);
    // Going to a child keeps the page already built for /tickets rather than building it again.
    QCOMPARE(h.router->pages().first(), list.data());
    QPointer<QWidget> five = h.router->currentPage();

    h.router->go(u"/tickets/6"_s);
    // The page for 5 is replaced and deleted later; the list is the same object and was built only
    // once.
    flushDeletes();
    QCOMPARE(h.router->pages().first(), list.data());
    QVERIFY(!five);
    QCOMPARE(h.built.value(u"tickets:mine"_s), 1);

    h.router->pop();
    QCOMPARE(h.stack(), u"tickets:mine"_s);
    QCOMPARE(h.router->currentLocation().toString(), u"/tickets"_s);
    QCOMPARE(h.shell->current.data(), list.data());
    QVERIFY(!h.router->canPop());
    // Popping the last page leaves the stack as it is.
    h.router->pop(); // the last page stays
    QCOMPARE(h.stack(), u"tickets:mine"_s);

    // Another location string at the same level builds the page afresh.
    h.router->go(u"/tickets?scope=all"_s);
    // A different query at the same level is another location, so the old list is deleted and a
    // tickets:all page built.
    flushDeletes();
    QVERIFY(!list);
    QCOMPARE(h.stack(), u"tickets:all"_s);
}

void TestRouter::shellKeptAcrossChildren()
{
    Harness h;
    // The view hosts the router's pages, so visibility can be checked.
    RouterView view(h.router.get());
    view.resize(400, 300);
    view.show();
    h.router->start();
    // /login sits outside the shell route, so no shell is built yet.
    QCOMPARE(h.shellsMade, 0);

    h.router->go(u"/tickets/5"_s);
    QCOMPARE(h.shellsMade, 1);
    QPointer<TestShell> shell = h.shell;
    QWidget *detail = h.router->currentPage();
    QCOMPARE(shell->current.data(), detail);
    QCOMPARE(shell->lastLocation, u"/tickets/5"_s);
    QVERIFY(detail->isVisible());
    QVERIFY(!h.router->pages().first()->isVisible()); // the list waits under it

    h.router->go(u"/admin/users"_s);
    QCOMPARE(h.shellsMade, 1);
    QCOMPARE(h.shell.data(), shell.data());
    QCOMPARE(shell->current.data(), h.router->currentPage());
    QCOMPARE(shell->lastLocation, u"/admin/users"_s);
    QVERIFY(h.router->currentPage()->isVisible());

    // Leaving the shell's children destroys the shell, and the login page is placed directly in
    // the view.
    h.router->go(u"/login"_s);
    flushDeletes();
    QVERIFY(!shell);
    QCOMPARE(h.router->currentPage()->parentWidget(), &view);

    h.router->go(u"/tickets"_s);
    // Re-entering builds a fresh shell.
    QCOMPARE(h.shellsMade, 2);
}

void TestRouter::pushPopResult()
{
    Harness h(u"/tickets"_s);
    h.router->start();
    QWidget *list = h.router->currentPage();
    QSignalSpy changed(h.router.get(), &Router::locationChanged);

    std::optional<QVariant> result;
    // The push applies at once; only its result waits.
    auto task = awaitPush(h.router.get(), Location(u"/tickets/7"_s), &result);
    QCOMPARE(h.stack(), u"tickets:mine|ticket:7"_s);
    QCOMPARE(h.router->pages().first(), list);
    QCOMPARE(h.shellsMade, 1);
    QCOMPARE(h.shell->current.data(), h.router->currentPage());
    QCOMPARE(h.router->currentLocation().toString(), u"/tickets/7"_s);
    QVERIFY(h.router->canPop());

    h.router->pop(42);
    // The pop's value reaches the awaiting coroutine only after pop returns, so result is still
    // unset here.
    QVERIFY(!result); // resumed after the pop has returned
    QTRY_VERIFY(result.has_value());
    QCOMPARE(result->toInt(), 42);
    QCOMPARE(h.stack(), u"tickets:mine"_s);
    QCOMPARE(h.shell->current.data(), list);
    // One change for the push, one for the pop.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).value<Location>().toString(), u"/tickets"_s);

    // A pushed page that a go removes completes with nothing.
    std::optional<QVariant> removed;
    auto second = awaitPush(h.router.get(), Location(u"/tickets/8"_s), &removed);
    // The go removes the pushed page, so its awaiting task completes with an invalid QVariant.
    h.router->go(u"/login"_s);
    QTRY_VERIFY(removed.has_value());
    QVERIFY(!removed->isValid());
}

void TestRouter::pushPageWithoutPath()
{
    Harness h(u"/tickets"_s);
    h.router->start();
    // setPage calls after start, so the push can be seen as exactly one more.
    const int calls = h.shell->calls;

    QPointer<QWidget> page = new QLabel(u"detail"_s);
    page->setObjectName(u"detail"_s);
    std::optional<QVariant> result;
    auto task = awaitPushPage(h.router.get(), page, &result);
    QCOMPARE(h.stack(), u"tickets:mine|detail"_s);
    // A page pushed without a path leaves the location unchanged, and the shell receives it with
    // that location.
    QCOMPARE(h.router->currentLocation().toString(), u"/tickets"_s);
    QCOMPARE(h.shell->calls, calls + 1);
    QCOMPARE(h.shell->current.data(), page.data());
    QCOMPARE(h.shell->lastLocation, u"/tickets"_s);

    h.router->pop(u"saved"_s);
    QTRY_VERIFY(result.has_value());
    QCOMPARE(result->toString(), u"saved"_s);
    // The popped page is deleted later, so it is gone only after the flush.
    flushDeletes();
    QVERIFY(!page);
}

void TestRouter::nonOpaquePushKeepsPageBelow()
{
    Harness h(u"/tickets"_s);
    RouterView view(h.router.get());
    view.resize(400, 300);
    view.show();
    h.router->start();
    QWidget *list = h.router->currentPage();
    QVERIFY(h.shell->isVisible());
    QVERIFY(list->isVisible());

    auto *viewer = new QLabel(u"viewer"_s);
    // A non-opaque push is parented to the view itself and leaves the shell and list visible
    // beneath it.
    auto task = h.router->push(viewer, PushOptions{.opaque = false});
    QCOMPARE(viewer->parentWidget(), &view); // over the whole view, not inside the frame
    QVERIFY(viewer->isVisible());
    QVERIFY(h.shell->isVisible());
    QVERIFY(list->isVisible());

    auto *cover = new QLabel(u"cover"_s);
    // A default push is opaque and hides everything beneath, the earlier non-opaque page included.
    auto task2 = h.router->push(cover);
    QVERIFY(cover->isVisible());
    QVERIFY(!viewer->isVisible());
    QVERIFY(!h.shell->isVisible());

    // The two pops remove cover, then viewer, showing the shell and list again.
    h.router->pop();
    h.router->pop();
    QVERIFY(h.shell->isVisible());
    QVERIFY(list->isVisible());
}

void TestRouter::redirects_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QString>("current");

    QTest::newRow("none") << u"/login"_s << u"login"_s << u"/login"_s;
    // /hop0 takes one redirect to /tickets?scope=all; /hop4 takes five and still succeeds, while
    // /hop5 takes six and ends on the message page, as does the loop.
    QTest::newRow("one hop") << u"/hop0"_s << u"tickets:all"_s << u"/tickets?scope=all"_s;
    QTest::newRow("five hops") << u"/hop4"_s << u"tickets:all"_s << u"/tickets?scope=all"_s;
    QTest::newRow("six hops") << u"/hop5"_s << u"Too many redirects"_s << u"/hop5"_s;
    QTest::newRow("loop") << u"/loop"_s << u"Too many redirects"_s << u"/loop"_s;
}

void TestRouter::redirects()
{
    QFETCH(QString, location);
    Harness h;
    int calls = 0;
    // /hopN goes to /hop(N-1), /hop0 to /tickets?scope=all: /hopN takes N+1 redirects.
    h.router->setRedirect([&calls](const Location &l) -> std::optional<QString> {
        ++calls;
        const QString path = l.path();
        if (path == u"/loop"_s)
            return u"/loop"_s;
        if (path == u"/hop0"_s)
            return u"/tickets?scope=all"_s;
        if (path.startsWith(u"/hop"_s))
            return u"/hop"_s + QString::number(path.mid(4).toInt() - 1);
        return std::nullopt;
    });
    h.router->start();
    // start() already ran the rule for /login, so the count is reset to cover only this go.
    calls = 0;
    h.router->go(location);
    QTEST(h.stack(), "stack");
    QTEST(h.router->currentLocation().toString(), "current");
    // The rule is called at most once more than MaxRedirects, whether the chain ends or is cut
    // off.
    QVERIFY(calls <= Router::MaxRedirects + 1);

    // A push runs the same step.
    h.router->go(u"/login"_s);
    auto task = h.router->push(Location(location));
    QFETCH(QString, stack);
    // The pushed location goes through the same redirects and its final page lands on top of
    // login; each expected stack here holds one page, so its last name is that page.
    QCOMPARE(h.stack(), u"login|"_s + stack.split(u'|').last());
}

void TestRouter::redirectSeesPathWithoutQuery()
{
    Harness h;
    QStringList seen;
    h.router->setRedirect([&seen](const Location &l) -> std::optional<QString> {
        seen << l.path();
        return std::nullopt;
    });
    h.router->start();
    h.router->go(u"/tickets?scope=assigned"_s);
    // The rule ran once for the initial /login and once for the go, each time seeing the path
    // without its query, while the page still received scope=assigned.
    QCOMPARE(seen, (QStringList{u"/login"_s, u"/tickets"_s}));
    QCOMPARE(h.stack(), u"tickets:assigned"_s);
}

void TestRouter::failingRedirectOpensNothing()
{
    Harness h;
    h.router->setRedirect([](const Location &l) -> std::optional<QString> {
        if (l.path() == u"/admin/users"_s)
            throw std::runtime_error("rule failed");
        return std::nullopt;
    });
    h.router->start();
    h.router->go(u"/admin/users"_s);
    // A rule that throws ends on the not-found page without calling the users factory.
    QCOMPARE(h.stack(), u"Page not found"_s);
    QCOMPARE(h.built.value(u"users"_s), 0);
}

void TestRouter::navigationFromConstructorQueued()
{
    Harness h;
    QStringList locations;
    QObject::connect(h.router.get(), &Router::locationChanged, h.router.get(),
                     [&locations](const Location &l) { locations << l.toString(); });
    // Runs inside the /bounce factory; the go and push it makes are queued, so the location is
    // still /login while the factory runs.
    h.onBounce = [](Router &r) {
        r.go(u"/tickets"_s);
        auto task = r.push(Location(u"/tickets/9"_s));
        QCOMPARE(r.currentLocation().toString(), u"/login"_s); // nothing applied inside the constructor
    };
    // Queued before start, so no page exists yet.
    h.router->go(u"/bounce"_s); // before start: applied after the initial navigation
    QVERIFY(h.router->pages().isEmpty());
    h.router->start();
    // Queued navigations apply in order after the one in progress: the initial login, the bounce,
    // then the go and push made while building bounce.
    QCOMPARE(locations, (QStringList{u"/login"_s, u"/bounce"_s, u"/tickets"_s, u"/tickets/9"_s}));
    QCOMPARE(h.stack(), u"tickets:mine|ticket:9"_s);
    // The bounce factory ran only once, though its go then replaced the page it built.
    QCOMPARE(h.built.value(u"bounce"_s), 1);
}

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
