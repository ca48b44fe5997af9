/*
 * Loads the customers list for a key through the API client and caches one result per key in a
 * future family.
 */
#include "screens/customers/customers_data.h"

#include "core/apiclient.h"
#include "models/recordreaders.h"

size_t qHash(const CustomersKey &key, size_t seed) noexcept
{
    // The has_value flag keeps a key with no tenant apart, in the hash, from one whose tenant id
    // is 0.
    return qHashMulti(seed, key.query, key.tenantId.has_value(), key.tenantId.value_or(0));
}

CustomerList customersFromReply(const Json &reply)
{
    // A reply that is not an object gives an empty list.
    if (!reply.is_object())
        return {};
    return records::listOf(reply, "customers", [](const Json &e) { return Customer::fromJson(e); });
}

const state::FutureFamily<CustomerList, CustomersKey> customersListProvider{
    QStringLiteral("customersProvider"),
    [](state::Ref &, const CustomersKey &key) -> QCoro::Task<CustomerList> {
        // An empty query is sent as no query at all.
        const std::optional<QString> q = key.query.isEmpty() ? std::nullopt : std::optional<QString>(key.query);
        const std::optional<qint64> tenant = key.tenantId;
        QCoro::Task<Json> asking = ApiClient::instance().getCustomers(q, tenant);
        const Json reply = co_await std::move(asking);
        co_return customersFromReply(reply);
    },
};
