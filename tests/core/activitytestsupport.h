#pragma once
// Shared pieces of the activity synchronisation tests: a stand-in for the operating system and a
// set of services pointed at the local ActivityWatch and back-end peers.
#include "core/activity/activitysync.h"
#include "core/appconfig.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/awpeer.h"
#include "support/backendpeer.h"
#include "support/screenfixture.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace activitytest {

using namespace Qt::StringLiterals;

// The operating system as a test wants it; records what was asked of it.
class FakeSystem : public SystemServices {
public:
    QHash<QString, QString> env;
    QString host = u"test-host"_s;
    QSet<QString> files;
    std::optional<LookupResult> lookup = LookupResult{1, {}}; // nullopt: the lookup cannot run
    bool startSucceeds = true;
    bool startThrows = false;
    QStringList lookedUp;
    QStringList started;

    std::optional<QString> environmentVariable(const QString &name) const override
    {
        if (!env.contains(name))
            return std::nullopt;
        return env.value(name);
    }
    QString hostName() const override { return host; }
    bool isFile(const QString &path) const override { return files.contains(path); }
    QCoro::Task<std::optional<LookupResult>> lookUpProgram(QString name) override
    {
        lookedUp << name;
        co_return lookup;
    }
    bool startDetached(const QString &path) override
    {
        started << path;
        if (startThrows)
            throw std::runtime_error("no start");
        return startSucceeds;
    }
};

// Short time-outs so that a hanging peer costs a test a fraction of a second.
inline ActivitySync::Options fastOptions()
{
    ActivitySync::Options o;
    o.bucketsTimeoutMs = 1500;
    o.eventsTimeoutMs = 1500;
    o.uploadTimeoutMs = 1500;
    return o;
}

// A port on which nothing listens.
inline int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Services over a temporary preference file, a signed-in token and the two peers.
struct Env {
    QTemporaryDir dir;
    std::unique_ptr<Services> services;
    FakeSystem *system = nullptr;
    std::unique_ptr<ActivitySync> sync;

    Env(const QString &awUrl, BackendPeer &backend, ActivitySync::Options options = fastOptions(), bool signedIn = true)
    {
        services = testing::makeServices(backend.baseUrl(), dir, nullptr, awUrl);
        if (signedIn)
            QCoro::waitFor(services->storage().saveToken(backend.issueToken(u"admin@velgrun.test"_s)));
        auto fake = std::make_unique<FakeSystem>();
        system = fake.get();
        sync = std::make_unique<ActivitySync>(std::move(fake), options);
    }
    ~Env()
    {
        sync.reset();
        services.reset();
    }
    PreferenceStore &prefs() const { return services->preferences(); }
    ActivitySyncResult pass() const { return QCoro::waitFor(sync->syncOnce()); }
};

// An ActivityWatch event as the peer takes it.
inline QJsonObject awEvent(const QString &timestamp, double duration, const QJsonObject &data)
{
    return {{u"timestamp"_s, timestamp}, {u"duration"_s, duration}, {u"data"_s, data}};
}
inline QJsonObject windowData(const QString &app, const QString &title)
{
    return {{u"app"_s, app}, {u"title"_s, title}};
}
inline QJsonObject afkData(const QString &status) { return {{u"status"_s, status}}; }

// The upload bodies that reached the back end, oldest first.
inline QList<Json> uploads(const BackendPeer &backend)
{
    QList<Json> out;
    for (const RecordedRequest &r : backend.requests(u"POST"_s, u"/api/activity/events"_s))
        out << json::parse(r.body);
    return out;
}

// Every uploaded record, in the order sent.
inline Json uploadedRecords(const BackendPeer &backend)
{
    Json all = Json::array();
    for (const Json &body : uploads(backend))
        for (const Json &r : body.at("events"))
            all.push_back(r);
    return all;
}

// The ActivityWatch requests for one bucket's events, oldest first.
inline QList<QJsonObject> eventRequests(const AwPeer &aw, const QString &bucketId)
{
    QList<QJsonObject> out;
    for (const auto &v : aw.requests()) {
        const QJsonObject r = v.toObject();
        if (r[u"path"_s].toString() == u"/api/0/buckets/"_s + bucketId + u"/events"_s)
            out << r;
    }
    return out;
}

// A request's query as "key=value" texts, in order.
inline QStringList queryOf(const QJsonObject &request)
{
    QStringList out;
    for (const auto &pair : request[u"query"_s].toArray())
        out << pair[0].toString() + u'=' + pair[1].toString();
    return out;
}

} // namespace activitytest
