/*
 * Registers the activity-synchronisation controller, built on first use for each container over
 * the process-wide ActivitySync.
 */
#include "core/providers/activity_sync_provider.h"

const state::NotifierProvider<ActivitySyncController> activitySyncProvider{
    QStringLiteral("activitySyncProvider"),
    [](state::Container &c) { return std::make_unique<ActivitySyncController>(c, ActivitySync::instance()); },
};
