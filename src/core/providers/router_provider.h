#pragma once
// The one router of the application. Its route table and redirect rule are the application
// root's; screens reach it here to navigate.
#include "platform/router.h"
#include "platform/state.h"

#include <memory>

extern const state::Provider<std::shared_ptr<Router>> routerProvider;

namespace router {

// The router of the current services' container.
Router &appRouter();

} // namespace router
