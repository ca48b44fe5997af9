#pragma once
// What the comment stream's tests share: the local back-end peer, a controller on a short clock,
// services over a temporary preference store and a secret store whose reads can be slowed,
// notifications into memory, and the waits and connections of the loop.
#include "core/apiclient.h"
#include "core/commentstream/commentstreamcontroller.h"
#include "core/notifications/memorynotificationbackend.h"
#include "core/notifications/notificationservice.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/async.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/backendpeer.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace commentstreamtesting {

// The clock of the controllers the tests make; a test sets it before the first ctl().
inline CommentStreamController::Timing g_timing;

inline const state::NotifierProvider<CommentStreamController> testStreamProvider{
    QStringLiteral("testStreamProvider"),
    [](state::Container &c) { return std::make_unique<CommentStreamController>(c, g_timing); },
};

inline const QString kUser = QStringLiteral("marco@velgrun.test");

// The secret store of the run, whose reads can be made to take a while (as the OS credential
// store's do).
class SlowSecretStore : public MemorySecretStore {
public:
    int readDelayMs = 0;
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (readDelayMs > 0)
            co_await async::delay(readDelayMs);
        std::optional<QString> value = co_await MemorySecretStore::read(key);
        co_return value;
    }
};

struct Env {
    QTemporaryDir dir;
    SlowSecretStore *secrets = nullptr;
    std::unique_ptr<Services> services;
    MemoryNotificationBackend *memory = nullptr;
    std::unique_ptr<NotificationService> notifications;
};

// The test object derives from it; `self` bounds the connections to the controller.
class Fixture {
protected:
    explicit Fixture(QObject *self) : m_self(self) {}

    bool startPeer()
    {
        m_peer = std::make_unique<BackendPeer>();
        return m_peer->isRunning();
    }
    void stopPeer() { m_peer.reset(); }
    // Before each test: a reset peer and new services, on a clock of 10 ms a second.
    void fresh()
    {
        m_peer->reset();
        g_timing.secondMs = 10;
        m_waits.clear();
        m_connects.clear();
        m_clock.start();
        m_env = std::make_unique<Env>();
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = m_peer->baseUrl();
        auto secrets = std::make_unique<SlowSecretStore>();
        m_env->secrets = secrets.get();
        m_env->services = std::make_unique<Services>(
            cfg, std::make_unique<PreferenceStore>(m_env->dir.filePath(QStringLiteral("p.json"))), std::move(secrets));
        auto memory = std::make_unique<MemoryNotificationBackend>();
        m_env->memory = memory.get();
        m_env->notifications = std::make_unique<NotificationService>(std::move(memory));
        m_previousUnauthorized = ApiClient::onUnauthorized;
    }
    void clear()
    {
        ApiClient::onUnauthorized = m_previousUnauthorized;
        NotificationService::onOpenTicket = nullptr;
        m_env.reset();
    }

    CommentStreamController &ctl()
    {
        state::Container &c = m_env->services->container();
        const bool made = !c.hasEntry(&testStreamProvider);
        CommentStreamController &controller = c.notifier(testStreamProvider);
        if (made) {
            QObject::connect(&controller, &CommentStreamController::waiting, m_self,
                             [this](int ms) { m_waits.append(ms); });
            QObject::connect(&controller, &CommentStreamController::connecting, m_self,
                             [this] { m_connects.append(m_clock.elapsed()); });
        }
        return controller;
    }
    PreferenceStore &prefs() { return m_env->services->preferences(); }
    std::optional<QString> since() { return prefs().getString(CommentStreamController::sinceKey); }
    MemoryNotificationBackend &memory() { return *m_env->memory; }
    void signIn()
    {
        m_token = m_peer->issueToken(kUser);
        QCoro::waitFor(m_env->services->storage().saveToken(m_token));
    }

    std::unique_ptr<BackendPeer> m_peer;
    std::unique_ptr<Env> m_env;
    QList<int> m_waits;
    QList<qint64> m_connects;
    QElapsedTimer m_clock;
    QString m_token;

private:
    QObject *m_self;
    std::function<void()> m_previousUnauthorized;
};

} // namespace commentstreamtesting
