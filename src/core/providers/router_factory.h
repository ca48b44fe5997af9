#pragma once
// How the router of routerProvider is made. The route table and the redirect rule are the
// application root's: the root hands its maker down here before the router is first read.
#include "platform/router.h"
#include "platform/state.h"

#include <functional>
#include <memory>

// Makes the application's router over a container.
using RouterFactory = std::function<std::shared_ptr<Router>(state::Container &)>;

namespace router {

// Sets the maker the router is built with the first time a container reads it.
void setRouterFactory(RouterFactory factory);

} // namespace router
