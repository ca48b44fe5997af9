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
    // A returning user (a user record is stored) waits for the token before anything of the
    // session can show, so it is asked for at once, while the splash is being shown. On a first
    // start the credential store waits until the window has painted.
    if (userStored()) {
        std::optional<QString> token = co_await m_secrets.readAtOnce(kTokenKey);
        co_return token;
    }
    std::optional<QString> token = co_await m_secrets.read(kTokenKey);
    co_return token;
}

bool Storage::userStored() const
{
    try {
        return m_preferences.contains(kUserKey);
    } catch (const AppError &) {
        // A preference store that cannot be read fails the restore in its own step.
        return false;
    }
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
