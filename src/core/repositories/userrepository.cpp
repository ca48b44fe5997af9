#include "core/repositories/userrepository.h"

#include "core/apiclient.h"
#include "platform/offthread.h"

QCoro::Task<UserList> UserRepository::getUsers(std::optional<QString> search)
{
    Json reply = co_await m_api.getUsers(search);
    auto list = std::make_shared<Json>(std::move(reply));
    if (!list->is_array() || list->size() < 8)
        co_return json::mapList(*list, [](const Json &e) { return User::fromJson(e); });
    // More than a few records (or a few with document-sized texts) become records on the thread
    // pool, where their elements are also freed: the window keeps answering meanwhile.
    QCoro::Task<UserList> building =
        offthread::run([list] { return offthread::consumeList(*list, [](const Json &e) { return User::fromJson(e); }); });
    co_return co_await std::move(building);
}

QCoro::Task<User> UserRepository::createUser(QString email, std::optional<QString> name, QString password,
                                             QString role, std::optional<qint64> tenantId)
{
    co_return User::fromJson(co_await m_api.createUser(email, name, password, role, tenantId));
}

QCoro::Task<User> UserRepository::updateUser(qint64 id, Json changes)
{
    co_return User::fromJson(co_await m_api.updateUser(id, std::move(changes)));
}

QCoro::Task<void> UserRepository::deleteUser(qint64 id)
{
    co_await m_api.deleteUser(id);
}
