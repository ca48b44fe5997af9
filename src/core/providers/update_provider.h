#pragma once
// The result of the update check: computed when first watched, kept until it is invalidated
// (the tray's update entry) or the user signs out.
#include "core/update/updateservice.h"
#include "platform/state.h"

extern const state::FutureProvider<std::optional<UpdateInfo>> updateAvailableProvider;
