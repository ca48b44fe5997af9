// The maintenance screen's assets tab and asset form against the local back-end peer: the cards,
// the list states, bad replies, the deletion question and its failure, the form's bodies, checks
// and failures, and what reloads.
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "screens/maintenance/assetform.h"
#include "screens/maintenance/assetstab.h"
#include "screens/maintenance/jobstab.h"
#include "screens/maintenance/maintenancecards.h"
#include "maintenancetesting.h"
#include "support/quiet.h"
#include "widgets/confirmdialog.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/pulltorefresh.h"
#include "support/messagetext.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {
// maOneAsset has type DRUPAL, which is not one of the form's seven kinds, a null url and tenantId
// 99; the cases use it as an asset of unknown kind whose tenant is not among the choices.
const QString maAssetsPath = u"/api/maintenance/assets"_s;
const QByteArray maOneAsset =
    "[{\"id\": 1, \"name\": \"acme.test\", \"type\": \"DRUPAL\", \"url\": null, \"tenantId\": 99, \"createdAt\": \"2025-01-02T03:04:05Z\"}]";
} // namespace

// Each case builds a new host window with the screen inside; cleanup destroys it and flushes
// deferred deletions before the fixture is cleared, so no dialog or reply of one case carries into
// the next.
class TestMaintenanceAssets : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Owned by window, so it is valid only between openScreen and the window.reset() in cleanup.
    MaintenanceScreen *screen = nullptr;

    AssetsTab *tab() const { return screen->assetsTab(); }
    // The screen is a child of a plain host widget, and form() searches that host's children for
    // the asset form.
    void openScreen()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        screen = new MaintenanceScreen(window.get());
        screen->resize(1280, 800);
        window->show();
    }
    // qWaitFor gives up after its default five seconds; false then means the tab was still loading
    // or had not named a state yet.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return tab()->stateName() != u"loading"_s && !tab()->stateName().isEmpty(); });
    }
    // Linear search by name that returns the first match, or -1 when the asset is absent; the
    // deletion cases rely on -1 to see that a card has gone.
    int rowOf(const QString &name) const
    {
        for (int i = 0; i < tab()->assets().size(); ++i)
            if (tab()->assets().read(i).name == name)
                return i;
        return -1;
    }
    AssetFormDialog *form() const { return window->findChild<AssetFormDialog *>(); }
    // A negative row opens the new-asset form, any other row the edit form for that row.
    AssetFormDialog *openForm(int row)
    {
        if (row < 0)
            tab()->addAsset();
        else
            tab()->editAsset(row);
        AssetFormDialog *f = nullptr;
        // QTRY_VERIFY returns from its enclosing function on failure, so it runs inside a void
        // lambda: a failed wait marks the case failed and openForm returns null.
        [&] { QTRY_VERIFY((f = form()) && f->isVisible()); }();
        return f;
    }
    // True once the tenant picker has left Loading, whether its tenants loaded or failed.
    bool tenantsReady(AssetFormDialog *f) const
    {
        return QTest::qWaitFor([f] { return f->tenantPicker()->state() != MaintenancePicker::State::Loading; });
    }
    // Only GETs of the asset list are counted, so the cases can tell whether the list was reloaded
    // after a clearRequests.
    QList<RecordedRequest> gets() const { return peer.requests(u"GET"_s, maAssetsPath); }

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup()
    {
        // Destroying the window takes the screen and its dialogs with it; sending the
        // DeferredDelete events then runs any pending deleteLater calls before clear() resets the
        // fixture.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    void cardsOfEveryKind()
    {
        openScreen();
        QCOMPARE(screen->tabBar()->tabText(0), u"Assets"_s);
        QCOMPARE(screen->tabBar()->tabText(1), u"Jobs"_s);
        QCOMPARE(screen->tabBar()->currentIndex(), 0);
        QCOMPARE(tab()->addButton()->text(), u"Add Asset"_s);
        QVERIFY(settled());
        QCOMPARE(tab()->stateName(), u"data"_s);
        QCOMPARE(gets().size(), 1);
        QCOMPARE(gets().first().rawQuery, QString());
        QStringList kinds;
        for (const MaintenanceAsset &a : tab()->assets().readAll())
            kinds << AssetCardList::texts(a)[1];
        // Each of the seven kind names must appear on at least one card, which the peer's assets
        // have to cover.
        for (const QString &k : {u"WordPress"_s, u"Next.js"_s, u"Web"_s, u"Mobile App"_s, u"Backend API"_s,
                                 u"Infrastructure"_s, u"Other"_s})
            QVERIFY2(kinds.contains(k), qPrintable(k));
        const MaintenanceAsset acme = tab()->assets().read(rowOf(u"acme.test"_s));
        // A full card has five texts: name, kind, address, the job and plan counts, and the tenant
        // line.
        QCOMPARE(AssetCardList::texts(acme), (QStringList{u"acme.test"_s, u"WordPress"_s, u"https://acme.test"_s,
                                                          u"2 jobs \u2022 2 plans"_s, u"Tenant: Acme S.r.l."_s}));
        // An empty address still has its line; no address, none.
        const MaintenanceAsset app = tab()->assets().read(rowOf(u"App prenotazioni"_s));
        // mid(2, 1) takes the third text, the address, which is present but empty for this asset.
        QCOMPARE(AssetCardList::texts(app).mid(2, 1), QStringList{QString()});
        const MaintenanceAsset booking = tab()->assets().read(rowOf(u"Booking API"_s));
        // Booking API has no address at all, so its card has four texts instead of five.
        QCOMPARE(AssetCardList::texts(booking).size(), 4);
        // The jobs tab is not asked for until it is shown.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/maintenance/jobs"_s).size(), 0);
    }

    void replies_data()
    {
        // shown is the empty label for an "empty" state, a text that must be among the first
        // card's lines for "data", and the exact error otherwise; an empty shown in the error case
        // checks only the "Error: " prefix.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QByteArray("[]") << 200 << u"empty"_s << u"No assets found"_s;
        // An object holding an empty assets list reads the same as a bare empty list.
        QTest::newRow("object") << QByteArray("{\"assets\": []}") << 200 << u"empty"_s << u"No assets found"_s;
        // A missing _count gives zero counts, while a missing createdAt or an id sent as text
        // turns the whole reply into an error.
        QTest::newRow("no _count")
            << QByteArray("[{\"id\": 1, \"name\": \"x\", \"type\": \"OTHER\", \"tenantId\": 1, \"createdAt\": \"2025-01-01\"}]") << 200
            << u"data"_s << u"0 jobs \u2022 0 plans"_s;
        // The unknown DRUPAL type is shown by its raw name on the card.
        QTest::newRow("unknown kind") << maOneAsset << 200 << u"data"_s << u"DRUPAL"_s;
        QTest::newRow("no createdAt") << QByteArray("[{\"id\": 1, \"name\": \"x\", \"type\": \"OTHER\", \"tenantId\": 1}]") << 200
                                      << u"error"_s << QString();
        QTest::newRow("id as text")
            << QByteArray("[{\"id\": \"3\", \"name\": \"x\", \"type\": \"OTHER\", \"tenantId\": 1, \"createdAt\": \"2025-01-01\"}]")
            << 200 << u"error"_s << QString();
        QTest::newRow("not json") << QByteArray("<html>") << 200 << u"error"_s << QString();
        QTest::newRow("refused") << QByteArray("{\"error\": \"nope\"}") << 500 << u"error"_s
                                 << u"Error: ApiException(500): nope"_s;
    }
    void replies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, state);
        QFETCH(QString, shown);
        peer.script(testing::scripted(u"GET"_s, maAssetsPath, body, status));
        openScreen();
        QVERIFY(settled());
        QCOMPARE(tab()->stateName(), state);
        if (state == u"empty")
            QCOMPARE(tab()->emptyLabel()->text(), shown);
        else if (state == u"data")
            QVERIFY(AssetCardList::texts(tab()->assets().read(0)).contains(shown));
        else if (!shown.isEmpty())
            QCOMPARE(tab()->errorText(), shown);
        else
            QVERIFY(tab()->errorText().startsWith(u"Error: "_s));
        // The other tab stays usable.
        screen->tabBar()->setCurrentIndex(1);
        // Whatever the assets reply was, the jobs tab can still be shown.
        QTRY_VERIFY(screen->jobsTab()->isVisible());
    }

    void aReplyThatNeverComesLoadsInAUsableWindow()
    {
        // With hang set the peer takes the request and never answers, so the tab must still be
        // loading after the wait.
        ScriptedReply hang = testing::scripted(u"GET"_s, maAssetsPath, {});
        hang.hang = true;
        peer.script(hang);
        openScreen();
        QVERIFY(peer.waitForRequests(u"GET"_s, maAssetsPath));
        testing::nothingMoreFor(200);
        QCOMPARE(tab()->stateName(), u"loading"_s);
        screen->tabBar()->setCurrentIndex(1);
        QTRY_VERIFY(screen->jobsTab()->isVisible());
        // The asset filter is an empty space while the assets load.
        QVERIFY(!screen->jobsTab()->assetFilter());
        // While no asset filter exists yet, its slot keeps a height of 36.
        QCOMPARE(screen->jobsTab()->assetFilterSlot()->height(), 36);
    }

    void pullReloadsAndKeepsTheList()
    {
        openScreen();
        QVERIFY(settled());
        const int before = int(tab()->assets().size());
        peer.clearRequests();
        // The 400 ms delay opens a gap between the end of the pull and the reply: during it the
        // tab still shows the old list in its data state, and only when the empty reply arrives
        // does it move to "empty".
        ScriptedReply slow = testing::scripted(u"GET"_s, maAssetsPath, "[]");
        slow.delayMs = 400;
        peer.script(slow);
        tab()->pull()->refresh();
        QTRY_VERIFY(!tab()->pull()->isRefreshing());
        QVERIFY(peer.waitForRequests(u"GET"_s, maAssetsPath));
        QCOMPARE(tab()->stateName(), u"data"_s);
        QCOMPARE(int(tab()->assets().size()), before);
        QTRY_COMPARE(tab()->stateName(), u"empty"_s);
    }

    void deletion_data()
    {
        // "yes" confirms, "no" cancels, and "none" clicks the dialog itself at (3, 3), which the
        // case expects to close it like a cancel.
        QTest::addColumn<QString>("how");
        QTest::newRow("yes") << u"yes"_s;
        QTest::newRow("no") << u"no"_s;
        QTest::newRow("none") << u"none"_s;
    }
    void deletion()
    {
        QFETCH(QString, how);
        openScreen();
        QVERIFY(settled());
        peer.clearRequests();
        tab()->deleteAsset(rowOf(u"acme.test"_s));
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->title(), u"Delete Asset"_s);
        QCOMPARE(q->text(), u"Delete \"acme.test\"?"_s);
        QCOMPARE(q->confirmButton()->text(), u"Delete"_s);
        if (how == u"yes")
            QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        else if (how == u"no")
            QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!ConfirmDialog::current(screen));
        if (how == u"yes") {
            // acme.test has id 1 in the peer's data, so the DELETE goes to assets/1, and a
            // confirmed delete reloads the asset list.
            QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/maintenance/assets/1"_s));
            QVERIFY(peer.waitForRequests(u"GET"_s, maAssetsPath));
            QTRY_COMPARE(rowOf(u"acme.test"_s), -1);
            // No job list is touched.
            QCOMPARE(peer.requests(u"GET"_s, u"/api/maintenance/jobs"_s).size(), 0);
        } else {
            testing::nothingMoreFor(150);
            // requests() with no arguments counts every request since clearRequests, so a cancel
            // sends nothing to any path.
            QCOMPARE(peer.requests().size(), 0);
            QVERIFY(rowOf(u"acme.test"_s) >= 0);
        }
    }

    void failedDeletionLeavesTheList()
    {
        openScreen();
        QVERIFY(settled());
        const int before = int(tab()->assets().size());
        peer.clearRequests();
        // A 409 reply to the delete is shown as a message bar on the screen, with no reload and
        // the list left at its old size.
        peer.script(testing::scripted(u"DELETE"_s, u"/api/maintenance/assets/1"_s, "{\"error\": \"in use\"}", 409));
        tab()->deleteAsset(rowOf(u"acme.test"_s));
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(screen));
        QTRY_COMPARE(testing::messageText(screen), u"Error: ApiException(409): in use"_s);
        testing::nothingMoreFor(150);
        QCOMPARE(int(tab()->assets().size()), before);
        QCOMPARE(gets().size(), 0);
        QVERIFY(screen->isVisible());
    }

    void newAssetBody()
    {
        openScreen();
        QVERIFY(settled());
        AssetFormDialog *f = openForm(-1);
        QCOMPARE(f->heading()->text(), u"New Asset"_s);
        QCOMPARE(f->confirmButton()->text(), u"Create"_s);
        QVERIFY(tenantsReady(f));
        QCOMPARE(f->tenantPicker()->label(), u"Tenant *"_s);
        QCOMPARE(f->tenantPicker()->shownText(), u"Select tenant"_s);
        QVERIFY(f->tenantPicker()->shownMuted());
        // In the opened list too, "Select tenant" is white at 54 % and a tenant full white.
        QCOMPARE(f->tenantPicker()->combo()->itemData(0, Qt::ForegroundRole).value<QColor>(), AppColors::white(0.54));
        QVERIFY(!f->tenantPicker()->combo()->itemData(1, Qt::ForegroundRole).isValid());
        QVERIFY(f->tenantPicker()->combo()->isEnabled());
        // The helper label is null for a new asset, since the tenant can still be picked.
        QVERIFY(!f->tenantPicker()->helperLabel());
        QCOMPARE(f->typePicker()->shownText(), u"Other"_s);
        QCOMPARE(mtesting::itemTexts(f->typePicker()->combo()),
                 (QStringList{u"WordPress"_s, u"Next.js"_s, u"Web"_s, u"Mobile App"_s, u"Backend API"_s,
                              u"Infrastructure"_s, u"Other"_s}));
        // Name and address are trimmed, and notes of only spaces are sent as null, as the expected
        // body shows.
        f->nameField()->setText(u"  nuovo.test  "_s);
        f->notesField()->setText(u"   "_s);
        f->urlField()->setText(u" https://nuovo.test "_s);
        // The bellavista tenant has id 2 in the peer's data, which becomes tenantId in the body.
        QVERIFY(mtesting::pick(f->tenantPicker(), u"bellavista"_s));
        peer.clearRequests();
        f->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"POST"_s, maAssetsPath));
        const Json body = mtesting::bodyOf(peer.requests(u"POST"_s, maAssetsPath).first());
        // The keys must come in this order as well as carry these values; repoUrl is sent as null
        // although nothing set it.
        QCOMPARE(mtesting::keysOf(body),
                 (QStringList{u"name"_s, u"type"_s, u"url"_s, u"repoUrl"_s, u"notes"_s, u"tenantId"_s}));
        QCOMPARE(body, json::parse(u"{\"name\": \"nuovo.test\", \"type\": \"OTHER\", \"url\": \"https://nuovo.test\", \"repoUrl\": null, \"notes\": null, \"tenantId\": 2}"_s));
        QTRY_VERIFY(!form());
        QVERIFY(peer.waitForRequests(u"GET"_s, maAssetsPath));
        QTRY_VERIFY(rowOf(u"nuovo.test"_s) >= 0);
    }

    void editKeepsWhatItCannotShow()
    {
        // An asset of an unknown kind whose tenant is not among the choices.
        peer.script(testing::scripted(u"GET"_s, maAssetsPath, maOneAsset));
        openScreen();
        QVERIFY(settled());
        AssetFormDialog *f = openForm(0);
        QCOMPARE(f->heading()->text(), u"Edit Asset"_s);
        QCOMPARE(f->confirmButton()->text(), u"Save"_s);
        QVERIFY(tenantsReady(f));
        QCOMPARE(f->tenantPicker()->shownText(), u"Select tenant"_s);
        // Tenant 99 is not among the choices, so the picker shows its placeholder, is disabled and
        // explains why, yet the save below still sends tenantId 99 and the raw DRUPAL type.
        QVERIFY(!f->tenantPicker()->combo()->isEnabled());
        QVERIFY(f->tenantPicker()->shownMuted());
        QVERIFY(f->tenantPicker()->helperLabel()->isVisible());
        QCOMPARE(f->tenantPicker()->helperLabel()->text(), u"Tenant cannot be changed after creation"_s);
        QCOMPARE(f->typePicker()->shownText(), u"DRUPAL"_s);
        peer.script(testing::scripted(u"PATCH"_s, u"/api/maintenance/assets/1"_s, "{}"));
        f->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/maintenance/assets/1"_s));
        const Json body = mtesting::bodyOf(peer.requests(u"PATCH"_s, u"/api/maintenance/assets/1"_s).first());
        QCOMPARE(body, json::parse(u"{\"name\": \"acme.test\", \"type\": \"DRUPAL\", \"url\": null, \"repoUrl\": null, \"notes\": null, \"tenantId\": 99}"_s));
    }

    void editClearsTheAddress()
    {
        openScreen();
        QVERIFY(settled());
        AssetFormDialog *f = openForm(rowOf(u"acme.test"_s));
        QVERIFY(tenantsReady(f));
        QCOMPARE(f->tenantPicker()->shownText(), u"acme"_s);
        QCOMPARE(f->nameField()->text(), u"acme.test"_s);
        QCOMPARE(f->urlField()->text(), u"https://acme.test"_s);
        // Clearing the address sends url as null rather than an empty string; the picked "Next.js"
        // is sent as NEXTJS, and notes and tenant come back unchanged from the stored asset.
        f->urlField()->setText(QString());
        QVERIFY(mtesting::pick(f->typePicker(), u"Next.js"_s));
        f->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/maintenance/assets/1"_s));
        const Json body = mtesting::bodyOf(peer.requests(u"PATCH"_s, u"/api/maintenance/assets/1"_s).first());
        QCOMPARE(body["url"], Json(nullptr));
        QCOMPARE(body["type"], Json("NEXTJS"));
        QCOMPARE(body["notes"], Json("Aggiornamenti il primo luned\u00ec del mese."));
        QCOMPARE(body["tenantId"], Json(1));
        QTRY_VERIFY(!form());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tenant");
        // Both a name that is blank after trimming and a missing tenant give the same message,
        // send no POST and leave the form open and not saving.
        QTest::newRow("blank name") << u"   "_s << true;
        QTest::newRow("no tenant") << u"x"_s << false;
    }
    void checks()
    {
        QFETCH(QString, name);
        QFETCH(bool, tenant);
        openScreen();
        QVERIFY(settled());
        AssetFormDialog *f = openForm(-1);
        QVERIFY(tenantsReady(f));
        f->nameField()->setText(name);
        if (tenant)
            QVERIFY(mtesting::pick(f->tenantPicker(), u"acme"_s));
        peer.clearRequests();
        f->confirmButton()->click();
        QTRY_VERIFY(MessageBar::current(f));
        QTRY_COMPARE(testing::messageText(f), u"Name and tenant are required"_s);
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"POST"_s, maAssetsPath).size(), 0);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isSaving());
    }

    void tenantsFailedStillSavesAnEdit()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, "{\"error\": \"down\"}", 500));
        openScreen();
        QVERIFY(settled());
        AssetFormDialog *f = openForm(rowOf(u"acme.test"_s));
        QTRY_COMPARE(f->tenantPicker()->state(), MaintenancePicker::State::Failed);
        // When tenants fail, the picker's failure label takes the place of its field, yet an edit
        // still saves the asset's stored tenantId 1.
        QCOMPARE(f->tenantPicker()->failureLabel()->text(), u"Failed to load tenants"_s);
        QVERIFY(f->tenantPicker()->failureLabel()->isVisible());
        QVERIFY(!f->tenantPicker()->field()->isVisible());
        f->confirmButton()->click();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/maintenance/assets/1"_s));
        QCOMPARE(mtesting::bodyOf(peer.requests(u"PATCH"_s, u"/api/maintenance/assets/1"_s).first())["tenantId"], Json(1));
    }

    void failedSaveKeepsTheInput()
    {
        openScreen();
        QVERIFY(settled());
        AssetFormDialog *f = openForm(rowOf(u"acme.test"_s));
        f->nameField()->setText(u"cambiato"_s);
        // A 400 reply is shown on the form; the typed name stays, the confirm button works again,
        // and the list is not reloaded.
        peer.script(testing::scripted(u"PATCH"_s, u"/api/maintenance/assets/1"_s, "{\"error\": \"bad\"}", 400));
        peer.clearRequests();
        f->confirmButton()->click();
        QTRY_VERIFY(MessageBar::current(f));
        QTRY_COMPARE(testing::messageText(f), u"Error: ApiException(400): bad"_s);
        QTRY_VERIFY(!f->isSaving());
        QVERIFY(f->isVisible());
        QCOMPARE(f->nameField()->text(), u"cambiato"_s);
        QVERIFY(f->confirmButton()->isEnabled());
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 0);
    }

    void cancelWhileSavingReloadsNothing()
    {
        openScreen();
        QVERIFY(settled());
        AssetFormDialog *f = openForm(-1);
        QVERIFY(tenantsReady(f));
        f->nameField()->setText(u"lento.test"_s);
        QVERIFY(mtesting::pick(f->tenantPicker(), u"acme"_s));
        ScriptedReply slow = testing::scripted(u"POST"_s, maAssetsPath, "{}", 201);
        slow.delayMs = 400;
        peer.script(slow);
        peer.clearRequests();
        f->confirmButton()->click();
        // A second activation while saving sends nothing.
        f->confirmButton()->click();
        QVERIFY(f->isSaving());
        QVERIFY(f->cancelButton()->isEnabled());
        f->cancelButton()->click();
        QTRY_VERIFY(!form());
        QVERIFY(waitForReplies(u"POST"_s, maAssetsPath, 1)); // the save's reply lands after the cancel
        QCOMPARE(peer.requests(u"POST"_s, maAssetsPath).size(), 1);
        QCOMPARE(gets().size(), 0);
    }

    void cardButtonsByMouse()
    {
        openScreen();
        QVERIFY(settled());
        AssetCardList *list = tab()->cardList();
        const int row = rowOf(u"acme.test"_s);
        // zoneRect gives a card zone in viewport coordinates, so clicking its centre on the
        // viewport presses that card's Edit or Delete button.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->zoneRect(row, MaintenanceCardList::Edit).center());
        QTRY_VERIFY(form());
        QCOMPARE(form()->nameField()->text(), u"acme.test"_s);
        form()->cancelButton()->click();
        QTRY_VERIFY(!form());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->zoneRect(row, MaintenanceCardList::Delete).center());
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
    }
};

QTEST_MAIN(TestMaintenanceAssets)
#include "tst_maintenanceassets.moc"
