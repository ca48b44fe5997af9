#pragma once
// A tenant of the multi-tenant back end with its brand palette and its counts, as /api/tenants
// gives it. The colour texts are kept exactly as received.
#include "platform/json.h"
#include "platform/jsonlists.h"

#include <QList>
#include <QString>
#include <optional>

struct TenantCounts {
    qint64 users = 0;
    qint64 tickets = 0;
    qint64 projects = 0;

    // Each count an optional integer, 0 when absent or null.
    static TenantCounts fromJson(const Json &map);
};

struct Tenant {
    qint64 id = 0;
    QString url;
    QString name;
    std::optional<QString> logoUrl;
    std::optional<QString> primaryColor;
    std::optional<QString> secondaryColor;
    std::optional<QString> backgroundColor;
    std::optional<QString> surfaceColor;
    std::optional<QString> sidebarTextColor;
    std::optional<QString> contentBgColor;
    std::optional<QString> textColor;
    std::optional<TenantCounts> counts;

    // Reads the keys in order; `fontFamily` (optional text) and `createdAt` (required, a
    // date-time) are checked and dropped. The first broken key fails the record with its error.
    static Tenant fromJson(const Json &map);
    // The colour text under one of the palette's JSON keys (none for an unknown key).
    std::optional<QString> colorOf(std::string_view key) const;
};

// A list of tenants kept as the text they came in, each read when asked for.
using TenantList = json::KeptRecords<Tenant>;
