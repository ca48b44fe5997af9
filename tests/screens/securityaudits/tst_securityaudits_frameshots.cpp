// Pictures of the security audits inside the whole window (navigation shell, router, pushed
// detail) for a look by eye, written only when VELGRUN_SHOTS_DIR names a folder (otherwise every
// case is skipped), wide (1280x800) and narrow (500x800), against the local back-end peer.
#include "app/app.h"
#include "app/mainwindow.h"
#include "core/appconfig.h"
#include "core/notifications/memorynotificationbackend.h"
#include "core/notifications/notificationservice.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/fonts.h"
#include "core/tray/recordingtrayhost.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "screens/securityaudits/securityauditdetail.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "support/await.h"
#include "support/backendpeer.h"
#include "support/stillness.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class SecurityAuditsFrameShots : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<NotificationService> m_notifications;
    QPointer<MainWindow> m_window;
    std::unique_ptr<App> m_app;
    QString m_out;

    void save(const QString &name)
    {
        QVERIFY(testing::waitUntilStill(m_window));
        const QString path = QDir(m_out).filePath(u"audits-frame-%1.png"_s.arg(name));
        QVERIFY2(m_window->grab().save(path), qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_out = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_out.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        QVERIFY(QDir().mkpath(m_out));
        AppFonts::registerAll();
        m_backend = std::make_unique<BackendPeer>();
        QVERIFY(m_backend->isRunning());
    }
    void cleanup()
    {
        m_app.reset();
        delete m_window.data();
        m_notifications.reset();
        m_services.reset();
        m_dir.reset();
    }

    void inTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    void inTheWindow()
    {
        QFETCH(int, width);
        m_backend->reset();
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = m_backend->baseUrl();
        cfg.activityWatchUrl = u"http://127.0.0.1:9"_s;
        m_dir = std::make_unique<QTemporaryDir>();
        auto prefs = std::make_unique<PreferenceStore>(m_dir->filePath(u"p.json"_s));
        auto secrets = std::make_unique<MemorySecretStore>();
        const QJsonObject issued = m_backend->hook("POST", u"token"_s, {{u"email"_s, u"admin@velgrun.test"_s}}).object();
        prefs->setString(u"current_user"_s, QString::fromUtf8(QJsonDocument(issued.value(u"user"_s).toObject()).toJson()));
        testing::await(secrets->write(u"jwt_token"_s, issued.value(u"token"_s).toString()));
        m_services = std::make_unique<Services>(cfg, std::move(prefs), std::move(secrets));
        m_notifications = std::make_unique<NotificationService>(std::make_unique<MemoryNotificationBackend>());
        m_window = new MainWindow;
        m_window->resize(width, 800);
        m_window->show();
        m_app = std::make_unique<App>(*m_services, *m_window, std::make_unique<RecordingTrayHost>());
        m_app->start();
        QVERIFY(QTest::qWaitFor([this] { return m_app->isShowingRouter(); }, 5000));
        router::appRouter().go(Location(u"/security-audits"_s));
        SecurityAuditsScreen *list = nullptr;
        QTRY_VERIFY((list = m_window->findChild<SecurityAuditsScreen *>()));
        QTRY_COMPARE(list->state(), SecurityAuditsScreen::State::Cards);
        const QString size = u"%1x800"_s.arg(width);
        save(u"list-"_s + size);
        list->openDetail(2);
        SecurityAuditDetailScreen *detail = nullptr;
        QTRY_VERIFY((detail = qobject_cast<SecurityAuditDetailScreen *>(router::appRouter().currentPage())));
        QTRY_COMPARE(detail->state(), SecurityAuditDetailScreen::State::Loaded);
        save(u"detail-"_s + size);
        detail->copyAuditData();
        save(u"copied-"_s + size);
    }
};

QTEST_MAIN(SecurityAuditsFrameShots)
#include "tst_securityaudits_frameshots.moc"
