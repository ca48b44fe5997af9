#include "screens/securityaudits/securityauditsdata.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

size_t qHash(const SecurityAuditsKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.query, key.tenantId.has_value(), key.tenantId.value_or(0));
}

const state::FutureFamily<SecurityAuditList, SecurityAuditsKey> securityAuditsProvider{
    QStringLiteral("securityAuditsProvider"),
    [](state::Ref &, const SecurityAuditsKey &key) -> QCoro::Task<SecurityAuditList> {
        const std::optional<QString> q = key.query.isEmpty() ? std::nullopt : std::optional<QString>(key.query);
        const std::optional<qint64> tenant = key.tenantId;
        // Each element is read into a record while the reply is parsed (off the window's thread
        // for a long one), so that one bad element fails the list, and is then kept as its text
        // in the reply: a record is read again only when it is shown or acted on.
        auto audits = json::keepRecords<SecurityAudit>(
            "securityAudits", [](const Json &e) { return SecurityAudit::fromJson(e); });
        json::ListTakers takers{audits};
        QCoro::Task<Json> asking = ApiClient::instance().getSecurityAudits(q, tenant, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a member `securityAudits` absent or null gives none.
        if (!reply.is_object() || !json::optList(reply, "securityAudits"))
            co_return SecurityAuditList();
        co_return audits->records();
    },
};

const state::FutureFamily<SecurityAudit, qint64> securityAuditDetailProvider{
    QStringLiteral("securityAuditDetailProvider"),
    [](state::Ref &, const qint64 &id) -> QCoro::Task<SecurityAudit> {
        const qint64 auditId = id;
        QCoro::Task<Json> asking = ApiClient::instance().getSecurityAudit(auditId);
        Json reply = co_await std::move(asking);
        co_return SecurityAudit::fromJson(std::move(reply));
    },
};
