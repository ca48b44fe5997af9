#include "app/routes.h"

#include "core/providers/router_factory.h"
#include "core/services.h"
#include "screens/shell/appshell.h"

void routes::installAppRouter()
{
    router::setRouterFactory([](state::Container &c) {
        return routes::makeAppRouter(c, [] { return new AppShell(); }, Services::instance().config().publicPagesClosed);
    });
}

namespace {

// The route table is in place as soon as the application's code is loaded, before any root runs.
[[maybe_unused]] const bool approuterInstalled = (routes::installAppRouter(), true);

} // namespace
