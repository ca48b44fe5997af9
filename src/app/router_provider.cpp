#include "core/providers/router_provider.h"

#include "app/routes.h"
#include "core/services.h"
#include "screens/shell/appshell.h"

const state::Provider<std::shared_ptr<Router>> routerProvider{
    QStringLiteral("routerProvider"),
    [](state::Container &c) {
        return makeAppRouter(c, [] { return new AppShell(); }, Services::instance().config().publicPagesClosed);
    },
};

Router &appRouter() { return *Services::instance().container().read(routerProvider); }
