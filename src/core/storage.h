#pragma once
// The session's persistence: the token in the OS credential store, the signed-in user's record as
// JSON text in the preference store, and clearing everything at sign-out.
#include <QCoroTask>
#include <QString>
#include <optional>

class PreferenceStore;
class SecretStore;

class Storage {
public:
    Storage(PreferenceStore &preferences, SecretStore &secrets);
    static Storage &instance();

    QCoro::Task<std::optional<QString>> getToken();
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<std::optional<QString>> getUser();
    QCoro::Task<void> saveUser(QString json);
    // Removes every key of the preference store and the stored token.
    QCoro::Task<void> clear();

    PreferenceStore &preferences() const { return m_preferences; }

private:
    bool userStored() const;

    PreferenceStore &m_preferences;
    SecretStore &m_secrets;
};
