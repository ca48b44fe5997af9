// The redirect rule and the start of the application root.
#include "app/app.h"
#include "app/mainwindow.h"
#include "app/routes.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "screens/shell/navtables.h"
#include "support/await.h"

#include <QtTest>

namespace {
// Builds a QString from the UTF-8 literals used throughout these tests.
QString str(const char *s) { return QString::fromUtf8(s); }

// The text the title bar shows for a window: Qt's platform windows add " — " and the
// application's display name to the title, unless the title already ends with that name.
QString shownTitle(const QWidget &window)
{
    const QString title = window.windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    // With the display name "Velgrun", a title "Walk Co" shows as "Walk Co — Velgrun", while
    // "Velgrun" stays as it is.
    return title.endsWith(name) ? title : title + u" \u2014 " + name;
}
}

class TestRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redirect_data()
    {
        // Each row is checked for three sessions; "" in an expectation column means no redirect,
        // since the result is compared through value_or(QString()).
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("signedOut"); // "" = no redirect
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("staff");
        QTest::newRow("login") << "/login" << true << "" << "/tickets" << "/dashboard";
        QTest::newRow("tickets") << "/tickets" << true << "/login" << "" << "";
        QTest::newRow("ticket") << "/tickets/5" << true << "/login" << "" << "";
        QTest::newRow("dashboard") << "/dashboard" << true << "/login" << "/tickets" << "";
        QTest::newRow("project") << "/projects/3" << true << "/login" << "/tickets" << "";
        QTest::newRow("users") << "/admin/users" << true << "/login" << "/tickets" << "";
        // A path that only begins with a page's text is expected to be sent to the sign-in page
        // when signed out and to the ticket list for a customer.
        QTest::newRow("plain prefix") << "/quotesabc" << true << "/login" << "/tickets" << "";
        QTest::newRow("activity") << "/activity" << true << "/login" << "/tickets" << "";
        QTest::newRow("settings") << "/admin/settings" << true << "/login" << "/tickets" << "";
        QTest::newRow("marketing closed") << "/marketing" << true << "/login" << "/tickets" << "/dashboard";
        QTest::newRow("blog closed") << "/marketing/blog/x" << true << "/login" << "/tickets" << "/dashboard";
        // With the flag false, the marketing pages send no one elsewhere.
        QTest::newRow("marketing open") << "/marketing" << false << "" << "" << "";
        QTest::newRow("blog open") << "/marketing/blog/x" << false << "" << "" << "";
        QTest::newRow("login open") << "/login" << false << "" << "/tickets" << "/dashboard";
        QTest::newRow("unknown") << "/nowhere" << true << "/login" << "" << "";
    }
    void redirect()
    {
        QFETCH(QString, path);
        QFETCH(bool, closed);
        QFETCH(QString, signedOut);
        QFETCH(QString, customer);
        QFETCH(QString, staff);
        // The arguments are path, signed in, staff and closed: signed out, then a customer, then
        // staff.
        QCOMPARE(routes::redirectFor(path, false, false, closed).value_or(QString()), signedOut);
        QCOMPARE(routes::redirectFor(path, true, false, closed).value_or(QString()), customer);
        QCOMPARE(routes::redirectFor(path, true, true, closed).value_or(QString()), staff);
    }

    void staffPrefixesInOrder()
    {
        // Sixteen prefixes, from the dashboard to the settings, and the ticket list is not one of
        // them.
        QCOMPARE(routes::staffPrefixes().size(), 16);
        QCOMPARE(routes::staffPrefixes().first(), str("/dashboard"));
        QCOMPARE(routes::staffPrefixes().last(), str("/admin/settings"));
        QVERIFY(!routes::staffPrefixes().contains(str("/tickets")));
    }

    // Every page of the shell but the ticket list and a ticket is for staff alone: a customer who
    // opens it lands on the ticket list, staff open it. A page added to the table without being
    // marked for staff fails here.
    void everyStaffPathIsGuarded()
    {
        QStringList paths;
        // The shell factory returns null, which is enough here because the routes are only read.
        for (const Route &top : routes::appRoutes([] { return static_cast<RouterShell *>(nullptr); })) {
            // Only top-level routes with a shell hold the pages of the sidebar.
            if (!top.shell)
                continue;
            for (const Route &page : top.children) {
                paths << page.path;
                for (const Route &child : page.children)
                    paths << page.path + u'/' + QString(child.path).replace(str(":id"), str("5"));
            }
        }
        // Nineteen paths in all; adding a page changes this count, and the count must be raised
        // with it.
        QCOMPARE(paths.size(), 19);
        const QStringList open{str("/tickets"), str("/tickets/5")};
        for (const QString &path : paths) {
            const QString customer = routes::redirectFor(path, true, false, true).value_or(QString());
            // A customer is sent to the ticket list from every page but the two open ones, and
            // staff are never redirected.
            QCOMPARE(customer, open.contains(path) ? QString() : str("/tickets"));
            QVERIFY(!routes::redirectFor(path, true, true, true).has_value());
        }
        // What the sidebar offers staff alone leads to a guarded page; what it offers customers opens.
        for (const bool admin : {true, false})
            for (const shell::NavEntry &entry : shell::navEntries(admin)) {
                // The query is dropped before the check: "/tickets?scope=all" becomes "/tickets".
                const QString path = entry.path.section(u'?', 0, 0);
                const bool guarded = routes::redirectFor(path, true, false, true).has_value();
                // An entry is guarded exactly when it comes from the staff list and is not the
                // ticket list, and each entry must name one of the paths collected above.
                QCOMPARE(guarded, admin && path != str("/tickets"));
                QVERIFY2(paths.contains(path), qPrintable(path));
            }
    }

    void startLandsByStoredSession_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("landing");
        // The user is stored under current_user with a token in the secret store; the "none" row
        // stores neither.
        QTest::newRow("staff") << R"({"id":1,"email":"a@x","role":"ADMIN"})" << "/dashboard";
        QTest::newRow("customer") << R"({"id":4,"email":"c@x","role":"CUSTOMER"})" << "/tickets";
        QTest::newRow("none") << "" << "/login";
    }
    void startLandsByStoredSession()
    {
        QFETCH(QString, user);
        QFETCH(QString, landing);
        QTemporaryDir dir;
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = str("http://127.0.0.1:9");
        auto prefs = std::make_unique<PreferenceStore>(dir.filePath(str("p.json")));
        auto secrets = std::make_unique<MemorySecretStore>();
        if (!user.isEmpty()) {
            prefs->setString(str("current_user"), user);
            // The write is awaited, so the token is stored before the services take the store.
            testing::await(secrets->write(str("jwt_token"), str("t")));
        }
        Services services(cfg, std::move(prefs), std::move(secrets));
        MainWindow window;
        App app(services, window);
        app.start();
        QTRY_VERIFY(app.isShowingRouter());
        QTRY_COMPARE(router::appRouter().currentLocation().path(), landing);
        QCOMPARE(window.windowTitle(), str("Velgrun"));
        // A customer who then asks for a staff page is brought back to the ticket list.
        if (landing == QLatin1String("/tickets")) {
            router::appRouter().go(Location(str("/admin/users")));
            QTRY_COMPARE(router::appRouter().currentLocation().path(), str("/tickets"));
        }
    }

    // The title bar names the company alone, whatever the program calls itself.
    void titleIsTheCompanyName_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("title");
        QTest::newRow("saved") << "Walk Co" << "Walk Co";
        QTest::newRow("none saved") << "" << "Velgrun";
    }
    void titleIsTheCompanyName()
    {
        QFETCH(QString, company);
        QFETCH(QString, title);
        // A known display name is set so shownTitle has a name to compare against.
        QGuiApplication::setApplicationDisplayName(str("Velgrun"));
        QTemporaryDir dir;
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = str("http://127.0.0.1:9");
        auto prefs = std::make_unique<PreferenceStore>(dir.filePath(str("p.json")));
        if (!company.isEmpty())
            prefs->setString(str("ts_company"), company);
        Services services(cfg, std::move(prefs), std::make_unique<MemorySecretStore>());
        MainWindow window;
        App app(services, window);
        app.start();
        QTRY_VERIFY(app.isShowingRouter());
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(shownTitle(window), title);
    }

    void closeHidesTheWindow()
    {
        MainWindow window;
        // With closing prevented, close() reports false and only hides the window.
        window.setPreventClose(true);
        window.show();
        int heard = 0;
        // The listener is tied to the window as its context, and must hear the attempt exactly
        // once.
        window.addCloseListener(&window, [&] { ++heard; });
        QVERIFY(!window.close());
        QVERIFY(window.isHidden());
        QCOMPARE(heard, 1);
    }
};

QTEST_MAIN(TestRoutes)
#include "tst_routes.moc"
