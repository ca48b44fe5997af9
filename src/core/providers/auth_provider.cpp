/*
 * Restores, changes and reads the signed-in session. build reads the stored token and user. login
 * and logout write storage first and only then publish the new state.
 */
#include "core/providers/auth_provider.h"

#include "core/services.h"
#include "core/storage.h"

const state::NotifierProvider<AuthNotifier> authProvider{
    QStringLiteral("authProvider"),
    [](state::Container &c) { return std::make_unique<AuthNotifier>(c); },
};

QCoro::Task<AuthState> AuthNotifier::build()
{
    Storage &storage = Storage::instance();
    const std::optional<QString> token = co_await storage.getToken();
    // With no stored token the session is signed out, even when a user is still stored.
    if (!token)
        co_return AuthState{};
    const std::optional<QString> text = co_await storage.getUser();
    if (!text)
        co_return AuthState{};
    // A stored user that fails to parse, or is no JSON object, gives a signed-out state instead of
    // a failed load.
    try {
        const Json decoded = json::parse(*text);
        if (!decoded.is_object())
            co_return AuthState{};
        co_return AuthState{User::fromJson(decoded)};
    } catch (const AppError &) {
        co_return AuthState{};
    }
}

QCoro::Task<void> AuthNotifier::login(QString token, Json user)
{
    Storage &storage = Storage::instance();
    // Storage is written before the state is published, so a save that throws leaves the published
    // session unchanged.
    co_await storage.saveToken(token);
    co_await storage.saveUser(json::dump(user));
    const User u = User::fromJson(user);
    setData(AuthState{u});
}

QCoro::Task<void> AuthNotifier::logout()
{
    co_await Storage::instance().clear();
    setData(AuthState{});
    // Entries holding back-end data are dropped only after the signed-out state is published.
    container().discardSessionData();
}

AuthState auth::currentAuth(const state::AsyncValue<AuthState> &value)
{
    // Even an earlier value reads as signed out while a load is running.
    if (const AuthState *s = value.valueOrNull(); s && !value.isLoading())
        return *s;
    return AuthState{};
}

AuthState auth::currentAuth(state::Container &c) { return auth::currentAuth(c.read(authProvider)); }
