#pragma once
// Counts the replies a client's network finished, by method and path, from the moment it is made:
// with the peer's report that a reply went out, what a test of a late reply waits for before it
// checks that the reply changed nothing.
#include <QString>

#include <map>
#include <memory>

class BackendPeer;
class QNetworkAccessManager;

namespace testing {

class FinishedReplies {
public:
    explicit FinishedReplies(QNetworkAccessManager &network);
    int count(const QString &method, const QString &path) const;
    // Every reply under /api/ finished.
    int apiCount() const;
    // Waits until the peer sent whole replies to the first `count` requests of method and path
    // and the network finished as many: the client has taken them in (a small reply is read on
    // the window's thread at once).
    bool waitFor(const BackendPeer &peer, const QString &method, const QString &path, int count,
                 int timeoutMs = 10000) const;
    // Waits until every request the peer received under /api/ was answered whole and the
    // network finished as many replies: nothing the client asked for is on its way.
    bool waitForQuiet(const BackendPeer &peer, int timeoutMs = 10000) const;

private:
    std::shared_ptr<std::map<QString, int>> m_finished = std::make_shared<std::map<QString, int>>();
};

} // namespace testing
