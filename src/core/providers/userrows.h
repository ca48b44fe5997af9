#pragma once
// The users as the users screen and the personal-data search list them: kept as the text of the
// reply and read one by one when asked for (see json::KeptRecords), so that a long list costs
// about its reply rather than its records. The pickers' lists (usersProvider) hold the same users
// read whole; whatever changes users reloads both.
#include "core/providers/user_providers.h"
#include "platform/jsonlists.h"

#include <QCoroTask>
#include <optional>

using UserRows = json::KeptRecords<User>;

namespace userrows {

// The user list of a search text (none: all), every element read once as it is parsed so that
// one bad record fails the list, as UserRepository::getUsers does.
QCoro::Task<UserRows> fetchUserRows(std::optional<QString> search);

} // namespace userrows

// The rows per search text (the empty text lists all); cached until invalidated or sign-out.
extern const state::FutureFamily<UserRows, QString> userRowsProvider;
