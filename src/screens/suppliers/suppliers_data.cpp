/*
 * Reads the suppliers list out of an API reply and caches it by the query and tenant filter,
 * fetching it through the API client.
 */
#include "screens/suppliers/suppliers_data.h"

#include "core/apiclient.h"
#include "models/recordreaders.h"

size_t qHash(const SuppliersKey &key, size_t seed) noexcept
{
    // Whether a tenant is set is hashed apart from its value, so a filter on tenant 0 and no
    // filter hash differently, just as operator== tells them apart.
    return qHashMulti(seed, key.q, key.tenantId.has_value(), key.tenantId.value_or(0));
}

SupplierList suppliersFromReply(const Json &reply)
{
    // A reply that is not an object gives an empty list instead of failing.
    if (!reply.is_object())
        return {};
    return records::listOf(reply, "suppliers", [](const Json &e) { return Supplier::fromJson(e); });
}

const state::FutureFamily<SupplierList, SuppliersKey> suppliersListProvider{
    QStringLiteral("suppliersProvider"),
    [](state::Ref &, const SuppliersKey &key) -> QCoro::Task<SupplierList> {
        // An empty query is sent as no query at all, not as an empty string.
        const std::optional<QString> q = key.q.isEmpty() ? std::nullopt : std::optional<QString>(key.q);
        const std::optional<qint64> tenant = key.tenantId;
        QCoro::Task<Json> asking = ApiClient::instance().getSuppliers(q, tenant);
        const Json reply = co_await std::move(asking);
        co_return suppliersFromReply(reply);
    },
};
