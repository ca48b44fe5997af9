/*
 * Builds both frames once and moves the single page host between them: the wide frame puts it in
 * the column right of the sidebar, under the update strip, and the narrow frame puts it in the
 * mobile shell's body slot. Session changes, theme changes and each navigation update one shared
 * ShellModel, and rebuild hands it, with the collapse flag, to the sidebar and the mobile shell.
 * chooseFrame runs at construction, on show and on every resize, and moves the host only on its
 * first run or when the width crosses WideFrameMinWidth. Sign-out from either frame logs out
 * asynchronously, then opens /login.
 */
#include "screens/shell/appshell.h"

#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "screens/shell/mobileshell.h"
#include "screens/shell/pagehost.h"
#include "screens/shell/sidebar.h"
#include "widgets/updatestrip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtDebug>

AppShell::AppShell(QWidget *parent)
    : RouterShell(parent), m_container(Services::instance().container()), m_host(new shell::PageHost(this)),
      m_desktop(new QWidget(this)), m_sidebar(new shell::Sidebar(m_desktop)), m_banner(new UpdateBanner(m_desktop)),
      m_content(new QWidget(m_desktop)), m_mobile(new shell::MobileShell(this))
{
    setObjectName(QStringLiteral("appShell"));
    m_desktop->setObjectName(QStringLiteral("wideFrame"));
    m_content->setObjectName(QStringLiteral("wideContent"));

    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    contentColumn->addWidget(m_banner);

    auto *row = new QHBoxLayout(m_desktop);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    row->addWidget(new shell::Divider(Qt::Vertical, m_desktop));
    row->addWidget(m_content, 1);

    auto *frames = new QVBoxLayout(this);
    frames->setContentsMargins(0, 0, 0, 0);
    frames->setSpacing(0);
    frames->addWidget(m_desktop);
    frames->addWidget(m_mobile);
    // The narrow frame starts hidden until chooseFrame decides which frame shows.
    m_mobile->hide();

    connect(m_sidebar, &shell::Sidebar::toggleRequested, this, &AppShell::toggleCollapsed);
    connect(m_sidebar, &shell::Sidebar::navigate, this, &AppShell::navigate);
    connect(m_mobile, &shell::MobileShell::navigate, this, &AppShell::navigate);
    // The sign-out guard is the sidebar's footer in the wide frame and the shell itself in the
    // narrow one, so the redirect is dropped if that object is gone by the time logout finishes.
    connect(m_sidebar, &shell::Sidebar::signOutRequested, this,
            [this] { signOut(QPointer<QObject>(m_sidebar->footer())); });
    connect(m_mobile, &shell::MobileShell::signOutRequested, this, [this] { signOut(QPointer<QObject>(this)); });

    // The session and the appearance settings; each change rebuilds the frames.
    m_container.watch(authProvider, this, [this](const state::AsyncValue<AuthState> &value) {
        const AuthState auth = auth::currentAuth(value);
        m_model.isAdmin = auth.isAdmin();
        m_model.user = auth.user;
        rebuild();
    });
    m_container.watch(themeSettingsProvider, this, [this](const state::AsyncValue<ThemeSettings> &value) {
        m_model.companyName = theme::themeTitle(value);
        rebuild();
    });

    // m_frameChosen forces this first call to place the host even though the width test matches
    // the default m_wide.
    chooseFrame();
}

AppShell::~AppShell() = default;

void AppShell::setPage(QWidget *page, const Location &location)
{
    m_host->setPage(page);
    // The location is stored before rebuild so the frames mark the right entry active, and it is
    // emitted only after they are updated.
    m_model.location = location.toString();
    rebuild();
    Q_EMIT locationChanged(m_model.location);
}

QWidget *AppShell::page() const { return m_host->page(); }

void AppShell::setCollapsed(bool collapsed)
{
    // An unchanged value returns early, so a repeated call costs no rebuild.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    rebuild();
}

void AppShell::rebuild()
{
    m_sidebar->setModel(m_model, m_collapsed);
    m_mobile->setModel(m_model);
    update();
}

void AppShell::chooseFrame()
{
    // A width of 599 gives the narrow frame and 600 the wide one.
    const bool wide = width() >= WideFrameMinWidth;
    // Staying in the same range moves nothing, so ordinary resizes don't reparent the host.
    if (m_frameChosen && wide == m_wide)
        return;
    m_frameChosen = true;
    m_wide = wide;
    if (wide) {
        m_mobile->closeDrawer();
        m_mobile->hide();
        // Adding the host to the content column takes it out of the mobile body slot and reparents
        // it, with stretch 1, below the banner.
        static_cast<QVBoxLayout *>(m_content->layout())->addWidget(m_host, 1);
        m_desktop->show();
    } else {
        m_desktop->hide();
        m_mobile->setBody(m_host);
        m_mobile->show();
    }
    // Reparenting hides a widget, so the host is shown again after either move.
    m_host->show();
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    RouterShell::resizeEvent(event);
    chooseFrame();
}

void AppShell::showEvent(QShowEvent *event)
{
    RouterShell::showEvent(event);
    chooseFrame();
}

void AppShell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

void AppShell::navigate(const QString &path) { router::appRouter().go(Location(path)); }

void AppShell::signOut(QPointer<QObject> guard)
{
    // The coroutine captures the container and the guard, not this, so nothing after the await
    // touches a shell that may be gone.
    state::Container *container = &m_container;
    async::spawn(
        [container, guard]() -> QCoro::Task<> {
            co_await container->notifier(authProvider).logout();
            // The guard is null once its object has been deleted, and then the navigation is
            // skipped.
            if (!guard)
                co_return;
            router::appRouter().go(Location(QStringLiteral("/login")));
        },
        [](std::exception_ptr error) { qWarning().noquote() << "Sign-out failed:" << errors::errorText(error); });
}
