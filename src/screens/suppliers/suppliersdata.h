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

// The reply's member `suppliers`: absent or null give none; another type fails; each element is
// read by Supplier::fromJson, and one bad element fails the list.
extern const state::FutureFamily<SupplierList, SuppliersKey> suppliersListProvider;
