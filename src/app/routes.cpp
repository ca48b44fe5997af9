#include "app/routes.h"

#include "core/providers/router_provider.h"
#include "core/services.h"
#include "screens/login/loginscreen.h"
#include "screens/maintenance/maintenancescreen.h"
#include "screens/marketing/blogarticlescreen.h"
#include "screens/marketing/marketingshell.h"
#include "screens/activity/activityscreen.h"
#include "screens/admin/settingsscreen.h"
#include "screens/dashboard/dashboardscreen.h"
#include "screens/customers/customersscreen.h"
#include "screens/featurerequests/featurerequestsscreen.h"
#include "screens/gdpr/gdprscreen.h"
#include "screens/medialibrary/medialibraryscreen.h"
#include "screens/notifications/notificationsscreen.h"
#include "screens/suppliers/suppliersscreen.h"
#include "screens/quotes/quotesscreen.h"
#include "screens/tenants/tenantsscreen.h"
#include "screens/security_audits/securityauditsscreen.h"
#include "screens/projects/projectdetailscreen.h"
#include "screens/projects/projectsscreen.h"
#include "screens/workreports/workreportsscreen.h"
#include "screens/tickets/ticketsscreen.h"
#include "screens/tickets/ticketdetail/ticketdetailscreen.h"
#include "screens/users/usersscreen.h"

const QStringList &staffPrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("/dashboard"),     QStringLiteral("/activity"),      QStringLiteral("/customers"),
        QStringLiteral("/suppliers"),     QStringLiteral("/projects"),      QStringLiteral("/quotes"),
        QStringLiteral("/maintenance"),   QStringLiteral("/tenants"),       QStringLiteral("/media-library"),
        QStringLiteral("/workreports"),   QStringLiteral("/security-audits"), QStringLiteral("/notifications"),
        QStringLiteral("/feature-requests"), QStringLiteral("/admin/users"), QStringLiteral("/admin/gdpr"),
        QStringLiteral("/admin/settings"),
    };
    return prefixes;
}

std::optional<QString> redirectFor(const QString &path, bool signedIn, bool staff, bool publicPagesClosed)
{
    const QString home = staff ? QStringLiteral("/dashboard") : QStringLiteral("/tickets");
    const bool marketing = path.startsWith(QLatin1String("/marketing"));
    if (publicPagesClosed && marketing)
        return signedIn ? home : QStringLiteral("/login");
    if (path != QLatin1String("/login") && !marketing) {
        if (!signedIn)
            return QStringLiteral("/login");
        if (!staff) {
            for (const QString &prefix : staffPrefixes())
                if (path.startsWith(prefix))
                    return QStringLiteral("/tickets");
        }
        return std::nullopt;
    }
    if (signedIn && path == QLatin1String("/login"))
        return home;
    return std::nullopt;
}

std::vector<Route> appRoutes(ShellFactory shell)
{
    std::vector<Route> routes;
    routes.push_back(Route{QStringLiteral("/login"), [](const RouteMatch &) -> QWidget * { return new LoginScreen(); }, {}, {}});
    Route marketing{QStringLiteral("/marketing"), [](const RouteMatch &) -> QWidget * { return new MarketingShell(); },
                    {}, {}};
    marketing.children.push_back(Route{QStringLiteral("blog/:slug"), [](const RouteMatch &m) -> QWidget * {
                                           return new BlogArticleScreen(m.param(QStringLiteral("slug")));
                                       }, {}, {}});
    routes.push_back(marketing);

    Route frame;
    frame.shell = std::move(shell);
    auto &c = frame.children;
    c.push_back(Route{QStringLiteral("/dashboard"), [](const RouteMatch &) -> QWidget * { return new DashboardScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/activity"), [](const RouteMatch &) -> QWidget * { return new ActivityScreen(); }, {}, {}});
    Route tickets{QStringLiteral("/tickets"), [](const RouteMatch &m) -> QWidget * {
                      const QString scope = m.queryValue(QStringLiteral("scope")).value_or(QStringLiteral("mine"));
                      return new TicketsScreen(scope);
                  }, {}, {}};
    tickets.children.push_back(Route{QStringLiteral(":id"), [](const RouteMatch &m) -> QWidget * {
                                         return new TicketDetailScreen(m.intParam(QStringLiteral("id")));
                                     }, {}, {}});
    c.push_back(tickets);
    c.push_back(Route{QStringLiteral("/customers"), [](const RouteMatch &) -> QWidget * { return new CustomersScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/suppliers"), [](const RouteMatch &) -> QWidget * { return new SuppliersScreen(); }, {}, {}});
    Route projects{QStringLiteral("/projects"), [](const RouteMatch &) -> QWidget * { return new ProjectsScreen(); }, {}, {}};
    projects.children.push_back(Route{QStringLiteral(":id"), [](const RouteMatch &m) -> QWidget * {
                                          return new ProjectDetailScreen(m.intParam(QStringLiteral("id")));
                                      }, {}, {}});
    c.push_back(projects);
    c.push_back(Route{QStringLiteral("/quotes"), [](const RouteMatch &) -> QWidget * { return new QuotesScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/maintenance"), [](const RouteMatch &) -> QWidget * { return new MaintenanceScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/tenants"), [](const RouteMatch &) -> QWidget * { return new TenantsScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/media-library"), [](const RouteMatch &) -> QWidget * { return new MediaLibraryScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/workreports"), [](const RouteMatch &) -> QWidget * { return new WorkReportsScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/security-audits"), [](const RouteMatch &) -> QWidget * { return new SecurityAuditsScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/notifications"), [](const RouteMatch &) -> QWidget * { return new NotificationsScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/feature-requests"), [](const RouteMatch &) -> QWidget * { return new FeatureRequestsScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/admin/users"), [](const RouteMatch &) -> QWidget * { return new UsersScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/admin/gdpr"), [](const RouteMatch &) -> QWidget * { return new GdprScreen(); }, {}, {}});
    c.push_back(Route{QStringLiteral("/admin/settings"), [](const RouteMatch &) -> QWidget * { return new SettingsScreen(); }, {}, {}});
    routes.push_back(std::move(frame));
    return routes;
}

std::shared_ptr<Router> makeAppRouter(state::Container &container, ShellFactory shell, bool publicPagesClosed)
{
    auto router = std::make_shared<Router>(appRoutes(std::move(shell)), Location(QStringLiteral("/login")));
    state::Container *c = &container;
    router->setRedirect([c, publicPagesClosed](const Location &loc) -> std::optional<QString> {
        const AuthState auth = currentAuth(*c);
        return redirectFor(loc.path(), auth.isSignedIn(), auth.isAdmin(), publicPagesClosed);
    });
    return router;
}
