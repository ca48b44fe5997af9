#include "app/routes.h"

#include "core/providers/router_provider.h"
#include "core/services.h"
#include "screens/login/loginscreen.h"
#include "screens/marketing/blogarticlescreen.h"
#include "screens/marketing/marketingshell.h"
#include "screens/shell/shellpages.h"

const QStringList &routes::staffPrefixes()
{
    static const QStringList prefixes = [] {
        QStringList out;
        for (const shell::ShellPage &page : shell::shellPages())
            if (page.staffOnly)
                out << page.path;
        return out;
    }();
    return prefixes;
}

std::optional<QString> routes::redirectFor(const QString &path, bool signedIn, bool staff, bool publicPagesClosed)
{
    const QString home = staff ? QStringLiteral("/dashboard") : QStringLiteral("/tickets");
    const bool marketing = path.startsWith(QLatin1String("/marketing"));
    if (publicPagesClosed && marketing)
        return signedIn ? home : QStringLiteral("/login");
    if (path != QLatin1String("/login") && !marketing) {
        if (!signedIn)
            return QStringLiteral("/login");
        if (!staff) {
            for (const QString &prefix : routes::staffPrefixes())
                if (path.startsWith(prefix))
                    return QStringLiteral("/tickets");
        }
        return std::nullopt;
    }
    if (signedIn && path == QLatin1String("/login"))
        return home;
    return std::nullopt;
}

std::vector<Route> routes::appRoutes(ShellFactory makeShell)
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
    frame.shell = std::move(makeShell);
    for (const shell::ShellPage &page : shell::shellPages()) {
        Route route{page.path, page.page, {}, {}};
        if (page.detail)
            route.children.push_back(Route{QStringLiteral(":id"), page.detail, {}, {}});
        frame.children.push_back(std::move(route));
    }
    routes.push_back(std::move(frame));
    return routes;
}

std::shared_ptr<Router> routes::makeAppRouter(state::Container &container, ShellFactory shell, bool publicPagesClosed)
{
    auto router = std::make_shared<Router>(routes::appRoutes(std::move(shell)), Location(QStringLiteral("/login")));
    state::Container *c = &container;
    router->setRedirect([c, publicPagesClosed](const Location &loc) -> std::optional<QString> {
        const AuthState auth = auth::currentAuth(*c);
        return routes::redirectFor(loc.path(), auth.isSignedIn(), auth.isAdmin(), publicPagesClosed);
    });
    return router;
}
