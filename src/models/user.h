#pragma once
// A user of the back end.
#include "platform/json.h"

#include <QList>
#include <QString>
#include <optional>

struct User {
    qint64 id = 0;
    QString email;
    std::optional<QString> name;
    QString role = QStringLiteral("CUSTOMER");
    std::optional<qint64> tenantId;

    static User fromJson(const Json &map);

    // Compared without building an upper-cased copy: a role may be as long as a back end sends.
    bool isAdmin() const { return role.compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0; }
    QString displayName() const;

    friend bool operator==(const User &, const User &) = default;
};

using UserList = QList<User>;
