#pragma once
// The suppliers list cached per key (the record of the query as typed, q, and the tenant filter), never released.
#include "models/supplier.h"
#include "platform/state.h"

#include <QHashFunctions>
#include <optional>

struct SuppliersKey {
    QString q;
    std::optional<qint64> tenantId;
    friend bool operator==(const SuppliersKey &, const SuppliersKey &) = default;
};

size_t qHash(const SuppliersKey &key, size_t seed = 0) noexcept;

// The member `suppliers` of the reply: absent or null give none; another type fails; each element
// is read by Supplier::fromJson.
SupplierList suppliersFromReply(const Json &reply);

extern const state::FutureFamily<SupplierList, SuppliersKey> suppliersListProvider;
