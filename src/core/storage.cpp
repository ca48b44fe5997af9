#include "core/storage.h"

#include "core/services.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"

namespace {
const QString kTokenKey = QStringLiteral("jwt_token");
const QString kUserKey = QStringLiteral("current_user");
} // namespace

Storage::Storage(PreferenceStore &preferences, SecretStore &secrets)
    : m_preferences(preferences), m_secrets(secrets)
{
}

Storage &Storage::instance() { return Services::instance().storage(); }

QCoro::Task<std::optional<QString>> Storage::getToken()
{
    co_return co_await m_secrets.read(kTokenKey);
}

QCoro::Task<void> Storage::saveToken(QString token)
{
    co_await m_secrets.write(kTokenKey, token);
}

QCoro::Task<std::optional<QString>> Storage::getUser()
{
    co_return m_preferences.getString(kUserKey);
}

QCoro::Task<void> Storage::saveUser(QString json)
{
    m_preferences.setString(kUserKey, json);
    co_return;
}

QCoro::Task<void> Storage::clear()
{
    m_preferences.clear();
    co_await m_secrets.remove(kTokenKey);
}
