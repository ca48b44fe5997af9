#include "screens/suppliers/suppliersdata.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

size_t qHash(const SuppliersKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.q, key.tenantId.has_value(), key.tenantId.value_or(0));
}

const state::FutureFamily<SupplierList, SuppliersKey> suppliersListProvider{
    QStringLiteral("suppliersProvider"),
    [](state::Ref &, const SuppliersKey &key) -> QCoro::Task<SupplierList> {
        const std::optional<QString> q = key.q.isEmpty() ? std::nullopt : std::optional<QString>(key.q);
        const std::optional<qint64> tenant = key.tenantId;
        // Each element is read into a record while the reply is parsed (off the window's thread
        // for a long one), so that one bad element fails the list, and is then kept as its text
        // in the reply: a record is read again only when it is shown or acted on.
        auto suppliers = json::keepRecords<Supplier>("suppliers", &Supplier::fromJson);
        json::ListTakers takers{suppliers};
        QCoro::Task<Json> asking = ApiClient::instance().getSuppliers(q, tenant, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a reply that is no object, or a member `suppliers` absent or null, gives none.
        if (!reply.is_object() || !json::optList(reply, "suppliers"))
            co_return SupplierList();
        co_return suppliers->records();
    },
};
