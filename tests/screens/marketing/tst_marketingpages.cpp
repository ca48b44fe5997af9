// The public pages against the local web-site peer (and the back-end peer for a session): the
// home page's sections and states, the entries released on leaving, the article page, the links
// and images that may leave the program, the contact form and the frame's entry button.
#include "app/routes.h"
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/providers/marketing_providers.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "models/marketingcopy.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "platform/urlopener.h"
#include "screens/marketing/blogarticlescreen.h"
#include "screens/marketing/homescreen.h"
#include "screens/marketing/marketingshell.h"
#include "support/backendpeer.h"
#include "support/plaintext.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/pulltorefresh.h"

#include <QApplication>
#include <QDir>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QTextObjectInterface>
#include <QVBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {
// Builds a scripted GET reply for the site peer; unless told otherwise it answers 200 with a JSON
// content type, and the type is set on the reply after testing::scripted has made it.
ScriptedReply siteGet(const QString &path, const QByteArray &body, int status = 200,
                      const QString &type = u"application/json"_s)
{
    ScriptedReply r = testing::scripted(u"GET"_s, path, body, status);
    r.contentType = type;
    return r;
}

// Builds a compact JSON array of count posts, each with slug p<i>, an Italian and an English title
// and a reading time of 3; with count 2 the slugs are p0 and p1, and feedShapes expects one of
// them in the feed.
QByteArray postsJson(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{u"slug"_s, u"p%1"_s.arg(i)}, {u"titleIt"_s, u"Titolo %1"_s.arg(i)},
                                {u"titleEn"_s, u"Title %1"_s.arg(i)}, {u"readingTimeMin"_s, 3}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// A bare widget named after its route path, so the /login, /dashboard and /tickets routes open a
// page that tests can tell apart by object name.
QWidget *placeholder(const QString &name)
{
    auto *w = new QWidget();
    w->setObjectName(name);
    return w;
}

// An article body on a black page, shown.
struct ShownBody {
    // Owned by value; the body is parented to it, so the body goes when the ShownBody does.
    QWidget page;
    marketing::ArticleBody *body;
    ShownBody(const QString &html, const QUrl &site)
    {
        // The black, self-filling background is what showsOnlyGrey measures against: anything the
        // body draws other than black, or grey text, shows up in a grab of this page.
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Qt::black);
        page.setPalette(pal);
        page.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&page);
        body = new marketing::ArticleBody(html, site, &page);
        column->addWidget(body);
        // The stretch keeps the body at the top of the 360 by 240 page instead of letting the
        // layout spread it.
        column->addStretch(1);
        page.resize(360, 240);
        page.show();
    }
};

// Whether nothing but black shows, or (with text) nothing but the body's white text on black.
bool showsOnlyGrey(const QImage &shot, bool text)
{
    // Converting to RGB32 makes every scan line a run of QRgb words, which the reinterpret_cast
    // below relies on.
    const QImage img = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            // With no text expected, any channel above zero fails: a single dark red pixel is
            // enough.
            if (!text && (r | g | b) != 0)
                return false;
            // With text, anti-aliased white on black stays grey, its channels within 12 of each
            // other; the test's pure red (255, 0, 0) differs by 255 between red and green and
            // fails.
            if (std::abs(r - g) > 12 || std::abs(g - b) > 12 || std::abs(r - b) > 12)
                return false;
        }
    }
    // Reached only when no pixel failed, which also holds for an empty image.
    return true;
}
} // namespace

class TestMarketingPages : public QObject {
    Q_OBJECT

    BackendPeer backend;
    // Runs the public site script; backend is the default peer and serves the session used by
    // entryButtonAndOpenings.
    BackendPeer site{u"publicsite.py"_s};
    // Recreated in every init, so each test writes its preferences into a fresh folder.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Services> services;
    std::shared_ptr<Router> router;
    std::unique_ptr<RouterView> view;
    // Every URL handed to the URL opener, in order; the opener set in initTestCase records instead
    // of opening.
    QList<QUrl> opened;

    // The marketing shell with its blog/:slug child, whose slug parameter names the article to
    // load, plus a placeholder page for each of three other paths.
    std::vector<Route> routes()
    {
        std::vector<Route> r;
        Route marketing{u"/marketing"_s, [](const RouteMatch &) -> QWidget * { return new MarketingShell(); }, {}, {}};
        marketing.children.push_back(Route{u"blog/:slug"_s, [](const RouteMatch &m) -> QWidget * {
                                               return new BlogArticleScreen(m.param(u"slug"_s));
                                           }, {}, {}});
        r.push_back(marketing);
        for (const QString &path : {u"/login"_s, u"/dashboard"_s, u"/tickets"_s})
            r.push_back(Route{path, [path](const RouteMatch &) -> QWidget * { return placeholder(path); }, {}, {}});
        return r;
    }
    // Starts a router at start and shows it in a 1280 by 800 view; tests that need another width
    // resize the view afterwards.
    void open(const QString &start)
    {
        // Replaces any router from an earlier open in the same test.
        router = testing::startRouter(*services, routes(), start);
        view = std::make_unique<RouterView>(router.get());
        view->resize(1280, 800);
        view->show();
    }
    // The first page of the router's stack as a MarketingShell; null when the stack is empty or
    // its first page is another kind, such as the /login placeholder.
    MarketingShell *shell() const { return router->pages().isEmpty() ? nullptr : qobject_cast<MarketingShell *>(router->pages().first()); }
    HomeScreen *home() const { return shell() ? shell()->home() : nullptr; }
    // Waits up to 5000 ms for the home feed to reach the named state; false on timeout, also while
    // there is no home page.
    bool feedIs(const QString &state)
    {
        return QTest::qWaitFor([&] { return home() && home()->feed()->stateName() == state; }, 5000);
    }
    // Counts the site peer's GET requests for path since the last reset in init.
    int requestsOf(const QString &path) { return int(site.requests(u"GET"_s, path).size()); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(backend.isRunning());
        QVERIFY(site.isRunning());
        // Every test runs with this recorder, so no link leaves the test process and each one can
        // be checked in opened.
        urlopener::setUrlOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void init()
    {
        backend.reset();
        site.reset();
        opened.clear();
        // Set per test because italianCopy and shots replace it, and cleanup clears it.
        marketingcopy::setMarketingLocaleSource([] { return QLocale(u"en_US"_s); });
        dir = std::make_unique<QTemporaryDir>();
        // The build's configuration with fixed values laid over it; later tests compare against
        // these, such as the footer's velgrun.test link and the dial string +393331234567 of the
        // first contact.
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = backend.baseUrl();
        cfg.siteBaseUrl = site.baseUrl();
        cfg.siteDomain = u"velgrun.test"_s;
        // With the public pages left closed, the router would send /marketing elsewhere, as
        // switchOfThePublicPages shows.
        cfg.publicPagesClosed = false;
        cfg.reviewUrl = u"https://review.velgrun.test/r"_s;
        cfg.socialLinks = {{u"Instagram"_s, u"https://instagram.test/velgrun"_s}, {u"LinkedIn"_s, u"https://linkedin.test/velgrun"_s}};
        cfg.contactPersons = {{u"Marco Rossi"_s, u"Sales"_s, u"+39 333 123 4567"_s, u"m@v.test"_s, u"+393331234567"_s},
                              {u"Giulia"_s, u"Tech"_s, u"+39 02 1234"_s, u"g@v.test"_s, u"+39021234"_s}};
        services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(dir->filePath(u"p.json"_s)),
                                              std::make_unique<MemorySecretStore>());
    }
    // The view holds the raw pointer from router.get(), so it is destroyed before the router, and
    // the router before the services it was started from.
    void cleanup()
    {
        view.reset();
        router.reset();
        services.reset();
        marketingcopy::setMarketingLocaleSource({});
    }
    // Puts back the default opener once every test has run.
    void cleanupTestCase() { urlopener::setUrlOpener({}); }

    // Against the site peer's own data: six feed cards, and a client strip whose marquee runs with
    // a fixed period.
    void homeShowsFeaturedFeedAndClients()
    {
        open(u"/marketing"_s);
        QVERIFY(feedIs(u"posts"_s));
        QCOMPARE(home()->feed()->feedCount(), 6); // nine posts: the featured one and posts 2 to 7
        QCOMPARE(home()->findChildren<QWidget *>(u"feedCard"_s).size(), 6);
        QVERIFY(QTest::qWaitFor([&] { return home()->clients()->isVisible() && home()->clients()->marquee(); }));
        marketing::LogoMarquee *m = home()->clients()->marquee();
        QCOMPARE(m->clientCount(), 12); // the first 12 of 15
        // Twice the 12 clients: each client is shown by two tiles.
        QCOMPARE(m->tileCount(), 24);
        QCOMPARE(m->periodMs(), 47294);
        QVERIFY(m->isRunning());
        // Gathers the tooltip shown by each brand tile, so a client can be found by name.
        const QStringList initials = [&] {
            QStringList out;
            for (QWidget *t : m->findChildren<QWidget *>(u"brandTile"_s))
                out << testing::shownToolTip(t);
            return out;
        }();
        QVERIFY(initials.contains(u"Caffè Roma"_s));
    }

    void marqueeMovesPixelByPixelOnlyWhileSeen()
    {
        open(u"/marketing"_s);
        QVERIFY(QTest::qWaitFor([&] { return home()->clients()->isVisible() && home()->clients()->marquee(); }));
        marketing::LogoMarquee *m = home()->clients()->marquee();
        QCOMPARE(m->tickMs(), 29); // a pass of 1,608 pixels in 47,294 ms: a tick for each pixel
        // A shift of three pixels proves the strip is moving before it is minimised.
        QVERIFY(QTest::qWaitFor([&] { return m->shift() >= 3; }));
        // Minimised, the window system hides the strip while Qt still counts it visible: it pauses
        // and, restored, goes on from where it was.
        view->showMinimized();
        QVERIFY(QTest::qWaitFor([&] { return !m->isRunning(); }));
        QVERIFY(m->isVisible());
        // Restored, the shift must not have gone back and must be under 34 pixels further on; at
        // one pixel every 29 ms, 34 pixels are 986 ms.
        const qreal paused = m->shift();
        view->showNormal();
        QVERIFY(QTest::qWaitFor([&] { return m->isRunning(); }));
        QVERIFY(m->shift() >= paused);
        QVERIFY(m->shift() < paused + 34); // not the time spent minimised: less than a second on
        // Then it has to go on moving after being restored.
        QVERIFY(QTest::qWaitFor([&] { return m->shift() > paused; }));
    }

    // Each row gives the body served for /api/blog, the expected feed state, the number of cards
    // in the feed and whether the feed title exists; "[]" and "{}" both count as empty, a single
    // post shows no feed and no heading, two posts give one card and a heading.
    void feedShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("feed");
        QTest::addColumn<bool>("heading");
        QTest::newRow("empty") << QByteArray("[]") << u"empty"_s << 0 << false;
        QTest::newRow("object") << QByteArray("{}") << u"empty"_s << 0 << false;
        QTest::newRow("one") << postsJson(1) << u"posts"_s << 0 << false;
        QTest::newRow("two") << postsJson(2) << u"posts"_s << 1 << true;
        // A cover given as a number makes the whole list fail, not just that entry.
        QTest::newRow("numeric cover fails the list") << QByteArray(R"([{"slug":"a","coverImage":3}])") << u"error"_s << 0 << false;
        QTest::newRow("HTML with 200") << QByteArray("<html></html>") << u"error"_s << 0 << false;
    }
    void feedShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, state);
        QFETCH(int, feed);
        QFETCH(bool, heading);
        // A body starting with '<' is served as text/html, so the HTML row gets a 200 reply with a
        // web page instead of JSON.
        site.script(siteGet(u"/api/blog"_s, body, 200, body.startsWith('<') ? u"text/html"_s : u"application/json"_s));
        open(u"/marketing"_s);
        QVERIFY(feedIs(state));
        QCOMPARE(home()->feed()->feedCount(), feed);
        QCOMPARE(home()->findChild<QLabel *>(u"feedTitle"_s) != nullptr, heading);
    }

    // A 503 shows the error state; the retry button asks again and gets posts, so the blog list is
    // requested twice.
    void errorRetriesAndPullKeepsWhatIsShown()
    {
        site.script(siteGet(u"/api/blog"_s, R"({"error":"giù"})", 503));
        open(u"/marketing"_s);
        QVERIFY(feedIs(u"error"_s));
        auto *retry = home()->findChild<QPushButton *>(u"feedRetry"_s);
        QVERIFY(retry);
        retry->click();
        QVERIFY(feedIs(u"posts"_s));
        QCOMPARE(requestsOf(u"/api/blog"_s), 2);
        // A pull: both lists load again, and the posts stay until the new list lands.
        site.script(siteGet(u"/api/blog"_s, postsJson(2)) /* answered below */);
        // The customers list comes back empty 300 ms late, so the blog list answers first and the
        // clients section is hidden only after the delay.
        ScriptedReply slow = siteGet(u"/api/customers"_s, "[]");
        slow.delayMs = 300;
        site.script(slow);
        home()->pull()->refresh();
        // Checked right after refresh: the feed stays in its posts state during the reload instead
        // of showing a loading state.
        QCOMPARE(home()->feed()->stateName(), u"posts"_s);
        QVERIFY(QTest::qWaitFor([&] { return home()->feed()->feedCount() == 1; }));
        QVERIFY(QTest::qWaitFor([&] { return !home()->clients()->isVisible(); })); // an empty list hides the section
        // One request for the first load and one for the pull.
        QCOMPARE(requestsOf(u"/api/customers"_s), 2);
    }

    // Following a feed card, going back, following it again, then leaving for /login and
    // returning: the lists load once while an article covers the page, an article loads every time
    // it opens, and the lists load again after the home page was left.
    void entriesAreReleasedOnLeaving()
    {
        open(u"/marketing"_s);
        QVERIFY(feedIs(u"posts"_s));
        QVERIFY(QTest::qWaitFor([&] { return home()->clients()->marquee() != nullptr; }));
        QCOMPARE(requestsOf(u"/api/blog"_s), 1);
        // An article over the page keeps the lists; reopening an article fetches it again.
        auto *card = home()->findChildren<QWidget *>(u"feedCard"_s).first();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(QTest::qWaitFor([&] { return router->currentLocation().path().startsWith(u"/marketing/blog/"_s); }));
        // The first feed card of the peer's data opens the article api-veloci.
        QVERIFY(QTest::qWaitFor([&] { return requestsOf(u"/api/blog/api-veloci"_s) == 1; }));
        QVERIFY(!home()->clients()->marquee()->isRunning()); // covered by the article: paused
        // A QPointer becomes null when the page is deleted, which tells that pop really removed
        // the article.
        QPointer<QWidget> articlePage = router->currentPage();
        router->pop();
        QVERIFY(QTest::qWaitFor([&] { return articlePage.isNull(); }));
        QVERIFY(QTest::qWaitFor([&] { return home()->clients()->marquee()->isRunning(); }));
        QCOMPARE(requestsOf(u"/api/blog"_s), 1);
        // The home page is back in view once its page has come back in.
        QWidget *again = home()->findChildren<QWidget *>(u"feedCard"_s).first();
        // again is captured by value because the wait outlives nothing but this statement and
        // needs only the pointer.
        QVERIFY(QTest::qWaitFor([again] { return again->isVisible(); }));
        // The click waits for the view to stop moving, so it lands on the card where it finally
        // stands.
        QVERIFY(testing::waitUntilStill(view.get()));
        QTest::mouseClick(again, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(QTest::qWaitFor([&] { return requestsOf(u"/api/blog/api-veloci"_s) == 2; }));
        // Leaving the home page and coming back loads both lists again.
        router->go(Location(u"/login"_s));
        // Leaving the home page must drop both list entries from the container before the return
        // is checked.
        QVERIFY(QTest::qWaitFor([&] {
            return !services->container().hasEntry(&blogPostsProvider)
                && !services->container().hasEntry(&marketingCustomersProvider);
        }));
        router->go(Location(u"/marketing"_s));
        QVERIFY(feedIs(u"posts"_s));
        QCOMPARE(requestsOf(u"/api/blog"_s), 2);
        QVERIFY(QTest::qWaitFor([&] { return requestsOf(u"/api/customers"_s) == 2; }));
    }

    // Opened straight at an article's path: its date and reading time show, only the web image is
    // asked for, links are filtered and back leads to /marketing.
    void articlePage()
    {
        open(u"/marketing/blog/cloud-sicuro"_s);
        auto *article = qobject_cast<BlogArticleScreen *>(router->currentPage());
        QVERIFY(article);
        QVERIFY(QTest::qWaitFor([&] { return article->stateName() == u"article"_s; }));
        QCOMPARE(article->findChild<QLabel *>(u"articleDate"_s)->text(), u"2024-04-30"_s);
        QCOMPARE(article->findChild<QLabel *>(u"articleReading"_s)->text(), u"· 7 min di lettura"_s);
        auto *body = article->findChild<marketing::ArticleBody *>();
        QVERIFY(body);
        // Only the web image of the body is asked for; the file: one loads nothing.
        QVERIFY(QTest::qWaitFor([&] { return !body->requestedImages().isEmpty(); }));
        QCOMPARE(body->requestedImages().size(), 1);
        // The requested image's address is absolute, starting with the site's base URL.
        QVERIFY(body->requestedImages().first().startsWith(site.baseUrl()));
        // Every link is offered to the opener; only http, https and mailto reach it.
        for (const char *href : {"https://example.com/guida", "mailto:info@velgrun.test", "javascript:alert(1)",
                                 "file:///etc/passwd", "/blog/relativo", "custom-app://run"})
            Q_EMIT body->anchorClicked(QUrl(QString::fromLatin1(href)));
        // The relative link arrives resolved against the site's base URL; javascript:, file: and
        // the custom scheme never reach the opener.
        QCOMPARE(opened, (QList<QUrl>{QUrl(u"https://example.com/guida"_s), QUrl(u"mailto:info@velgrun.test"_s),
                                      QUrl(site.baseUrl() + u"/blog/relativo"_s)}));
        // The article was opened directly over the home page: back goes to it.
        article->back();
        QVERIFY(QTest::qWaitFor([&] { return router->currentLocation().path() == u"/marketing"_s; }));
    }

    // ---- what an article body may load ----
    // Sources that must show nothing and read nothing. %1 is a real picture on the disk (pure red),
    // %2 the same picture as a data: address, %3 the site peer's host and port (so that a source
    // wrongly taken for a web address would reach the peer).
    void bodyReadsNothingLocal_data()
    {
        // html holds placeholders filled in the test; each row here expects nothing of the source
        // to show, and only the bare path row lets the site see a request.
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("text");         // the body holds text besides the source
        QTest::addColumn<bool>("siteMaySee");   // a path of the site's own, asked of the site
        QTest::newRow("file URL") << uR"(<p><img src="file://%1"></p>)"_s << false << false;
        QTest::newRow("FILE in capitals") << uR"(<p><img src="FILE://%1"></p>)"_s << false << false;
        QTest::newRow("file URL with a size") << uR"(<p><img src="file://%1" width="40" height="40"></p>)"_s << false << false;
        QTest::newRow("qrc URL") << uR"(<p><img src="qrc:/assets/tray/tray_icon.png"></p>)"_s << false << false;
        QTest::newRow("resource path") << uR"(<p><img src=":/assets/tray/tray_icon.png"></p>)"_s << false << false;
        QTest::newRow("data URL") << uR"(<p><img src="%2"></p>)"_s << false << false;
        QTest::newRow("share") << uR"(<p><img src="//%3/media/share.png"></p>)"_s << false << false;
        QTest::newRow("file URL of a share") << uR"(<p><img src="file://%3/media/share.png"></p>)"_s << false << false;
        QTest::newRow("share with backslashes") << uR"(<p><img src="\\%3\media\share.png"></p>)"_s << false << false;
        QTest::newRow("custom scheme") << uR"(<p><img src="velgrun:/assets/tray/tray_icon.png"></p>)"_s << false << false;
        // A bare path is resolved against the site, so the site is asked for the picture's path,
        // which it serves as nothing.
        QTest::newRow("bare path of the file") << uR"(<p><img src="%1"></p>)"_s << false << true;
        QTest::newRow("style sheet from a file")
            << uR"(<html><head><link rel="stylesheet" type="text/css" href="file://%1.css"></head><body><p>Testo</p></body></html>)"_s
            << true << false;
        QTest::newRow("style sheet imported from a file")
            << uR"(<style>@import url("file://%1.css");</style><p>Testo</p>)"_s << true << false;
        QTest::newRow("background from a file")
            << uR"(<table background="file://%1" width="200" height="80"><tr><td>Testo</td></tr></table>)"_s << true << false;
    }
    void bodyReadsNothingLocal()
    {
        QFETCH(QString, html);
        QFETCH(bool, text);
        QFETCH(bool, siteMaySee);
        // Sources that would load if the rule failed.
        QTemporaryDir disk;
        const QString picture = disk.filePath(u"red.png"_s);
        // A bare path is a path of the site only where a file's path starts at the root; one with
        // a drive letter reads as a URL of an unknown scheme, asked of nobody.
        if (!picture.startsWith(u'/'))
            siteMaySee = false;
        // A 24 by 24 pure red picture: if any source reached it, red would show and showsOnlyGrey
        // would fail.
        QImage red(24, 24, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(picture));
        // The style sheet paints text and cells red, so a loaded sheet shows just as the picture
        // would.
        QFile sheet(picture + u".css"_s);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("p, td { color: #ff0000; background-color: #ff0000; }");
        sheet.close();
        // The resource exists, so the qrc and resource path rows would show an image if the body
        // loaded them.
        QVERIFY(!QImage(u":/assets/tray/tray_icon.png"_s).isNull());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        // The same red picture inlined as a data: address for the data URL row.
        const QString dataUrl = u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
        const QUrl siteUrl(site.baseUrl() + u'/');
        // The site peer's address in host:port form, used where a source is meant to point at the
        // peer as a share.
        const QString hostPort = siteUrl.host() + u':' + QString::number(siteUrl.port());

        QString source = html;
        // Every placeholder is replaced wherever it appears; a row may use none of them.
        source.replace(u"%1"_s, picture).replace(u"%2"_s, dataUrl).replace(u"%3"_s, hostPort);
        ShownBody hostile(source, siteUrl);
        QVERIFY(QTest::qWaitForWindowExposed(&hostile.page));
        // A web image of a second body: once it is in, anything the first asked for has come too.
        ShownBody sync(uR"(<p><img src="/media/sync.png?w=20&h=20"></p>)"_s, siteUrl);
        QTRY_COMPARE(sync.body->loadedImages().size(), 1);

        marketing::ArticleBody *body = hostile.body;
        // With text, only grey is allowed; without, only black.
        QVERIFY2(showsOnlyGrey(hostile.page.grab().toImage(), text), "something of the source shows");
        // Only what the sources name counts: an earlier page's late image (the site's logo) may
        // still come in meanwhile.
        const QStringList fromSources{picture, picture + u".css"_s, u"/media/share.png"_s,
                                      u"/assets/tray/tray_icon.png"_s};
        // The peer logs every request; one for a source's path is allowed only in the bare path
        // row, and only for the picture's path.
        for (const RecordedRequest &r : site.otherRequests())
            if (fromSources.contains(r.path))
                QVERIFY2(siteMaySee && r.path == picture, qPrintable(r.rawPath));
        // The body asks for an image only when the row lets the site see it.
        QCOMPARE(body->requestedImages().isEmpty(), !siteMaySee);
        // Even the bare path row ends with nothing loaded.
        QVERIFY(body->loadedImages().isEmpty());
        // The body draws every image of its document itself.
        QCOMPARE(body->document()->documentLayout()->handlerForObject(QTextFormat::ImageObject),
                 static_cast<QTextObjectInterface *>(body));
    }

    // Web images of the body load from the site, absolute or relative, and show.
    void bodyLoadsWebImages()
    {
        // Both images are given a size in the query; one address is absolute, the other relative
        // to the site's base URL.
        const QUrl siteUrl(site.baseUrl() + u'/');
        ShownBody shown(uR"(<p><img src="%1/media/a.png?w=30&h=20"></p><p><img src="media/b.png?w=30&h=20"></p>)"_s
                            .arg(site.baseUrl()),
                        siteUrl);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
        QTRY_COMPARE(shown.body->loadedImages().size(), 2);
        // Both are requested as full addresses, in the order they stand in the body.
        QCOMPARE(shown.body->requestedImages(),
                 (QStringList{site.baseUrl() + u"/media/a.png?w=30&h=20"_s, site.baseUrl() + u"/media/b.png?w=30&h=20"_s}));
        // Retried until the loaded images are painted and colour shows on the page.
        QTRY_VERIFY(!showsOnlyGrey(shown.page.grab().toImage(), true));
        // The peer records paths without their query; sorting makes the check independent of which
        // request arrived first.
        QStringList paths;
        for (const RecordedRequest &r : site.otherRequests())
            paths << r.path;
        paths.sort();
        QCOMPARE(paths, (QStringList{u"/media/a.png"_s, u"/media/b.png"_s}));
    }

    // An unknown slug gives a 404 whose message is shown; a scripted reply for that slug then lets
    // the retry show the article, titled by its English title under en_US.
    void articleErrorAndRetry()
    {
        open(u"/marketing/blog/sconosciuto"_s);
        auto *article = qobject_cast<BlogArticleScreen *>(router->currentPage());
        QVERIFY(QTest::qWaitFor([&] { return article->stateName() == u"error"_s; }));
        QCOMPARE(article->findChild<QLabel *>(u"articleErrorText"_s)->text(),
                 u"MarketingApiException(404): Articolo non trovato"_s);
        site.script(siteGet(u"/api/blog/sconosciuto"_s, R"({"slug":"sconosciuto","titleEn":"Found"})"));
        article->findChild<QPushButton *>(u"articleRetry"_s)->click();
        QVERIFY(QTest::qWaitFor([&] { return article->stateName() == u"article"_s; }));
        QCOMPARE(article->findChild<QLabel *>(u"articleTitle"_s)->text(), u"Found"_s);
    }

    // Empty fields and a bad address are refused before any request; a 400 shows the form's fixed
    // error, not the server's text, and keeps the input; the next submit sends the trimmed fields.
    void contactForm()
    {
        open(u"/marketing"_s);
        QVERIFY(feedIs(u"posts"_s));
        marketing::ContactForm *form = home()->contactForm();
        QVERIFY(form);
        form->submit();
        QCOMPARE(form->errorText(), Mk::fRequired());
        form->firstName()->setText(u" Ada "_s);
        form->lastName()->setText(u"Lovelace"_s);
        form->email()->setText(u"x"_s);
        form->message()->setText(u"  Vorrei un preventivo.  "_s);
        form->submit();
        QCOMPARE(form->errorText(), Mk::fInvalidEmail());
        QCOMPARE(site.requests(u"POST"_s, u"/api/contact"_s).size(), 0);

        // A refusal: the fixed message, never the server's, and the input stays.
        site.script(testing::scripted(u"POST"_s, u"/api/contact"_s, R"({"error":"Server dice no"})", 400));
        form->email()->setText(u"  Ada@Example.COM "_s);
        form->submit();
        // The first press is still sending, so this one adds no request.
        form->submit(); // a second press while sending sends nothing
        QVERIFY(QTest::qWaitFor([&] { return !form->isSending(); }));
        QCOMPARE(form->errorText(), Mk::fError());
        // The input stays untouched, leading and trailing spaces included.
        QCOMPARE(form->email()->text(), u"  Ada@Example.COM "_s);
        QCOMPARE(site.requests(u"POST"_s, u"/api/contact"_s).size(), 1);

        // The scripted 400 has been used up, so this submit reaches the peer's normal reply.
        form->submit();
        QVERIFY(QTest::qWaitFor([&] { return form->isSent(); }));
        const RecordedRequest sent = site.requests(u"POST"_s, u"/api/contact"_s).last();
        // Every field is trimmed; the address keeps its capitals.
        QCOMPARE(sent.body, uR"({"firstName":"Ada","lastName":"Lovelace","email":"Ada@Example.COM","message":"Vorrei un preventivo."})"_s);
        QVERIFY(form->findChild<QWidget *>(u"contactSent"_s));
        // Enter in a field sends nothing.
        QCOMPARE(site.requests(u"POST"_s, u"/api/contact"_s).size(), 2);
    }

    // The footer's two link columns start at the left of their equal halves; the contact form's
    // send button is as wide as the form's column.
    void footerHalvesAndSendWidth_data()
    {
        // The same checks at a wide and a narrow width.
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    void footerHalvesAndSendWidth()
    {
        QFETCH(int, width);
        open(u"/marketing"_s);
        view->resize(width, 800);
        QVERIFY(feedIs(u"posts"_s));
        auto *halves = home()->findChild<QWidget *>(u"footerColumns"_s);
        QVERIFY(halves);
        QTRY_VERIFY(halves->width() > 0);
        testing::layOut();
        QHash<QString, int> left;
        for (QWidget *link : home()->findChildren<QWidget *>(u"footerLink"_s))
            left.insert(link->property("text").toString(), link->mapTo(halves, QPoint(0, 0)).x());
        // With footerColumns 1000 px wide, half is 500, and the Instagram and LinkedIn links must
        // start between 499 and 501.
        const int half = halves->width() / 2;
        QCOMPARE(left.value(u"Reserved area"_s, -1), 0);
        QCOMPARE(left.value(u"velgrun.test"_s, -1), 0);
        QVERIFY(std::abs(left.value(u"Instagram"_s, -1) - half) <= 1);
        QVERIFY(std::abs(left.value(u"LinkedIn"_s, -1) - half) <= 1);
        marketing::ContactForm *form = home()->contactForm();
        auto *send = form->findChild<QWidget *>(u"contactSend"_s);
        QVERIFY(send);
        QWidget *field = form->email();
        QCOMPARE(send->width(), field->width());
        // The send button also starts where the email field starts.
        QCOMPARE(send->mapTo(form, QPoint(0, 0)).x(), field->mapTo(form, QPoint(0, 0)).x());
    }

    // Signed out the shell's entry button reads Sign in and leads to /login; signed in it reads
    // Reserved area and leads to /dashboard; then the review, a phone card and two footer links
    // are opened.
    void entryButtonAndOpenings()
    {
        open(u"/marketing"_s);
        QCOMPARE(shell()->entryText(), u"Sign in"_s);
        shell()->enter();
        QCOMPARE(router->currentLocation().path(), u"/login"_s);

        testing::signIn(backend, *services, u"admin@velgrun.test"_s);
        router->go(Location(u"/marketing"_s));
        QVERIFY(QTest::qWaitFor([&] { return shell() && shell()->entryText() == u"Reserved area"_s; }));
        shell()->enter();
        QCOMPARE(router->currentLocation().path(), u"/dashboard"_s);

        router->go(Location(u"/marketing"_s));
        QVERIFY(QTest::qWaitFor([&] { return shell() != nullptr; }));
        shell()->openReview();
        const QList<QWidget *> phones = home()->findChildren<QWidget *>(u"phoneCard"_s);
        QCOMPARE(phones.size(), 2);
        QTest::mouseClick(phones.first(), Qt::LeftButton, {}, QPoint(10, 10));
        for (QWidget *link : home()->findChildren<QWidget *>(u"footerLink"_s))
            if (link->property("text").toString() == u"Instagram"_s || link->property("text").toString() == u"velgrun.test"_s)
                QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
        // The phone card dials the contact's digits-only number, not the shown one, and the
        // velgrun.test link opens the site's base URL rather than the domain.
        QCOMPARE(opened, (QList<QUrl>{QUrl(u"https://review.velgrun.test/r"_s), QUrl(u"tel:+393331234567"_s),
                                      QUrl(site.baseUrl()), QUrl(u"https://instagram.test/velgrun"_s)}));
        QVERIFY(home()->findChild<QLabel *>(u"rightsLine"_s)->text().startsWith(u"© "_s));
    }

    void italianCopy()
    {
        // Set before open so the shell and home page are built in Italian.
        marketingcopy::setMarketingLocaleSource([] { return QLocale(u"it_IT"_s); });
        open(u"/marketing"_s);
        QVERIFY(feedIs(u"posts"_s));
        QCOMPARE(shell()->entryText(), u"Accedi"_s);
        QCOMPARE(home()->findChild<QLabel *>(u"feedTitle"_s)->text(), u"Ultimi articoli"_s);
        // A blank English title would fall back; in Italian the Italian one shows.
        const QStringList titles = [&] {
            QStringList out;
            for (QLabel *l : home()->findChildren<QLabel *>(u"postTitle"_s))
                out << l->text();
            return out;
        }();
        QVERIFY(titles.contains(u"Cloud sicuro senza sorprese"_s));
    }

    // At 500 px wide the page is taller than the view, so asking for the contact section has to
    // scroll; the scroll bar must end at the section's top, or at its maximum when the section is
    // too low.
    void talkButtonScrollsToContact()
    {
        open(u"/marketing"_s);
        view->resize(500, 800);
        QVERIFY(feedIs(u"posts"_s));
        QVERIFY(testing::waitUntilStill(view.get()));
        home()->scrollToContact();
        QScrollBar *bar = home()->scrollArea()->verticalScrollBar();
        const int target = std::min(bar->maximum(), home()->contactSection()->mapTo(home()->scrollArea()->widget(), QPoint()).y());
        // Waits up to 2000 ms, so a scroll that eases in over time still has to land exactly on
        // target.
        QVERIFY(QTest::qWaitFor([&] { return bar->value() == target; }, 2000));
        QVERIFY(target > 0);
    }

    // Pictures for a look by eye, written only when VELGRUN_SHOTS_DIR names a folder.
    void shots_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("width");
        QTest::newRow("en wide") << u"en_US"_s << 1280;
        QTest::newRow("it narrow") << u"it_IT"_s << 500;
    }
    void shots()
    {
        // Without the variable the rows are skipped and nothing is written.
        const QString dirName = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (dirName.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        QFETCH(QString, locale);
        QFETCH(int, width);
        QDir().mkpath(dirName);
        marketingcopy::setMarketingLocaleSource([locale] { return QLocale(locale); });
        // Fonts and theme are applied as the program applies them, so the pictures show its own
        // type.
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        // Each picture is taken once the view is still, named for instance
        // marketing-home-top-en_US-1280.png.
        auto save = [&](const QString &name) {
            QVERIFY(testing::waitUntilStill(view.get()));
            QVERIFY(view->grab().save(QDir(dirName).filePath(u"marketing-%1-%2-%3.png"_s.arg(name, locale).arg(width))));
        };
        open(u"/marketing"_s);
        view->resize(width, 800);
        QVERIFY(feedIs(u"posts"_s));
        save(u"home-top"_s);
        QScrollBar *bar = home()->scrollArea()->verticalScrollBar();
        // Scrolls 700 px at a time; QScrollBar clamps values past its maximum.
        for (int step = 1; step <= 4; ++step) {
            bar->setValue(step * 700);
            save(u"home-%1"_s.arg(step));
        }
        // An empty submit, so the end picture shows the form's required-field error.
        home()->contactForm()->submit();
        bar->setValue(bar->maximum());
        save(u"home-end"_s);
        router->go(Location(u"/marketing/blog/cloud-sicuro"_s));
        save(u"article"_s);
        router->go(Location(u"/marketing/blog/sconosciuto"_s));
        save(u"article-error"_s);
        // A 500 for the blog list, then leaving and coming back so the home page loads the list
        // again and shows its error state.
        site.script(siteGet(u"/api/blog"_s, "{}", 500));
        router->go(Location(u"/login"_s));
        router->go(Location(u"/marketing"_s));
        save(u"home-error"_s);
    }

    // The delivered switch redirects every public path; cleared, both pages show.
    void switchOfThePublicPages()
    {
        // The third argument closes the public pages: /marketing lands on /login.
        auto closed = routes::makeAppRouter(services->container(), {}, true);
        // The router is stored in the container before it starts.
        services->container().read(routerProvider) = closed;
        closed->start();
        closed->go(Location(u"/marketing"_s));
        QCOMPARE(closed->currentLocation().path(), u"/login"_s);
        // Built with the pages open, both the marketing shell and an article open at their own
        // paths.
        auto open = routes::makeAppRouter(services->container(), {}, false);
        services->container().read(routerProvider) = open;
        open->start();
        open->go(Location(u"/marketing"_s));
        QVERIFY(qobject_cast<MarketingShell *>(open->currentPage()));
        open->go(Location(u"/marketing/blog/cloud-sicuro"_s));
        QVERIFY(qobject_cast<BlogArticleScreen *>(open->currentPage()));
    }
};

QTEST_MAIN(TestMarketingPages)
#include "tst_marketingpages.moc"
