/*
 * Sets up each screen test: services on the back-end peer's URL with a preference file in a
 * temporary folder, a router put into the application's container, and a session signed in with a
 * token the peer issues. fresh() drops the router, the services and the peer's state. It then
 * builds new services and watches their network for finished replies. waitForReplies relies on
 * that watcher, so fresh() must run first. clear() drops the router, the services and the folder
 * but leaves the peer for the rest of the run.
 */
#include "support/screenfixture.h"

#include "core/appconfig.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "support/await.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace testing {

using namespace Qt::StringLiterals;


std::unique_ptr<Services> makeServices(const QString &apiBaseUrl, const QTemporaryDir &dir,
                                       std::unique_ptr<SecretStore> secrets, const QString &activityWatchUrl)
{
    AppConfig cfg = AppConfig::fromBuild();
    cfg.apiBaseUrl = apiBaseUrl;
    // An empty URL keeps the build's ActivityWatch address; only the API URL is always replaced.
    if (!activityWatchUrl.isEmpty())
        cfg.activityWatchUrl = activityWatchUrl;
    // No store given means credentials live only in memory and vanish with the services.
    if (!secrets)
        secrets = std::make_unique<MemorySecretStore>();
    return std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(dir.filePath(u"p.json"_s)),
                                      std::move(secrets));
}

ScriptedReply scripted(const QString &method, const QString &path, const QByteArray &body, int status)
{
    ScriptedReply r;
    r.method = method;
    r.path = path;
    r.body = body;
    r.status = status;
    return r;
}

void signIn(const BackendPeer &peer, Services &services, const QString &email)
{
    const QJsonObject issued = peer.hook("POST", u"token"_s, {{u"email"_s, email}}).object();
    // The user object is written out and parsed again to get the Json form that login takes.
    const Json user = json::parse(QJsonDocument(issued.value(u"user"_s).toObject()).toJson());
    // Blocks until login completes, so the test goes on already signed in.
    testing::await(services.container().notifier(authProvider).login(issued.value(u"token"_s).toString(), user));
}

std::shared_ptr<Router> startRouter(Services &services, std::vector<Route> routes, const QString &start)
{
    auto router = std::make_shared<Router>(std::move(routes), Location(start));
    // The router is stored as the application's router before it starts.
    services.container().read(routerProvider) = router;
    router->start();
    return router;
}

void ScreenFixture::fresh()
{
    // The router goes before the services it was stored into, and the services before the peer
    // they talk to.
    router.reset();
    services.reset();
    peer.reset();
    dir = std::make_unique<QTemporaryDir>();
    services = makeServices(peer.baseUrl(), *dir);
    // The watcher must follow the new services' network; an old one would watch destroyed
    // services.
    m_finished = std::make_unique<FinishedReplies>(services->network());
}

bool ScreenFixture::waitForReplies(const QString &method, const QString &path, int count, int timeoutMs)
{
    if (!m_finished) {
        qWarning("ScreenFixture: waitForReplies before fresh()");
        return false;
    }
    return m_finished->waitFor(peer, method, path, count, timeoutMs);
}

void ScreenFixture::route(std::vector<Route> routes, const QString &start)
{
    router = startRouter(*services, std::move(routes), start);
}

void ScreenFixture::clear()
{
    // The peer is kept; only per-test state goes.
    router.reset();
    services.reset();
    dir.reset();
}

} // namespace testing
