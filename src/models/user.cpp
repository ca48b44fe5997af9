/*
 * Reads a User from a JSON object and derives a display name from its name or, failing that, its
 * email.
 */
#include "models/user.h"

User User::fromJson(const Json &map)
{
    json::asObject(map, "user");
    User u;
    u.id = json::reqInt(map, "id");
    u.email = json::reqString(map, "email");
    u.name = json::optString(map, "name");
    u.role = json::optString(map, "role").value_or(QStringLiteral("CUSTOMER"));
    u.tenantId = json::optInt(map, "tenantId");
    return u;
}

QString User::displayName() const
{
    if (name && !name->isEmpty())
        return *name;
    const auto at = email.indexOf(QLatin1Char('@'));
    return at < 0 ? email : email.left(at);
}
