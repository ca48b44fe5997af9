/*
 * Exposes the update check as a cached future: each computation awaits
 * UpdateService::checkForUpdate once and yields its optional result unchanged.
 */
#include "core/providers/update_provider.h"

const state::FutureProvider<std::optional<UpdateInfo>> updateAvailableProvider{
    QStringLiteral("updateAvailableProvider"),
    [](state::Ref &) -> QCoro::Task<std::optional<UpdateInfo>> {
        std::optional<UpdateInfo> info = co_await UpdateService::instance().checkForUpdate();
        co_return info;
    },
};
