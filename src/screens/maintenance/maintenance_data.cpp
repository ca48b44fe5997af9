#include "screens/maintenance/maintenance_data.h"

#include "core/apiclient.h"
#include "models/recordreaders.h"
#include "platform/jsonlists.h"

namespace maintenance {

size_t qHash(const JobsFilter &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.status, key.assetId.has_value(), key.assetId.value_or(0));
}

MaintenanceAssetList assetsFromReply(const Json &reply)
{
    if (!reply.is_array())
        return {};
    return json::mapList(reply, [](const Json &e) { return MaintenanceAsset::fromJson(e); });
}

MaintenanceJobList jobsFromReply(const Json &reply)
{
    if (!reply.is_object())
        return {};
    return records::listOf(reply, "jobs", [](const Json &e) { return MaintenanceJob::fromJson(e); });
}

MaintenanceJobList withPriority(const MaintenanceJobList &jobs, const QString &priority)
{
    if (priority.isEmpty())
        return jobs;
    MaintenanceJobList kept;
    for (const MaintenanceJob &j : jobs)
        if (j.priority == priority)
            kept.append(j);
    return kept;
}

const state::FutureProvider<MaintenanceAssetList> assetsProvider{
    QStringLiteral("maintenanceAssetsProvider"),
    [](state::Ref &) -> QCoro::Task<MaintenanceAssetList> {
        QCoro::Task<Json> asking = ApiClient::instance().getMaintenanceAssets();
        const Json reply = co_await std::move(asking);
        co_return assetsFromReply(reply);
    },
};

const state::FutureFamily<MaintenanceJobList, JobsFilter> jobsProvider{
    QStringLiteral("maintenanceJobsProvider"),
    [](state::Ref &, const JobsFilter &key) -> QCoro::Task<MaintenanceJobList> {
        const std::optional<QString> status = key.status.isEmpty() ? std::nullopt : std::optional<QString>(key.status);
        const std::optional<qint64> asset = key.assetId;
        // The records are read while the reply is parsed (off the window's thread for a long
        // one), each element dropped once read: the decoded list is never whole in memory.
        auto jobs = json::takeRecords<MaintenanceJob>("jobs", [](const Json &e) { return MaintenanceJob::fromJson(e); });
        json::ListTakers takers{jobs};
        QCoro::Task<Json> asking = ApiClient::instance().getMaintenanceJobs(asset, status, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The reply read as jobsFromReply reads it; the list in it was taken, and is empty.
        const Json *list = reply.is_object() ? json::optList(reply, "jobs") : nullptr;
        if (!list)
            co_return MaintenanceJobList();
        co_return jobs->records();
    },
};

} // namespace maintenance
