// The ticket creation dialog: its form for customers and staff, the checks before sending, the
// body of the create request, the failure text and the single request per press, against the
// local back-end peer.
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/providers/auth_provider.h"
#include "core/services.h"
#include "core/storage.h"
#include "core/theme/apptheme.h"
#include "screens/tickets/createticket_logic.h"
#include "screens/tickets/createticket_usersearch.h"
#include "screens/tickets/createticketdialog.h"
#include "support/await.h"
#include "support/backendpeer.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/segmentedcontrol.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace tickets;

namespace {

// Only the sign-in lookups use these addresses; the picker labels checked later come from the
// peer's own user data, not from sampleUsers().
const QString staffEmail = u"admin@velgrun.test"_s;   // id 1, staff
const QString customerEmail = u"customer@acme.test"_s; // id 4, tenant 1
// Every create request goes to this path, so creates() counts POSTs recorded here.
const QString ticketsPath = u"/api/tickets"_s;
// A reply body the client accepts as a created ticket. The delayed reply in
// secondPressWhileSendingSendsNothing uses it so that the single request ends in success.
const QByteArray validTicket = R"({"id": 77, "title": "T", "createdAt": "2026-01-02T03:04:05Z"})";

// Builds a User for the widget-free tests. The name is optional so that the "no name" case stays
// distinct from the "blank name" case.
User user(qint64 id, const QString &email, std::optional<QString> name, const QString &role,
          std::optional<qint64> tenantId)
{
    User u;
    u.id = id;
    u.email = email;
    u.name = std::move(name);
    u.role = role;
    u.tenantId = tenantId;
    return u;
}

// Each entry covers one edge of the rules. Role case differs: id 1 is "ADMIN" with no tenant, and
// id 2 is "admin" with tenant 2. Id 4 has blanks around its name, id 7 has no name, and id 8 has a
// name of blanks only. The order 1, 4, 6, 2, 7, 8 is the list order that the results must keep.
UserList sampleUsers()
{
    return {user(1, u"ada@x.test"_s, u"Ada Admin"_s, u"ADMIN"_s, std::nullopt),
            user(4, u"carla@acme.test"_s, u"  Carla Cliente "_s, u"CUSTOMER"_s, 1),
            user(6, u"anna@bella.test"_s, u"Anna"_s, u"CUSTOMER"_s, 2),
            user(2, u"marco@x.test"_s, u"Marco"_s, u"admin"_s, 2),
            user(7, u"luca@nordic.test"_s, std::nullopt, u"CUSTOMER"_s, 3),
            user(8, u"eve@nordic.test"_s, u"   "_s, u"CUSTOMER"_s, 3)};
}

// Reduces a user list to its ids, in order, so results can be compared as plain lists.
QList<qint64> idsOf(const UserList &users)
{
    QList<qint64> ids;
    for (const User &u : users)
        ids.append(u.id);
    return ids;
}

// Extends testing::scripted with a delay and a content type. The delay keeps a request in flight,
// and the content type lets a body be served as HTML as well as JSON.
ScriptedReply scripted(const QString &method, const QString &path, int status, const QByteArray &body,
                       int delayMs = 0, const QString &contentType = u"application/json"_s)
{
    ScriptedReply r = testing::scripted(method, path, body, status);
    r.delayMs = delayMs;
    r.contentType = contentType;
    return r;
}

// Looks up a named child and logs the name when none exists. The caller still receives null.
template<class T>
T *child(QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

} // namespace

class TestCreateTicketDialog : public QObject {
    Q_OBJECT

private:
    // One peer serves the whole test case. init() resets it before each test instead of restarting
    // it.
    std::unique_ptr<BackendPeer> m_peer;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    // Dialogs and pickers are parented under this window, so resetting it in cleanup() deletes
    // whatever a test left open.
    std::unique_ptr<QWidget> m_window;

    // Signs in through the peer, which gives the dialog a session user.
    // staffWithoutSessionUserMustPickOpener deliberately skips this.
    void signIn(const QString &email) { testing::signIn(*m_peer, *m_services, email); }

    // A shown dialog over the test window; staff dialogs wait for the tenants and the users.
    CreateTicketDialog *openDialog(bool isAdmin, bool waitForLists = true)
    {
        // Not owned by the test. The window parent deletes it in cleanup().
        auto *dialog = new CreateTicketDialog(isAdmin, m_window.get());
        dialog->show();
        // Staff dialogs fetch tenants and users after opening. Tests that fail those fetches pass
        // waitForLists = false, because the block would never show.
        if (isAdmin && waitForLists) {
            QWidget *block = dialog->findChild<QWidget *>(u"usersBlock"_s);
            QComboBox *combo = dialog->findChild<QComboBox *>(u"tenantCombo"_s);
            // QTRY_VERIFY returns from its enclosing function on failure. It is therefore wrapped
            // in a lambda returning void, since openDialog returns a pointer.
            [&] {
                QTRY_VERIFY(block->isVisible());
                // The combo only becomes visible once the tenants have arrived. The test treats
                // three entries as a fully loaded list.
                QTRY_VERIFY(combo->isVisible() && combo->count() == 3);
            }();
        }
        return dialog;
    }

    static void chooseTenant(CreateTicketDialog *dialog, qint64 tenantId)
    {
        QComboBox *combo = child<QComboBox>(dialog, u"tenantCombo"_s);
        // The tenant id is stored as item data, so the lookup needs a qint64 QVariant. An id
        // missing from the list gives -1 and fails the check.
        const int index = combo->findData(QVariant::fromValue(tenantId));
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt reserves for user choices. The signal
        // is emitted by hand so the dialog reacts as if the user had chosen.
        Q_EMIT combo->activated(index);
    }

    static void typeTitle(CreateTicketDialog *dialog, const QString &text)
    {
        // keyClicks sends events to the widget, but focus is set first so the line edit behaves as
        // it would under real typing.
        dialog->titleField()->lineEdit()->setFocus();
        QTest::keyClicks(dialog->titleField()->lineEdit(), text);
    }

    static void press(CreateTicketDialog *dialog) { QTest::mouseClick(dialog->createButton(), Qt::LeftButton); }

    // Returns an empty string while the error label is hidden. A stale text in a hidden label
    // therefore never counts as a shown error.
    static QString shownError(CreateTicketDialog *dialog)
    {
        QLabel *label = child<QLabel>(dialog, u"formError"_s);
        return label->isVisible() ? label->text() : QString();
    }

    // Taps a picker box and waits for the user picker it opens.
    static UserSearchDialog *openPicker(CreateTicketDialog *dialog, const QString &box)
    {
        // Opening the picker goes through a real click on the box. A disabled box opens nothing,
        // which pickersInertUntilTenantChosen relies on.
        QTest::mouseClick(child<QWidget>(dialog, box), Qt::LeftButton);
        UserSearchDialog *picker = nullptr;
        // The picker is searched for from the dialog's window rather than the dialog, and the test
        // waits until it is both created and visible.
        [&] { QTRY_VERIFY((picker = dialog->window()->findChild<UserSearchDialog *>()) && picker->isVisible()); }();
        return picker;
    }

    static QWidget *rowOf(UserSearchDialog *picker, qint64 userId)
    {
        // Rows are matched by their "userId" property rather than by text, so labels can change
        // without breaking the lookup.
        for (QWidget *row : picker->findChildren<QWidget *>(u"userRow"_s)) {
            if (row->property("userId").toLongLong() == userId)
                return row;
        }
        return nullptr;
    }

    // Opens a picker, taps the row of `userId` and waits until the picker has gone.
    static void pick(CreateTicketDialog *dialog, const QString &box, qint64 userId)
    {
        UserSearchDialog *picker = openPicker(dialog, box);
        QVERIFY(picker);
        QWidget *row = rowOf(picker, userId);
        QVERIFY2(row, "no row for the user");
        QTest::mouseClick(row, Qt::LeftButton);
        // Tapping a row closes the picker. Waiting until it is gone makes sure the choice has
        // reached the dialog before the caller checks it.
        QTRY_VERIFY(!dialog->window()->findChild<UserSearchDialog *>());
    }

    // Only the POSTs the peer actually received are counted, so a refused press adds nothing.
    QList<RecordedRequest> creates() const { return m_peer->requests(u"POST"_s, ticketsPath); }

private Q_SLOTS:
    void initTestCase()
    {
        m_peer = std::make_unique<BackendPeer>();
        QVERIFY(m_peer->isRunning());
    }

    void init()
    {
        // Clears the recorded requests and scripted replies from the previous test.
        m_peer->reset();
        m_dir = std::make_unique<QTemporaryDir>();
        // A new temporary directory and new services for each test, so stored tokens and
        // preferences never carry over.
        m_services = testing::makeServices(m_peer->baseUrl(), *m_dir);
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        // The window is shown so that dialogs over it can become visible and take focus.
        m_window->show();
    }

    void cleanup()
    {
        // The window goes first, taking the dialogs with it, while the services still exist.
        m_window.reset();
        // Objects queued with deleteLater are destroyed here, before the services they may use are
        // torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_services.reset();
        m_dir.reset();
    }

    // --- the rules without widgets -----------------------------------------------------------

    void candidatesAreTenantUsersAndStaff_data()
    {
        QTest::addColumn<std::optional<qint64>>("tenant");
        QTest::addColumn<QList<qint64>>("expected");
        // Candidates are tenant members plus staff, in list order, with a case-insensitive role
        // check. For tenant 1, id 1 (staff), id 4 (tenant 1) and id 2 ("admin" of tenant 2) are
        // kept; ids 6, 7 and 8 belong to other tenants.
        QTest::newRow("tenant 1") << std::optional<qint64>(1) << QList<qint64>{1, 4, 2};
        // Id 2 is both a member of tenant 2 and staff, yet it appears only once.
        QTest::newRow("tenant 2, staff of it once") << std::optional<qint64>(2) << QList<qint64>{1, 6, 2};
        QTest::newRow("tenant 3") << std::optional<qint64>(3) << QList<qint64>{1, 2, 7, 8};
        // With no tenant, only staff remain: ids 1 and 2.
        QTest::newRow("no tenant") << std::optional<qint64>() << QList<qint64>{1, 2};
    }

    void candidatesAreTenantUsersAndStaff()
    {
        QFETCH(std::optional<qint64>, tenant);
        QFETCH(QList<qint64>, expected);
        QCOMPARE(idsOf(candidates(sampleUsers(), tenant)), expected);
    }

    void labelFor_data()
    {
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << std::optional<qint64>() << u"Pick"_s;
        // An id that is not in the list falls back to the placeholder text, just like an absent
        // id.
        QTest::newRow("unknown id") << std::optional<qint64>(99) << u"Pick"_s;
        // The padded name is trimmed and followed by the e-mail in parentheses.
        QTest::newRow("trimmed name and e-mail") << std::optional<qint64>(4) << u"Carla Cliente (carla@acme.test)"_s;
        QTest::newRow("no name: bare e-mail") << std::optional<qint64>(7) << u"luca@nordic.test"_s;
        // A name of blanks counts as no name.
        QTest::newRow("blank name: bare e-mail") << std::optional<qint64>(8) << u"eve@nordic.test"_s;
    }

    void labelFor()
    {
        QFETCH(std::optional<qint64>, id);
        QFETCH(QString, expected);
        QCOMPARE(tickets::labelFor(id, sampleUsers(), u"Pick"_s), expected);
    }

    void searchMatches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("expected");
        // An empty or all-blank query is trimmed to nothing and matches all six users.
        QTest::newRow("empty") << u""_s << QList<qint64>{1, 4, 6, 2, 7, 8};
        QTest::newRow("blanks only") << u"   "_s << QList<qint64>{1, 4, 6, 2, 7, 8};
        // The query is trimmed and compared without regard to case, against the e-mail as well as
        // the name, so the two users with "nordic" in their e-mail match.
        QTest::newRow("capitals with blanks") << u"  NORDIC "_s << QList<qint64>{7, 8};
        QTest::newRow("by name") << u"mar"_s << QList<qint64>{2};
        // "ar" occurs in the name and e-mail of ids 4 and 2. They come back as 4 then 2, following
        // the list rather than any ranking.
        QTest::newRow("in list order") << u"ar"_s << QList<qint64>{4, 2};
        QTest::newRow("by e-mail") << u"acme.TEST"_s << QList<qint64>{4};
        QTest::newRow("nothing") << u"zzz"_s << QList<qint64>{};
    }

    void searchMatches()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, expected);
        QList<qint64> got = idsOf(matchingUsers(sampleUsers(), query));
        // Comparing sorted copies first reports a wrong set of users apart from a wrong order.
        QList<qint64> sortedGot = got, sortedExpected = expected;
        std::sort(sortedGot.begin(), sortedGot.end());
        std::sort(sortedExpected.begin(), sortedExpected.end());
        QCOMPARE(sortedGot, sortedExpected);
        // The list's order is kept.
        QList<qint64> inOrder = idsOf(sampleUsers());
        // Filtering the full sample list down to the expected ids gives the expected ids in list
        // order. For "ar" that is {4, 2}.
        inOrder.removeIf([&](qint64 id) { return !expected.contains(id); });
        QCOMPARE(got, inOrder);
    }

    void rowTitles()
    {
        const UserList users = sampleUsers();
        // The title is the trimmed name without the e-mail.
        QCOMPARE(rowTitle(users[1]), u"Carla Cliente"_s);
        QCOMPARE(rowTitle(users[4]), u"luca"_s); // no name: the e-mail's local part
    }

    void failureMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Only the text "Exception: " is removed. The prefix "ApiException(400): " is kept,
        // because there "Exception" is followed by "(", not ": ".
        QTest::newRow("plain exception") << u"Exception: boom"_s << u"boom"_s;
        QTest::newRow("api exception kept whole") << u"ApiException(400): Bad title"_s << u"ApiException(400): Bad title"_s;
        // Only the first occurrence is removed, wherever it stands. "a Exception: b" keeps its
        // second occurrence.
        QTest::newRow("first occurrence only, wherever it stands")
            << u"ApiException(500): Exception: a Exception: b"_s << u"ApiException(500): a Exception: b"_s;
        // The match is plain text, not a word match: "FormatException: bad" loses its middle and
        // becomes "Formatbad".
        QTest::newRow("inside a word") << u"FormatException: bad"_s << u"Formatbad"_s;
        QTest::newRow("none") << u"TypeError: id"_s << u"TypeError: id"_s;
    }

    void failureMessage()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(tickets::failureMessage(text), expected);
    }

    // --- customers ---------------------------------------------------------------------------

    void customerBody_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("priority"); // the segment pressed, "" for none
        QTest::addColumn<QString>("expected");
        // The body is compared as a compact string, so key order counts: title, optional
        // description, then priority. With nothing pressed, the priority is the default, MEDIUM.
        QTest::newRow("defaults") << u"Printer broken"_s << u""_s << u""_s
                                  << uR"({"title":"Printer broken","priority":"MEDIUM"})"_s;
        // Title and description are both trimmed before sending.
        QTest::newRow("trimmed, with description, high")
            << u"  Printer  "_s << u"  Jams on page 2 "_s << u"HIGH"_s
            << uR"({"title":"Printer","description":"Jams on page 2","priority":"HIGH"})"_s;
        // A description of blanks only is left out of the body, not sent as an empty string.
        QTest::newRow("blank description not sent") << u"VPN"_s << u"   "_s << u"LOW"_s
                                                    << uR"({"title":"VPN","priority":"LOW"})"_s;
    }

    void customerBody()
    {
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, priority);
        QFETCH(QString, expected);
        signIn(customerEmail);
        CreateTicketDialog *dialog = openDialog(false);
        // Customers get neither the tenant choice nor the people pickers.
        QVERIFY(!dialog->findChild<QWidget *>(u"tenantDropdown"_s));
        QVERIFY(!dialog->findChild<QWidget *>(u"openerPicker"_s));
        auto *segment = child<SegmentedControl>(dialog, u"prioritySegment"_s);
        QVERIFY(segment->isVisible());
        QCOMPARE(segment->value(), u"MEDIUM"_s);

        typeTitle(dialog, title);
        dialog->descriptionField()->textEdit()->setPlainText(description);
        if (!priority.isEmpty())
            QTest::mouseClick(segment->segment(priority), Qt::LeftButton);
        press(dialog);

        // An answer of true means the create succeeded and the dialog closed itself. QTRY_ waits
        // for the reply to arrive.
        QTRY_COMPARE(dialog->answer(), std::optional<bool>(true));
        QVERIFY(!dialog->isVisible());
        const auto sent = creates();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, expected);
        // The header is checked separately because the body comparison says nothing about how the
        // request was labelled.
        QCOMPARE(sent[0].header(u"Content-Type"_s), u"application/json"_s);
    }

    // A title pasted at a megabyte goes out whole: nothing is cut at Qt's default limit.
    void pastedTitleArrivesWhole()
    {
        signIn(customerEmail);
        CreateTicketDialog *dialog = openDialog(false);
        // Ten characters repeated 131,072 times plus four gives 1,310,724 characters, far beyond
        // QLineEdit's default maxLength of 32,767.
        const QString title = u"Stampante "_s.repeated(1 << 17) + u"fine"_s;
        QGuiApplication::clipboard()->setText(title);
        QLineEdit *edit = dialog->titleField()->lineEdit();
        edit->setFocus();
        // Pasting goes through the same input path as a user would, where a length limit would
        // apply, unlike setText.
        edit->paste();
        QCOMPARE(edit->text().size(), title.size());
        press(dialog);
        QTRY_COMPARE(dialog->answer(), std::optional<bool>(true));
        const auto sent = creates();
        QCOMPARE(sent.size(), 1);
        // The body is parsed here instead of compared as a string, because only the title's
        // integrity is under test.
        const QJsonObject body = QJsonDocument::fromJson(sent[0].bodyBytes).object();
        QCOMPARE(body[u"title"_s].toString(), title);
    }

    // --- staff -------------------------------------------------------------------------------

    void staffBody_data()
    {
        QTest::addColumn<qint64>("tenant");
        QTest::addColumn<qint64>("opener");   // 0: keep the signed-in user
        QTest::addColumn<qint64>("assignee"); // 0: none picked
        QTest::addColumn<bool>("assignToMe");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        // Ticking "assign to me" makes the signed-in staff user (id 1) the assignee. The opener
        // stays that same user, so both ids are 1.
        QTest::newRow("assign directly to me")
            << qint64(1) << qint64(0) << qint64(0) << true << u""_s << u""_s
            << uR"({"title":"Server down","priority":"MEDIUM","assigneeId":1,"tenantId":1,"openedById":1})"_s;
        QTest::newRow("picked opener and assignee")
            << qint64(1) << qint64(4) << qint64(2) << false << u"HIGH"_s << u" Since 9:00 "_s
            << uR"({"title":"Server down","description":"Since 9:00","priority":"HIGH","assigneeId":2,"tenantId":1,"openedById":4})"_s;
        // The peer's user 3 is staff and may be picked for tenant 3. User 7 is a member of tenant
        // 3.
        QTest::newRow("user without a name of tenant 3")
            << qint64(3) << qint64(7) << qint64(3) << false << u"LOW"_s << u""_s
            << uR"({"title":"Server down","priority":"LOW","assigneeId":3,"tenantId":3,"openedById":7})"_s;
    }

    void staffBody()
    {
        QFETCH(qint64, tenant);
        QFETCH(qint64, opener);
        QFETCH(qint64, assignee);
        QFETCH(bool, assignToMe);
        QFETCH(QString, priority);
        QFETCH(QString, description);
        QFETCH(QString, expected);
        signIn(staffEmail);
        CreateTicketDialog *dialog = openDialog(true);
        // The opener starts as the signed-in user before anything is chosen.
        QCOMPARE(dialog->openedById(), std::optional<qint64>(1));

        typeTitle(dialog, u"Server down"_s);
        dialog->descriptionField()->textEdit()->setPlainText(description);
        chooseTenant(dialog, tenant);
        // tenantId() reflects the combo choice made through the activated signal.
        QCOMPARE(dialog->tenantId(), std::optional<qint64>(tenant));
        if (opener)
            pick(dialog, u"openerPicker"_s, opener);
        if (assignee)
            pick(dialog, u"assigneePicker"_s, assignee);
        if (assignToMe)
            QTest::mouseClick(child<AssignToMeCheckbox>(dialog, u"assignToMe"_s)->box(), Qt::LeftButton);
        if (!priority.isEmpty())
            QTest::mouseClick(child<SegmentedControl>(dialog, u"prioritySegment"_s)->segment(priority), Qt::LeftButton);
        press(dialog);

        QTRY_COMPARE(dialog->answer(), std::optional<bool>(true));
        const auto sent = creates();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, expected);
    }

    void staffValidationsInOrder()
    {
        signIn(staffEmail);
        CreateTicketDialog *dialog = openDialog(true);

        // A blank title is refused first, with nothing else chosen.
        typeTitle(dialog, u"   "_s);
        // Several checks fail here at once, but the title is checked first, so its message alone
        // is shown.
        press(dialog);
        QCOMPARE(shownError(dialog), u"Title is required"_s);

        typeTitle(dialog, u"Broken mail"_s);
        press(dialog);
        QCOMPARE(shownError(dialog), u"Please select a tenant"_s);

        // Tenant 2 is chosen, so the next missing field is the assignee; the opener already
        // defaults to the signed-in user.
        chooseTenant(dialog, 2);
        press(dialog);
        QCOMPARE(shownError(dialog), u"Please select an assignee"_s);

        // Ticking and unticking leaves no assignee, even one picked before.
        pick(dialog, u"assigneePicker"_s, 6);
        QCOMPARE(dialog->assigneeId(), std::optional<qint64>(6));
        auto *assignToMe = child<AssignToMeCheckbox>(dialog, u"assignToMe"_s);
        // The click lands near the right edge of the widget, away from its box, to show that the
        // whole row toggles the choice.
        QTest::mouseClick(assignToMe, Qt::LeftButton, {}, QPoint(assignToMe->width() - 5, assignToMe->height() / 2));
        QVERIFY(dialog->assignToMe());
        // Unticking does not restore the assignee picked before ticking (id 6). The assignee stays
        // empty, and the box shows its placeholder again.
        QTest::mouseClick(assignToMe->box(), Qt::LeftButton);
        QVERIFY(!dialog->assignToMe());
        QVERIFY(!dialog->assigneeId().has_value());
        QCOMPARE(child<PickerBox>(dialog, u"assigneePicker"_s)->label(), u"Select an assignee"_s);
        press(dialog);
        QCOMPARE(shownError(dialog), u"Please select an assignee"_s);
        QVERIFY(creates().isEmpty());

        // The next press that passes clears the message.
        QTest::mouseClick(assignToMe->box(), Qt::LeftButton);
        press(dialog);
        QTRY_COMPARE(dialog->answer(), std::optional<bool>(true));
        // Only the passing press reached the peer. The refused presses before it sent nothing.
        QCOMPARE(creates().size(), 1);
    }

    void customerBlankTitleRefused()
    {
        signIn(customerEmail);
        CreateTicketDialog *dialog = openDialog(false);
        // Tabs count as blanks just as spaces do.
        typeTitle(dialog, u" \t "_s);
        press(dialog);
        QCOMPARE(shownError(dialog), u"Title is required"_s);
        // Gives the event loop time, so a request sent despite the refusal would already have been
        // recorded.
        testing::nothingMoreFor(50);
        QVERIFY(creates().isEmpty());
        QVERIFY(dialog->isVisible());
    }

    void staffWithoutSessionUserMustPickOpener()
    {
        // A token but no loaded session user: the opener starts absent.
        testing::await(m_services->storage().saveToken(m_peer->issueToken(staffEmail)));
        CreateTicketDialog *dialog = openDialog(true);
        QVERIFY(!dialog->me().has_value());
        QVERIFY(!dialog->openedById().has_value());
        typeTitle(dialog, u"No session"_s);
        chooseTenant(dialog, 1);
        QCOMPARE(child<PickerBox>(dialog, u"openerPicker"_s)->label(), u"Select who opened the ticket"_s);
        press(dialog);
        // Without a default opener, the opener check fails after the title and tenant checks have
        // passed.
        QCOMPARE(shownError(dialog), u"Please select who opened the ticket"_s);
        // Ticking "Assign directly to me" without a session user gives no assignee.
        pick(dialog, u"openerPicker"_s, 5);
        // "Assign to me" needs a session user. Without one, no assignee results and the next check
        // fails.
        QTest::mouseClick(child<AssignToMeCheckbox>(dialog, u"assignToMe"_s)->box(), Qt::LeftButton);
        press(dialog);
        QCOMPARE(shownError(dialog), u"Please select an assignee"_s);
        QVERIFY(creates().isEmpty());
    }

    void tenantChangeResetsPeople()
    {
        signIn(staffEmail);
        CreateTicketDialog *dialog = openDialog(true);
        chooseTenant(dialog, 1);
        pick(dialog, u"openerPicker"_s, 4);
        pick(dialog, u"assigneePicker"_s, 5);
        // The picker label uses the peer's data for user 4, not sampleUsers().
        QCOMPARE(dialog->openedById(), std::optional<qint64>(4));
        QCOMPARE(child<PickerBox>(dialog, u"openerPicker"_s)->label(), u"Carla Cliente (customer@acme.test)"_s);
        QCOMPARE(dialog->assigneeId(), std::optional<qint64>(5));

        chooseTenant(dialog, 2);
        // A tenant change resets the opener to the signed-in user (id 1) and clears the assignee
        // picked for the old tenant.
        QCOMPARE(dialog->openedById(), std::optional<qint64>(1));
        QVERIFY(!dialog->assigneeId().has_value());
        QCOMPARE(child<PickerBox>(dialog, u"openerPicker"_s)->label(), u"Ada Admin (admin@velgrun.test)"_s);

        QTest::mouseClick(child<AssignToMeCheckbox>(dialog, u"assignToMe"_s)->box(), Qt::LeftButton);
        QVERIFY(dialog->assignToMe());
        QCOMPARE(child<PickerBox>(dialog, u"assigneePicker"_s)->label(), u"Ada Admin (admin@velgrun.test)"_s);
        // While "assign to me" is ticked, the assignee box shows the signed-in user and cannot be
        // used.
        QVERIFY(!child<PickerBox>(dialog, u"assigneePicker"_s)->isEnabled());
        chooseTenant(dialog, 3);
        // A later tenant change also unticks "assign to me", both in the dialog's state and on the
        // box.
        QVERIFY(!dialog->assignToMe());
        QVERIFY(!child<AssignToMeCheckbox>(dialog, u"assignToMe"_s)->box()->isChecked());
        QVERIFY(!dialog->assigneeId().has_value());
    }

    void pickersInertUntilTenantChosen()
    {
        signIn(staffEmail);
        CreateTicketDialog *dialog = openDialog(true);
        auto *opener = child<PickerBox>(dialog, u"openerPicker"_s);
        auto *assignee = child<PickerBox>(dialog, u"assigneePicker"_s);
        QVERIFY(!opener->isEnabled());
        QVERIFY(!assignee->isEnabled());
        // The opener box already holds the signed-in user while disabled. The assignee box starts
        // empty.
        QVERIFY(opener->hasValue());
        QVERIFY(!assignee->hasValue());
        QTest::mouseClick(opener, Qt::LeftButton);
        // Time is given for a picker to appear; none must, because the box is disabled.
        testing::nothingMoreFor(50);
        QVERIFY(!dialog->window()->findChild<UserSearchDialog *>());

        // "Assign directly to me" works before a tenant is chosen.
        QTest::mouseClick(child<AssignToMeCheckbox>(dialog, u"assignToMe"_s)->box(), Qt::LeftButton);
        QVERIFY(dialog->assignToMe());
        // The effective assignee is the signed-in user even though no tenant is chosen yet.
        QCOMPARE(dialog->effectiveAssignee(), std::optional<qint64>(1));

        chooseTenant(dialog, 1);
        QVERIFY(opener->isEnabled());
        QVERIFY(assignee->isEnabled());
    }

    // The open dialog holds the keyboard: the focus starts on its first field, Tab goes round its
    // own controls, nothing behind reacts to keys, the user picker does the same over it and gives
    // the focus back to its box, and Escape closes the dialog and gives it back to "New ticket".
    void keyboardStaysInTheDialog()
    {
        signIn(staffEmail);
        // Builds a minimal screen behind the dialog: a button to return focus to, and a second one
        // whose activations are counted.
        auto *column = new QVBoxLayout(m_window.get());
        auto *newTicket = new QPushButton(u"New ticket"_s, m_window.get());
        auto *dashboard = new QPushButton(u"Dashboard"_s, m_window.get());
        column->addWidget(newTicket);
        column->addWidget(dashboard);
        int navigations = 0;
        connect(dashboard, &QPushButton::clicked, this, [&navigations] { ++navigations; });
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Focus is placed on "New ticket" before opening, so the dialog records it as the widget
        // to return focus to.
        newTicket->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), newTicket);

        CreateTicketDialog *dialog = openDialog(true);
        // opener() is the widget the dialog gives focus back to when it closes.
        QCOMPARE(dialog->opener(), newTicket);
        QComboBox *tenant = child<QComboBox>(dialog, u"tenantCombo"_s);
        // The first field shown when it opened (the tenant choice comes in with the tenants).
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        // The starting focus must be one of the dialog's own tab stops, not any descendant.
        QVERIFY(dialog->tabStops().contains(QApplication::focusWidget()));
        // A tenant is chosen so the combo and the people pickers are enabled and can take part in
        // the tab order.
        chooseTenant(dialog, 3);

        const QList<QWidget *> stops = dialog->tabStops();
        QVERIFY(stops.contains(tenant));
        QVERIFY(stops.contains(dialog->titleField()->lineEdit()));
        QVERIFY(stops.contains(dialog->createButton()));
        QVERIFY(!stops.contains(newTicket) && !stops.contains(dashboard));
        QWidget *start = QApplication::focusWidget();
        // Pressing Tab once per stop goes round the whole cycle. Focus must never leave the dialog
        // and must end where it started.
        for (int i = 0; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        }
        QCOMPARE(QApplication::focusWidget(), start);

        // Enter and Space on the sidebar entry behind do nothing; a key sent there brings the focus back.
        QTest::keyClick(dashboard, Qt::Key_Return);
        QTest::keyClick(dashboard, Qt::Key_Space);
        // Both keys were sent straight to the background button, yet its clicked handler never
        // ran.
        QCOMPARE(navigations, 0);
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));

        // The user picker, opened from its box by the keyboard.
        auto *openerBox = child<PickerBox>(dialog, u"openerPicker"_s);
        openerBox->setFocus(Qt::TabFocusReason);
        // Space on the focused box opens the picker, like a click.
        QTest::keyClick(openerBox, Qt::Key_Space);
        UserSearchDialog *picker = nullptr;
        QTRY_VERIFY((picker = m_window->findChild<UserSearchDialog *>()) && picker->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), picker->searchField());
        const QList<QWidget *> pickerStops = picker->tabStops();
        QVERIFY(!pickerStops.isEmpty());
        // The picker keeps its own tab cycle, separate from the dialog's. A full round returns to
        // its search field.
        for (int i = 0; i < pickerStops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(picker->isAncestorOf(QApplication::focusWidget()));
        }
        QCOMPARE(QApplication::focusWidget(), picker->searchField());
        QTest::keyClick(picker->searchField(), Qt::Key_Escape);
        // The first Escape closes only the picker, and focus returns to the box that opened it.
        QTRY_VERIFY(!m_window->findChild<UserSearchDialog *>());
        QTRY_COMPARE(QApplication::focusWidget(), openerBox);
        QVERIFY(dialog->isVisible());

        // Escape closes the dialog without an answer; "New ticket" has the focus again.
        QTest::keyClick(openerBox, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
        // A dismissal leaves the answer empty, unlike Cancel, which sets it to false.
        QVERIFY(!dialog->answer().has_value());
        QTRY_COMPARE(QApplication::focusWidget(), newTicket);
    }

    void pickerListsCandidatesAndSearches()
    {
        signIn(staffEmail);
        CreateTicketDialog *dialog = openDialog(true);
        // Tenant 3 gives four candidates from the peer: staff 1, 2 and 3 plus tenant member 7.
        chooseTenant(dialog, 3);
        UserSearchDialog *picker = openPicker(dialog, u"openerPicker"_s);
        QVERIFY(picker);
        QCOMPARE(picker->heading()->text(), u"Opened by"_s);
        QCOMPARE(idsOf(picker->shownUsers()), (QList<qint64>{1, 2, 3, 7}));
        // The signed-in user is the current opener: their row carries the check mark.
        QVERIFY(rowOf(picker, 1)->findChild<QWidget *>(u"userRowCheck"_s));
        QVERIFY(!rowOf(picker, 2)->findChild<QWidget *>(u"userRowCheck"_s));
        // A user without a name shows the local part of the e-mail.
        QCOMPARE(rowOf(picker, 7)->findChild<QLabel *>(u"userRowTitle"_s)->text(), u"luca"_s);

        // The search trims the query and ignores case, as matchingUsers does, narrowing the list
        // to id 2.
        QTest::keyClicks(picker->searchField(), u"  MARCO "_s);
        QCOMPARE(idsOf(picker->shownUsers()), QList<qint64>{2});
        QVERIFY(!picker->findChild<QLabel *>(u"noUsersFound"_s)->isVisible());
        // setText instead of typing replaces the previous query entirely.
        picker->searchField()->setText(u"nobody"_s);
        QVERIFY(picker->shownUsers().isEmpty());
        QVERIFY(picker->findChild<QLabel *>(u"noUsersFound"_s)->isVisible());

        // Closing the picker otherwise gives no answer; the opener stays.
        QTest::keyClick(picker->searchField(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->window()->findChild<UserSearchDialog *>());
        QCOMPARE(dialog->openedById(), std::optional<qint64>(1));

        pick(dialog, u"openerPicker"_s, 7);
        // The label is the bare e-mail from the peer's data, because user 7 has no name.
        QCOMPARE(child<PickerBox>(dialog, u"openerPicker"_s)->label(), u"luca@nordicfoods.test"_s);
    }

    // The user picker from the keyboard: Return takes the one match a search leaves, Down goes
    // from the search into the rows and along them, Up back to the search, Space picks; Tab
    // reaches the list once, at the chosen user's row.
    void pickerByKeyboard()
    {
        signIn(staffEmail);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        CreateTicketDialog *dialog = openDialog(true);
        chooseTenant(dialog, 3);
        UserSearchDialog *picker = openPicker(dialog, u"openerPicker"_s);
        QTRY_COMPARE(QApplication::focusWidget(), picker->searchField());
        QTest::keyClicks(picker->searchField(), u"marco"_s);
        // Return picks only when the search leaves exactly one match, and "marco" leaves only id
        // 2.
        QTest::keyClick(picker->searchField(), Qt::Key_Return);
        QTRY_VERIFY(!dialog->window()->findChild<UserSearchDialog *>());
        QCOMPARE(dialog->openedById(), std::optional<qint64>(2));

        picker = openPicker(dialog, u"openerPicker"_s);
        QTRY_COMPARE(QApplication::focusWidget(), picker->searchField());
        const QList<QWidget *> stops = picker->tabStops();
        // With id 2 now chosen, only its row is a tab stop. Tab therefore reaches the list once,
        // at the selected user.
        QCOMPARE(stops.count(rowOf(picker, 2)), 1);
        for (qint64 id : {1, 3, 7})
            QVERIFY(!stops.contains(rowOf(picker, id)));
        QTest::keyClick(picker->searchField(), Qt::Key_Down);
        // Down from the search field goes to the first row in list order, not to the chosen row.
        QCOMPARE(QApplication::focusWidget(), rowOf(picker, 1));
        QTest::keyClick(rowOf(picker, 1), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rowOf(picker, 2));
        QTest::keyClick(rowOf(picker, 2), Qt::Key_Up);
        // Up from the first row returns to the search field.
        QTest::keyClick(rowOf(picker, 1), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), picker->searchField());
        QTest::keyClick(picker->searchField(), Qt::Key_Down);
        QTest::keyClick(rowOf(picker, 1), Qt::Key_Down);
        // Down moves one row at a time: rows 1, 2 and then 3, where Space picks id 3.
        QTest::keyClick(rowOf(picker, 2), Qt::Key_Down);
        QTest::keyClick(rowOf(picker, 3), Qt::Key_Space);
        QTRY_VERIFY(!dialog->window()->findChild<UserSearchDialog *>());
        QCOMPARE(dialog->openedById(), std::optional<qint64>(3));
    }

    void failedListsShowTheirTexts()
    {
        signIn(staffEmail);
        // Both lists fail with 500 before the dialog opens, so its first loads hit the scripted
        // replies.
        m_peer->script(scripted(u"GET"_s, u"/api/users"_s, 500, R"({"error": "down"})"));
        m_peer->script(scripted(u"GET"_s, u"/api/tenants"_s, 500, R"({"error": "down"})"));
        // The lists are not waited for, because with these failures the users block and the combo
        // never appear.
        CreateTicketDialog *dialog = openDialog(true, false);
        QTRY_VERIFY(child<QLabel>(dialog, u"usersError"_s)->isVisible());
        QTRY_VERIFY(child<QLabel>(dialog, u"tenantsError"_s)->isVisible());
        QCOMPARE(child<QLabel>(dialog, u"usersError"_s)->text(), u"Failed to load users"_s);
        QCOMPARE(child<QLabel>(dialog, u"tenantsError"_s)->text(), u"Failed to load tenants"_s);
        QVERIFY(!child<QWidget>(dialog, u"usersBlock"_s)->isVisible());
        // When the lists fail, the priority segment is hidden together with the tenant combo, the
        // users block and the loading indicator.
        QVERIFY(!child<QWidget>(dialog, u"prioritySegment"_s)->isVisible());
        QVERIFY(!child<QWidget>(dialog, u"tenantCombo"_s)->isVisible());
        QVERIFY(!child<QWidget>(dialog, u"usersLoading"_s)->isVisible());
    }

    // --- the request ---------------------------------------------------------------------------

    void failureShownAndInputKept_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("expected"); // a trailing "*" matches any rest
        // The error field of the reply follows the status in the shown text.
        QTest::newRow("400 with error") << 400 << QByteArray(R"({"error": "Title too long"})") << u"application/json"_s
                                        << u"ApiException(400): Title too long"_s;
        // A reply without an error field shows "Unknown error".
        QTest::newRow("500 without error") << 500 << QByteArray(R"({"message": "x"})") << u"application/json"_s
                                           << u"ApiException(500): Unknown error"_s;
        // The failure text loses its first "Exception: " as failureMessage does, even when it
        // comes from the server's error text.
        QTest::newRow("error text holding Exception: ")
            << 422 << QByteArray(R"({"error": "Exception: tenant closed"})") << u"application/json"_s
            << u"ApiException(422): tenant closed"_s;
        // A 201 whose id is a string rather than a number fails while the ticket is being read.
        // Only the start of the resulting text is fixed.
        QTest::newRow("stored, but no ticket in the reply") << 201 << QByteArray(R"({"id": "77", "title": "T"})")
                                                            << u"application/json"_s << u"TypeError: *"_s;
        // A non-JSON body fails at parsing. The text is matched by its "Format" start only.
        QTest::newRow("not JSON") << 201 << QByteArray("<html>") << u"text/html"_s << u"Format*"_s;
    }

    void failureShownAndInputKept()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, expected);
        signIn(customerEmail);
        m_peer->script(scripted(u"POST"_s, ticketsPath, status, body, 0, contentType));
        CreateTicketDialog *dialog = openDialog(false);
        typeTitle(dialog, u"Keep me"_s);
        dialog->descriptionField()->textEdit()->setPlainText(u"and me"_s);
        QTest::mouseClick(child<SegmentedControl>(dialog, u"prioritySegment"_s)->segment(u"LOW"_s), Qt::LeftButton);
        press(dialog);

        // Waiting for submission to end, rather than for an answer, covers failures, which leave
        // the answer empty.
        QTRY_VERIFY(!dialog->isSubmitting());
        const QString shown = shownError(dialog);
        if (expected.endsWith(u'*')) {
            QVERIFY2(shown.startsWith(expected.chopped(1)), qPrintable(shown));
            // For the open-ended texts, the check also makes sure no "Exception: " was left in.
            QVERIFY2(!shown.contains(u"Exception: "_s), qPrintable(shown));
        } else {
            QCOMPARE(shown, expected);
        }
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->answer().has_value());
        QCOMPARE(dialog->titleField()->text(), u"Keep me"_s);
        QCOMPARE(dialog->descriptionField()->text(), u"and me"_s);
        // Title, description and the LOW priority all survive the failure, so the user can retry
        // without retyping.
        QCOMPARE(dialog->priority(), u"LOW"_s);
        QVERIFY(dialog->cancelButton()->isEnabled());
        QVERIFY(!dialog->createButton()->isLoading());

        // Both work again: the next press sends once more.
        press(dialog);
        // This retry succeeds, so two creates are recorded: the failed one and this one.
        QTRY_COMPARE(dialog->answer(), std::optional<bool>(true));
        QCOMPARE(creates().size(), 2);
    }

    void secondPressWhileSendingSendsNothing()
    {
        signIn(customerEmail);
        // The 600 ms delay keeps the first request in flight while the second press and the direct
        // submit happen.
        m_peer->script(scripted(u"POST"_s, ticketsPath, 201, validTicket, 600));
        CreateTicketDialog *dialog = openDialog(false);
        typeTitle(dialog, u"Once"_s);
        press(dialog);
        // Submission state is set on the press itself, before any reply arrives, which is what
        // blocks the second press.
        QVERIFY(dialog->isSubmitting());
        QVERIFY(dialog->createButton()->isLoading());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        press(dialog);
        dialog->submit(); // the action itself refuses too, not only the button
        QVERIFY(m_peer->waitForRequests(u"POST"_s, ticketsPath, 1));
        QTRY_COMPARE(dialog->answer(), std::optional<bool>(true));
        // A duplicate request would have reached the peer within this wait.
        testing::nothingMoreFor(100);
        QCOMPARE(creates().size(), 1);
    }

    // --- opening and answers -----------------------------------------------------------------

    void openAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("expected");
        QTest::newRow("created") << u"create"_s << true;
        QTest::newRow("cancel") << u"cancel"_s << false;
        QTest::newRow("dismissed") << u"escape"_s << false;
    }

    void openAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, expected);
        signIn(customerEmail);
        std::optional<bool> result;
        // open() shows the dialog modally and resolves when it closes, with false for any outcome
        // other than a creation.
        auto runner = [&]() -> QCoro::Task<> { result = co_await CreateTicketDialog::open(m_window.get(), false); };
        // The task is held in a variable for the whole test while the dialog runs.
        auto running = runner();
        CreateTicketDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = m_window->findChild<CreateTicketDialog *>()) && dialog->isVisible());
        QVERIFY(dialog->isModal());
        if (how == u"create") {
            typeTitle(dialog, u"Via open"_s);
            press(dialog);
        } else if (how == u"cancel") {
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            QCOMPARE(dialog->answer(), std::optional<bool>(false));
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
            // Escape leaves answer() empty, yet open() still resolves to false.
            QVERIFY(!dialog->answer().has_value());
        }
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, expected);
        // Only the create path sends a request. Cancel and Escape send none.
        QCOMPARE(creates().size(), expected ? 1 : 0);
    }

    void sizeWithinLimits()
    {
        signIn(staffEmail);
        // A window only 500 tall checks that the dialog's height stays within the window.
        m_window->resize(1280, 500);
        CreateTicketDialog *dialog = openDialog(true);
        // At a window width of 1280, the dialog box is 520 wide.
        QCOMPARE(dialog->box()->width(), 520);
        QVERIFY(dialog->box()->height() <= 450);

        // The picker measures against the application window, not the dialog that opened it.
        UserList many;
        // Thirty users fill more than the picker can show, so its height reaches its limit of 350
        // instead of fitting the rows.
        for (int i = 1; i <= 30; ++i)
            many.append(user(i, u"user%1@x.test"_s.arg(i), u"User %1"_s.arg(i), u"CUSTOMER"_s, 1));
        // The picker is parented to the dialog, yet it sizes against the application window.
        UserSearchDialog picker(u"Assignee"_s, many, std::nullopt, dialog);
        picker.show();
        QCOMPARE(picker.box()->width(), 440);
        QCOMPARE(picker.box()->height(), 350);
        picker.close();

        m_window->resize(500, 800);
        // Narrowing the window to 500 shrinks the dialog box to 420, and QTRY_ waits for the
        // relayout.
        QTRY_COMPARE(dialog->box()->width(), 420);
    }

    // Renders both forms offscreen; set VELGRUN_SHOTS_DIR to keep the pictures.
    void screenshots()
    {
        // Screenshots use the app theme, so the pictures look as they do in the application.
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        signIn(staffEmail);
        const QString dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        CreateTicketDialog *staff = openDialog(true);
        typeTitle(staff, u"Mail server unreachable"_s);
        chooseTenant(staff, 1);
        // Filling the staff form before grabbing shows a chosen tenant and assignee in the
        // picture.
        pick(staff, u"assigneePicker"_s, 2);
        QVERIFY(testing::waitUntilStill(staff->window()));
        const QImage staffShot = staff->box()->grab().toImage();
        QVERIFY(!staffShot.isNull());
        QComboBox *combo = child<QComboBox>(staff, u"tenantCombo"_s);
        // The popup is grabbed while it is open and still, then closed before the staff dialog
        // goes.
        combo->showPopup();
        QTRY_VERIFY(combo->view()->window()->isVisible());
        QVERIFY(testing::waitUntilStill(combo->view()->window()));
        const QImage popupShot = combo->view()->window()->grab().toImage();
        combo->hidePopup();
        staff->close();

        CreateTicketDialog *customer = openDialog(false);
        // Pressing with an empty title puts the "Title is required" error into the customer
        // picture.
        press(customer);
        QVERIFY(testing::waitUntilStill(customer->window()));
        const QImage customerShot = customer->box()->grab().toImage();
        QVERIFY(!customerShot.isNull());
        // Without the tenant and people controls, the customer form is shorter than the staff
        // form, even with its error shown.
        QVERIFY(customerShot.height() < staffShot.height());

        // This picker is opened with user 2 as its current choice, so that row shows the check
        // mark.
        UserSearchDialog picker(u"Assignee"_s, sampleUsers(), 2, m_window.get());
        picker.show();
        QVERIFY(testing::waitUntilStill(picker.window()));
        const QImage pickerShot = picker.window()->grab().toImage();
        QCOMPARE(picker.box()->width(), 440);

        // Pictures are only written to disk when a directory is given; otherwise the test only
        // checks that they could be grabbed.
        if (!dir.isEmpty()) {
            staffShot.save(dir + u"/createticket_staff.png"_s);
            customerShot.save(dir + u"/createticket_customer.png"_s);
            pickerShot.save(dir + u"/createticket_picker.png"_s);
            popupShot.save(dir + u"/createticket_tenants.png"_s);
        }
    }
};

QTEST_MAIN(TestCreateTicketDialog)
#include "tst_createticketdialog.moc"
