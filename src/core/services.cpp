/*
 * Implements the process's service root. The constructor fills any missing store with a default,
 * builds Storage and a state container, and becomes current while remembering the instance it
 * displaced; the destructor restores that one. The network manager and the ApiClient are made at
 * first request, the client on top of the manager. The file also keeps the router factory and the
 * provider that builds the app router from it.
 */
#include "core/services.h"

#include "core/apiclient.h"
#include "core/providers/router_factory.h"
#include "core/providers/router_provider.h"
#include "core/storage.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "platform/state.h"

#include <QNetworkAccessManager>

namespace {
Services *g_current = nullptr;
}

Services::Services(AppConfig config, std::unique_ptr<PreferenceStore> preferences,
                   std::unique_ptr<SecretStore> secrets, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_preferences(std::move(preferences)),
      m_secrets(std::move(secrets))
{
    if (!m_preferences)
        m_preferences = std::make_unique<PreferenceStore>(PreferenceStore::defaultFilePath());
    if (!m_secrets)
        m_secrets = std::make_unique<KeychainSecretStore>(QStringLiteral("Velgrun"));
    // Storage keeps references to both stores, so they must be settled before it is built.
    m_storage = std::make_unique<Storage>(*m_preferences, *m_secrets);
    m_container = new state::Container(this);
    // Instances nest like a stack: a second one, such as a test's, becomes current, and destroying
    // it hands instance() back to the first.
    m_previous = g_current;
    g_current = this;
}

Services::~Services()
{
    // The container goes first: its entries may still reach the services while they are torn down.
    delete m_container;
    m_container = nullptr;
    // Only the current instance restores its predecessor; one destroyed out of order leaves
    // g_current as it is.
    if (g_current == this)
        g_current = m_previous;
}

QNetworkAccessManager &Services::network() const
{
    // Parented to this object, so Qt deletes the manager along with Services; const_cast is needed
    // because the accessor is const.
    if (!m_network)
        m_network = new QNetworkAccessManager(const_cast<Services *>(this));
    return *m_network;
}

ApiClient &Services::api() const
{
    if (!m_api)
        m_api = std::make_unique<ApiClient>(network(), m_config.apiBaseUrl, *m_storage);
    return *m_api;
}

Services &Services::instance()
{
    Q_ASSERT(g_current);
    return *g_current;
}

bool Services::hasInstance() { return g_current != nullptr; }

// ---- the router -------------------------------------------------------------------------------

namespace {

RouterFactory &routerProviderFactory()
{
    static RouterFactory factory;
    return factory;
}

} // namespace

void router::setRouterFactory(RouterFactory factory) { routerProviderFactory() = std::move(factory); }

const state::Provider<std::shared_ptr<Router>> routerProvider{
    QStringLiteral("routerProvider"),
    [](state::Container &c) -> std::shared_ptr<Router> {
        const RouterFactory &make = routerProviderFactory();
        // An empty factory, when none has been set, falls through to the router with no routes.
        if (make)
            return make(c);
        // Without a route table nothing opens: a router with no routes at the root.
        return std::make_shared<Router>(std::vector<Route>{}, Location(QStringLiteral("/")));
    },
};

Router &router::appRouter() { return *Services::instance().container().read(routerProvider); }
