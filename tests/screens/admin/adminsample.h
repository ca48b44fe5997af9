#pragma once
// The odd users of the administration tests, seeded into the back-end peer after each reset: a
// lower-case "admin", a role other than the two, a tenant id no tenant has, and an e-mail with
// nothing before "@".
#include "support/backendpeer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace adminsample {

inline void seedUsers(const BackendPeer &peer)
{
    const auto user = [](int id, const char *email, const QJsonValue &name, const char *role, const QJsonValue &tenant) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("email"), QString::fromUtf8(email)},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("role"), QString::fromUtf8(role)},
                           {QStringLiteral("tenantId"), tenant},
                           {QStringLiteral("createdAt"), QStringLiteral("2026-01-10T09:00:00.000Z")},
                           {QStringLiteral("passwordHash"), QJsonValue::Null}};
    };
    const QJsonArray rows{
        user(20, "root@velgrun.test", QStringLiteral("Rita Root"), "admin", QJsonValue::Null),
        user(21, "auditor@velgrun.test", QStringLiteral("Otto Auditor"), "AUDITOR", QJsonValue::Null),
        user(22, "ghost@acme.test", QStringLiteral("Gino Ghost"), "CUSTOMER", 99),
        user(23, "@nobody.test", QJsonValue::Null, "CUSTOMER", QJsonValue::Null),
    };
    peer.hook("POST", QStringLiteral("seed"), QJsonObject{{QStringLiteral("collection"), QStringLiteral("users")},
                                                          {QStringLiteral("rows"), rows}});
}

} // namespace adminsample
