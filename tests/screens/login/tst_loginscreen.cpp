// The sign-in screen against the local back-end peer: both steps, the local checks, the error
// banner, going back, one request per double submit, and the way to the ticket list.
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "platform/router.h"
#include "screens/login/loginscreen.h"
#include "screens/login/loginviews.h"
#include "support/backendpeer.h"
#include "support/finishedreplies.h"
#include "support/quiet.h"
#include "support/screenfixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// Registering the type lets ScriptedReply be a QTest data column, as in errorBanner_data.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// Both steps, asking for a code and verifying it, are POSTs to this one path.
const QString loginPath = u"/api/login"_s;

// Builds a scripted POST /api/login reply. The content type defaults to JSON and is overridden
// only for the "not JSON" row.
ScriptedReply loginReply(int status, const QByteArray &body, const QString &contentType = u"application/json"_s)
{
    ScriptedReply r;
    r.method = u"POST"_s;
    r.path = loginPath;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// The connection closes without a reply. A sign-in request is never sent a second time, so this
// one close is the failure the screen shows.
ScriptedReply dropped()
{
    // Built from a 200 with an empty body, then marked to drop the connection.
    ScriptedReply r = loginReply(200, {});
    r.drop = true;
    return r;
}

// Parses the recorded body as a JSON object. A body that is not a JSON object gives an empty
// object, so the comparisons fail instead of crashing.
QJsonObject bodyOf(const RecordedRequest &r) { return QJsonDocument::fromJson(r.bodyBytes).object(); }


} // namespace

// The peer lives for the whole run. The temporary directory, the services and the screen are
// rebuilt for each test.
class TestLoginScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> m_peer;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<LoginScreen> m_screen;

    // Screen, then services, are destroyed before the directory is replaced. The old screen never
    // outlives its services, and the old directory outlives the services built on it.
    // unreachableBackEnd calls this a second time, pointed at another URL.
    void makeServices(const QString &apiBaseUrl)
    {
        m_screen.reset();
        m_services.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        m_services = testing::makeServices(apiBaseUrl, *m_dir);
    }

    // Shown at 1280 by 800. A window that is never exposed only produces a warning, so the test
    // goes on.
    LoginScreen *showScreen()
    {
        m_screen = std::make_unique<LoginScreen>();
        m_screen->resize(1280, 800);
        m_screen->show();
        if (!QTest::qWaitForWindowExposed(m_screen.get()))
            qWarning("window not exposed");
        return m_screen.get();
    }

    // A missing child aborts the whole run with qFatal instead of returning null. Every accessor
    // below can therefore be dereferenced directly.
    template<class T>
    T *child(const QString &name) const
    {
        T *w = m_screen->findChild<T *>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }
    QLineEdit *emailEdit() const { return child<AppTextField>(u"emailField"_s)->lineEdit(); }
    QLineEdit *codeEdit() const { return child<AppTextField>(u"codeField"_s)->lineEdit(); }
    AppPrimaryButton *button() const { return child<AppPrimaryButton>(u"primaryButton"_s); }
    login::CodeStep *codeStep() const { return child<login::CodeStep>(u"codeStep"_s); }
    QWidget *bannerBox() const { return child<QWidget>(u"errorBannerBox"_s); }
    QString bannerText() const { return child<QLabel>(u"errorText"_s)->text(); }
    // Counts POSTs to the login path, so it covers both steps.
    int loginRequests() const { return int(m_peer->requests(u"POST"_s, loginPath).size()); }

    // Types the address into the e-mail field and sends it with Enter.
    void submitEmail(const QString &address)
    {
        emailEdit()->setFocus();
        // Clearing first keeps an earlier address from being prefixed to the new one.
        emailEdit()->clear();
        QTest::keyClicks(emailEdit(), address);
        QTest::keyClick(emailEdit(), Qt::Key_Return);
    }
    // Waits up to 5000 ms for the code step with no request pending. Returns false on timeout.
    bool reachCodeStep(const QString &address)
    {
        submitEmail(address);
        return QTest::qWaitFor([this] { return m_screen->isCodeSent() && !m_screen->isLoading(); }, 5000);
    }
    void submitCode(const QString &code)
    {
        codeEdit()->setFocus();
        // Clearing first keeps an earlier code from being prefixed to the new one.
        codeEdit()->clear();
        QTest::keyClicks(codeEdit(), code);
        QTest::keyClick(codeEdit(), Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppColors::apply({QColor::fromRgba(0xFFFFFFFFu), QColor::fromRgba(0xFF000000u)});
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        m_peer = std::make_unique<BackendPeer>();
        // The peer is created once for all tests.
        QVERIFY(m_peer->isRunning());
    }
    void init()
    {
        // Each test begins with a reset peer, new services aimed at its base URL and a started
        // router. signInEndToEnd expects the path to be /login at that point.
        m_peer->reset();
        makeServices(m_peer->baseUrl());
        router::appRouter().start();
    }
    void cleanup()
    {
        // Torn down in the reverse order of dependency: screen, then services, then directory.
        m_screen.reset();
        m_services.reset();
        m_dir.reset();
    }
    void cleanupTestCase() { m_peer.reset(); }

    // The first step needs no entrance: progress is already 1.0, step 0 is shown, and the banner
    // has height 0. The e-mail hint is built from the configured site domain. The card stays at
    // most 380 wide in a 1280 window.
    void firstStepShowsAtOnce()
    {
        LoginScreen *s = showScreen();
        QVERIFY(!s->isCodeSent());
        QVERIFY(!s->isLoading());
        QVERIFY(!s->error());
        QCOMPARE(s->stepProgress(), 1.0);
        QCOMPARE(button()->label(), u"Send code"_s);
        QVERIFY(child<QWidget>(u"emailStep"_s)->isVisible());
        QVERIFY(!codeStep()->isVisible());
        QCOMPARE(child<login::StepIndicator>(u"stepIndicator"_s)->step(), 0);
        QCOMPARE(child<QLabel>(u"brandName"_s)->text(), u"Velgrun"_s);
        QCOMPARE(child<QLabel>(u"brandSubtitle"_s)->text(), u"Area riservata"_s);
        QCOMPARE(child<AppTextField>(u"emailField"_s)->hint(), u"name@"_s + Services::instance().config().siteDomain);
        QCOMPARE(bannerBox()->height(), 0);
        QVERIFY(child<QWidget>(u"loginCard"_s)->width() <= 380);
    }

    // Both steps against the peer, for a customer and for staff: both land on the ticket list.
    void signInEndToEnd_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("staff");
        QTest::newRow("customer, blanks and capitals") << u"  Customer@Acme.TEST "_s << u"customer@acme.test"_s << false;
        QTest::newRow("staff") << u"admin@velgrun.test"_s << u"admin@velgrun.test"_s << true;
    }
    void signInEndToEnd()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QFETCH(bool, staff);
        LoginScreen *s = showScreen();
        QCOMPARE(router::appRouter().currentLocation().path(), u"/login"_s);

        emailEdit()->setFocus();
        QTest::keyClicks(emailEdit(), typed);
        QTest::mouseClick(button(), Qt::LeftButton);
        // Loading is set synchronously by the click, before any reply arrives.
        QVERIFY(s->isLoading());
        QVERIFY(button()->isLoading());
        // The code step slides in: caught while its entrance is still running.
        QVERIFY(QTest::qWaitFor([s] { return s->isCodeSent(); }));
        QVERIFY(s->stepProgress() < 1.0);
        QVERIFY(!s->isLoading());
        QCOMPARE(child<login::StepIndicator>(u"stepIndicator"_s)->step(), 1);
        QCOMPARE(button()->label(), u"Sign in"_s);
        // The code step shows the address trimmed but with its capitals kept.
        QCOMPARE(codeStep()->email(), typed.trimmed());
        QTRY_COMPARE(s->stepProgress(), 1.0);
        QCOMPARE(codeStep()->x(), 0);
        QVERIFY(codeStep()->isVisible());
        QVERIFY(!child<QWidget>(u"emailStep"_s)->isVisible());

        // The first step sends exactly one POST with only the e-mail and no Authorization header.
        const QList<RecordedRequest> sent = m_peer->requests(u"POST"_s, loginPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(bodyOf(sent[0]), QJsonObject({{u"email"_s, address}}));
        QVERIFY(sent[0].header(u"Authorization"_s).isEmpty());

        // The peer hands out the real six-character code for that address.
        const QString code = m_peer->loginCode(address);
        QCOMPARE(code.size(), 6);
        submitCode(code);
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/tickets"_s);
        QVERIFY(s->isLoading()); // the screen is being left

        const QList<RecordedRequest> all = m_peer->requests(u"POST"_s, loginPath);
        QCOMPARE(all.size(), 2);
        // The second POST repeats the normalised address together with the code.
        QCOMPARE(bodyOf(all[1]), QJsonObject({{u"email"_s, address}, {u"code"_s, code}}));
        QVERIFY(all[1].header(u"Authorization"_s).isEmpty());
        // The signed-in user is the normalised address, and the admin flag follows the staff
        // column.
        const AuthState auth = auth::currentAuth(Services::instance().container());
        QVERIFY(auth.isSignedIn());
        QCOMPARE(auth.user->email, address);
        QCOMPARE(auth.isAdmin(), staff);
    }

    // The route /login builds this screen; signing in through it leaves the page.
    void routedPageSignsIn()
    {
        RouterView view(&router::appRouter());
        view.resize(1280, 800);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A QPointer lets the test see the page deleted once the router moves to /tickets.
        QPointer<LoginScreen> page = qobject_cast<LoginScreen *>(router::appRouter().currentPage());
        QVERIFY(page);
        QVERIFY(page->isVisible());
        auto *email = page->findChild<AppTextField *>(u"emailField"_s)->lineEdit();
        QTest::keyClicks(email, u"bob@acme.test"_s);
        QTest::keyClick(email, Qt::Key_Return);
        QTRY_VERIFY(page->isCodeSent());
        auto *code = page->findChild<AppTextField *>(u"codeField"_s)->lineEdit();
        QTest::keyClicks(code, m_peer->loginCode(u"bob@acme.test"_s));
        QTest::keyClick(code, Qt::Key_Return);
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/tickets"_s);
        QTRY_VERIFY(page.isNull());
    }

    // The sent-to line shows the address trimmed, as typed, and as text (never as markup).
    void sentToLineShowsAddressAsTyped()
    {
        // The peer accepts whatever address comes in, so the markup address reaches the code step.
        m_peer->script(loginReply(200, R"({"ok": true})"));
        LoginScreen *s = showScreen();
        QVERIFY(reachCodeStep(u"  <i>Bob</i>@Acme.test  "_s));
        // The address is trimmed and lowercased but its tags are kept. "  <i>Bob</i>@Acme.test  "
        // is sent as "<i>bob</i>@acme.test".
        QCOMPARE(bodyOf(m_peer->requests(u"POST"_s, loginPath).at(0)).value(u"email"_s).toString(),
                 u"<i>bob</i>@acme.test"_s);
        QTextDocument doc;
        // Parsing the label as HTML gives back its plain text. The tags appear there literally
        // only if the label escaped them.
        doc.setHtml(child<QLabel>(u"sentToLine"_s)->text());
        QCOMPARE(doc.toPlainText(), u"We sent a 6-digit code to <i>Bob</i>@Acme.test"_s);
        QVERIFY(s->isCodeSent());
    }

    // The local checks, in the order the steps run them; what passes them is sent.
    void validations_data()
    {
        // code is a null QString for the e-mail step rows. An empty but non-null string, as in
        // "empty code", selects the code step with nothing typed. sent is how many POSTs must
        // reach the peer.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("code"); // empty: the check is on the e-mail step
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("sent");
        const QString badAddress = u"Enter a valid email address"_s;
        const QString badCode = u"Enter the 6-digit code from your email"_s;
        QTest::newRow("address without @") << u"customer.acme.test"_s << QString() << badAddress << 0;
        QTest::newRow("blank address") << u"   "_s << QString() << badAddress << 0;
        // "@" passes the local check, and the back end's refusal is what gets shown.
        QTest::newRow("only @ passes the local check") << u"@"_s << QString() << u"Invalid email address"_s << 1;
        QTest::newRow("empty code") << u"customer@acme.test"_s << u""_s << badCode << 0;
        QTest::newRow("six blanks") << u"customer@acme.test"_s << u"      "_s << badCode << 0;
        QTest::newRow("five digits") << u"customer@acme.test"_s << u"12345"_s << badCode << 0;
        QTest::newRow("five digits in blanks") << u"customer@acme.test"_s << u" 1234 "_s << badCode << 0;
        // Six letters pass the length check, and the back end answers "Invalid code".
        QTest::newRow("six letters are sent") << u"customer@acme.test"_s << u"abcdef"_s << u"Invalid code"_s << 1;
    }
    void validations()
    {
        QFETCH(QString, address);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, sent);
        LoginScreen *s = showScreen();
        // isNull, not isEmpty, separates the steps, so the "empty code" row still tests the code
        // step.
        const bool codeStepCheck = !code.isNull();
        if (codeStepCheck) {
            QVERIFY(reachCodeStep(address));
            // Only the code POST is counted on the code step.
            m_peer->clearRequests();
            submitCode(code);
        } else {
            submitEmail(address);
        }
        // A local refusal sets the error synchronously and never enters loading.
        if (sent == 0) {
            // Refused on the spot: no request, no loading.
            QVERIFY(!s->isLoading());
            QCOMPARE(s->error(), std::optional<QString>(message));
        }
        // For rows that are sent, the error arrives with the reply, hence QTRY.
        QTRY_COMPARE(s->error(), std::optional<QString>(message));
        QVERIFY(!s->isLoading());
        QCOMPARE(bannerText(), message);
        QTRY_VERIFY(bannerBox()->height() > 0);
        // The step does not change, and both fields keep what was typed.
        QCOMPARE(s->isCodeSent(), codeStepCheck);
        QCOMPARE(loginRequests(), sent);
        if (codeStepCheck)
            QCOMPARE(codeEdit()->text(), code);
        QCOMPARE(emailEdit()->text(), address);
    }

    // A code field takes at most six characters.
    void codeFieldStopsAtSix()
    {
        showScreen();
        QVERIFY(reachCodeStep(u"customer@acme.test"_s));
        // Eight digits are typed, and only the first six, "123456", remain.
        QTest::keyClicks(codeEdit(), u"12345678"_s);
        QCOMPARE(codeEdit()->text(), u"123456"_s);
    }

    // The banner: the back end's text for an ApiException, "Error: " and the text form otherwise.
    // The step and both fields stay; the user can try again.
    void errorBanner_data()
    {
        // onCodeStep picks the step that receives the reply. prefixOnly means the message must be
        // followed by more text, such as the exception's details.
        QTest::addColumn<bool>("onCodeStep");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("prefixOnly");
        QTest::newRow("code request, back-end error")
            << false << loginReply(400, R"({"error": "Mailbox unavailable"})") << u"Mailbox unavailable"_s << false;
        // A 500 whose body has no "error" field shows "Unknown error".
        QTest::newRow("code request, error without text")
            << false << loginReply(500, R"({"message": "x"})") << u"Unknown error"_s << false;
        QTest::newRow("code request, connection dropped")
            << false << dropped() << u"Error: NetworkException: "_s << true;
        QTest::newRow("code request, not JSON")
            << false << loginReply(200, "<html>", u"text/html"_s) << u"Error: FormatException: "_s << true;
        QTest::newRow("verification, wrong code")
            << true << loginReply(401, R"({"error": "Invalid code"})") << u"Invalid code"_s << false;
        QTest::newRow("verification, connection dropped")
            << true << dropped() << u"Error: NetworkException: "_s << true;
        QTest::newRow("verification, token not text")
            << true << loginReply(200, R"({"token": 5, "user": {"id": 4, "email": "customer@acme.test"}})")
            << u"Error: TypeError: "_s << true;
        QTest::newRow("verification, user not a map")
            << true << loginReply(200, R"({"token": "t", "user": "customer"})") << u"Error: TypeError: "_s << true;
        QTest::newRow("verification, user missing")
            << true << loginReply(200, R"({"token": "t"})") << u"Error: TypeError: "_s << true;
    }
    void errorBanner()
    {
        QFETCH(bool, onCodeStep);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, message);
        QFETCH(bool, prefixOnly);
        LoginScreen *s = showScreen();
        const QString typed = u"Customer@acme.test"_s;
        QString code;
        if (onCodeStep) {
            QVERIFY(reachCodeStep(typed));
            // The peer issues the code for the lowercased address.
            code = m_peer->loginCode(u"customer@acme.test"_s);
            // Scripted only after the code step is reached, so the reply answers the verification
            // and not the code request.
            m_peer->script(reply);
            submitCode(code);
        } else {
            m_peer->script(reply);
            submitEmail(typed);
        }
        QTRY_VERIFY(s->error().has_value());
        const QString shown = *s->error();
        if (prefixOnly)
            QVERIFY2(shown.startsWith(message) && shown.size() > message.size(), qPrintable(shown));
        else
            QCOMPARE(shown, message);
        QCOMPARE(bannerText(), shown);
        QTRY_VERIFY(bannerBox()->height() > 0);
        QVERIFY(!s->isLoading());
        QVERIFY(!button()->isLoading());
        QCOMPARE(s->isCodeSent(), onCodeStep);
        QCOMPARE(emailEdit()->text(), typed);
        if (onCodeStep)
            QCOMPARE(codeEdit()->text(), code);
        // No failure on either step leaves a signed-in session.
        QVERIFY(!auth::currentAuth(Services::instance().container()).isSignedIn());

        QCOMPARE(m_peer->hook("GET", u"scripts"_s).array().size(), 0); // nothing left to fail the retry
        // Trying again goes on, and the banner goes away.
        QTest::mouseClick(button(), Qt::LeftButton);
        // On the code step the same valid code now signs in. On the e-mail step the code is sent
        // and the code step appears.
        if (onCodeStep)
            QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/tickets"_s);
        else
            QTRY_VERIFY(s->isCodeSent() && !s->isLoading());
        QVERIFY(!s->error());
        QTRY_COMPARE(bannerBox()->height(), 0);
    }

    // A back end that cannot be reached at all.
    void unreachableBackEnd()
    {
        // Listening and closing again yields a local port that nothing in the test listens on any
        // more. Requests to it fail with a NetworkException.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        makeServices(u"http://127.0.0.1:%1"_s.arg(port));
        LoginScreen *s = showScreen();
        submitEmail(u"customer@acme.test"_s);
        QTRY_VERIFY(s->error().has_value());
        QVERIFY2(s->error()->startsWith(u"Error: NetworkException: "_s), qPrintable(*s->error()));
        QVERIFY(!s->isLoading());
        QVERIFY(!s->isCodeSent());
    }

    void useDifferentEmail()
    {
        LoginScreen *s = showScreen();
        QVERIFY(reachCodeStep(u" Bob@Acme.test"_s));
        // "12" is refused locally, so the error is set without a request.
        submitCode(u"12"_s);
        QVERIFY(s->error().has_value());
        QTRY_VERIFY(s->stepProgress() == 1.0 && bannerBox()->height() > 0);

        // Going back clears the error and the code field, keeps the e-mail text with its leading
        // blank, and returns to step 0 with "Send code".
        QTest::mouseClick(child<QPushButton>(u"backButton"_s), Qt::LeftButton);
        QVERIFY(!s->isCodeSent());
        QVERIFY(!s->error());
        QVERIFY(s->stepProgress() < 1.0); // the e-mail step's entrance replays
        QCOMPARE(codeEdit()->text(), QString());
        QCOMPARE(emailEdit()->text(), u" Bob@Acme.test"_s);
        QCOMPARE(button()->label(), u"Send code"_s);
        QCOMPARE(child<login::StepIndicator>(u"stepIndicator"_s)->step(), 0);
        QTRY_COMPARE(s->stepProgress(), 1.0);
        QVERIFY(child<QWidget>(u"emailStep"_s)->isVisible());
        QTRY_COMPARE(bannerBox()->height(), 0);

        // Sending again leads to the code step again.
        QTest::keyClick(emailEdit(), Qt::Key_Return);
        QTRY_VERIFY(s->isCodeSent() && !s->isLoading());
        QCOMPARE(loginRequests(), 2);
        QCOMPARE(codeEdit()->text(), QString());
        QCOMPARE(codeStep()->email(), u"Bob@Acme.test"_s);
    }

    // A second submit while a request is in flight is ignored, on both steps.
    void doubleSubmitSendsOnce_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("double Enter") << true;
        QTest::newRow("double click") << false;
    }
    void doubleSubmitSendsOnce()
    {
        QFETCH(bool, keyboard);
        LoginScreen *s = showScreen();
        // Submits twice in a row without waiting, by Enter in the field or by clicking the button.
        const auto twice = [this, keyboard](QLineEdit *edit) {
            for (int i = 0; i < 2; ++i) {
                if (keyboard)
                    QTest::keyClick(edit, Qt::Key_Return);
                else
                    QTest::mouseClick(button(), Qt::LeftButton);
            }
        };
        emailEdit()->setFocus();
        QTest::keyClicks(emailEdit(), u"customer@acme.test"_s);
        twice(emailEdit());
        QTRY_VERIFY(s->isCodeSent() && !s->isLoading());
        QVERIFY(!s->error());
        QCOMPARE(loginRequests(), 1);

        QTest::keyClicks(codeEdit(), m_peer->loginCode(u"customer@acme.test"_s));
        twice(codeEdit());
        QTRY_COMPARE(router::appRouter().currentLocation().path(), u"/tickets"_s);
        // Gives a late duplicate request 50 ms to arrive before counting.
        testing::nothingMoreFor(50);
        QCOMPARE(loginRequests(), 2);
        QVERIFY(!s->error());
    }

    // Closing the screen while a request is in flight: the request finishes, nothing is shown.
    void closedWhileInFlight()
    {
        // The 150 ms delay keeps the request in flight while the screen is destroyed.
        ScriptedReply slow = loginReply(200, R"({"ok": true})");
        slow.delayMs = 150;
        m_peer->script(slow);
        // The watcher is created on the services' network before the request is sent, so it sees
        // that request finish.
        const testing::FinishedReplies finished(m_services->network());
        showScreen();
        submitEmail(u"customer@acme.test"_s);
        QVERIFY(m_screen->isLoading());
        m_screen.reset();
        QVERIFY(finished.waitFor(*m_peer, u"POST"_s, loginPath, 1));
        // The reply arriving after the screen is gone does not navigate.
        QCOMPARE(router::appRouter().currentLocation().path(), u"/login"_s);
    }
};

// Generates main(), which runs every private slot against the one peer.
QTEST_MAIN(TestLoginScreen)
#include "tst_loginscreen.moc"
