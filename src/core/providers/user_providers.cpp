#include "core/providers/user_providers.h"

#include "core/apiclient.h"

const state::Provider<std::shared_ptr<UserRepository>> userRepositoryProvider{
    QStringLiteral("userRepositoryProvider"),
    [](state::Container &) { return std::make_shared<UserRepository>(ApiClient::instance()); },
};

const state::FutureFamily<UserList, QString> usersProvider{
    QStringLiteral("usersProvider"),
    [](state::Ref &ref, const QString &search) -> QCoro::Task<UserList> {
        auto repo = ref.read(userRepositoryProvider);
        co_return co_await repo->getUsers(search.isEmpty() ? std::nullopt : std::optional<QString>(search));
    },
};
