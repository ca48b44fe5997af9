/*
 * Builds SecurityAudit records from JSON, with lenient dates and findings: a date that does not
 * parse becomes none instead of an error, and the findings are kept as whatever JSON came. The
 * rvalue fromJson moves the findings out first and hands the rest to the const fromJson, so the
 * findings document is not copied.
 */
#include "models/security_audit.h"

#include "platform/iso8601.h"

namespace {

// Looks the key up directly instead of through a json reader, so no value type throws here.
std::optional<QDateTime> securityAuditDateOf(const Json &map, std::string_view key)
{
    auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return SecurityAudit::date(*it);
}

// The member `name` of the object under `key`; none when either is absent. The object's `email`
// is read for its type too when `withEmail` is set.
std::optional<QString> securityAuditRefName(const Json &map, std::string_view key, bool withEmail)
{
    const Json *ref = json::optObject(map, key);
    if (!ref)
        return std::nullopt;
    if (withEmail)
        json::optString(*ref, "email");
    return json::optString(*ref, "name");
}

} // namespace

std::optional<QDateTime> SecurityAudit::date(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    // A value that is not a string is turned into its text form before parsing; an empty text
    // gives none without a parse.
    const QString text = json::textForm(value);
    if (text.isEmpty())
        return std::nullopt;
    return iso8601::parseDateTime(text);
}

SecurityAudit SecurityAudit::fromJson(const Json &map)
{
    json::asObject(map, "security audit");
    SecurityAudit a;
    a.id = json::reqInt(map, "id");
    a.title = json::optString(map, "title").value_or(QString());
    a.clientName = json::optString(map, "clientName");
    a.clientEmail = json::optString(map, "clientEmail");
    a.auditDate = securityAuditDateOf(map, "auditDate");
    if (auto it = map.find("auditData"); it != map.end())
        a.auditData = std::make_shared<const Json>(*it);
    a.signatureName = json::optString(map, "signatureName");
    a.signatureRole = json::optString(map, "signatureRole");
    // Read for their types only.
    json::optString(map, "signatureEmail");
    json::optString(map, "signaturePhone");
    json::optString(map, "signatureWebsite");
    json::optString(map, "signatureVat");
    json::optInt(map, "tenantId");
    a.tenantName = securityAuditRefName(map, "tenant", false);
    a.createdByName = securityAuditRefName(map, "createdBy", true);
    a.createdAt = securityAuditDateOf(map, "createdAt");
    securityAuditDateOf(map, "updatedAt");
    return a;
}

SecurityAudit SecurityAudit::fromJson(Json &&map)
{
    Json findings;
    if (map.is_object()) {
        if (auto it = map.find("auditData"); it != map.end()) {
            // The member stays in place as null, so the const reader finds the key and copies only
            // a null; that copy is replaced below.
            findings = std::move(*it);
            *it = nullptr;
        }
    }
    SecurityAudit a = fromJson(static_cast<const Json &>(map));
    a.auditData = std::make_shared<const Json>(std::move(findings));
    return a;
}
