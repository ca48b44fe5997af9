/*
 * Declares a thin layer over a borrowed ApiClient that turns the list, create and update replies
 * into User records and forwards deletes. The client is held by reference, so it must outlive the
 * repository.
 */
#pragma once
// The user list behind every user picker and the users screen.
#include "models/user.h"

#include <QCoroTask>
#include <memory>

class ApiClient;

class UserRepository {
public:
    explicit UserRepository(ApiClient &api) : m_api(api) {}

    QCoro::Task<UserList> getUsers(std::optional<QString> search = {});
    QCoro::Task<User> createUser(QString email, std::optional<QString> name, QString password, QString role,
                                 std::optional<qint64> tenantId);
    QCoro::Task<User> updateUser(qint64 id, Json changes);
    QCoro::Task<void> deleteUser(qint64 id);

private:
    ApiClient &m_api;
};
