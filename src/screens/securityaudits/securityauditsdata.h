#pragma once
// The cached entries of the security audits: the list per key (the search text as typed and the
// tenant filter) and one audit per id. Neither is ever released; the lists are invalidated only by
// a pull to refresh or a deletion, the audits never.
#include "models/security_audit.h"
#include "platform/state.h"

#include <QHashFunctions>
#include <optional>

struct SecurityAuditsKey {
    QString query;
    std::optional<qint64> tenantId;
    friend bool operator==(const SecurityAuditsKey &, const SecurityAuditsKey &) = default;
};

size_t qHash(const SecurityAuditsKey &key, size_t seed = 0) noexcept;

extern const state::FutureFamily<SecurityAuditList, SecurityAuditsKey> securityAuditsProvider;
extern const state::FutureFamily<SecurityAudit, qint64> securityAuditDetailProvider;
