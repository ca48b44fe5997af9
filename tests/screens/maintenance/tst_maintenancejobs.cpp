// The maintenance screen's jobs tab and job form against the local back-end peer: filters to
// queries, the priority filter in the client, keys from the cache, invalidation of the current
// key only, bad replies, the status change and the deletion with their failures, and the form's
// bodies, choices, checks and dates.
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "maintenancetesting.h"
#include "platform/localzone.h"
#include "screens/maintenance/jobform.h"
#include "screens/maintenance/jobstab.h"
#include "screens/maintenance/maintenancecards.h"
#include "support/quiet.h"
#include "widgets/calendardialog.h"
#include "widgets/confirmdialog.h"
#include "widgets/datefieldkeys.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/pulltorefresh.h"
#include "widgets/statuschoicedialog.h"
#include "support/messagetext.h"

#include <QAccessible>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// The job form takes a whole job, never the cut form a card is painted from: a form filled from
// that would save the cut texts back.
static_assert(std::is_constructible_v<JobFormDialog, QWidget *, MaintenanceJob>);
// The optional wrapper is refused as well, so a cut record cannot reach the form wrapped in an
// optional either.
static_assert(!std::is_constructible_v<JobFormDialog, QWidget *, json::ShownRecord<MaintenanceJob>>);
static_assert(!std::is_constructible_v<JobFormDialog, QWidget *, std::optional<json::ShownRecord<MaintenanceJob>>>);
// The list path is used for every list GET and the create POST, and is the prefix of each
// single-job path such as /jobs/3 used for PATCH and DELETE.
const QString mjPath = u"/api/maintenance/jobs"_s;

// Wraps a JSON array text in the list envelope; total is fixed at 1 whatever the array holds, so
// the tests rely on the jobs array and never on the total.
QByteArray mjReply(const QString &jobs)
{
    return (u"{\"jobs\": "_s + jobs + u", \"total\": 1}"_s).toUtf8();
}

// Builds one job object with id 50, status PLANNED and priority URGENT, which none of the priority
// filter's choices names; a non-empty extra is appended after a comma before the closing brace,
// and an empty one leaves the object as it is.
QString mjJob(const QString &extra)
{
    return u"{\"id\": 50, \"title\": \"Strano\", \"status\": \"PLANNED\", \"priority\": \"URGENT\", \"tenantId\": 1, \"createdAt\": \"2025-01-02T03:04:05Z\""_s
           + (extra.isEmpty() ? QString() : u", "_s + extra) + u"}"_s;
}
} // namespace

// peer, fresh(), signIn(), clear() and waitForReplies(), used unqualified below, come from the
// privately inherited ScreenFixture; window owns the screen through Qt parenting.
class TestMaintenanceJobs : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Borrowed from window: it dangles after window.reset() until openJobs() builds a new one.
    MaintenanceScreen *screen = nullptr;

    // Reads through screen on every call, so it is only valid after openJobs() and always returns
    // the current screen's tab.
    JobsTab *tab() const { return screen->jobsTab(); }
    // Each call builds a new top-level window and screen; assigning the unique_ptr deletes any
    // previous window together with its screen and dialogs.
    void openJobs()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        screen = new MaintenanceScreen(window.get());
        screen->resize(1280, 800);
        window->show();
        // Index 1 is the jobs tab; selecting it is what starts the first list GET.
        screen->tabBar()->setCurrentIndex(1);
    }
    bool settled() const
    {
        // Settled means any state other than empty text or "loading", so data, empty and error all
        // count; qWaitFor returns false on timeout, which is why callers wrap this in QVERIFY.
        return QTest::qWaitFor([this] { return !tab()->stateName().isEmpty() && tab()->stateName() != u"loading"_s; });
    }
    // Only list requests count here; the GETs for assets and users that the tab and the form make
    // are left out.
    QList<RecordedRequest> gets() const { return peer.requests(u"GET"_s, mjPath); }
    // Exact-title linear search over the shown rows; -1 means not shown, and statusChange feeds
    // that value straight to tryRead.
    int rowOf(const QString &title) const
    {
        for (int i = 0; i < tab()->jobs().size(); ++i)
            if (tab()->jobs().read(i).title == title)
                return i;
        return -1;
    }
    // Returns nullptr when no chip carries the label; callers click the result directly, so every
    // label they pass must be one of the five chips.
    QPushButton *chip(const QString &label) const
    {
        for (QPushButton *b : tab()->chips())
            if (b->text() == label)
                return b;
        return nullptr;
    }
    // The asset filter exists only after the asset list has loaded, and stays null when that load
    // fails.
    bool assetsReady() const
    {
        return QTest::qWaitFor([this] { return tab()->assetFilter() != nullptr; });
    }
    // Looked up under window, so this turns null once the dialog has been destroyed, which is what
    // QTRY_VERIFY(!form()) waits for.
    JobFormDialog *form() const { return window->findChild<JobFormDialog *>(); }
    // A negative row opens the new-job form through addJob(); any other value edits that row.
    JobFormDialog *openForm(int row)
    {
        if (row < 0)
            tab()->addJob();
        else
            tab()->editJob(row);
        JobFormDialog *f = nullptr;
        // QTRY_VERIFY returns from the enclosing function on failure and needs a void one, so it
        // runs inside an immediately invoked lambda to let openForm return a pointer.
        [&] { QTRY_VERIFY((f = form()) && f->isVisible()); }();
        [&] {
            // The form counts as ready once none of its three pickers is still Loading; Failed
            // counts as done, which usersFailedStillSendsTheAssignee relies on.
            QTRY_VERIFY(f->assetPicker()->state() != MaintenancePicker::State::Loading
                        && f->tenantPicker()->state() != MaintenancePicker::State::Loading
                        && f->assigneePicker()->state() != MaintenancePicker::State::Loading);
        }();
        return f;
    }
    // Body of the latest matching request, or an empty Json when none came, so a comparison
    // against it fails instead of reading past an empty list.
    Json lastBody(const QString &method, const QString &path) const
    {
        const auto all = peer.requests(method, path);
        return all.isEmpty() ? Json() : mtesting::bodyOf(all.last());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The theme is applied once for the whole run, and every test needs the local peer already
        // listening.
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    void init()
    {
        // Each test starts from fresh() and a signed-in admin session, so data and recorded
        // requests from one test never leak into the next.
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup()
    {
        // Destroying the window takes the screen and any open dialog with it; flushing
        // DeferredDelete then deletes objects queued with deleteLater before clear() resets the
        // fixture.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    void filtersToQueries_data()
    {
        // Each row names a chip to press, an asset to pick and the exact raw query expected; an
        // empty chip or asset leaves that filter alone, and the query keeps the order page, limit,
        // status, assetId.
        QTest::addColumn<QString>("chipLabel");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("query");
        QTest::newRow("all, all assets") << QString() << QString() << u"page=1&limit=30"_s;
        QTest::newRow("planned") << u"Planned"_s << QString() << u"page=1&limit=30&status=PLANNED"_s;
        QTest::newRow("in progress") << u"In Progress"_s << QString() << u"page=1&limit=30&status=IN_PROGRESS"_s;
        QTest::newRow("asset") << QString() << u"Sito vetrina"_s << u"page=1&limit=30&assetId=5"_s;
        QTest::newRow("both") << u"Canceled"_s << u"Server interno"_s << u"page=1&limit=30&status=CANCELED&assetId=4"_s;
    }
    void filtersToQueries()
    {
        QFETCH(QString, chipLabel);
        QFETCH(QString, asset);
        QFETCH(QString, query);
        openJobs();
        QVERIFY(settled());
        // The first load always asks for page 1 with a limit of 30 and no filter.
        QCOMPARE(gets().size(), 1);
        QCOMPARE(gets().first().rawQuery, u"page=1&limit=30"_s);
        QStringList labels;
        for (QPushButton *b : tab()->chips())
            labels << b->text();
        QCOMPARE(labels, (QStringList{u"All"_s, u"Planned"_s, u"In Progress"_s, u"Completed"_s, u"Canceled"_s}));
        QVERIFY(chip(u"All"_s)->property("selected").toBool());
        // Waiting for the asset filter and then clearing the record means only requests caused by
        // the filter changes below are counted.
        QVERIFY(assetsReady());
        peer.clearRequests();
        if (!chipLabel.isEmpty())
            chip(chipLabel)->click();
        if (!asset.isEmpty())
            QVERIFY(mtesting::pick(tab()->assetFilter(), asset));
        // The "all, all assets" row touches neither filter, so it checks instead that pressing the
        // chip already chosen changes nothing.
        if (chipLabel.isEmpty() && asset.isEmpty()) {
            // Pressing the chosen chip leaves it chosen and asks for nothing new.
            chip(u"All"_s)->click();
            QVERIFY(chip(u"All"_s)->property("selected").toBool());
            testing::nothingMoreFor(100);
            QCOMPARE(gets().size(), 0);
            return;
        }
        // Both filters change: the request with both is the one to wait for, whichever came first.
        QVERIFY(peer.waitForRequest(
            [&](const RecordedRequest &r) { return r.method == u"GET"_s && r.path == mjPath && r.rawQuery == query; },
            u"GET "_s + mjPath + u'?' + query));
        if (!chipLabel.isEmpty())
            QVERIFY(chip(chipLabel)->property("selected").toBool());
        // The screen holds the status filter shared with the tab, and it must equal the status of
        // the key the tab is showing.
        QCOMPARE(screen->statusFilter(), tab()->key().status);
    }

    // The priority filter works on the loaded rows only: the Planned key loads 30 rows, Medium
    // leaves the single medium job, High leaves none, and no request is sent at any step.
    void priorityFilterAsksForNothing()
    {
        openJobs();
        QVERIFY(settled());
        chip(u"Planned"_s)->click();
        // The limit of 30 caps the Planned key at its first page even though the back end holds
        // 32.
        QTRY_COMPARE(tab()->jobs().size(), 30); // one page of the 32 planned jobs
        peer.clearRequests();
        // The priority choices are All plus three levels; URGENT has no choice of its own, which
        // badReplies and longJobAndPriorityOfItsOwn cover.
        QCOMPARE(mtesting::itemTexts(tab()->priorityFilter()),
                 (QStringList{u"All priorities"_s, u"Low"_s, u"Medium"_s, u"High"_s}));
        QVERIFY(mtesting::pick(tab()->priorityFilter(), u"Medium"_s));
        QCOMPARE(tab()->jobs().size(), 1);
        QCOMPARE(tab()->jobs().read(0).title, u"Aggiornamento core WordPress"_s);
        // None of the 30 listed is high, whatever the back end holds beyond them.
        QVERIFY(mtesting::pick(tab()->priorityFilter(), u"High"_s));
        // A client-side filter that removes every row shows the empty state and its "No jobs"
        // label, the same as an empty reply.
        QCOMPARE(tab()->stateName(), u"empty"_s);
        QCOMPARE(tab()->emptyLabel()->text(), u"No jobs"_s);
        QVERIFY(mtesting::pick(tab()->priorityFilter(), u"All priorities"_s));
        QCOMPARE(tab()->jobs().size(), 30);
        testing::nothingMoreFor(100);
        // requests() without arguments covers every method and path, so nothing at all went out.
        QCOMPARE(peer.requests().size(), 0);
        // The priority survives switching tabs.
        QVERIFY(mtesting::pick(tab()->priorityFilter(), u"Low"_s));
        screen->tabBar()->setCurrentIndex(0);
        screen->tabBar()->setCurrentIndex(1);
        // The screen keeps the priority as the API value LOW while the combo shows the label Low,
        // and both survive the tab switch.
        QCOMPARE(screen->priorityFilter(), u"LOW"_s);
        QCOMPARE(tab()->priorityFilter()->currentText(), u"Low"_s);
        // 29 rows remain: the 30 Planned rows minus the one Medium, with none High.
        QCOMPARE(tab()->jobs().size(), 29);
    }

    // Each filter key keeps its own cached list: returning to a cached key shows its rows at once,
    // with no wait and no request, while a new key shows loading until its reply arrives.
    void cachedKeysShowAtOnce()
    {
        openJobs();
        QVERIFY(settled());
        chip(u"Planned"_s)->click();
        QTRY_COMPARE(tab()->jobs().size(), 30);
        peer.clearRequests();
        chip(u"All"_s)->click();
        // Checked straight after the click with no wait, so the cached All list must be shown
        // synchronously.
        QCOMPARE(tab()->stateName(), u"data"_s);
        chip(u"Planned"_s)->click();
        QCOMPARE(tab()->jobs().size(), 30);
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 0);
        // A new key shows the loading view until its reply comes.
        ScriptedReply hang = testing::scripted(u"GET"_s, mjPath, {});
        hang.hang = true;
        peer.script(hang);
        chip(u"Completed"_s)->click();
        QCOMPARE(tab()->stateName(), u"loading"_s);
        QVERIFY(peer.waitForRequests(u"GET"_s, mjPath));
        testing::nothingMoreFor(150);
        QCOMPARE(tab()->stateName(), u"loading"_s);
        // Leaving a key whose reply is still pending shows the cached All list at once; the
        // hanging request does not hold the view.
        chip(u"All"_s)->click();
        QCOMPARE(tab()->stateName(), u"data"_s);
    }

    // After a delete only the current key's list is fetched again; other cached keys keep their
    // old rows until they are the current key and reload.
    void onlyTheCurrentKeyReloads()
    {
        openJobs();
        QVERIFY(settled());
        const int inAll = rowOf(u"Aggiornamento core WordPress"_s);
        QVERIFY(inAll >= 0);
        chip(u"Planned"_s)->click();
        QTRY_VERIFY(rowOf(u"Aggiornamento core WordPress"_s) >= 0);
        peer.clearRequests();
        tab()->deleteJob(rowOf(u"Aggiornamento core WordPress"_s));
        ConfirmDialog *q = nullptr;
        // ConfirmDialog::current returns the open question on the screen, or null while none is
        // shown.
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->title(), u"Delete Job"_s);
        QCOMPARE(q->text(), u"Delete \"Aggiornamento core WordPress\"?"_s);
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        // The question names the job by title, but the DELETE goes to that job's id.
        QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/maintenance/jobs/1"_s));
        QVERIFY(peer.waitForRequests(u"GET"_s, mjPath));
        QTRY_COMPARE(rowOf(u"Aggiornamento core WordPress"_s), -1);
        QCOMPARE(gets().size(), 1);
        // One GET, carrying the Planned status, shows that only the current key was invalidated.
        QCOMPARE(gets().first().queryValue(u"status"_s), u"PLANNED"_s);
        // The "All" list is still the cached one, with the deleted job in it.
        chip(u"All"_s)->click();
        QVERIFY(rowOf(u"Aggiornamento core WordPress"_s) >= 0);
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 1);
        // A pull reloads the current key only, and the list stays while it reloads.
        tab()->pull()->refresh();
        // The count of 2 covers the earlier Planned reload plus the pull's GET, and the last one
        // has no status because All is current.
        QVERIFY(peer.waitForRequests(u"GET"_s, mjPath, 2));
        QVERIFY(!gets().last().rawQuery.contains(u"status"_s));
        QTRY_COMPARE(rowOf(u"Aggiornamento core WordPress"_s), -1);
        // A pull reloads the jobs only; the asset list loaded for the filter is not asked for
        // again.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/maintenance/assets"_s).size(), 0);
    }

    void badReplies_data()
    {
        // A field of the wrong type anywhere makes the whole reply an error, while a missing or
        // null jobs array is treated as an empty list.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("state");
        QTest::newRow("jobs an object") << mjReply(u"{}"_s) << u"error"_s;
        QTest::newRow("jobs absent") << QByteArray("{\"total\": 0}") << u"empty"_s;
        QTest::newRow("jobs null") << QByteArray("{\"jobs\": null}") << u"empty"_s;
        QTest::newRow("startedAt no date") << mjReply(u"["_s + mjJob(u"\"startedAt\": \"soon\""_s) + u"]"_s) << u"error"_s;
        QTest::newRow("billable yes") << mjReply(u"["_s + mjJob(u"\"billable\": \"yes\""_s) + u"]"_s) << u"error"_s;
        QTest::newRow("requester without email")
            << mjReply(u"["_s + mjJob(u"\"requestedBy\": {\"id\": 1, \"name\": \"A\"}"_s) + u"]"_s) << u"error"_s;
        // mjJob({}) passes an empty string, so the job has no extra fields and only its id is
        // swapped for a quoted one.
        QTest::newRow("id as text") << mjReply(u"["_s + mjJob({}).replace(u"\"id\": 50"_s, u"\"id\": \"3\""_s) + u"]"_s)
                                    << u"error"_s;
        QTest::newRow("not json") << QByteArray("not json") << u"error"_s;
        // mjJob's URGENT priority is unknown to the client, yet the reply still loads as data.
        QTest::newRow("unknown priority") << mjReply(u"["_s + mjJob({}) + u"]"_s) << u"data"_s;
    }
    void badReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, state);
        // The body is scripted before the screen opens so that the first list GET is answered with
        // it; the Completed request later in the test is expected to come back as data.
        peer.script(testing::scripted(u"GET"_s, mjPath, body));
        openJobs();
        QVERIFY(settled());
        QCOMPARE(tab()->stateName(), state);
        if (state == u"error")
            QVERIFY(tab()->errorText().startsWith(u"Error: "_s));
        if (state == u"data") {
            const MaintenanceJob &j = tab()->jobs().read(0);
            // The first three card texts are title, status label and priority; an unknown priority
            // is shown as its raw value, here URGENT.
            QCOMPARE(JobCardList::texts(j).mid(0, 3), (QStringList{u"Strano"_s, u"Planned"_s, u"URGENT"_s}));
            // No choice matches an unknown priority: Low hides the job and All priorities shows it
            // again.
            QVERIFY(mtesting::pick(tab()->priorityFilter(), u"Low"_s));
            QCOMPARE(tab()->stateName(), u"empty"_s);
            QVERIFY(mtesting::pick(tab()->priorityFilter(), u"All priorities"_s));
            QCOMPARE(tab()->stateName(), u"data"_s);
        }
        // The filters stay usable.
        peer.clearRequests();
        chip(u"Completed"_s)->click();
        QVERIFY(peer.waitForRequests(u"GET"_s, mjPath));
        QVERIFY(settled());
        QCOMPARE(tab()->stateName(), u"data"_s);
    }

    void cardTexts()
    {
        openJobs();
        QVERIFY(settled());
        // The card's texts run in a fixed order: title, status, priority, asset, a person's name,
        // the scheduled day, then the Edit and Delete actions.
        const int row = rowOf(u"Verifica backup app"_s);
        QVERIFY(row >= 0);
        QCOMPARE(JobCardList::texts(tab()->jobs().read(row)),
                 (QStringList{u"Verifica backup app"_s, u"Scheduled"_s, u"Medium"_s, u"App prenotazioni"_s,
                              u"Carla Cliente"_s, u"Scheduled: 1/3/2025"_s, u"Edit"_s, u"Delete"_s}));
        QVERIFY(assetsReady());
        QStringList names = mtesting::itemTexts(tab()->assetFilter());
        QCOMPARE(names.first(), u"All assets"_s);
        // "All assets" plus one entry for each asset the back end lists.
        QCOMPARE(names.size(), 8);
    }

    void assetFilterBlankWhenAssetsFail()
    {
        // A 500 on the asset list keeps the asset filter from being built, while the job list
        // itself still loads.
        peer.script(testing::scripted(u"GET"_s, u"/api/maintenance/assets"_s, "{\"error\": \"x\"}", 500));
        openJobs();
        QVERIFY(settled());
        QVERIFY(waitForReplies(u"GET"_s, u"/api/maintenance/assets"_s, 1));
        QVERIFY(!tab()->assetFilter());
        // Even without a filter the slot keeps its height of 36.
        QCOMPARE(tab()->assetFilterSlot()->height(), 36);
        QCOMPARE(tab()->stateName(), u"data"_s);
    }

    void statusChange_data()
    {
        // sent means one PATCH is expected, reloaded means one list GET afterwards; "fail" picks
        // On Hold against a scripted 409.
        QTest::addColumn<QString>("how"); // a label, "outside", or "fail"
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("another") << u"Completed"_s << true << true;
        // Choosing the status the job already has sends nothing and reloads nothing.
        QTest::newRow("the same") << u"In Progress"_s << false << false;
        QTest::newRow("outside") << u"outside"_s << false << false;
        QTest::newRow("fails") << u"fail"_s << true << false;
    }
    void statusChange()
    {
        QFETCH(QString, how);
        QFETCH(bool, sent);
        QFETCH(bool, reloaded);
        const QString path = u"/api/maintenance/jobs/3"_s;
        if (how == u"fail")
            peer.script(testing::scripted(u"PATCH"_s, path, "{\"error\": \"locked\"}", 409));
        openJobs();
        QVERIFY(settled());
        peer.clearRequests();
        JobCardList *list = tab()->cardList();
        const int row = rowOf(u"Migrazione a Node 20"_s);
        // A click at the centre of the card's Status zone opens the status choice for that row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->zoneRect(row, MaintenanceCardList::Status).center());
        StatusChoiceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = OverlayDialog::currentOf<StatusChoiceDialog>(screen)));
        QStringList labels;
        for (QPushButton *b : dialog->options()) {
            labels << b->text();
            // Only the job's current status, In Progress, is drawn in the primary colour.
            QCOMPARE(b->styleSheet().contains(AppColors::css(AppColors::primary)), b->text() == u"In Progress"_s);
        }
        QCOMPARE(labels, (QStringList{u"Planned"_s, u"Scheduled"_s, u"In Progress"_s, u"On Hold"_s, u"Completed"_s,
                                      u"Canceled"_s}));
        if (how == u"outside") {
            // A click at (2, 2) of the dialog lands outside its options and closes it without a
            // choice.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            for (QPushButton *b : dialog->options())
                if (b->text() == (how == u"fail" ? u"On Hold"_s : how))
                    b->click();
        }
        QTRY_VERIFY(!OverlayDialog::currentOf<StatusChoiceDialog>(screen));
        // A change is waited for (a slow machine takes its time); no change needs a moment to show.
        if (sent)
            QTRY_COMPARE(peer.requests(u"PATCH"_s, path).size(), 1);
        else
            testing::nothingMoreFor(300);
        const auto patches = peer.requests(u"PATCH"_s, path);
        QCOMPARE(patches.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(mtesting::bodyOf(patches.first()),
                     json::parse(how == u"fail" ? u"{\"status\": \"ON_HOLD\"}"_s : u"{\"status\": \"COMPLETED\"}"_s));
        QTRY_COMPARE(gets().size(), reloaded ? 1 : 0);
        if (how == u"fail") {
            QTRY_VERIFY(MessageBar::current(screen));
            QTRY_COMPARE(testing::messageText(screen), u"Error: ApiException(409): locked"_s);
            // After a failed change the row keeps its old status; the list is not reloaded.
            QCOMPARE(tab()->jobs().read(row).status, u"IN_PROGRESS"_s);
        }
        if (reloaded)
            QTRY_COMPARE(tab()->jobs().tryRead(rowOf(u"Migrazione a Node 20"_s)).value_or(MaintenanceJob()).status, u"COMPLETED"_s);
    }

    // A job too long to show whole: its card is painted from it cut, while the delete question
    // and the form get it whole. A priority that none of the filter's choices names is kept by a
    // filter of that very text, and by none of the choices.
    void longJobAndPriorityOfItsOwn()
    {
        // 600 copies of a 20-character phrase give a 12000-character title, long enough that the
        // card shows it cut.
        const QString title = u"Rinnovo certificato "_s.repeated(600);
        // The long job keeps id 50 with its priority turned to HIGH; the second job is id 51 and
        // keeps URGENT.
        const QString longJob = mjJob({}).replace(u"\"Strano\""_s, u"\""_s + title + u"\""_s).replace(u"URGENT"_s, u"HIGH"_s);
        const QString ownJob = mjJob({}).replace(u"\"id\": 50"_s, u"\"id\": 51"_s);
        peer.script(testing::scripted(u"GET"_s, mjPath, mjReply(u"["_s + longJob + u", "_s + ownJob + u"]"_s)));
        openJobs();
        QVERIFY(settled());
        QCOMPARE(tab()->jobs().size(), 2);
        QCOMPARE(tab()->jobs().read(0).title, title);
        (void)window->grab();

        peer.clearRequests();
        // URGENT keeps only job 51, HIGH only job 50, LOW none and so the empty state, and an
        // empty priority clears the filter and shows both in their original order.
        for (const auto &[priority, ids] : {std::pair{u"URGENT"_s, QList<qint64>{51}}, std::pair{u"HIGH"_s, QList<qint64>{50}},
                                            std::pair{u"LOW"_s, QList<qint64>{}}, std::pair{QString(), QList<qint64>{50, 51}}}) {
            // Set on the screen, the filter applies at once: rows are checked with no wait and no
            // request follows.
            screen->setPriorityFilter(priority);
            QList<qint64> shown;
            for (const MaintenanceJob &j : tab()->jobs().readAll())
                shown << j.id;
            QCOMPARE(shown, ids);
            QCOMPARE(tab()->stateName(), ids.isEmpty() ? u"empty"_s : u"data"_s);
        }
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 0);

        tab()->deleteJob(0);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        // The delete question quotes the whole 12000-character title, not the cut text on the
        // card.
        QCOMPARE(q->text(), u"Delete \"%1\"?"_s.arg(title));
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmDialog::current(screen));
        JobFormDialog *f = openForm(0);
        QVERIFY(f);
        // The form is filled from the whole job, so its title field holds the full text.
        QCOMPARE(f->titleField()->text(), title);
    }

    void deletion_data()
    {
        // "no" presses Cancel, "none" clicks the question at (3, 3) outside its buttons, and
        // "fail" confirms against a scripted 404.
        QTest::addColumn<QString>("how");
        QTest::newRow("no") << u"no"_s;
        QTest::newRow("none") << u"none"_s;
        QTest::newRow("fails") << u"fail"_s;
    }
    void deletion()
    {
        QFETCH(QString, how);
        if (how == u"fail")
            peer.script(testing::scripted(u"DELETE"_s, u"/api/maintenance/jobs/2"_s, "{\"error\": \"gone\"}", 404));
        openJobs();
        QVERIFY(settled());
        const int before = int(tab()->jobs().size());
        peer.clearRequests();
        JobCardList *list = tab()->cardList();
        const int row = rowOf(u"Rinnovo certificato"_s);
        // A click at the centre of the card's Delete zone asks the question for that row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->zoneRect(row, MaintenanceCardList::Delete).center());
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->text(), u"Delete \"Rinnovo certificato\"?"_s);
        if (how == u"no")
            QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        else if (how == u"none")
            QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(3, 3));
        else
            QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmDialog::current(screen));
        if (how == u"fail") {
            QTRY_VERIFY(MessageBar::current(screen));
            QTRY_COMPARE(testing::messageText(screen), u"Error: ApiException(404): gone"_s);
            // Exactly one DELETE went out, and the error is shown in the screen's message bar.
            QCOMPARE(peer.requests(u"DELETE"_s, u"/api/maintenance/jobs/2"_s).size(), 1);
        } else {
            testing::nothingMoreFor(150);
            // Cancelling or dismissing sends no request of any kind.
            QCOMPARE(peer.requests().size(), 0);
        }
        testing::nothingMoreFor(100);
        // In every row the list is neither reloaded nor changed: the count stays the same and the
        // job is still shown, even after the failed DELETE.
        QCOMPARE(gets().size(), 0);
        QCOMPARE(int(tab()->jobs().size()), before);
        QVERIFY(rowOf(u"Rinnovo certificato"_s) >= 0);
    }

    void newJobBodyAndChoices()
    {
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(-1);
        QCOMPARE(f->heading()->text(), u"New Job"_s);
        QCOMPARE(f->confirmButton()->text(), u"Create"_s);
        // A new form starts with placeholder pickers, the asset one drawn muted, Medium as the
        // priority and no scheduled day, so the clear icon is hidden.
        QCOMPARE(f->assetPicker()->shownText(), u"Select asset"_s);
        QVERIFY(f->assetPicker()->shownMuted());
        QCOMPARE(f->tenantPicker()->shownText(), u"Select tenant"_s);
        QCOMPARE(mtesting::itemTexts(f->assigneePicker()->combo()),
                 (QStringList{u"Unassigned"_s, u"Ada Admin"_s, u"Marco Rossi"_s, u"Giulia Bianchi"_s}));
        QCOMPARE(f->priorityPicker()->shownText(), u"Medium"_s);
        QCOMPARE(f->scheduleField()->shownText(), u"Scheduled for (optional)"_s);
        QVERIFY(!f->scheduleField()->clearIcon()->isVisible());
        // The title is sent trimmed, and a description of only spaces is sent as null.
        f->titleField()->setText(u"  Nuovo lavoro "_s);
        f->descriptionField()->setText(u"  "_s);
        // Choosing an asset sets its tenant; another tenant chosen afterwards is sent with it.
        QVERIFY(mtesting::pick(f->assetPicker(), u"Booking API"_s));
        // Picking an asset fills the tenant picker with that asset's tenant.
        QCOMPARE(f->tenantPicker()->shownText(), u"bellavista"_s);
        QVERIFY(mtesting::pick(f->tenantPicker(), u"acme"_s));
        QVERIFY(mtesting::pick(f->assigneePicker(), u"Marco Rossi"_s));
        QVERIFY(mtesting::pick(f->priorityPicker(), u"High"_s));
        peer.clearRequests();
        f->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"POST"_s, mjPath));
        const Json body = lastBody(u"POST"_s, mjPath);
        // All seven keys are sent in this order, including the ones left null.
        QCOMPARE(mtesting::keysOf(body), (QStringList{u"title"_s, u"description"_s, u"assetId"_s, u"tenantId"_s,
                                                      u"assigneeId"_s, u"priority"_s, u"scheduledFor"_s}));
        // The tenant picked after the asset overrides the one the asset set, and an unscheduled
        // job sends scheduledFor as null.
        QCOMPARE(body, json::parse(u"{\"title\": \"Nuovo lavoro\", \"description\": null, \"assetId\": 3, \"tenantId\": 1, \"assigneeId\": 2, \"priority\": \"HIGH\", \"scheduledFor\": null}"_s));
        // A successful create closes the form and then reloads the list.
        QTRY_VERIFY(!form());
        QVERIFY(peer.waitForRequests(u"GET"_s, mjPath));
    }

    // Setting the asset back to its placeholder clears assetId but keeps the tenant the asset had
    // filled in.
    void selectAssetKeepsTheTenant()
    {
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(-1);
        QVERIFY(mtesting::pick(f->assetPicker(), u"Sito vetrina"_s));
        QCOMPARE(f->tenantId(), std::optional<qint64>(2));
        QVERIFY(mtesting::pick(f->assetPicker(), u"Select asset"_s));
        QCOMPARE(f->assetId(), std::optional<qint64>());
        QCOMPARE(f->tenantId(), std::optional<qint64>(2));
        QCOMPARE(f->tenantPicker()->shownText(), u"bellavista"_s);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<bool>("clearTenant");
        QTest::addColumn<QString>("message");
        // A title of only spaces counts as missing, as it would be trimmed to nothing.
        QTest::newRow("no title") << u"  "_s << u"acme.test"_s << false << u"Title is required"_s;
        QTest::newRow("no asset") << u"t"_s << QString() << false << u"Asset is required"_s;
        // The asset fills in its tenant first; picking the tenant placeholder afterwards leaves
        // that field empty.
        QTest::newRow("no tenant") << u"t"_s << u"acme.test"_s << true << u"Tenant is required"_s;
    }
    void checks()
    {
        QFETCH(QString, title);
        QFETCH(QString, asset);
        QFETCH(bool, clearTenant);
        QFETCH(QString, message);
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(-1);
        f->titleField()->setText(title);
        if (!asset.isEmpty())
            QVERIFY(mtesting::pick(f->assetPicker(), asset));
        if (clearTenant)
            QVERIFY(mtesting::pick(f->tenantPicker(), u"Select tenant"_s));
        peer.clearRequests();
        f->confirmButton()->click();
        // The check fails inside the form: its own message bar shows the message, no POST is sent
        // and the form is not left saving.
        QTRY_VERIFY(MessageBar::current(f));
        QTRY_COMPARE(testing::messageText(f), message);
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"POST"_s, mjPath).size(), 0);
        QVERIFY(!f->isSaving());
    }

    void untouchedEditSendsWhatItCannotShow()
    {
        openJobs();
        QVERIFY(settled());
        // An untouched edit sends back every field, including values the pickers cannot display.
        JobFormDialog *f = openForm(rowOf(u"Verifica backup app"_s));
        QCOMPARE(f->heading()->text(), u"Edit Job"_s);
        QCOMPARE(f->confirmButton()->text(), u"Save"_s);
        // The assignee is a customer: none of the staff entries, so "Unassigned" shows.
        QCOMPARE(f->assigneePicker()->shownText(), u"Unassigned"_s);
        QCOMPARE(f->assetPicker()->shownText(), u"App prenotazioni"_s);
        QVERIFY(f->tenantPicker()->combo()->isEnabled());
        QCOMPARE(f->scheduleField()->shownText(), u"1/3/2025"_s);
        f->confirmButton()->click();
        const QString path = u"/api/maintenance/jobs/7"_s;
        QVERIFY(peer.waitForRequests(u"PATCH"_s, path));
        QCOMPARE(lastBody(u"PATCH"_s, path),
                 json::parse(u"{\"title\": \"Verifica backup app\", \"description\": null, \"assetId\": 6, \"tenantId\": 2, \"assigneeId\": 4, \"priority\": \"MEDIUM\", \"scheduledFor\": \"2025-03-01T23:30:00.000Z\"}"_s));
        QTRY_VERIFY(!form());
    }

    void datesOfTheForm_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("clear");
        QTest::newRow("cleared") << QByteArray("Europe/Rome") << true;
        QTest::newRow("picked in Santiago") << QByteArray("America/Santiago") << false;
    }
    void datesOfTheForm()
    {
        QFETCH(QByteArray, zone);
        QFETCH(bool, clear);
        // The override sets the local zone for the rest of this test and is undone when it goes
        // out of scope.
        const localzone::Override local{QTimeZone(zone)};
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(rowOf(u"Verifica backup app"_s));
        JobScheduleField *field = f->scheduleField();
        QVERIFY(field->clearIcon()->isVisible());
        QTest::mouseClick(field->clearIcon(), Qt::LeftButton);
        // Clicking the clear icon empties the day at once and brings back the placeholder.
        QCOMPARE(field->shownText(), u"Scheduled for (optional)"_s);
        const QDate today = localzone::today();
        QDate day;
        if (!clear) {
            // A click inside the box at (60, 10) opens the calendar.
            QTest::mouseClick(field->box(), Qt::LeftButton, {}, QPoint(60, 10));
            CalendarDialog *calendar = nullptr;
            QTRY_VERIFY((calendar = OverlayDialog::currentOf<CalendarDialog>(screen)));
            QCOMPARE(calendar->calendar()->selectedDate(), today);
            // The calendar opens on today; for today in year Y its range runs from 1 January of
            // Y-1 to 1 January of Y+5.
            QCOMPARE(calendar->calendar()->minimumDate(), QDate(today.year() - 1, 1, 1));
            QCOMPARE(calendar->calendar()->maximumDate(), QDate(today.year() + 5, 1, 1));
            // A day whose midnight the clocks skip in Santiago when the range holds one.
            day = QDate(2025, 9, 7) >= calendar->calendar()->minimumDate() ? QDate(2025, 9, 7) : QDate(today.year(), 3, 14);
            calendar->calendar()->setSelectedDate(day);
            calendar->okButton()->click();
            QTRY_COMPARE(field->shownText(), iso8601::dayText(day));
        }
        f->confirmButton()->click();
        const QString path = u"/api/maintenance/jobs/7"_s;
        QVERIFY(peer.waitForRequests(u"PATCH"_s, path));
        const Json sent = lastBody(u"PATCH"_s, path)["scheduledFor"];
        if (clear)
            QCOMPARE(sent, Json(nullptr));
        else
            QCOMPARE(sent, json::str(day.toString(u"yyyy-MM-dd"_s) + u"T00:00:00.000"_s));
    }

    // The scheduled day by keyboard: F4 opens the calendar, a typed day of its range is taken,
    // one outside it refused, and Delete clears the day.
    void scheduleByKeyboard()
    {
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(rowOf(u"Verifica backup app"_s));
        JobScheduleField *field = f->scheduleField();
        QWidget *input = field->input();
        // The input takes Tab focus and is exposed to accessibility as a combo box named
        // "Scheduled for".
        QVERIFY(input->focusPolicy() & Qt::TabFocus);
        QCOMPARE(QAccessible::queryAccessibleInterface(input)->role(), QAccessible::ComboBox);
        QCOMPARE(QAccessible::queryAccessibleInterface(input)->text(QAccessible::Name), u"Scheduled for"_s);
        // F4 opens the calendar; Cancel closes it and leaves the day as it was.
        QTest::keyClick(input, Qt::Key_F4);
        CalendarDialog *calendar = nullptr;
        QTRY_VERIFY((calendar = OverlayDialog::currentOf<CalendarDialog>(screen)));
        calendar->cancelButton()->click();
        QTRY_VERIFY(!OverlayDialog::currentOf<CalendarDialog>(screen));
        const QDate today = localzone::today();
        const QDate day(today.year(), 2, 14);
        // Typed text reads day/month/year, so 40/2/Y is day 40 of February and is refused.
        QTest::keyClicks(input, u"%1/2/%2"_s.arg(40).arg(today.year()));
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(datefieldkeys::typedIsRefused(input));
        // A refused entry stays shown as typed until Escape brings back the stored day.
        QCOMPARE(field->shownText(), u"%1/2/%2"_s.arg(40).arg(today.year())); // shown as typed, refused
        QTest::keyClick(input, Qt::Key_Escape);
        QCOMPARE(field->shownText(), u"1/3/2025"_s);
        // Delete empties the day, just as the clear icon does.
        QTest::keyClick(input, Qt::Key_Delete);
        QCOMPARE(field->shownText(), u"Scheduled for (optional)"_s);
        QTest::keyClicks(input, iso8601::dayText(day));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(field->shownText(), iso8601::dayText(day));
        QVERIFY(f->isVisible()); // Return took the day, it did not save
        f->confirmButton()->click();
        const QString path = u"/api/maintenance/jobs/7"_s;
        QVERIFY(peer.waitForRequests(u"PATCH"_s, path));
        const QString midnight = day.toString(u"yyyy-MM-dd"_s) + u"T00:00:00.000"_s;
        // A typed day is saved the same way as a picked one, as local midnight with no zone
        // suffix.
        QCOMPARE(lastBody(u"PATCH"_s, path)["scheduledFor"], json::str(midnight));
    }

    void calendarOpensAtTheNearestBound()
    {
        // The job's scheduled day lies before the calendar's minimum, which is 1 January of last
        // year.
        const QByteArray early = mjReply(u"["_s + mjJob(u"\"scheduledFor\": \"2001-05-05T10:00:00Z\", \"asset\": {\"id\": 3, \"name\": \"Booking API\", \"type\": \"BACKEND_API\"}"_s) + u"]"_s);
        peer.script(testing::scripted(u"GET"_s, mjPath, early));
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(0);
        // The unknown priority URGENT is shown as its raw value and sent back unchanged.
        QCOMPARE(f->priorityPicker()->shownText(), u"URGENT"_s);
        f->scheduleField()->openPicker();
        CalendarDialog *calendar = nullptr;
        QTRY_VERIFY((calendar = OverlayDialog::currentOf<CalendarDialog>(screen)));
        // For a stored day outside the range the calendar opens on the nearest bound, here the
        // minimum.
        QCOMPARE(calendar->calendar()->selectedDate(), calendar->calendar()->minimumDate());
        calendar->okButton()->click();
        QTRY_VERIFY(!OverlayDialog::currentOf<CalendarDialog>(screen));
        // Pressing OK without moving the selection keeps the stored day instead of taking the
        // minimum.
        QCOMPARE(f->scheduleField()->shownText(), u"5/5/2001"_s);
        // The PATCH for job 50 gets a scripted "{}" reply.
        peer.script(testing::scripted(u"PATCH"_s, u"/api/maintenance/jobs/50"_s, "{}"));
        f->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/maintenance/jobs/50"_s));
        const Json body = lastBody(u"PATCH"_s, u"/api/maintenance/jobs/50"_s);
        // The stored instant and the asset from the job's own asset object are sent back
        // unchanged.
        QCOMPARE(body["scheduledFor"], Json("2001-05-05T10:00:00.000Z"));
        QCOMPARE(body["priority"], Json("URGENT"));
        QCOMPARE(body["assetId"], Json(3));
    }

    void usersFailedStillSendsTheAssignee()
    {
        // A 500 on the user list leaves the assignee picker in its Failed state with a message.
        peer.script(testing::scripted(u"GET"_s, u"/api/users"_s, "{\"error\": \"down\"}", 500));
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(rowOf(u"Rinnovo certificato"_s));
        QCOMPARE(f->assigneePicker()->state(), MaintenancePicker::State::Failed);
        QCOMPARE(f->assigneePicker()->failureLabel()->text(), u"Failed to load users"_s);
        f->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/maintenance/jobs/2"_s));
        // Even with no user list, the save still sends the job's own assigneeId.
        QCOMPARE(lastBody(u"PATCH"_s, u"/api/maintenance/jobs/2"_s)["assigneeId"], Json(2));
    }

    void failedSaveKeepsTheInput()
    {
        openJobs();
        QVERIFY(settled());
        JobFormDialog *f = openForm(rowOf(u"Rinnovo certificato"_s));
        f->titleField()->setText(u"Rinnovo certificato TLS"_s);
        // The PATCH is scripted to fail with 400, and the record is cleared just before the save.
        peer.script(testing::scripted(u"PATCH"_s, u"/api/maintenance/jobs/2"_s, "{\"error\": \"bad\"}", 400));
        peer.clearRequests();
        f->confirmButton()->click();
        // The second click lands while the first save is still running, and the single PATCH
        // counted below shows it is ignored.
        f->confirmButton()->click();
        QTRY_VERIFY(MessageBar::current(f));
        QTRY_COMPARE(testing::messageText(f), u"Error: ApiException(400): bad"_s);
        QTRY_VERIFY(!f->isSaving());
        // A failed save keeps the form open with the edited title, ends its saving state and sends
        // no reload.
        QCOMPARE(f->titleField()->text(), u"Rinnovo certificato TLS"_s);
        QCOMPARE(peer.requests(u"PATCH"_s, u"/api/maintenance/jobs/2"_s).size(), 1);
        QCOMPARE(gets().size(), 0);
    }

    void filtersStartEmptyOnEveryVisit()
    {
        openJobs();
        QVERIFY(settled());
        chip(u"Planned"_s)->click();
        QVERIFY(mtesting::pick(tab()->priorityFilter(), u"Low"_s));
        // Destroying the window and flushing deferred deletes ends this visit; the next openJobs()
        // builds a new screen.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        openJobs();
        // The new screen starts with no status, no priority and no asset chosen, and its asset
        // filter is null until the asset list loads.
        QCOMPARE(screen->statusFilter(), QString());
        QCOMPARE(screen->priorityFilter(), QString());
        QVERIFY(!screen->assetFilter());
        QVERIFY(settled());
        QVERIFY(chip(u"All"_s)->property("selected").toBool());
    }
};

// QTEST_MAIN creates the application and runs each private slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMaintenanceJobs)
#include "tst_maintenancejobs.moc"
