#pragma once
// One tenant choice of the tenant pickers and filters.
#include "platform/json.h"

#include <QList>
#include <QString>

struct TenantOption {
    qint64 id = 0;
    QString label;

    // The label is the trimmed `url` (the tenant's slug) when not empty, else the trimmed `name`
    // when not empty, else "Tenant #" and the id. `url` and `name` must be text or absent.
    static TenantOption fromJson(const Json &map);
};

using TenantOptionList = QList<TenantOption>;
