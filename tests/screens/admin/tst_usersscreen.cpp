// The users screen and the user form against the local back-end peer: the search keys, the two
// bodies of the form, its checks, the tenant and role edge cases, the rows and the deletion.
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/messagebar.h"
#include "core/providers/userrows.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/users/userformdialog.h"
#include "screens/users/usersscreen.h"
#include "adminsample.h"
#include "support/messagetext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/confirmdialog.h"
#include "widgets/segmentedcontrol.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The body as the peer received it, in its key order (compact).
QString usersBody(const RecordedRequest &r) { return json::dump(json::parse(r.bodyBytes)); }

// Counts full-list loads: GET requests on the users path that carry no "q" parameter at all.
int plainListLoads(const BackendPeer &peer)
{
    int n = 0;
    for (const RecordedRequest &r : peer.requests(u"GET"_s, u"/api/users"_s))
        if (std::none_of(r.query.begin(), r.query.end(), [](const auto &kv) { return kv.first == u"q"; }))
            ++n;
    return n;
}

// Counts GET requests whose "q" equals the given text exactly, which is the trimmed query.
int searchLoads(const BackendPeer &peer, const QString &q)
{
    int n = 0;
    for (const RecordedRequest &r : peer.requests(u"GET"_s, u"/api/users"_s))
        if (r.queryValue(u"q"_s) == q)
            ++n;
    return n;
}

} // namespace

// init seeds the users into the peer, signs in as the admin and then clears the recorded requests,
// so every count in a test starts from the screen's own first load.
class TestUsersScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<UsersScreen> screen;

    UsersScreen *open()
    {
        screen = std::make_unique<UsersScreen>();
        screen->resize(1000, 700);
        screen->show();
        return screen.get();
    }
    // Returns false if the state is still "loading" when the wait times out.
    bool settled()
    {
        return QTest::qWaitFor([this] { return screen->stateName() != u"loading"; });
    }
    // Null when no form dialog is open under the screen.
    UserFormDialog *form() { return screen->findChild<UserFormDialog *>(); }
    // Presses a button of a user's painted row, as the pointer would.
    bool clickZone(qint64 userId, int zone)
    {
        // Rows are painted rather than made of widgets, so the click goes to the viewport at the
        // centre of the zone's rectangle. The helper returns false when the user has no row or
        // when the zone is empty or not wholly visible after scrolling.
        UsersList *list = screen->list();
        const int row = screen->rowOf(userId);
        if (!list || row < 0)
            return false;
        list->scrollToRow(row);
        const QRect r = list->zoneRect(row, zone);
        if (r.isEmpty() || !list->viewport()->rect().contains(r))
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        return true;
    }
    // No id presses "New User"; an id presses that row's Edit zone. Returns null if the click
    // fails or no visible form appears in time.
    UserFormDialog *openForm(std::optional<qint64> userId)
    {
        if (!userId) {
            QTest::mouseClick(screen->newUserButton(), Qt::LeftButton);
        } else {
            if (!clickZone(*userId, UsersList::Edit))
                return nullptr;
        }
        if (!QTest::qWaitFor([this] { return form() && form()->isVisible(); }))
            return nullptr;
        // The tenant choices settle (data or error).
        (void)QTest::qWaitFor([this] { return form()->tenantBox() || form()->findChild<QLabel *>(u"tenantError"_s); });
        return form();
    }
    // setCurrentIndex does not emit activated, so the signal is sent by hand as a user choice
    // would. A failed QVERIFY here leaves only this helper, not the calling test.
    void chooseTenant(UserFormDialog *dialog, const QString &label)
    {
        QComboBox *box = dialog->tenantBox();
        QVERIFY(box);
        const int index = box->findText(label);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        // Every test talks to the local back-end peer, so it must be running before any of them.
        QVERIFY(peer.isRunning());
    }

    void init()
    {
        fresh();
        adminsample::seedUsers(peer);
        signIn(u"admin@velgrun.test"_s);
        peer.clearRequests();
    }

    void cleanup()
    {
        // Any open form is closed before the screen that owns it is destroyed.
        if (form())
            form()->close();
        screen.reset();
        clear();
    }

    void formBodies_data()
    {
        QTest::addColumn<qint64>("userId"); // 0: create
        QTest::addColumn<QString>("email"); // "<keep>": untouched
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("role");   // a segment to press, or "" for none
        QTest::addColumn<QString>("tenant"); // a tenant label to choose, or "" for none
        QTest::addColumn<QString>("body");

        // When creating, the e-mail is trimmed and lower-cased, a blank name is left out of the
        // body, the role defaults to CUSTOMER, and no tenantId is sent when no tenant is chosen.
        QTest::newRow("create: blank name, e-mail in capitals")
            << qint64(0) << u"  Nuovo.Utente@Velgrun.TEST "_s << u"   "_s << u"pw"_s << QString() << QString()
            << uR"({"email":"nuovo.utente@velgrun.test","password":"pw","role":"CUSTOMER"})"_s;
        // A password of spaces counts as given and is sent as typed; the tenant "acme" has id 1
        // and the name is trimmed.
        QTest::newRow("create: password of spaces, admin, tenant")
            << qint64(0) << u"x@velgrun.test"_s << u" Xena "_s << u"   "_s << u"ADMIN"_s << u"acme"_s
            << uR"({"email":"x@velgrun.test","password":"   ","name":"Xena","role":"ADMIN","tenantId":1})"_s;
        // An edit sends name, role, email and tenantId in that order, even when nothing is
        // touched; the password key is added only when the field is not empty.
        QTest::newRow("edit: untouched")
            << qint64(4) << u"<keep>"_s << u"<keep>"_s << QString() << QString() << QString()
            << uR"({"name":"Carla Cliente","role":"CUSTOMER","email":"customer@acme.test","tenantId":1})"_s;
        QTest::newRow("edit: blank name sent empty, e-mail in capitals")
            << qint64(7) << u" LUCA@NordicFoods.test"_s << u"  "_s << QString() << QString() << QString()
            << uR"({"name":"","role":"CUSTOMER","email":"luca@nordicfoods.test","tenantId":3})"_s;
        // "No tenant" is sent as null, and a password of two spaces is sent as a new password.
        QTest::newRow("edit: no tenant is null, spaces are a password")
            << qint64(4) << u"<keep>"_s << u"<keep>"_s << u"  "_s << QString() << u"No tenant"_s
            << uR"({"name":"Carla Cliente","role":"CUSTOMER","email":"customer@acme.test","tenantId":null,"password":"  "})"_s;
        // A role outside the segments is sent back unchanged unless a segment is pressed.
        QTest::newRow("edit: unknown role sent unchanged")
            << qint64(21) << u"<keep>"_s << u"<keep>"_s << QString() << QString() << QString()
            << uR"({"name":"Otto Auditor","role":"AUDITOR","email":"auditor@velgrun.test","tenantId":null})"_s;
        QTest::newRow("edit: unknown role, a segment chosen")
            << qint64(21) << u"<keep>"_s << u"<keep>"_s << QString() << u"CUSTOMER"_s << QString()
            << uR"({"name":"Otto Auditor","role":"CUSTOMER","email":"auditor@velgrun.test","tenantId":null})"_s;
        // User 22's tenant 99 is not among the choices, but it is kept as stored.
        QTest::newRow("edit: tenant not among the choices kept")
            << qint64(22) << u"<keep>"_s << u"<keep>"_s << QString() << QString() << QString()
            << uR"({"name":"Gino Ghost","role":"CUSTOMER","email":"ghost@acme.test","tenantId":99})"_s;
        QTest::newRow("edit: lower-case admin kept")
            << qint64(20) << u"<keep>"_s << u"<keep>"_s << QString() << QString() << QString()
            << uR"({"name":"Rita Root","role":"admin","email":"root@velgrun.test","tenantId":null})"_s;
    }
    void formBodies()
    {
        QFETCH(qint64, userId);
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, role);
        QFETCH(QString, tenant);
        QFETCH(QString, body);
        open();
        QVERIFY(settled());
        UserFormDialog *dialog = openForm(userId ? std::optional<qint64>(userId) : std::nullopt);
        QVERIFY(dialog);
        QVERIFY(dialog->tenantBox());
        if (email != u"<keep>")
            dialog->emailField()->setText(email);
        if (name != u"<keep>")
            dialog->nameField()->setText(name);
        // The password field starts empty, even when editing.
        QCOMPARE(dialog->passwordField()->text(), QString());
        dialog->passwordField()->setText(password);
        if (!role.isEmpty())
            QTest::mouseClick(dialog->roleControl()->segment(role), Qt::LeftButton);
        if (!tenant.isEmpty())
            chooseTenant(dialog, tenant);
        QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
        const QString method = userId ? u"PATCH"_s : u"POST"_s;
        QVERIFY(peer.waitForRequests(method, u"/api/users"_s));
        // The body is re-dumped compactly in its received key order, so the comparison checks the
        // key order as well as the values.
        const RecordedRequest sent = peer.requests(method, u"/api/users"_s).first();
        QCOMPARE(usersBody(sent), body);
        if (userId)
            QCOMPARE(sent.queryValue(u"id"_s), QString::number(userId));
    }

    // The e-mail is checked before the password, blanks count as missing, and an edit requires no
    // password.
    void formChecksInOrder_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("create: nothing") << qint64(0) << QString() << QString() << u"Email is required"_s;
        QTest::newRow("create: blank e-mail before the password") << qint64(0) << u"   "_s << u"pw"_s
                                                                  << u"Email is required"_s;
        QTest::newRow("create: no password") << qint64(0) << u"a@b.it"_s << QString() << u"Password is required"_s;
        QTest::newRow("edit: blank e-mail") << qint64(4) << u"  "_s << QString() << u"Email is required"_s;
    }
    void formChecksInOrder()
    {
        QFETCH(qint64, userId);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, error);
        open();
        QVERIFY(settled());
        UserFormDialog *dialog = openForm(userId ? std::optional<qint64>(userId) : std::nullopt);
        QVERIFY(dialog);
        dialog->emailField()->setText(email);
        dialog->passwordField()->setText(password);
        dialog->submit();
        QTRY_COMPARE(dialog->error(), error);
        QVERIFY(dialog->findChild<QLabel *>(u"formError"_s)->isVisible());
        QVERIFY(!dialog->isSaving());
        QVERIFY(dialog->isVisible());
        // After waiting 50 ms, no create or update may have reached the peer.
        testing::nothingMoreFor(50);
        QCOMPARE(peer.requests(u"POST"_s, u"/api/users"_s).size() + peer.requests(u"PATCH"_s, u"/api/users"_s).size(),
                 0);
    }

    void formLooks()
    {
        open();
        QVERIFY(settled());
        UserFormDialog *create = openForm(std::nullopt);
        QVERIFY(create);
        QCOMPARE(create->findChild<QLabel *>(u"formTitle"_s)->text(), u"New User"_s);
        QCOMPARE(create->passwordLabel()->text(), u"Password *"_s);
        QCOMPARE(create->submitButton()->label(), u"Create"_s);
        QCOMPARE(create->roleControl()->selectedValue(), u"CUSTOMER"_s);
        QCOMPARE(create->tenantBox()->currentText(), u"No tenant"_s);
        QCOMPARE(create->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
        QTest::mouseClick(create->findChild<QPushButton *>(u"cancelButton"_s), Qt::LeftButton);
        // Cancel closes the dialog and removes it from under the screen, so form() finds nothing.
        QTRY_VERIFY(!form());

        UserFormDialog *edit = openForm(21);
        QVERIFY(edit);
        QCOMPARE(edit->findChild<QLabel *>(u"formTitle"_s)->text(), u"Edit User"_s);
        QCOMPARE(edit->passwordLabel()->text(), u"New password (leave blank to keep)"_s);
        QCOMPARE(edit->submitButton()->label(), u"Save"_s);
        // User 21 has the role AUDITOR, so no segment is selected and none carries the "selected"
        // property.
        QCOMPARE(edit->roleControl()->selectedValue(), QString());
        for (QPushButton *segment : edit->roleControl()->segments())
            QVERIFY(!segment->property("selected").toBool());
        edit->close();
        QTRY_VERIFY(!form());

        UserFormDialog *ghost = openForm(22);
        QVERIFY(ghost);
        // The box shows "No tenant", while the dialog still holds the stored tenant 99.
        QCOMPARE(ghost->tenantBox()->currentText(), u"No tenant"_s);
        QCOMPARE(ghost->tenantId(), std::optional<qint64>(99));
    }

    void failedSaveShowsTheErrorAndKeepsInput()
    {
        peer.script(testing::scripted(u"PATCH"_s, u"/api/users"_s, R"({"error":"Exception: Email already in use"})", 409));
        open();
        QVERIFY(settled());
        UserFormDialog *dialog = openForm(4);
        QVERIFY(dialog);
        dialog->passwordField()->setText(u"secret-pw"_s);
        dialog->submit();
        // The peer's "Exception: " prefix is dropped and the status is shown as ApiException(409).
        QTRY_COMPARE(dialog->error(), u"ApiException(409): Email already in use"_s);
        QVERIFY(!dialog->isSaving());
        // After the failure, the button is usable again, the typed password stays in its field,
        // and the password never appears in the message.
        QVERIFY(dialog->submitButton()->isActive());
        QCOMPARE(dialog->passwordField()->text(), u"secret-pw"_s);
        QVERIFY(!dialog->error().contains(u"secret-pw"_s));
        QVERIFY(dialog->isVisible());
    }

    void failedTenantListStillSavesTheStoredTenant()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, R"({"error":"down"})", 500));
        open();
        QVERIFY(settled());
        UserFormDialog *dialog = openForm(4);
        QVERIFY(dialog);
        QLabel *error = dialog->findChild<QLabel *>(u"tenantError"_s);
        QVERIFY(error);
        // When the tenant list fails, an error label replaces the box.
        QCOMPARE(error->text(), u"Failed to load tenants"_s);
        QVERIFY(!dialog->tenantBox());
        dialog->submit();
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/users"_s));
        // User 4 is stored with tenant 1, which the body still carries without a box to choose
        // from.
        QVERIFY(usersBody(peer.requests(u"PATCH"_s, u"/api/users"_s).first()).endsWith(u"\"tenantId\":1}"_s));
    }

    void searchKeysAndRefresh()
    {
        open();
        QVERIFY(settled());
        QCOMPARE(plainListLoads(peer), 1);
        screen->searchField()->setText(u"  ada "_s);
        // The query is the trimmed text; changing it loads that search once.
        QCOMPARE(screen->query(), u"ada"_s);
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/users"_s, 2));
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        QCOMPARE(searchLoads(peer, u"ada"_s), 1);
        // Blanks only are the empty search: the cached full list, no request.
        screen->searchField()->setText(u"   "_s);
        QCOMPARE(screen->query(), QString());
        QCOMPARE(screen->stateName(), u"data"_s);
        testing::nothingMoreFor(50);
        QCOMPARE(plainListLoads(peer), 1);

        screen->searchField()->setText(u"ada"_s);
        // Refresh reloads the current search, not the full list.
        QTest::mouseClick(screen->findChild<QToolButton *>(u"refreshButton"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return searchLoads(peer, u"ada"_s) == 2; }));

        // A save under the search reloads that search only.
        UserFormDialog *dialog = openForm(1);
        QVERIFY(dialog);
        dialog->submit();
        QVERIFY(QTest::qWaitFor([&] { return searchLoads(peer, u"ada"_s) == 3; }));
        QTRY_VERIFY(!form());
        testing::nothingMoreFor(50);
        QCOMPARE(plainListLoads(peer), 1);
        // The full list stays cached under the empty query and is not refreshing.
        const auto full = container().read(userRowsProvider(QString()));
        QVERIFY(full.hasData() && !full.isRefreshing());
    }

    void rows()
    {
        open();
        QVERIFY(settled());
        struct Case {
            qint64 id;
            QString name;
            QString badge;
            bool admin;
            QString letter;
        };
        // Row names appear as stored (lower-case "luca"); the letter is upper-cased, and an empty
        // name gives "?". The badge shows the role as stored, while isAdmin also accepts the
        // lower-case "admin".
        const QList<Case> cases{
            {1, u"Ada Admin"_s, u"ADMIN"_s, true, u"A"_s},
            {20, u"Rita Root"_s, u"admin"_s, true, u"R"_s},
            {21, u"Otto Auditor"_s, u"AUDITOR"_s, false, u"O"_s},
            {7, u"luca"_s, u"CUSTOMER"_s, false, u"L"_s},
            {23, QString(), u"CUSTOMER"_s, false, u"?"_s},
        };
        UsersList *list = screen->list();
        QVERIFY(list);
        for (const Case &c : cases) {
            const int row = screen->rowOf(c.id);
            QVERIFY2(row >= 0, qPrintable(QString::number(c.id)));
            const User &user = list->users().read(row);
            // The parts are laid out for a row 900 wide.
            const UsersList::Parts parts = list->parts(QRect(0, 0, 900, UsersList::rowBoxHeight), user);
            QCOMPARE(parts.nameText, c.name);
            QCOMPARE(parts.badgeText, c.badge);
            QCOMPARE(user.isAdmin(), c.admin);
            QCOMPARE(UsersList::letter(user), c.letter);
        }
    }

    void listStates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        // An error body shows "ApiException(status): message". A JSON object where a list is
        // expected counts as empty, like "[]". An element with a string id puts the list in the
        // error state, and its message does not start with "Error: ".
        QTest::newRow("error: text form alone") << QByteArray(R"({"error":"down"})") << 500 << u"error"_s
                                                << u"ApiException(500): down"_s;
        QTest::newRow("an object is no users") << QByteArray(R"({"users":[]})") << 200 << u"empty"_s
                                               << u"No users found"_s;
        QTest::newRow("empty list") << QByteArray("[]") << 200 << u"empty"_s << u"No users found"_s;
        QTest::newRow("bad element") << QByteArray(R"([{"id":"x","email":"a@b.it"}])") << 200 << u"error"_s
                                     << QString();
    }
    void listStates()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, state);
        QFETCH(QString, text);
        peer.script(testing::scripted(u"GET"_s, u"/api/users"_s, body, status));
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), state);
        // The first label in the body carries the state's text.
        const QList<QLabel *> labels = screen->body()->findChildren<QLabel *>();
        QVERIFY(!labels.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(labels.first()->text(), text);
        else
            QVERIFY(!labels.first()->text().startsWith(u"Error: "_s));
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("deletes");
        QTest::newRow("cancel") << u"cancel"_s << 0;
        // A click at (4,4) falls outside the box and dismisses the dialog like Cancel.
        QTest::newRow("dismissed") << u"outside"_s << 0;
        QTest::newRow("delete") << u"delete"_s << 1;
    }
    void deletion()
    {
        QFETCH(QString, answer);
        QFETCH(int, deletes);
        open();
        QVERIFY(settled());
        QVERIFY(clickZone(5, UsersList::Delete));
        ConfirmDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = ConfirmDialog::current(screen.get())) != nullptr; }));
        QCOMPARE(dialog->title(), u"Delete user"_s);
        QCOMPARE(dialog->text(), u"Delete bob@acme.test? This cannot be undone."_s);
        QCOMPARE(dialog->boxColor(), AppColors::inputFill);
        QTRY_VERIFY(dialog->box()->isVisible());
        // The middle of the box's third pixel row must be painted in the input fill colour.
        QCOMPARE(QColor(dialog->box()->grab().toImage().pixel(dialog->box()->width() / 2, 3)).rgb(),
                 AppColors::inputFill.rgb());
        QCOMPARE(dialog->cancelButton()->text(), u"Cancel"_s);
        QCOMPARE(dialog->confirmButton()->text(), u"Delete"_s);
        if (answer == u"cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (answer == u"outside")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        else
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmDialog::current(screen.get()));
        if (deletes) {
            QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/users"_s));
            QCOMPARE(peer.requests(u"DELETE"_s, u"/api/users"_s).first().queryValue(u"id"_s), u"5"_s);
            // After a successful delete, the row leaves the list.
            QTRY_COMPARE(screen->rowOf(5), -1);
        } else {
            // The test waits 80 ms so that a late DELETE would still be counted.
            testing::nothingMoreFor(80);
        }
        QCOMPARE(peer.requests(u"DELETE"_s, u"/api/users"_s).size(), deletes);
    }

    void failedDeletionShowsTheErrorAndDoesNotReload()
    {
        // A refused delete shows the peer's error in an error-coloured bar and does not reload:
        // the full list has still loaded only once, and the row stays.
        peer.script(testing::scripted(u"DELETE"_s, u"/api/users"_s, R"({"error":"Forbidden"})", 403));
        open();
        QVERIFY(settled());
        QVERIFY(clickZone(5, UsersList::Delete));
        QTRY_VERIFY(ConfirmDialog::current(screen.get()));
        QTest::mouseClick(ConfirmDialog::current(screen.get())->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"ApiException(403): Forbidden"_s);
        QCOMPARE(MessageBar::current(screen.get())->background(), MessageBar::errorColor());
        testing::nothingMoreFor(50);
        QCOMPARE(plainListLoads(peer), 1);
        QVERIFY(screen->rowOf(5) >= 0);
    }
};

QTEST_MAIN(TestUsersScreen)
#include "tst_usersscreen.moc"
