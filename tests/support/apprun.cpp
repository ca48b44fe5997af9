/*
 * Builds the whole application against the back-end peer as a start with a stored session meets
 * it. The constructor asks the peer's token hook for the user and token, then writes the user
 * record into preferences in a temporary folder and the token into an in-memory secret store. Only
 * then are the services, the main window and App created, and App is started last. The destructor
 * tears down in the reverse order.
 */
#include "support/apprun.h"

#include "app/app.h"
#include "app/mainwindow.h"
#include "core/appconfig.h"
#include "core/services.h"
#include "core/tray/recordingtrayhost.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "support/backendpeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

using namespace Qt::StringLiterals;

namespace {

// Turns the short constructor's arguments into a Setup; the other fields keep their defaults.
AppRun::Setup setupOf(const QString &email, QSize size, const QString &token)
{
    AppRun::Setup setup;
    setup.email = email;
    setup.size = size;
    setup.token = token;
    return setup;
}

} // namespace

AppRun::AppRun(const BackendPeer &peer, const QString &email, QSize size, const QString &token)
    : AppRun(peer, setupOf(email, size, token))
{
}

AppRun::AppRun(const BackendPeer &peer, const Setup &setup)
{
    AppConfig cfg = AppConfig::fromBuild();
    cfg.apiBaseUrl = peer.baseUrl();
    cfg.activityWatchUrl = setup.activityWatchUrl;
    m_dir = std::make_unique<QTemporaryDir>();
    auto prefs = std::make_unique<PreferenceStore>(m_dir->filePath(u"p.json"_s));
    auto secrets = std::make_unique<MemorySecretStore>();
    // The peer issues the user record and token for the e-mail address. The user is stored as
    // compact-free JSON text under "current_user".
    const QJsonObject issued = peer.hook("POST", u"token"_s, {{u"email"_s, setup.email}}).object();
    prefs->setString(u"current_user"_s, QString::fromUtf8(QJsonDocument(issued.value(u"user"_s).toObject()).toJson()));
    if (!setup.companyName.isEmpty())
        prefs->setString(u"ts_company"_s, setup.companyName);
    // The token is written before Services takes ownership of the store, so App finds a session
    // already in place. An empty setup.token means the issued token is used.
    testing::await(secrets->write(u"jwt_token"_s,
                                  setup.token.isEmpty() ? issued.value(u"token"_s).toString() : setup.token));
    m_services = std::make_unique<Services>(cfg, std::move(prefs), std::move(secrets));
    m_window = new MainWindow;
    m_window->resize(setup.size);
    m_window->show();
    m_app = std::make_unique<App>(*m_services, *m_window, std::make_unique<RecordingTrayHost>());
    m_app->start();
}

// App goes first, then the window, while the services both use are still alive; the folder goes
// last.
AppRun::~AppRun()
{
    m_app.reset();
    delete m_window.data();
    m_services.reset();
    m_dir.reset();
}

bool AppRun::waitForRouter(int timeoutMs) const
{
    return QTest::qWaitFor([this] { return m_app->isShowingRouter(); }, timeoutMs);
}

} // namespace testing
