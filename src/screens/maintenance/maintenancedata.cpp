#include "screens/maintenance/maintenancedata.h"

#include "core/apiclient.h"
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

MaintenanceJobRows withPriority(const MaintenanceJobRows &jobs, const QString &priority)
{
    if (priority.isEmpty())
        return jobs;
    const int known = jobPriorityIndex(priority);
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const int noted = jobs.note(i).priority;
        if (known >= 0 ? noted == known : noted < 0 && jobs.tryRead(i).value_or(MaintenanceJob()).priority == priority)
            kept.append(i);
    }
    return jobs.picked(kept);
}

const state::FutureProvider<MaintenanceAssetRows> assetsProvider{
    QStringLiteral("maintenanceAssetsProvider"),
    [](state::Ref &) -> QCoro::Task<MaintenanceAssetRows> {
        // Every asset is read while the reply is parsed (off the window's thread for a long one),
        // so that a bad one fails the list; what is kept is each asset's text, read again for the
        // cards in view and the card acted on, and its note.
        auto assets = json::keepNotedRecords<MaintenanceAsset, MaintenanceAssetNote>("", &MaintenanceAsset::fromJson,
                                                                                   &MaintenanceAssetNote::of);
        json::ListTakers takers{assets};
        QCoro::Task<Json> asking = ApiClient::instance().getMaintenanceAssets(std::move(takers));
        const Json reply = co_await std::move(asking);
        // The reply read as assetsFromReply reads it: any other value than a list gives none.
        if (!reply.is_array())
            co_return MaintenanceAssetRows();
        co_return assets->records();
    },
};

const state::FutureFamily<MaintenanceJobRows, JobsFilter> jobsProvider{
    QStringLiteral("maintenanceJobsProvider"),
    [](state::Ref &, const JobsFilter &key) -> QCoro::Task<MaintenanceJobRows> {
        const std::optional<QString> status = key.status.isEmpty() ? std::nullopt : std::optional<QString>(key.status);
        const std::optional<qint64> asset = key.assetId;
        // Every job is read while the reply is parsed (off the window's thread for a long one),
        // so that a bad one fails the list; what is kept is each job's text, read again for the
        // cards in view and the card acted on, and its note.
        auto jobs = json::keepNotedRecords<MaintenanceJob, MaintenanceJobNote>("jobs", &MaintenanceJob::fromJson,
                                                                               &MaintenanceJobNote::of);
        json::ListTakers takers{jobs};
        QCoro::Task<Json> asking = ApiClient::instance().getMaintenanceJobs(asset, status, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a member `jobs` absent or null gives none.
        const Json *list = reply.is_object() ? json::optList(reply, "jobs") : nullptr;
        if (!list)
            co_return MaintenanceJobRows();
        co_return jobs->records();
    },
};

} // namespace maintenance
