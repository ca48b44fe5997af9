/*
 * Counts the replies a QNetworkAccessManager finished, keyed by method and URL path, so a test can
 * tell when the client has taken in what the peer sent. The constructor hooks the manager's
 * finished signal. waitFor() and waitForQuiet() compare these counts with the peer's record of
 * replied requests.
 */
#include "support/finishedreplies.h"

#include "support/backendpeer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testing {

namespace {

QString methodOf(const QNetworkReply &reply)
{
    switch (reply.operation()) {
    case QNetworkAccessManager::HeadOperation: return u"HEAD"_s;
    case QNetworkAccessManager::GetOperation: return u"GET"_s;
    case QNetworkAccessManager::PutOperation: return u"PUT"_s;
    case QNetworkAccessManager::PostOperation: return u"POST"_s;
    case QNetworkAccessManager::DeleteOperation: return u"DELETE"_s;
    // Any operation other than the five named ones reports the verb set in the request's
    // CustomVerbAttribute.
    default: return QString::fromLatin1(reply.request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray());
    }
}

QString keyOf(const QString &method, const QString &path) { return method + u' ' + path; }

} // namespace

FinishedReplies::FinishedReplies(QNetworkAccessManager &network)
{
    // The lambda holds its own copy of m_finished and counts through it. Its context object is the
    // manager, so the connection goes away with the manager. The key uses the path without the
    // query, so requests that differ only in their query share one count.
    QObject::connect(&network, &QNetworkAccessManager::finished, &network, [finished = m_finished](QNetworkReply *reply) {
        ++(*finished)[keyOf(methodOf(*reply), reply->url().path())];
    });
}

int FinishedReplies::count(const QString &method, const QString &path) const
{
    const auto it = m_finished->find(keyOf(method, path));
    return it == m_finished->end() ? 0 : it->second;
}

int FinishedReplies::apiCount() const
{
    int n = 0;
    // section(' ', 1) takes the path out of a "METHOD path" key.
    for (const auto &[key, count] : *m_finished)
        if (key.section(u' ', 1).startsWith(u"/api/"_s))
            n += count;
    return n;
}

bool FinishedReplies::waitForQuiet(const BackendPeer &peer, int timeoutMs) const
{
    qsizetype asked = 0;
    const auto quiet = [&] {
        const QList<RecordedRequest> seen = peer.requests();
        asked = seen.size();
        for (const RecordedRequest &r : seen)
            if (!r.replied)
                return false;
        // Quiet means every request the peer recorded was replied and the client finished at least
        // as many /api/ replies.
        return apiCount() >= asked;
    };
    if (QTest::qWaitFor(quiet, timeoutMs))
        return true;
    qWarning().noquote() << "FinishedReplies: of" << asked << "requests not every reply went out and came in;"
                         << apiCount() << "came in";
    return false;
}

bool FinishedReplies::waitFor(const BackendPeer &peer, const QString &method, const QString &path, int count,
                              int timeoutMs) const
{
    // Two phases: first the peer must have sent the replies, then the client must have finished
    // them. Each phase gets the full timeout, so the whole wait can last twice timeoutMs.
    if (!peer.waitForReplies(method, path, count, timeoutMs))
        return false;
    if (QTest::qWaitFor([&] { return this->count(method, path) >= count; }, timeoutMs))
        return true;
    qWarning().noquote() << "FinishedReplies: the peer sent" << count << "replies to" << keyOf(method, path)
                         << "and the client took in" << this->count(method, path);
    return false;
}

} // namespace testing
