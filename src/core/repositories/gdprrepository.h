#pragma once
// The personal-data export and the erasure of one user.
#include "platform/json.h"

#include <QCoroTask>

class ApiClient;

class GdprRepository {
public:
    explicit GdprRepository(ApiClient &api) : m_api(api) {}

    // Everything the back end holds about the user, as one object (a reply that is not an
    // object comes wrapped under "data").
    QCoro::Task<Json> exportUserData(qint64 userId);
    // Anonymises the account and deletes the user's comments.
    QCoro::Task<void> eraseUser(qint64 userId);

private:
    ApiClient &m_api;
};
