#include "app/app.h"

#include "app/mainwindow.h"
#include "core/apiclient.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "core/theme/splashview.h"
#include "platform/async.h"

#include <QApplication>
#include <QLocale>

std::function<void(App &)> App::onSignedIn;
std::function<void(App &)> App::onSignedOut;

App::App(Services &services, MainWindow &window, QObject *parent)
    : QObject(parent), m_services(services), m_window(window)
{
}

void App::start()
{
    installHooks();
    auto &c = m_services.container();
    c.watch(authProvider, this, [this](const state::AsyncValue<AuthState> &) { build(); });
    c.watch(themeSettingsProvider, this, [this](const state::AsyncValue<ThemeSettings> &) { build(); });
    // The services follow every later change of the session, the end of the restore included.
    c.listen(authProvider, this, [this](const state::AsyncValue<AuthState> &v) {
        if (currentAuth(v).isSignedIn()) {
            if (onSignedIn)
                onSignedIn(*this);
        } else if (onSignedOut) {
            onSignedOut(*this);
        }
    });
}

void App::installHooks()
{
    if (m_hooksInstalled)
        return;
    m_hooksInstalled = true;
    if (!ApiClient::onUnauthorized) {
        QPointer<App> self(this);
        ApiClient::onUnauthorized = [self] {
            // Never inside the refused call: sign out once it has returned.
            if (!self)
                return;
            async::later(self, [self] {
                if (!self)
                    return;
                auto &c = self->m_services.container();
                if (currentAuth(c).isSignedIn())
                    async::spawn([&c]() -> QCoro::Task<> { co_await c.notifier(authProvider).logout(); });
            });
        };
    }
}

void App::build()
{
    auto &c = m_services.container();
    const auto auth = c.read(authProvider);
    const auto theme = c.read(themeSettingsProvider);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());

    if (auth.isLoading() || theme.isLoading()) {
        if (!m_routed && !qobject_cast<SplashView *>(m_window.content())) {
            if (app)
                AppTheme::apply(*app, QStringLiteral("space_grotesk"));
            m_window.setContent(new SplashView());
        }
        return;
    }

    // Rebuilt at every change of the settings: the tokens may have changed with the font.
    const QString fontKey = themeFontKey(theme);
    if (app)
        AppTheme::apply(*app, fontKey);
    m_fontKey = fontKey;
    m_window.setWindowTitle(themeTitle(theme));

    if (!m_routed) {
        m_routed = true;
        // The router is made only now, so its first navigation sees the restored session.
        std::shared_ptr<Router> router = c.read(routerProvider);
        auto *view = new RouterView(router.get());
        view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_window.setContent(view);
        router->start();
    }
}
