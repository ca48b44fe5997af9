#include "app/app.h"

#include "app/mainwindow.h"
#include "app/routes.h"
#include "core/activity/activitysynccontroller.h"
#include "core/apiclient.h"
#include "core/commentstream/commentfeedcontroller.h"
#include "core/commentstream/commentstreamcontroller.h"
#include "core/notifications/notificationservice.h"
#include "core/providers/activity_sync_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/providers/theme_provider.h"
#include "core/push/pushservice.h"
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "core/theme/splashview.h"
#include "core/tray/trayhost.h"
#include "core/tray/trayservice.h"
#include "platform/async.h"
#include "platform/firstpaint.h"
#include "platform/firstscreen.h"

#include <QApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// The unauthorized hook: signs the user out once the refused call has returned.
struct UnauthorizedHook {
    QPointer<App> root;
    Services *services = nullptr;
    void operator()() const
    {
        if (!root)
            return;
        async::later(root, [root = root, services = services] {
            if (!root)
                return;
            auto &c = services->container();
            if (auth::currentAuth(c).isSignedIn())
                async::spawn([&c]() -> QCoro::Task<> { co_await c.notifier(authProvider).logout(); });
        });
    }
};

// The notification hook: brings the window forward and opens the ticket, after the click's call
// has returned.
struct OpenTicketHook {
    QPointer<App> root;
    std::function<void(const QString &)> open;
    void operator()(qint64 ticketId) const
    {
        if (!root)
            return;
        async::later(root, [root = root, open = open, ticketId] {
            if (root)
                open(u"/tickets/"_s + QString::number(ticketId));
        });
    }
};

// One step of the session listener: a failure stays its own and never reaches the event loop.
void step(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (...) {
    }
}

} // namespace

App::App(Services &services, MainWindow &window, std::unique_ptr<TrayHost> trayHost, QObject *parent)
    : QObject(parent), m_services(services), m_window(window), m_windowAlive(&window),
      m_tray(std::make_unique<TrayService>(&window, std::move(trayHost)))
{
    routes::installAppRouter();
}

App::~App()
{
    // A later root of the same process (the tests make several) installs hooks of its own.
    if (const auto *h = ApiClient::onUnauthorized.target<UnauthorizedHook>(); h && h->root == this)
        ApiClient::onUnauthorized = nullptr;
    if (const auto *h = NotificationService::onOpenTicket.target<OpenTicketHook>(); h && h->root == this)
        NotificationService::onOpenTicket = nullptr;
}

void App::start()
{
    installHooks();
    auto &c = m_services.container();
    c.watch(authProvider, this, [this](const state::AsyncValue<AuthState> &) { build(); });
    c.watch(themeSettingsProvider, this, [this](const state::AsyncValue<ThemeSettings> &) { build(); });
    // The services follow every later change of the session, the end of the restore included.
    c.listen(authProvider, this, [this](const state::AsyncValue<AuthState> &v) { sessionChanged(v); });
    // A restore that needed no wait (a credential store that answers at once) has already ended
    // before the listener was there: its end is handled here instead.
    if (const auto now = c.read(authProvider); !now.isLoading())
        sessionChanged(now);
}

void App::installHooks()
{
    if (m_hooksInstalled)
        return;
    m_hooksInstalled = true;
    if (!ApiClient::onUnauthorized)
        ApiClient::onUnauthorized = UnauthorizedHook{this, &m_services};
    if (!NotificationService::onOpenTicket) {
        QPointer<App> self(this);
        NotificationService::onOpenTicket = OpenTicketHook{this, [self](const QString &path) {
                                                               if (self)
                                                                   self->openPage(path);
                                                           }};
    }
}

void App::sessionChanged(const state::AsyncValue<AuthState> &value)
{
    state::Container &c = m_services.container();
    if (auth::currentAuth(value).isSignedIn()) {
        // At start they wait until the first screen has settled, so that its rows come first.
        if (!firstscreen::isPassed()) {
            if (m_servicesWaiting)
                return;
            m_servicesWaiting = true;
            QPointer<App> self(this);
            async::spawn([self]() -> QCoro::Task<> {
                co_await firstscreen::passed();
                if (!self)
                    co_return;
                self->m_servicesWaiting = false;
                // A sign-out while they waited has stopped everything: nothing starts for it.
                if (auth::currentAuth(self->m_services.container()).isSignedIn())
                    self->startSessionServices();
            });
            return;
        }
        startSessionServices();
    } else {
        step([&c] { c.notifier(activitySyncProvider).stop(); });
        step([&c] { c.notifier(commentFeedProvider).stop(); });
        step([&c] { c.notifier(commentStreamProvider).stop(); });
        step([] { PushService::instance().unregister(); });
    }
}

void App::startSessionServices()
{
    state::Container &c = m_services.container();
    // None is awaited; each guards itself against a second start.
    step([&c] {
        ActivitySyncController *sync = &c.notifier(activitySyncProvider);
        async::spawn([sync] { return sync->maybeStart(); });
    });
    step([] {
        NotificationService *notifications = &NotificationService::instance();
        async::spawn([notifications] { return notifications->init(); });
    });
    step([] { PushService::instance().registerDevice(); });
    step([&c] { c.notifier(commentStreamProvider).start(); });
    step([this, &c] {
        QPointer<App> self(this);
        TrayService::instance().init(c, [self] {
            if (self)
                self->openPage(u"/activity"_s);
        });
    });
}

void App::openPage(const QString &path)
{
    if (!m_windowAlive)
        return;
    m_window.showWindow();
    m_window.focusWindow();
    // The router is made with the routed application; before that there is nothing to open.
    if (m_routed)
        m_services.container().read(routerProvider)->go(Location(path));
}

void App::build()
{
    if (!m_windowAlive)
        return;
    auto &c = m_services.container();
    const auto auth = c.read(authProvider);
    const auto theme = c.read(themeSettingsProvider);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());

    // The splash is seen before the routed screens: a session and settings that are known before
    // the window has painted its first frame (the token is asked for at once) wait for that frame.
    const bool loading = auth.isLoading() || theme.isLoading();
    if (loading || (!m_routed && !firstpaint::isPassed())) {
        if (!m_routed && !qobject_cast<SplashView *>(m_window.content())) {
            if (app)
                AppTheme::apply(*app, QStringLiteral("space_grotesk"));
            m_window.setContent(new SplashView());
        }
        if (!loading && !m_splashWaiting) {
            m_splashWaiting = true;
            QPointer<App> self(this);
            async::spawn([self]() -> QCoro::Task<> {
                co_await firstpaint::passed();
                if (!self)
                    co_return;
                self->m_splashWaiting = false;
                self->build();
            });
        }
        return;
    }

    // The routed screens paint text: their fonts are there before the first of them is made.
    AppFonts::registerAll();
    // Rebuilt at every change of the settings: the tokens may have changed with the font.
    const QString fontKey = theme::themeFontKey(theme);
    if (app)
        AppTheme::apply(*app, fontKey);
    m_fontKey = fontKey;
    // The title bar reads the company name alone: Qt adds " — " and the application's display
    // name to a window title unless the title already ends with it.
    const QString title = theme::themeTitle(theme);
    QGuiApplication::setApplicationDisplayName(title);
    m_window.setWindowTitle(title);

    if (!m_routed) {
        m_routed = true;
        // The router is made only now, so its first navigation sees the restored session.
        std::shared_ptr<Router> router = c.read(routerProvider);
        auto *view = new RouterView(router.get());
        view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_window.setContent(view);
        router->start();
        // The first screen has asked for what it shows: the session's services wait for it.
        firstscreen::shown();
    }
}
