#include "core/repositories/userrepository.h"

#include "core/apiclient.h"

QCoro::Task<UserList> UserRepository::getUsers(std::optional<QString> search)
{
    const Json list = co_await m_api.getUsers(search);
    co_return json::mapList(list, [](const Json &e) { return User::fromJson(e); });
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
