/*
 * Reads maintained assets strictly from back-end JSON, either as a full MaintenanceAsset or as the
 * small MaintenanceAssetNote kept for every asset of a list. It also holds the asset-kind
 * vocabulary and its label lookup, and checkTime validates date-time members that the records do
 * not keep.
 */
#include "models/maintenance_asset.h"

#include "platform/iso8601.h"

MaTenantRef MaTenantRef::fromJson(const Json &map)
{
    json::asObject(map, "tenant");
    MaTenantRef ref;
    ref.id = json::reqInt(map, "id");
    ref.name = json::reqString(map, "name");
    return ref;
}

MaintenanceAsset MaintenanceAsset::fromJson(const Json &map)
{
    json::asObject(map, "asset");
    MaintenanceAsset a;
    a.id = json::reqInt(map, "id");
    a.name = json::reqString(map, "name");
    a.type = json::reqString(map, "type");
    a.url = json::optString(map, "url");
    a.repoUrl = json::optString(map, "repoUrl");
    a.notes = json::optString(map, "notes");
    a.tenantId = json::reqInt(map, "tenantId");
    if (const Json *tenant = json::optObject(map, "tenant"))
        a.tenant = MaTenantRef::fromJson(*tenant);
    // Without _count, or without a count inside it, the job and plan counts stay 0.
    if (const Json *counts = json::optObject(map, "_count")) {
        a.jobCount = json::optInt(*counts, "jobs").value_or(0);
        a.planCount = json::optInt(*counts, "plans").value_or(0);
    }
    maintenance::checkTime(map, "createdAt", true);
    return a;
}

MaintenanceAssetNote MaintenanceAssetNote::of(const Json &element)
{
    MaintenanceAssetNote n;
    n.id = json::reqInt(element, "id");
    n.tenantId = json::reqInt(element, "tenantId");
    n.name = json::reqString(element, "name");
    // A 600-character name keeps its first 500 characters plus an ellipsis. It keeps 499 when the
    // 500th is a high surrogate.
    if (n.name.size() > nameLength) {
        // Cut at a character's start: never between the halves of a pair.
        const qsizetype at = n.name.at(nameLength - 1).isHighSurrogate() ? nameLength - 1 : nameLength;
        n.name = n.name.left(at) + QChar(0x2026);
    }
    // Only whether url and tenant are present is kept, because the card's line count needs nothing
    // more.
    n.url = json::optString(element, "url").has_value();
    const Json *tenant = json::optObject(element, "tenant");
    n.tenant = tenant != nullptr;
    return n;
}

namespace maintenance {

const QList<MaChoice> &assetKinds()
{
    static const QList<MaChoice> kinds{
        {QStringLiteral("WORDPRESS"), QStringLiteral("WordPress")},
        {QStringLiteral("NEXTJS"), QStringLiteral("Next.js")},
        {QStringLiteral("GENERIC_WEB"), QStringLiteral("Web")},
        {QStringLiteral("MOBILE_APP"), QStringLiteral("Mobile App")},
        {QStringLiteral("BACKEND_API"), QStringLiteral("Backend API")},
        {QStringLiteral("INFRASTRUCTURE"), QStringLiteral("Infrastructure")},
        {QStringLiteral("OTHER"), QStringLiteral("Other")},
    };
    return kinds;
}

QString labelOf(const QList<MaChoice> &choices, const QString &value)
{
    for (const MaChoice &c : choices)
        if (c.value == value)
            return c.label;
    // An unknown value is shown as its own code: "CUSTOM" stays "CUSTOM".
    return value;
}

QString assetKindLabel(const QString &type) { return labelOf(assetKinds(), type); }

void checkTime(const Json &obj, std::string_view key, bool required)
{
    // A required member must be text, while an optional one may be absent. In both cases, present
    // text must parse as ISO-8601.
    const std::optional<QString> text = required ? std::optional<QString>(json::reqString(obj, key))
                                                 : json::optString(obj, key);
    if (text && !iso8601::parse(*text))
        throw FormatError(QStringLiteral("Invalid date format\n%1").arg(*text));
}

} // namespace maintenance
