#include "core/repositories/userrepository.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

QCoro::Task<UserList> UserRepository::getUsers(std::optional<QString> search)
{
    // The records are read while the reply is parsed (off the window's thread for a long one),
    // each element dropped once read: the decoded list is never whole in memory.
    auto users = json::takeRecords<User>(std::string(), [](const Json &e) { return User::fromJson(e); });
    json::ListTakers takers{users};
    QCoro::Task<Json> asking = m_api.getUsers(std::move(search), std::move(takers));
    const Json list = co_await std::move(asking);
    json::asList(list);
    co_return users->records();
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
