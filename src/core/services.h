#pragma once
// The single services of the process. The application root (or a test) makes one Services and
// hands it down; instance() is a thin accessor to the one that is current.
#include "core/appconfig.h"

#include <QObject>
#include <memory>

class QNetworkAccessManager;
class PreferenceStore;
class SecretStore;
class Storage;
class ApiClient;
namespace state {
class Container;
}

class Services : public QObject {
    Q_OBJECT
public:
    // Takes the stores it is given; a null store gets the default one (the user's preference file,
    // the OS credential store).
    Services(AppConfig config, std::unique_ptr<PreferenceStore> preferences,
             std::unique_ptr<SecretStore> secrets, QObject *parent = nullptr);
    ~Services() override;

    static Services &instance();
    static bool hasInstance();

    const AppConfig &config() const { return m_config; }
    PreferenceStore &preferences() const { return *m_preferences; }
    SecretStore &secrets() const { return *m_secrets; }
    // Made at first use: nothing is sent before the first window has painted, and the manager
    // costs memory and time the first frame does without.
    QNetworkAccessManager &network() const;
    Storage &storage() const { return *m_storage; }
    ApiClient &api() const;
    state::Container &container() const { return *m_container; }

private:
    AppConfig m_config;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<SecretStore> m_secrets;
    mutable QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<Storage> m_storage;
    mutable std::unique_ptr<ApiClient> m_api;
    state::Container *m_container;
    Services *m_previous = nullptr;
};
