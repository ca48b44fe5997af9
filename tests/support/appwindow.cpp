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
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace testing {

const QList<SweepStop> &sweepStops()
{
    static const QList<SweepStop> stops{
        {"dashboard", u"/dashboard"_s, -1, {}},
        {"activity", u"/activity"_s, -1, {}},
        {"tickets", u"/tickets?scope=all"_s, -1, u"New ticket"_s},
        {"ticket detail", u"/tickets/1"_s, -1, {}},
        {"customers", u"/customers"_s, -1, u"Add"_s},
        {"suppliers", u"/suppliers"_s, -1, u"Add"_s},
        {"projects", u"/projects"_s, -1, u"New"_s},
        {"project detail", u"/projects/1"_s, -1, {}},
        {"project work logs", u"/projects/1"_s, 1, u"Log Hours"_s},
        {"quotes", u"/quotes"_s, -1, u"New"_s},
        {"maintenance", u"/maintenance"_s, -1, u"Add Asset"_s},
        {"maintenance jobs", u"/maintenance"_s, 1, u"New Job"_s},
        {"tenants", u"/tenants"_s, -1, u"New Tenant"_s},
        {"media library", u"/media-library"_s, -1, {}},
        {"work reports", u"/workreports"_s, -1, u"Add"_s},
        {"security audits", u"/security-audits"_s, -1, {}},
        {"notifications", u"/notifications"_s, -1, {}},
        {"feature requests", u"/feature-requests"_s, -1, {}},
        {"users", u"/admin/users"_s, -1, u"New user"_s},
        {"gdpr", u"/admin/gdpr"_s, -1, {}},
        {"appearance", u"/admin/settings"_s, -1, {}},
    };
    return stops;
}

void addSweepRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("opener");
    for (const SweepStop &s : sweepStops())
        QTest::newRow(s.tag) << s.path << s.tab << s.opener;
}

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

void AppWindow::turnToTab(int tab)
{
    QTabBar *tabs = nullptr;
    for (QTabBar *t : m_window->findChildren<QTabBar *>())
        if (t->isVisibleTo(m_window) && t->count() > tab)
            tabs = t;
    QVERIFY(tabs);
    tabs->setCurrentIndex(tab);
    settle();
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
