/*
 * Reads Tenant records, with their brand palette and optional counts, one key after another, and
 * the first broken key throws out of the record. colorOf then gives palette entries by the same
 * JSON key names.
 */
#include "models/tenant.h"

#include "models/recordreaders.h"

TenantCounts TenantCounts::fromJson(const Json &map)
{
    json::asObject(map, "_count");
    TenantCounts c;
    c.users = json::optInt(map, "users").value_or(0);
    c.tickets = json::optInt(map, "tickets").value_or(0);
    c.projects = json::optInt(map, "projects").value_or(0);
    return c;
}

Tenant Tenant::fromJson(const Json &map)
{
    json::asObject(map, "tenant");
    Tenant t;
    t.id = json::reqInt(map, "id");
    t.url = json::reqString(map, "url");
    t.name = json::reqString(map, "name");
    t.logoUrl = json::optString(map, "logoUrl");
    t.primaryColor = json::optString(map, "primaryColor");
    t.secondaryColor = json::optString(map, "secondaryColor");
    t.backgroundColor = json::optString(map, "backgroundColor");
    t.surfaceColor = json::optString(map, "surfaceColor");
    t.sidebarTextColor = json::optString(map, "sidebarTextColor");
    t.contentBgColor = json::optString(map, "contentBgColor");
    t.textColor = json::optString(map, "textColor");
    // _count is optional as a whole; when it is present, each of its counts falls back to 0 on its
    // own.
    if (const Json *counts = json::optObject(map, "_count"))
        t.counts = TenantCounts::fromJson(*counts);
    json::optString(map, "fontFamily");
    records::reqTime(map, "createdAt");
    return t;
}

std::optional<QString> Tenant::colorOf(std::string_view key) const
{
    // Plain string comparisons against the key names fromJson reads: colorOf("primaryColor")
    // returns what was read from that key, or none when it was absent.
    if (key == "primaryColor")
        return primaryColor;
    if (key == "secondaryColor")
        return secondaryColor;
    if (key == "backgroundColor")
        return backgroundColor;
    if (key == "surfaceColor")
        return surfaceColor;
    if (key == "sidebarTextColor")
        return sidebarTextColor;
    if (key == "contentBgColor")
        return contentBgColor;
    if (key == "textColor")
        return textColor;
    return std::nullopt;
}
