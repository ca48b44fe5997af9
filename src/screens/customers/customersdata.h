#pragma once
// The customers list cached per key (the query as typed and the tenant filter), never released.
#include "models/customer.h"
#include "platform/state.h"

#include <QHashFunctions>
#include <optional>

struct CustomersKey {
    QString query;
    std::optional<qint64> tenantId;
    friend bool operator==(const CustomersKey &, const CustomersKey &) = default;
};

size_t qHash(const CustomersKey &key, size_t seed = 0) noexcept;

// The reply's member `customers`: absent or null give none; another type fails; each element is
// read by Customer::fromJson, and one bad element fails the list.
extern const state::FutureFamily<CustomerList, CustomersKey> customersListProvider;
