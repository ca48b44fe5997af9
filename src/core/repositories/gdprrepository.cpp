/*
 * Both calls pass the user id to the matching ApiClient request and hand back its reply, or its
 * failure, unchanged.
 */
#include "core/repositories/gdprrepository.h"

#include "core/apiclient.h"

QCoro::Task<Json> GdprRepository::exportUserData(qint64 userId)
{
    Json data = co_await m_api.gdprExport(userId);
    co_return data;
}

QCoro::Task<void> GdprRepository::eraseUser(qint64 userId)
{
    co_await m_api.gdprErase(userId);
}
