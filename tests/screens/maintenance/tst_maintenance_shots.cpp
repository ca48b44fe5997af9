// Pictures of the maintenance screen, its forms and dialogs for a look by eye, written only when
// VELGRUN_SHOTS_DIR names a folder (otherwise every case is skipped), wide (1280x800) and narrow
// (500x800), against the local back-end peer.
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/maintenance/assetform.h"
#include "screens/maintenance/assetstab.h"
#include "screens/maintenance/jobform.h"
#include "screens/maintenance/jobstab.h"
#include "screens/maintenance/maintenancecards.h"
#include "screens/maintenance/maintenancescreen.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/dialogframe.h"
#include "widgets/pulltorefresh.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

// Each case makes its own MaintenanceScreen as a top-level window sized to the row's width, so the
// grab in save covers that window and whatever dialogs it shows; the fixture's peer, fresh, signIn
// and clear come from ScreenFixture.
class MaintenanceShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT
    QString m_dir;

    // Waits for the window to stop changing before grabbing, so a running animation or a late
    // reply is not caught half drawn; the name becomes maintenance-<name>.png in m_dir, so
    // "asset-new-1280x800" is saved as maintenance-asset-new-1280x800.png, and a failed write
    // fails the case with the path as its message.
    void save(QWidget *w, const QString &name)
    {
        QVERIFY(testing::waitUntilStill(w->window()));
        const QString path = QDir(m_dir).filePath(u"maintenance-%1.png"_s.arg(name));
        QVERIFY2(w->window()->grab().save(path), qPrintable(path));
    }
    // Closes the dialogs over the screen (the topmost first).
    void escape(QWidget *screen)
    {
        QList<DialogFrame *> shown = DialogFrame::shown(screen);
        if (shown.isEmpty())
            return;
        // Only the last dialog is rejected per call, so a dialog opened over another, such as the
        // calendar over the job form, needs one call for each; the QPointer turns null once the
        // frame is destroyed, which is what the wait below checks.
        QPointer<DialogFrame> top = shown.last();
        top->reject();
        QTRY_VERIFY(!top); // gone, not only hidden: the next form is found by its class
    }
    // An empty name, before the tab has loaded at all, does not count as settled, and neither does
    // "loading"; any other name, including "error" and "empty", does.
    static bool settled(const QString &state) { return !state.isEmpty() && state != u"loading"_s; }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        // mkpath creates any missing parent folders and also succeeds when the folder already
        // exists.
        QVERIFY(QDir().mkpath(m_dir));
        // Fonts and theme are set once for the whole run, so every picture, wide or narrow, is
        // drawn with the same look.
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }
    void init()
    {
        // Every case starts from fresh() and signs in as the admin before any screen is built.
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup() { clear(); }

    void views_data()
    {
        // Rows give only the width; the height stays 800 in both, and the size text made from it
        // is part of every file name.
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    void views()
    {
        QFETCH(int, width);
        // For the narrow row this gives "500x800", so a name such as "jobs-" becomes
        // "jobs-500x800".
        const QString size = u"%1x800"_s.arg(width);
        // A job of an unknown priority and status beside the peer's own.
        peer.script(testing::scripted(
            u"GET"_s, u"/api/maintenance/jobs"_s,
            "{\"jobs\": [{\"id\": 50, \"title\": \"Job of an unknown kind\", \"status\": \"WAITING\", \"priority\": \"URGENT\", \"tenantId\": 1, \"createdAt\": \"2025-01-02T03:04:05Z\"}]}"));
        // The jobs reply is scripted before the screen exists, so the jobs load started later
        // already gets it.
        MaintenanceScreen screen;
        screen.resize(width, 800);
        screen.show();
        QTRY_VERIFY(settled(screen.assetsTab()->stateName()));
        save(&screen, u"assets-"_s + size);
        AssetsTab *assets = screen.assetsTab();
        // Each action on row 0 opens one dialog, and escape removes it before the next, so every
        // picture shows a single dialog over the list.
        assets->deleteAsset(0);
        save(&screen, u"asset-delete-"_s + size);
        escape(&screen);
        assets->addAsset();
        save(&screen, u"asset-new-"_s + size);
        escape(&screen);
        assets->editAsset(0);
        save(&screen, u"asset-edit-"_s + size);
        escape(&screen);

        // The jobs tab is loaded once it is shown, which the wait below covers.
        screen.tabBar()->setCurrentIndex(1);
        JobsTab *jobs = screen.jobsTab();
        QTRY_VERIFY(settled(jobs->stateName()));
        save(&screen, u"jobs-unknown-"_s + size);
        // The filter is set and cleared, and a pull refresh is then run to its end, so the "jobs-"
        // picture is taken after these reloads, on the unfiltered list.
        screen.setStatusFilter(u"PLANNED"_s);
        QTRY_VERIFY(settled(jobs->stateName()));
        screen.setStatusFilter(QString());
        // The spy is made before refresh() so a refreshFinished sent right away is not missed.
        QSignalSpy refreshed(jobs->pull(), &PullToRefresh::refreshFinished);
        jobs->pull()->refresh();
        QTRY_VERIFY(!refreshed.isEmpty());
        QTRY_VERIFY(settled(jobs->stateName()));
        save(&screen, u"jobs-"_s + size);
        jobs->changeStatus(0);
        save(&screen, u"status-"_s + size);
        escape(&screen);
        jobs->deleteJob(0);
        save(&screen, u"job-delete-"_s + size);
        escape(&screen);
        jobs->addJob();
        save(&screen, u"job-new-"_s + size);
        escape(&screen);
        // The job is found by its title instead of a fixed row; if no title matches, editJob is
        // never called and the wait for the form below fails the case.
        for (int i = 0; i < jobs->jobs().size(); ++i)
            if (jobs->jobs().read(i).title == u"Verifica backup app"_s)
                jobs->editJob(i);
        JobFormDialog *form = nullptr;
        QTRY_VERIFY((form = screen.findChild<JobFormDialog *>()));
        save(&screen, u"job-edit-"_s + size);
        // The calendar opens over the job form, so two escape calls follow: the first closes the
        // calendar, the second the form.
        form->scheduleField()->openPicker();
        save(&screen, u"job-calendar-"_s + size);
        escape(&screen);
        escape(&screen);
        // Both filters are set together before the last wait, and the resulting list is saved as
        // "jobs-empty".
        screen.setPriorityFilter(u"HIGH"_s);
        screen.setStatusFilter(u"PLANNED"_s);
        QTRY_VERIFY(settled(jobs->stateName()));
        save(&screen, u"jobs-empty-"_s + size);
    }

    // The failure pictures reuse the same wide and narrow rows.
    void failures_data() { views_data(); }
    void failures()
    {
        QFETCH(int, width);
        const QString size = u"%1x800"_s.arg(width);
        // Assets and tenants are refused with 500 and jobs gets an object where the list should
        // be, so the asset list, the form's tenant picker and the job list each show their
        // failure.
        peer.script(testing::scripted(u"GET"_s, u"/api/maintenance/assets"_s, "{\"error\": \"down\"}", 500));
        peer.script(testing::scripted(u"GET"_s, u"/api/maintenance/jobs"_s, "{\"jobs\": {}}"));
        peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, "{\"error\": \"down\"}", 500));
        MaintenanceScreen screen;
        screen.resize(width, 800);
        screen.show();
        QTRY_VERIFY(settled(screen.assetsTab()->stateName()));
        save(&screen, u"assets-error-"_s + size);
        screen.assetsTab()->addAsset();
        save(&screen, u"asset-tenants-failed-"_s + size);
        escape(&screen);
        screen.tabBar()->setCurrentIndex(1);
        QTRY_VERIFY(settled(screen.jobsTab()->stateName()));
        save(&screen, u"jobs-error-"_s + size);
        // The empty list is scripted before the refresh so that reload gets it; the assets tab is
        // shown again only afterwards, and the wait is for its "empty" state.
        peer.script(testing::scripted(u"GET"_s, u"/api/maintenance/assets"_s, "[]"));
        screen.assetsTab()->pull()->refresh();
        screen.tabBar()->setCurrentIndex(0);
        QTRY_COMPARE(screen.assetsTab()->stateName(), u"empty"_s);
        save(&screen, u"assets-empty-"_s + size);
    }
};

QTEST_MAIN(MaintenanceShots)
#include "tst_maintenance_shots.moc"
