/*
 * The one service is a function-local static built on first use; each check only counts itself and
 * finds no update.
 */
#include "core/update/updateservice.h"

UpdateService &UpdateService::instance()
{
    static UpdateService service;
    return service;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::checkForUpdate()
{
    ++m_checks;
    co_return std::nullopt;
}
