#include "support/appwindow.h"

#include "app/app.h"
#include "app/mainwindow.h"
#include "core/appconfig.h"
#include "core/controls/progressring.h"
#include "core/controls/skeletonbox.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/tray/recordingtrayhost.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "screens/shell/pagehost.h"
#include "support/await.h"
#include "widgets/dialogframe.h"
#include "widgets/liststateviews.h"
#include "widgets/thinprogressbar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace testing {

using namespace Qt::StringLiterals;

AppWindow::AppWindow() : m_backend(std::make_unique<BackendPeer>()) {}

AppWindow::~AppWindow() { stop(); }

bool AppWindow::start(const Options &options)
{
    if (!m_backend->isRunning())
        return false;
    AppConfig cfg = AppConfig::fromBuild();
    cfg.apiBaseUrl = m_backend->baseUrl();
    cfg.activityWatchUrl = options.activityWatchUrl;
    m_dir = std::make_unique<QTemporaryDir>();
    auto prefs = std::make_unique<PreferenceStore>(m_dir->filePath(u"p.json"_s));
    auto secrets = std::make_unique<MemorySecretStore>();
    const QJsonObject issued = m_backend->hook("POST", u"token"_s, {{u"email"_s, u"admin@velgrun.test"_s}}).object();
    prefs->setString(u"current_user"_s, QString::fromUtf8(QJsonDocument(issued.value(u"user"_s).toObject()).toJson()));
    if (!options.companyName.isEmpty())
        prefs->setString(u"ts_company"_s, options.companyName);
    testing::await(secrets->write(u"jwt_token"_s, issued.value(u"token"_s).toString()));
    m_services = std::make_unique<Services>(cfg, std::move(prefs), std::move(secrets));
    m_height = options.height;
    m_window = new MainWindow;
    m_window->resize(options.width, m_height);
    m_window->show();
    m_app = std::make_unique<App>(*m_services, *m_window, std::make_unique<RecordingTrayHost>());
    m_app->start();
    return QTest::qWaitFor([this] { return m_app->isShowingRouter(); }, 5000);
}

void AppWindow::stop()
{
    m_app.reset();
    delete m_window.data();
    m_services.reset();
    m_dir.reset();
}

MainWindow *AppWindow::window() const { return m_window.data(); }

void AppWindow::go(const QString &location) { router::appRouter().go(Location(location)); }

void AppWindow::resizeTo(int width)
{
    m_window->resize(width, m_height);
    QCoreApplication::processEvents();
}

bool AppWindow::isLoading() const
{
    for (QWidget *w : m_window->findChildren<QWidget *>())
        if ((qobject_cast<SkeletonBox *>(w) || qobject_cast<ListLoadingView *>(w) || qobject_cast<ThinProgressBar *>(w) ||
             qobject_cast<ProgressRing *>(w)) &&
            w->isVisibleTo(m_window))
            return true;
    return false;
}

bool AppWindow::waitLoaded(int timeoutMs)
{
    // A view added to a shown page shows once the events posted to it have run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return QTest::qWaitFor([this] { return !isLoading(); }, timeoutMs);
}

DialogFrame *AppWindow::openDialog() const
{
    const QList<DialogFrame *> shown = DialogFrame::shown(m_window);
    return shown.isEmpty() ? nullptr : shown.last();
}

QAbstractButton *AppWindow::buttonNamed(const QString &text) const
{
    for (QAbstractButton *b : m_window->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(m_window) && (b->text() == text || b->accessibleName() == text))
            return b;
    return nullptr;
}

QWidget *AppWindow::page() const
{
    for (auto *host : m_window->findChildren<shell::PageHost *>())
        if (host->isVisibleTo(m_window) && host->page())
            return host->page();
    return nullptr;
}

} // namespace testing
