/*
 * Picks a picker label by fallback; a url of only blanks counts as empty, so id 7 with a blank url
 * and no name gives "Tenant #7".
 */
#include "models/tenantoption.h"

TenantOption TenantOption::fromJson(const Json &map)
{
    json::asObject(map, "tenant");
    TenantOption t;
    t.id = json::reqInt(map, "id");
    const QString url = json::optString(map, "url").value_or(QString()).trimmed();
    const QString name = json::optString(map, "name").value_or(QString()).trimmed();
    if (!url.isEmpty())
        t.label = url;
    else if (!name.isEmpty())
        t.label = name;
    else
        t.label = QStringLiteral("Tenant #") + QString::number(t.id);
    return t;
}
