// Pictures of the security audits inside the whole window (navigation shell, router, pushed
// detail) for a look by eye, written only when VELGRUN_SHOTS_DIR names a folder (otherwise every
// case is skipped), wide (1280x800) and narrow (500x800), against the local back-end peer.
#include "app/mainwindow.h"
#include "core/notifications/memorynotificationbackend.h"
#include "core/notifications/notificationservice.h"
#include "core/providers/router_provider.h"
#include "core/theme/fonts.h"
#include "screens/securityaudits/securityauditdetail.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "support/apprun.h"
#include "support/backendpeer.h"
#include "support/stillness.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the real MainWindow against the peer and routes to /security-audits. It waits for the
// list's Cards state, opens audit 2 through the list so the router shows the detail page, waits
// for Loaded and then copies its audit data, saving a picture after each of these three steps.
// Each width resets the peer and builds its own NotificationService and AppRun. cleanup drops the
// run before the notification service.
class SecurityAuditsFrameShots : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<testing::AppRun> m_run;
    // A QPointer, because the window belongs to the run and goes away with it.
    QPointer<MainWindow> m_window;
    QString m_out;

    void save(const QString &name)
    {
        // Waits until the window stops changing so the picture is not taken mid-transition. A
        // failed save reports the path.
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
        m_run.reset();
        m_notifications.reset();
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
        m_notifications = std::make_unique<NotificationService>(std::make_unique<MemoryNotificationBackend>());
        m_run = std::make_unique<testing::AppRun>(*m_backend, u"admin@velgrun.test"_s, QSize(width, 800));
        m_window = m_run->window();
        QVERIFY(m_run->waitForRouter());
        router::appRouter().go(Location(u"/security-audits"_s));
        SecurityAuditsScreen *list = nullptr;
        // The assignment inside QTRY_VERIFY retries until the routed list exists.
        QTRY_VERIFY((list = m_window->findChild<SecurityAuditsScreen *>()));
        QTRY_COMPARE(list->state(), SecurityAuditsScreen::State::Cards);
        const QString size = u"%1x800"_s.arg(width);
        save(u"list-"_s + size);
        list->openDetail(2);
        SecurityAuditDetailScreen *detail = nullptr;
        // The detail is taken from the router's current page, so this also checks that openDetail
        // pushed it.
        QTRY_VERIFY((detail = qobject_cast<SecurityAuditDetailScreen *>(router::appRouter().currentPage())));
        QTRY_COMPARE(detail->state(), SecurityAuditDetailScreen::State::Loaded);
        save(u"detail-"_s + size);
        // Called directly rather than clicked, so the next picture shows the state after copying.
        detail->copyAuditData();
        save(u"copied-"_s + size);
    }
};

QTEST_MAIN(SecurityAuditsFrameShots)
#include "tst_securityaudits_frameshots.moc"
