#pragma once
// The cached maintenance lists: the assets (one entry, never released; the assets tab, the jobs
// tab's asset filter and the job form share it) and the jobs per status and asset.
#include "models/maintenance_asset.h"
#include "models/maintenance_job.h"
#include "platform/state.h"

#include <QHashFunctions>
#include <optional>

namespace maintenance {

// The key of a job list: the status (empty for all) and the asset (none for all).
struct JobsFilter {
    QString status;
    std::optional<qint64> assetId;
    friend bool operator==(const JobsFilter &, const JobsFilter &) = default;
};

size_t qHash(const JobsFilter &key, size_t seed = 0) noexcept;

// The reply of the asset list: an array read element by element; any other JSON value gives none.
MaintenanceAssetList assetsFromReply(const Json &reply);
// The jobs whose priority is exactly `priority`; all of them for the empty text. The notes tell
// a known priority; a job of another priority is read only when the filter's text is another one.
MaintenanceJobRows withPriority(const MaintenanceJobRows &jobs, const QString &priority);

extern const state::FutureProvider<MaintenanceAssetRows> assetsProvider;
extern const state::FutureFamily<MaintenanceJobRows, JobsFilter> jobsProvider;

} // namespace maintenance
