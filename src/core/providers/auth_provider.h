#pragma once
// The session: who is signed in.
#include "models/user.h"
#include "platform/state.h"

struct AuthState {
    std::optional<User> user;
    bool isAdmin() const { return user && user->isAdmin(); }
    bool isSignedIn() const { return user.has_value(); }
    friend bool operator==(const AuthState &, const AuthState &) = default;
};

class AuthNotifier : public state::AsyncNotifier<AuthState> {
public:
    explicit AuthNotifier(state::Container &c) : AsyncNotifier(c) {}

    // Restores the session from what was stored at the last sign-in, without asking the back end.
    QCoro::Task<AuthState> build() override;
    // Stores the token and the reply's user object, then publishes the signed-in session.
    QCoro::Task<void> login(QString token, Json user);
    // Wipes the preference store and the token, publishes the signed-out session and drops every
    // cached entry that holds back-end data.
    QCoro::Task<void> logout();
};

extern const state::NotifierProvider<AuthNotifier> authProvider;

namespace auth {

// The signed-in session of an authProvider value; loading and error read as signed out.
AuthState currentAuth(const state::AsyncValue<AuthState> &value);
AuthState currentAuth(state::Container &c);

} // namespace auth
