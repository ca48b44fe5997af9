/*
 * Defines the user queries: the shared UserRepository on the process's ApiClient, the pickers'
 * list read whole through it, and the rows read by fetchUserRows straight from the client. Both
 * families turn an empty search text into no query at all, so the empty key lists every user.
 */
#include "core/providers/user_providers.h"
#include "core/providers/userrows.h"

#include "core/apiclient.h"

const state::Provider<std::shared_ptr<UserRepository>> userRepositoryProvider{
    QStringLiteral("userRepositoryProvider"),
    [](state::Container &) { return std::make_shared<UserRepository>(ApiClient::instance()); },
};

const state::FutureFamily<UserList, QString> usersProvider{
    QStringLiteral("usersProvider"),
    [](state::Ref &ref, const QString &search) -> QCoro::Task<UserList> {
        auto repo = ref.read(userRepositoryProvider);
        // Built outside the awaited call: GCC 12 destroys conditional temporaries inside co_await twice.
        std::optional<QString> query;
        // An empty search becomes no value, so getUsers sends no search rather than an empty one.
        if (!search.isEmpty())
            query = search;
        UserList users = co_await repo->getUsers(std::move(query));
        co_return users;
    },
};

QCoro::Task<UserRows> userrows::fetchUserRows(std::optional<QString> search)
{
    auto users = json::keepRecords<User>(std::string(), &User::fromJson);
    json::ListTakers takers{users};
    // The takers hand the list's elements to `users` while the reply is parsed, so the awaited
    // reply matters here only for its outcome.
    QCoro::Task<Json> asking = ApiClient::instance().getUsers(std::move(search), std::move(takers));
    const Json list = co_await std::move(asking);
    // The result is discarded: the call stands only to check the reply's shape before the kept
    // records are returned.
    json::asList(list);
    co_return users->records();
}

const state::FutureFamily<UserRows, QString> userRowsProvider{
    QStringLiteral("userRowsProvider"),
    [](state::Ref &, const QString &search) -> QCoro::Task<UserRows> {
        // Built outside the awaited call: GCC 12 destroys conditional temporaries inside co_await twice.
        std::optional<QString> query;
        if (!search.isEmpty())
            query = search;
        UserRows users = co_await userrows::fetchUserRows(std::move(query));
        co_return users;
    },
};
