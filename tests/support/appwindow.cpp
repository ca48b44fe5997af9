#include "support/appwindow.h"

#include "core/appconfig.h"
#include "core/controls/skeletonbox.h"
#include "core/providers/router_provider.h"
#include "core/tray/recordingtrayhost.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/await.h"
#include "widgets/dialogframe.h"
#include "widgets/liststateviews.h"
#include "widgets/thinprogressbar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testing {

AppWindow::AppWindow() : m_backend(std::make_unique<BackendPeer>()) {}

AppWindow::~AppWindow() { stop(); }

void AppWindow::start(const QString &email, const QString &company, const QSize &size)
{
    AppConfig cfg = AppConfig::fromBuild();
    cfg.apiBaseUrl = m_backend->baseUrl();
    cfg.activityWatchUrl = u"http://127.0.0.1:9"_s;
    m_dir = std::make_unique<QTemporaryDir>();
    auto prefs = std::make_unique<PreferenceStore>(m_dir->filePath(u"p.json"_s));
    auto secrets = std::make_unique<MemorySecretStore>();
    const QJsonObject issued = m_backend->hook("POST", u"token"_s, {{u"email"_s, email}}).object();
    prefs->setString(u"current_user"_s, QString::fromUtf8(QJsonDocument(issued.value(u"user"_s).toObject()).toJson()));
    if (!company.isEmpty())
        prefs->setString(u"ts_company"_s, company);
    testing::await(secrets->write(u"jwt_token"_s, issued.value(u"token"_s).toString()));
    m_services = std::make_unique<Services>(cfg, std::move(prefs), std::move(secrets));
    m_window = new MainWindow;
    m_window->resize(size);
    m_window->show();
    m_app = std::make_unique<App>(*m_services, *m_window, std::make_unique<RecordingTrayHost>());
    m_app->start();
    QVERIFY(QTest::qWaitFor([this] { return m_app->isShowingRouter(); }, 5000));
}

void AppWindow::stop()
{
    m_app.reset();
    delete m_window.data();
    m_services.reset();
    m_dir.reset();
}

void AppWindow::go(const QString &path)
{
    router::appRouter().go(Location(path));
    settle();
}

void AppWindow::settle()
{
    const auto loading = [this] {
        for (QWidget *w : m_window->findChildren<QWidget *>())
            if ((qobject_cast<SkeletonBox *>(w) || qobject_cast<ListLoadingView *>(w) ||
                 qobject_cast<ThinProgressBar *>(w)) &&
                w->isVisibleTo(m_window))
                return true;
        return false;
    };
    QTest::qWait(120);
    (void)QTest::qWaitFor([&] { return !loading(); }, 3000);
    QTest::qWait(60);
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

} // namespace testing
