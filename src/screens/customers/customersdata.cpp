#include "screens/customers/customersdata.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

size_t qHash(const CustomersKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.query, key.tenantId.has_value(), key.tenantId.value_or(0));
}

const state::FutureFamily<CustomerList, CustomersKey> customersListProvider{
    QStringLiteral("customersProvider"),
    [](state::Ref &, const CustomersKey &key) -> QCoro::Task<CustomerList> {
        const std::optional<QString> q = key.query.isEmpty() ? std::nullopt : std::optional<QString>(key.query);
        const std::optional<qint64> tenant = key.tenantId;
        // Each element is read into a record while the reply is parsed (off the window's thread
        // for a long one), so that one bad element fails the list, and is then kept as its text
        // in the reply: a record is read again only when it is shown or acted on.
        auto customers = json::keepRecords<Customer>("customers", &Customer::fromJson);
        json::ListTakers takers{customers};
        QCoro::Task<Json> asking = ApiClient::instance().getCustomers(q, tenant, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a reply that is no object, or a member `customers` absent or null, gives none.
        if (!reply.is_object() || !json::optList(reply, "customers"))
            co_return CustomerList();
        co_return customers->records();
    },
};
