#pragma once
// The route table of the application and its redirect rule.
#include "core/providers/auth_provider.h"
#include "platform/router.h"

#include <functional>
#include <optional>
#include <vector>

// Builds the shell frame around the signed-in pages.
using ShellFactory = std::function<RouterShell *()>;

namespace routes {

// The path prefixes that only staff may open: the paths of the shell's staff pages.
const QStringList &staffPrefixes();

// The redirect rule, run before every navigation: the path without its query, whether a user is
// signed in, whether that user is staff, and the public-pages switch.
std::optional<QString> redirectFor(const QString &path, bool signedIn, bool staff, bool publicPagesClosed);

// The routes of the application, in their order: the sign-in page, the public pages, and the
// shell framing its pages.
std::vector<Route> appRoutes(ShellFactory makeShell);

// A router over the application's routes whose redirect rule reads the session from the container.
std::shared_ptr<Router> makeAppRouter(state::Container &container, ShellFactory shell, bool publicPagesClosed);

// Hands the application's router maker (the routes above, the shell frame, the public-pages
// switch of the configuration) down to the router provider.
void installAppRouter();

} // namespace routes
