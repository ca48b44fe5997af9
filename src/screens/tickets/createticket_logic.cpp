/*
 * Pure functions behind the ticket creation form's user pickers: they filter user lists by tenant
 * and search text, name the chosen user, and strip a marker from failure text; none keeps state.
 */
#include "screens/tickets/createticket_logic.h"

using namespace Qt::StringLiterals;

namespace tickets {

UserList candidates(const UserList &users, std::optional<qint64> tenantId)
{
    UserList out;
    for (const User &u : users) {
        // Optionals compare by value: tenant 3 keeps users of tenant 3 plus every admin, and an
        // absent tenant keeps only users without one plus admins.
        if (u.tenantId == tenantId || u.isAdmin())
            out.append(u);
    }
    return out;
}

QString labelFor(std::optional<qint64> id, const UserList &users, const QString &placeholder)
{
    if (!id)
        return placeholder;
    for (const User &u : users) {
        // The first user with the id decides the label.
        if (u.id != *id)
            continue;
        const QString name = u.name.value_or(QString()).trimmed();
        // A name of "  Ann " with e-mail a@x gives "Ann (a@x)"; a name of "  " gives "a@x".
        return name.isEmpty() ? u.email : name + u" ("_s + u.email + u')';
    }
    return placeholder;
}

bool matchesQuery(const User &user, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    return user.name.value_or(QString()).toLower().contains(q) || user.email.toLower().contains(q);
}

UserList matchingUsers(const UserList &users, const QString &query)
{
    UserList out;
    for (const User &u : users) {
        if (matchesQuery(u, query))
            out.append(u);
    }
    return out;
}

QString rowTitle(const User &user)
{
    const QString name = user.name.value_or(QString()).trimmed();
    return name.isEmpty() ? user.displayName() : name;
}

QString failureMessage(const QString &errorText)
{
    static const QString marker = u"Exception: "_s;
    const qsizetype at = errorText.indexOf(marker);
    if (at < 0)
        return errorText;
    // Only the first marker goes: "Error: Exception: no tenant" becomes "Error: no tenant".
    return errorText.left(at) + errorText.mid(at + marker.size());
}

} // namespace tickets
