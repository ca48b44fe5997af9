// A session the back end refuses: every screen's error state says the session ended and offers
// the sign-in, and that button lands on the sign-in screen. First a stored session the back end
// no longer knows (a token it forgot), then each screen in turn with its load refused (401).
#include "app/mainwindow.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/fonts.h"
#include "platform/json.h"
#include "screens/login/loginscreen.h"
#include "screens/quotes/quotedetailscreen.h"
#include "screens/securityaudits/securityauditdetail.h"
#include "support/apprun.h"
#include "support/await.h"
#include "support/backendpeer.h"
#include "widgets/liststateviews.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every token in this run is issued for this account, both the stored session the run starts with
// and each later sign-in.
const QString staffEmail = u"admin@velgrun.test"_s;

} // namespace

// Drives one window through the whole run. QtTest runs the slots in declaration order, so the
// forgotten-token case runs before any data row. Each row then signs in again, because the row
// before it ended signed out.
class TestSessionRefused : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> m_backend;
    // Built against m_backend and released in cleanupTestCase, while that back end is still
    // running.
    std::unique_ptr<testing::AppRun> m_run;
    // QPointer, so a window destroyed with the run reads as null instead of dangling.
    QPointer<MainWindow> m_window;

    // The visible error view that leads to the sign-in, if any.
    ListErrorView *sessionEndView() const
    {
        // Takes the first error view that is visible and whose sign-in button both exists and is
        // visible. An error view without that button does not count as a session end.
        for (ListErrorView *v : m_window->findChildren<ListErrorView *>())
            if (v->isVisible() && v->signInButton() && v->signInButton()->isVisible())
                return v;
        // Returning null keeps the QTRY in expectSessionEndLeadsToSignIn polling until such a view
        // appears.
        return nullptr;
    }

    // Needs both the /login route and a visible LoginScreen, so a route change whose screen has
    // not appeared yet does not pass.
    bool onSignIn() const
    {
        if (router::appRouter().currentLocation().path() != u"/login")
            return false;
        for (LoginScreen *s : m_window->findChildren<LoginScreen *>())
            if (s->isVisible())
                return true;
        return false;
    }

    void signIn()
    {
        // The back end's token hook mints a fresh token and user record for the staff account.
        const QJsonObject issued = m_backend->hook("POST", u"token"_s, {{u"email"_s, staffEmail}}).object();
        // The user object is turned back into JSON text and parsed into the Json type that login
        // takes.
        const Json user = json::parse(QJsonDocument(issued.value(u"user"_s).toObject()).toJson());
        // Awaited, so the session is signed in before the row scripts its refusal and navigates.
        testing::await(m_run->services().container().notifier(authProvider).login(issued.value(u"token"_s).toString(), user));
    }

    // Makes the back end answer GET on this path with 401 and an Unauthorized body. cleanup resets
    // the back end after each row.
    void refuse(const QString &path)
    {
        ScriptedReply r;
        r.method = u"GET"_s;
        r.path = path;
        r.status = 401;
        r.body = R"({"error":"Unauthorized"})";
        r.times = 0;
        m_backend->script(r);
    }

    // Shows the session's end, and its button opens the sign-in screen.
    void expectSessionEndLeadsToSignIn()
    {
        // Polls for up to 5 s, because the refusal reaches the screen only after its asynchronous
        // load.
        QTRY_VERIFY_WITH_TIMEOUT(sessionEndView(), 5000);
        // Looked up again, since the QTRY only proved that such a view existed.
        ListErrorView *view = sessionEndView();
        QCOMPARE(view->text(), u"Session ended: sign in again"_s);
        QCOMPARE(view->signInButton()->text(), u"Sign in"_s);
        QTest::mouseClick(view->signInButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(onSignIn(), 5000);
        // The session itself must be cleared, not just the screen changed. Otherwise the next row
        // would skip signIn.
        QVERIFY(!auth::currentAuth(m_run->services().container()).isSignedIn());
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        m_backend = std::make_unique<BackendPeer>();
        // Every case talks to this back end, so nothing can run if it did not start.
        QVERIFY(m_backend->isRunning());
        // The stored session of a run before: a user record, and a token the back end has forgotten.
        m_run = std::make_unique<testing::AppRun>(*m_backend, staffEmail, QSize(1280, 800), u"forgotten-by-the-back-end"_s);
        m_window = m_run->window();
        // The stored session carries a forgotten token, so the first screen's load is refused from
        // start-up on.
        QVERIFY(m_run->waitForRouter());
    }
    void cleanupTestCase() { m_run.reset(); }
    // Runs after each test function and after each data row.
    void cleanup() { m_backend->reset(); }

    // The home page of a session the back end forgot: no "Retry" that is refused again and again.
    void forgottenSessionAtStart()
    {
        // No navigation is needed here: the dashboard loaded at start with the forgotten token, so
        // its refusal is already under way.
        expectSessionEndLeadsToSignIn();
        // Nothing asks the back end for the dashboard again.
        const int asked = int(m_backend->requests(u"GET"_s, u"/api/dashboard"_s).size());
        // Gives a retry loop 300 ms in which it would add dashboard requests.
        QTest::qWait(300);
        // Equal counts show that no dashboard request was made while waiting.
        QCOMPARE(int(m_backend->requests(u"GET"_s, u"/api/dashboard"_s).size()), asked);
    }

    // Each row gives the route to open, the GET path to refuse, and an extra step the screen needs
    // before it sends that request. An empty QString means no extra step.
    void screens_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("then"); // "", "tab 1", "push quote", "push audit", "search"
        QTest::newRow("dashboard") << u"/dashboard"_s << u"/api/dashboard"_s << QString();
        QTest::newRow("activity") << u"/activity"_s << u"/api/activity/summary"_s << QString();
        QTest::newRow("tickets") << u"/tickets?scope=all"_s << u"/api/tickets"_s << QString();
        QTest::newRow("ticket") << u"/tickets/1"_s << u"/api/tickets/1"_s << QString();
        QTest::newRow("customers") << u"/customers"_s << u"/api/customers"_s << QString();
        QTest::newRow("suppliers") << u"/suppliers"_s << u"/api/suppliers"_s << QString();
        QTest::newRow("projects") << u"/projects"_s << u"/api/projects"_s << QString();
        QTest::newRow("project") << u"/projects/1"_s << u"/api/projects/1"_s << QString();
        QTest::newRow("quotes") << u"/quotes"_s << u"/api/quotes"_s << QString();
        // The detail screen is pushed on top of /quotes, so /api/quotes/1 is only requested after
        // the push.
        QTest::newRow("quote") << u"/quotes"_s << u"/api/quotes/1"_s << u"push quote"_s;
        QTest::newRow("maintenance assets") << u"/maintenance"_s << u"/api/maintenance/assets"_s << QString();
        // The jobs request is expected only after tab 1 is selected.
        QTest::newRow("maintenance jobs") << u"/maintenance"_s << u"/api/maintenance/jobs"_s << u"tab 1"_s;
        QTest::newRow("tenants") << u"/tenants"_s << u"/api/tenants"_s << QString();
        QTest::newRow("media library") << u"/media-library"_s << u"/api/media-library"_s << QString();
        QTest::newRow("work reports") << u"/workreports"_s << u"/api/workreports"_s << QString();
        QTest::newRow("security audits") << u"/security-audits"_s << u"/api/security-audits"_s << QString();
        QTest::newRow("security audit") << u"/security-audits"_s << u"/api/security-audits/1"_s << u"push audit"_s;
        QTest::newRow("notifications") << u"/notifications"_s << u"/api/notifications"_s << QString();
        QTest::newRow("feature requests") << u"/feature-requests"_s << u"/api/feature-requests"_s << QString();
        QTest::newRow("users") << u"/admin/users"_s << u"/api/users"_s << QString();
        // Here /api/users is awaited only after a search is typed and submitted with Return.
        QTest::newRow("gdpr search") << u"/admin/gdpr"_s << u"/api/users"_s << u"search"_s;
    }
    void screens()
    {
        QFETCH(QString, path);
        QFETCH(QString, refused);
        QFETCH(QString, then);
        // Every case before this row ends signed out by clicking the sign-in button, so each row
        // usually signs in first.
        if (!auth::currentAuth(m_run->services().container()).isSignedIn())
            signIn();
        // Scripted before navigating, so the screen's first load is already refused.
        refuse(refused);
        router::appRouter().go(Location(path));
        // Only paths are compared, so the "?scope=all" query of the tickets row does not affect
        // the match.
        QTRY_COMPARE(router::appRouter().currentLocation().path(), Location(path).path());
        if (then == u"tab 1") {
            QTabBar *tabs = nullptr;
            // If several visible tab bars have more than one tab, the last one found is used.
            for (QTabBar *t : m_window->findChildren<QTabBar *>())
                if (t->isVisible() && t->count() > 1)
                    tabs = t;
            QVERIFY(tabs);
            tabs->setCurrentIndex(1);
        } else if (then == u"push quote") {
            (void)router::appRouter().push(new QuoteDetailScreen(1));
        } else if (then == u"push audit") {
            (void)router::appRouter().push(new SecurityAuditDetailScreen(1, u"Audit"_s));
        } else if (then == u"search") {
            QLineEdit *field = nullptr;
            // The assignment inside the condition lets QTRY poll until the field both exists and
            // is visible.
            QTRY_VERIFY((field = m_window->findChild<QLineEdit *>(u"gdprSearch"_s)) && field->isVisible());
            QTest::keyClicks(field, u"acme"_s);
            QTest::keyClick(field, Qt::Key_Return);
        }
        // Confirms the refused request was really sent before looking for the error view, so a
        // screen that never loads fails here with a clear cause.
        QVERIFY(m_backend->waitForRequests(u"GET"_s, refused));
        expectSessionEndLeadsToSignIn();
    }
};

// Supplies main, with the QApplication the widgets need.
QTEST_MAIN(TestSessionRefused)
#include "tst_sessionrefused.moc"
