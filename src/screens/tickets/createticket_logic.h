#pragma once
// The rules of the ticket creation form that need no widget: which users the pickers offer, how a
// picker names its user, how the picker's search filters, and how a failure reads under the form.
#include "models/user.h"

#include <QString>
#include <optional>

namespace tickets {

// The users offered by both user pickers, in the list's order: those of the chosen tenant
// (an absent tenant matches users without one) and every staff user.
UserList candidates(const UserList &users, std::optional<qint64> tenantId);

// The text of a user picker: the placeholder when no id is chosen or no user of the whole list has
// it; else "Name (email)" with the name trimmed, or the bare e-mail when the trimmed name is empty.
QString labelFor(std::optional<qint64> id, const UserList &users, const QString &placeholder);

// Whether a user is shown for the picker's search text: the text trimmed and lower-cased is empty,
// or the lower-cased name (missing counts as empty) or e-mail contains it.
bool matchesQuery(const User &user, const QString &query);
UserList matchingUsers(const UserList &users, const QString &query);

// The title of a row of the user picker: the trimmed name, or the display name when that is empty.
QString rowTitle(const User &user);

// The message of a failed create request: the failure's text with its first "Exception: "
// removed, wherever it stands.
QString failureMessage(const QString &errorText);

} // namespace tickets
