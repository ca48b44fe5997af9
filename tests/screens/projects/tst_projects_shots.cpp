// Pictures of the projects and work-report screens for a look by eye, written only when
// VELGRUN_SHOTS_DIR names a folder (otherwise every case is skipped).
#include "projecttestsupport.h"

#include "screens/projects/addworklogdialog.h"
#include "screens/projects/projectdetailscreen.h"
#include "screens/projects/projectformdialog.h"
#include "screens/projects/projectsscreen.h"
#include "screens/projects/worklogstab.h"
#include "screens/workreports/workreportformdialog.h"
#include "screens/workreports/workreportsscreen.h"
#include "support/stillness.h"
#include "widgets/confirmdialog.h"
#include "widgets/tenantfilter.h"

#include <QDir>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Each test case builds one screen after another at a given width and saves a PNG of each state it
// reaches. The fixture it inherits supplies the peer, the router, sign-in, the quiet wait and the
// clean-up. A failed check inside a helper ends only that helper; the test case goes on to its
// next step.
class ProjectsShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT
    QString m_dir;
    // Owns the screen being pictured. Replacing it deletes the previous screen, so only one screen
    // is shown at a time. `cleanup` empties it before the fixture is cleared.
    std::unique_ptr<QWidget> m_page;

    // Takes ownership of `w`, which deletes the screen shown before, and sizes it to the data
    // row's width and a fixed height of 800.
    template<class W>
    W *show(W *w, int width)
    {
        m_page.reset(w);
        w->resize(width, 800);
        w->show();
        return w;
    }
    // Waits until nothing asked for is on its way and the window is still, then keeps its picture.
    void save(QWidget *w, const QString &name)
    {
        QVERIFY(waitForQuiet());
        QVERIFY(testing::waitUntilStill(w->window()));
        saveAsIs(w, name);
    }
    // Grabs the widget at once, without waiting for quiet or stillness. Use it when the picture
    // must catch a passing state that a wait would let finish. On failure the check reports the
    // path it could not write.
    void saveAsIs(QWidget *w, const QString &name)
    {
        const QString path = QDir(m_dir).filePath(name + u".png"_s);
        QVERIFY2(w->grab().save(path), qPrintable(path));
    }
    // Polls `D::current` on the shown page until a dialog of that type appears. Returns nullptr if
    // none appears within `qWaitFor`'s default five seconds.
    template<class D>
    D *dialog()
    {
        D *d = nullptr;
        (void)QTest::qWaitFor([&] { return (d = D::current(m_page.get())) != nullptr; });
        return d;
    }

private Q_SLOTS:
    // A skip here skips every case, so nothing is written unless the variable is set. `mkpath`
    // creates missing parent folders and also succeeds when the folder already exists.
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        QVERIFY(QDir().mkpath(m_dir));
        projecttest::setUpLook();
    }
    // Each case starts signed in as an admin, with a router that knows only `/projects` and shows
    // a blank page there.
    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/projects"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/projects"_s);
        signIn(u"admin@velgrun.test"_s);
    }
    // The screen is deleted before the fixture's state is cleared.
    void cleanup()
    {
        m_page.reset();
        clear();
    }

    // Each row writes its own files, because every file name ends with the width, here 1280 or
    // 500.
    void pages_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("500") << 500;
    }
    void pages()
    {
        QFETCH(int, width);
        const QString w = QString::number(width);
        auto *list = show(new ProjectsScreen, width);
        save(list, u"projects-data-"_s + w);
        list->newButton()->click();
        auto *form = dialog<ProjectFormDialog>();
        save(form, u"projects-new-"_s + w);
        // A budget written with a comma is refused, so the form stays open and the next picture
        // shows its error.
        projecttest::setText(form->nameField(), u"Sito"_s);
        projecttest::setText(form->budgetField(), u"45,5"_s);
        form->submit();
        save(form, u"projects-new-budget-refused-"_s + w);
        form->cancelButton()->click();
        // No project matches "zzz", so this picture shows the list's empty state.
        projecttest::setText(list->searchField(), u"zzz"_s);
        save(list, u"projects-empty-"_s + w);

        // Each `show` call deletes the detail screen of the previous id before the next one is
        // pictured.
        for (int id : {5, 6, 8, 9}) {
            auto *detail = show(new ProjectDetailScreen(id), width);
            save(detail, u"project-%1-overview-"_s.arg(id) + w);
        }
        auto *detail = show(new ProjectDetailScreen(9), width);
        // Tab 1 holds the work logs, which the log-hours button belongs to.
        detail->setTab(1);
        save(detail, u"project-9-worklogs-"_s + w);
        detail->workLogs()->logHoursButton()->click();
        auto *add = dialog<AddWorklogDialog>();
        save(add, u"project-loghours-"_s + w);
        add->cancelButton()->click();
        detail->editButton()->click();
        auto *edit = dialog<ProjectFormDialog>();
        save(edit, u"project-edit-"_s + w);
        edit->cancelButton()->click();
        detail->deleteButton()->click();
        QTRY_VERIFY(ConfirmDialog::current(detail));
        if (auto *c = ConfirmDialog::current(detail)) {
            // The whole window is grabbed rather than the confirm dialog alone, so the picture
            // shows the dialog over the detail page.
            save(c->window(), u"project-delete-"_s + w);
            c->cancelButton()->click();
        }
        // Project 3 is pictured with an empty work-log tab.
        auto *empty = show(new ProjectDetailScreen(3), width);
        empty->setTab(1);
        save(empty, u"project-3-worklogs-empty-"_s + w);

        auto *reports = show(new WorkReportsScreen, width);
        save(reports, u"workreports-data-"_s + w);
        // Two pictures are taken here: the screen's window with the menu open, and the menu itself
        // grabbed on its own.
        reports->tenantFilter()->openMenu();
        QTRY_VERIFY(reports->tenantFilter()->menu() && reports->tenantFilter()->menu()->isVisible());
        save(reports->window(), u"workreports-tenantmenu-"_s + w);
        if (auto *m = reports->tenantFilter()->menu()) {
            QTRY_VERIFY(m->isVisible() && !m->size().isEmpty());
            QVERIFY(m->grab().save(QDir(m_dir).filePath(u"workreports-tenantmenu-popup-"_s + w + u".png"_s)));
            m->close();
        }
        reports->addButton()->click();
        auto *nf = dialog<WorkReportFormDialog>();
        save(nf, u"workreports-new-"_s + w);
        // Scrolling to the maximum pictures the lower part of the long form. Scrolling back to 0
        // returns it to the top before it is filled in.
        nf->scrollArea()->verticalScrollBar()->setValue(nf->scrollArea()->verticalScrollBar()->maximum());
        save(nf, u"workreports-new-bottom-"_s + w);
        nf->scrollArea()->verticalScrollBar()->setValue(0);
        // The date is set directly rather than through the calendar.
        nf->setReportDate(iso8601::parse(u"2024-03-05T00:00:00.000"_s));
        projecttest::setText(nf->field(u"Title *"_s), u"Sopralluogo"_s);
        // The save is held back (and then refused) so that the picture shows it under way: a
        // save the peer answers at once closes the form before the picture is taken.
        ScriptedReply slowSave = testing::scripted(u"POST"_s, u"/api/workreports"_s, R"({"error": "Server down"})", 500);
        slowSave.delayMs = 2000;
        peer.script(slowSave);
        // The guarded pointer turns null if the form is deleted. Checking it shows whether the
        // form was still open when the picture was taken.
        const QPointer<WorkReportFormDialog> saving(nf);
        nf->submit();
        // The POST has arrived but its reply is held back for 2 s. `saveAsIs` therefore catches
        // the form while it is saving, where `save` would wait for the reply.
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/workreports"_s, 1, 10000));
        QVERIFY(saving);
        saveAsIs(nf, u"workreports-new-saving-"_s + w);
        // The refused save leaves the form open. Cancelling closes it before the edit form is
        // opened.
        if (saving)
            nf->cancelButton()->click();
        // Opening the form with the first listed report gives the edit form.
        reports->showForm(reports->model()->reports().read(0));
        auto *ef = dialog<WorkReportFormDialog>();
        save(ef, u"workreports-edit-"_s + w);
        ef->cancelButton()->click();
        projecttest::setText(reports->searchField(), u"zzz"_s);
        save(reports, u"workreports-empty-"_s + w);
        // "err" has not been searched before, so its list must come from the peer, which answers
        // with the scripted server error.
        peer.script(testing::scripted(u"GET"_s, u"/api/workreports"_s, R"({"error": "Server down"})", 500));
        projecttest::setText(reports->searchField(), u"err"_s);
        save(reports, u"workreports-error-"_s + w);
        // The new `ProjectsScreen` loads its list when shown, and the scripted 500 answer turns it
        // into the error state.
        peer.script(testing::scripted(u"GET"_s, u"/api/projects"_s, R"({"error": "Server down"})", 500));
        auto *perr = show(new ProjectsScreen, width);
        save(perr, u"projects-error-"_s + w);
    }
};

QTEST_MAIN(ProjectsShots)
#include "tst_projects_shots.moc"
