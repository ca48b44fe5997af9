#pragma once
// The set-up the screen tests share: services pointed at a back end with a preference file of
// their own, replies scripted on the back-end peer, a test router, and a session signed in
// through the session's own login as one of the peer's users.
#include "core/services.h"
#include "platform/router.h"
#include "platform/secretstore.h"
#include "platform/state.h"
#include "support/backendpeer.h"
#include "support/finishedreplies.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace testing {

// Services for `apiBaseUrl` keeping their preferences in "p.json" of `dir`; the credentials in
// `secrets`, or in memory when none is given; ActivityWatch at `activityWatchUrl` when given.
std::unique_ptr<Services> makeServices(const QString &apiBaseUrl, const QTemporaryDir &dir,
                                       std::unique_ptr<SecretStore> secrets = nullptr,
                                       const QString &activityWatchUrl = QString());

// The peer's reply to the next request of `method` and `path`.
ScriptedReply scripted(const QString &method, const QString &path, const QByteArray &body, int status = 200);

// Signs in through the session's own login with the token and the user record the peer issues
// for `email`.
void signIn(const BackendPeer &peer, Services &services, const QString &email);

// A router over `routes` starting at `start`, made the application's router and started.
std::shared_ptr<Router> startRouter(Services &services, std::vector<Route> routes, const QString &start);

// What a screen test holds: the back-end peer for the whole run and, per test, fresh services
// against it.
class ScreenFixture {
    std::unique_ptr<FinishedReplies> m_finished; // on the services' network, from fresh()

public:
    BackendPeer peer;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Services> services;
    std::shared_ptr<Router> router;

    // Resets the peer and makes fresh services with an empty preference folder of their own.
    void fresh();
    // Sets up a test router over `routes` at `start`.
    void route(std::vector<Route> routes, const QString &start);
    void signIn(const QString &email) { testing::signIn(peer, *services, email); }
    // Waits until the first `count` requests of method and path have had their whole replies
    // sent by the peer and taken in by the client (its network finished them): a late reply has
    // then done all it was going to do.
    bool waitForReplies(const QString &method, const QString &path, int count, int timeoutMs = 10000);
    // Waits until nothing the client asked the peer for is on its way (see FinishedReplies).
    bool waitForQuiet(int timeoutMs = 10000) { return m_finished && m_finished->waitForQuiet(peer, timeoutMs); }
    // Drops the router, the services and their preference folder.
    void clear();

    state::Container &container() const { return services->container(); }
};

} // namespace testing
