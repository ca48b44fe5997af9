#pragma once
#include "core/repositories/userrepository.h"
#include "platform/state.h"

extern const state::Provider<std::shared_ptr<UserRepository>> userRepositoryProvider;
// The user list per search text (the empty text lists all); cached until invalidated or sign-out.
extern const state::FutureFamily<UserList, QString> usersProvider;
