#pragma once
// The state-container entry of the activity synchronisation.
#include "core/activity/activitysynccontroller.h"
#include "platform/state.h"

// Made at first use over ActivitySync::instance(); lives as long as the container.
extern const state::NotifierProvider<ActivitySyncController> activitySyncProvider;
