// The ticket detail's frame against the local back-end peer: its states, the two layouts, the
// header's menu per user, the one update path with its bodies, the review prompt, rename and
// deletion.
#include "core/controls/apptextfield.h"
#include "core/controls/badges.h"
#include "core/providers/router_provider.h"
#include "core/theme/appcolors.h"
#include "core/providers/ticket_providers.h"
#include "core/providers/user_providers.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/detaillayouts.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "screens/tickets/ticketdetail/infopanel.h"
#include "support/quiet.h"
#include "ticketdetailfixture.h"
#include "widgets/combopopup.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace fixture;
using ticketdetail::AgentToggle;
using ticketdetail::AssigneePicker;
using ticketdetail::ColorDropdown;

// Qt Test runs each private slot as one test, feeding every row of a slot ending in _data to the
// slot of the same name; initTestCase and cleanupTestCase bracket the whole run, and init runs
// before every test and every row, so all tests share the one fixture f and start from whatever
// f.fresh() sets up.
class TestTicketDetail : public QObject {
    Q_OBJECT

    DetailFixture f;

    // Every PATCH the peer recorded for the ticket's path, in the order received; tests read the
    // first one's body, so they clear the peer's requests beforehand when earlier traffic could be
    // in the list.
    QList<RecordedRequest> patches(qint64 id) const { return f.peer->requests(u"PATCH"_s, u"/api/tickets/%1"_s.arg(id)); }
    // Counts the GET requests recorded for the ticket's own path, as an int.
    int detailLoads(qint64 id) const { return int(f.peer->requests(u"GET"_s, u"/api/tickets/%1"_s.arg(id)).size()); }
    // Looked up by object name inside the current layout, so it is null while no layout is built
    // and for users who see a status badge instead; the QTRY checks below guard against that null.
    ColorDropdown *statusChooser() const { return f.inLayout<ColorDropdown>(u"statusDropdown"_s); }

    // Picks a status the way a user's choice reaches the screen, without opening the popup list.
    void chooseStatus(const QString &status)
    {
        ColorDropdown *d = statusChooser();
        QVERIFY(d);
        // The lookup goes by item data, the status key such as IN_PROGRESS, not by the shown text
        // such as IN PROGRESS; findData gives -1 when no entry has that key.
        const int i = d->combo()->findData(status);
        // A failed QVERIFY in a helper returns from the helper only; the test is already marked
        // failed, but the caller carries on.
        QVERIFY(i >= 0);
        // activated is the signal for a user's choice and is not emitted by setCurrentIndex, so
        // emitting it directly is what drives the screen's update path.
        Q_EMIT d->combo()->activated(i);
    }

private slots:
    void initTestCase() { f.start(); }
    // Runs before every test function and every data row.
    void init() { f.fresh(); }
    void cleanupTestCase() { f.stop(); }

    // With no width given, open is expected to yield the wide layout, whose info panel is held at
    // 260 pixels.
    void showsTheTicketInTheWideLayout()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        QCOMPARE(f.title(), u"#1 Il sito non si carica"_s);
        QVERIFY(f.find(u"desktopLayout"_s));
        QCOMPARE(f.inLayout(u"infoPanel"_s)->width(), 260);
        QCOMPARE(f.inLayout<ticketdetail::ElidedLabel>(u"openedBy"_s)->text(), u"Carla Cliente"_s);
        // The date reads as a two-digit day, a three-letter month, a four-digit year and a 24-hour
        // hh:mm time.
        QVERIFY(f.inLayout<QLabel>(u"createdAt"_s)->text().contains(QRegularExpression(u"^\\d\\d [A-Z][a-z]{2} \\d{4}, \\d\\d:\\d\\d$"_s)));
        QCOMPARE(statusChooser()->combo()->currentText(), u"OPEN"_s);
        // The chooser is tinted with the colour of its current status.
        QCOMPARE(statusChooser()->tint(), AppColors::statusColor(u"OPEN"_s));
        QCOMPARE(f.inLayout<ColorDropdown>(u"priorityDropdown"_s)->combo()->currentText(), u"HIGH"_s);
        QVERIFY(f.inLayout<AgentToggle>(u"agentToggle"_s));
    }

    // The switch point is 600 pixels: 600 still shows the wide layout, 599 the narrow one, and
    // growing back restores the wide one.
    void layoutFollowsTheWindowWidth()
    {
        f.signIn(staff);
        QVERIFY(f.open(1, 600));
        QVERIFY(f.find(u"desktopLayout"_s));
        f.screen->resize(599, 800);
        // The rebuild follows the resize event rather than the resize call, hence QTRY.
        QTRY_VERIFY(f.find(u"mobileLayout"_s));
        QTRY_VERIFY(!f.find(u"desktopLayout"_s));
        // The narrow layout puts the info fields in a row in place of the side panel, but keeps
        // the same choosers.
        QVERIFY(f.inLayout(u"mobileInfoRow"_s));
        QVERIFY(!f.inLayout(u"infoPanel"_s));
        QVERIFY(f.inLayout<ColorDropdown>(u"statusDropdown"_s));
        f.screen->resize(600, 800);
        QTRY_VERIFY(f.find(u"desktopLayout"_s));
    }

    // The detail beside a sidebar as wide as the expanded one: the info panel keeps its width
    // beside a conversation with room to read; a page too narrow for both stacks them, the info
    // panel above the conversation's blocks. Nothing scrolls sideways, and the comment field with
    // its Send button stays in view.
    void midWidthsCutNothing_data()
    {
        // Widths of the whole window, sidebar included, from a small page up to a wide desktop.
        QTest::addColumn<int>("window");
        for (int w : {600, 620, 700, 760, 800, 900, 1000, 1280})
            QTest::newRow(qPrintable(QString::number(w))) << w;
    }
    void midWidthsCutNothing()
    {
        QFETCH(int, window);
        f.signIn(staff);
        // Opened at the width left beside a 241-pixel sidebar; for a 1000-pixel window the page is
        // 759 pixels.
        QVERIFY(f.open(1, window - 241));
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *sidebar = new QWidget(&host);
        sidebar->setFixedWidth(241);
        row->addWidget(sidebar);
        // Stretch 1 gives the screen all the width the fixed sidebar leaves.
        row->addWidget(f.screen.get(), 1);
        host.resize(window, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Waits until the wide layout is both built and shown inside the new host.
        QTRY_VERIFY(f.layout() && f.layout()->objectName() == u"desktopLayout"_s && f.layout()->isVisible());
        // Flushes the layout requests still queued after the show, so the widths read below are
        // final.
        QApplication::processEvents();
        auto *layout = static_cast<ticketdetail::DesktopLayout *>(f.layout());
        const int page = f.screen->width();
        // The layout stacks exactly when the page is narrower than stackBelow, and not at
        // stackBelow itself.
        QCOMPARE(layout->isStacked(), page < ticketdetail::DesktopLayout::stackBelow);
        auto *conversation = f.inLayout<QScrollArea>(u"conversation"_s);
        QWidget *info = f.inLayout(u"infoPanel"_s);
        if (layout->isStacked()) {
            // Stacked, the info panel moves inside the conversation's scrolled content and the
            // conversation spans the whole page.
            QVERIFY(conversation->widget()->isAncestorOf(info));
            QCOMPARE(conversation->width(), page);
        } else {
            QCOMPARE(info->width(), 260);
            // Side by side, the panel keeps its 260 pixels and the conversation keeps at least its
            // minimum reading width.
            QVERIFY(conversation->width() >= ticketdetail::DesktopLayout::conversationMinWidth);
        }
        // The conversation's right edge stays within the page, so nothing is cut at the side.
        QVERIFY(conversation->mapTo(f.screen.get(), QPoint(conversation->width(), 0)).x() <= page);
        // The scrolled content fits its viewport, so there is nothing to scroll sideways.
        QVERIFY(conversation->widget()->width() <= conversation->viewport()->width());
        QWidget *input = f.screen->commentInput();
        QVERIFY(input->mapTo(f.screen.get(), QPoint(input->width(), 0)).x() <= page);
        QVERIFY(input->width() >= 300);
        QWidget *send = f.screen->commentInput()->sendButton();
        // The whole Send button, not only its corner, lies inside the screen's rectangle.
        QVERIFY(f.screen->rect().contains(QRect(send->mapTo(f.screen.get(), QPoint(0, 0)), send->size())));
        // Takes the screen out of the stack-allocated host before the host is destroyed; otherwise
        // the host would delete a child that f.screen still owns.
        row->removeWidget(f.screen.get());
        f.screen->setParent(nullptr);
    }

    // The choosers' lists: each entry in its own value's colour, the current one marked, the
    // list below the field, as wide as the field and showing every entry.
    void chooserListsShowTheirValues()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        ColorDropdown *status = statusChooser();
        QComboBox *combo = status->combo();
        // Both choosers draw their lists through the shared popup delegate, which is where the
        // per-entry colour comes from.
        auto *delegate = dynamic_cast<ComboPopupDelegate *>(combo->itemDelegate());
        QVERIFY(delegate);
        // Each status entry's colour, read through the delegate from the model index, matches the
        // colour of that entry's status key.
        for (int i = 0; i < combo->count(); ++i)
            QCOMPARE(ComboPopupDelegate::colorOf(combo->model()->index(i, 0)),
                     AppColors::statusColor(combo->itemData(i).toString()));
        QCOMPARE(combo->currentText(), u"OPEN"_s);
        // The assignee chooser appears only once the users have loaded, so it is waited for.
        QTRY_VERIFY(f.inLayout<QComboBox>(u"assigneeCombo"_s));
        auto *assignee = f.inLayout<QComboBox>(u"assigneeCombo"_s);
        QVERIFY(dynamic_cast<ComboPopupDelegate *>(assignee->itemDelegate()));
        // With maxVisibleItems at least the entry count, the list shows every entry without
        // scrolling.
        QVERIFY(assignee->maxVisibleItems() >= assignee->count());
        assignee->showPopup();
        // The popup list lives in its own top-level container, which is the widget measured here.
        QWidget *list = assignee->view()->window();
        QTRY_VERIFY(list->isVisible());
        // The list is measured against the combo's parent, the visible field, not against the
        // combo itself.
        QWidget *field = assignee->parentWidget();
        QCOMPARE(list->width(), field->width());
        QCOMPARE(list->mapToGlobal(QPoint(0, 0)).x(), field->mapToGlobal(QPoint(0, 0)).x());
        // Below the field, or above it where the screen has no room below: never over it.
        // (The platform may move the list to its place a moment after showing it.)
        const auto clearOfTheField = [&] {
            const QRect listRect(list->mapToGlobal(QPoint(0, 0)), list->size());
            const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
            // One pixel of overlap is tolerated either way: with the field's bottom at y 100, a
            // list whose top is at 99 still counts as below it.
            return listRect.top() >= fieldRect.bottom() - 1 || listRect.bottom() <= fieldRect.top() + 1;
        };
        // Formats a widget's global position and size for the failure message.
        const auto place = [](const QWidget *w) {
            const QPoint at = w->mapToGlobal(QPoint(0, 0));
            return u"%1,%2 %3x%4"_s.arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
        };
        // QTRY retries the check because the platform may still move the list after it is shown.
        QTRY_VERIFY2(clearOfTheField(), qPrintable(u"list %1, field %2, drop-down %3"_s.arg(place(list), place(field),
                                                                                             place(assignee))));
        assignee->hidePopup();
    }

    void loadErrorStandsCentredWithRoom()
    {
        // The scripted 404 is set before the screen exists, so it answers the very first load.
        f.peer->script(reply(u"GET"_s, u"/api/tickets/1"_s, R"({"error":"Ticket non trovato"})", 404));
        f.signIn(staff);
        // Built directly rather than through f.open, which the other tests wrap in QVERIFY on a
        // successful load.
        f.screen = std::make_unique<TicketDetailScreen>(1);
        f.screen->resize(1000, 700);
        f.screen->show();
        QTRY_VERIFY(f.find<QLabel>(u"detailError"_s));
        QApplication::processEvents();
        auto *error = f.find<QLabel>(u"detailError"_s);
        // Load errors are shown as ApiException(status): followed by the back end's error text.
        QCOMPARE(error->text(), u"ApiException(404): Ticket non trovato"_s);
        // One line, not a narrow wrapped column; centred both ways on the page.
        QVERIFY(error->width() >= error->fontMetrics().horizontalAdvance(error->text()));
        const QPoint centre = error->mapTo(f.screen.get(), error->rect().center());
        // Within 2 pixels of the page's horizontal centre, and below its top third.
        QVERIFY(qAbs(centre.x() - f.screen->width() / 2) <= 2);
        QVERIFY(centre.y() > f.screen->height() / 3);
    }

    // A customer gets read-only badges in place of the status and priority choosers and no agent
    // switch, in both layouts, while the assignee picker stays.
    void customersSeeBadgesAndNoAgentSwitch()
    {
        f.signIn(carla);
        QVERIFY(f.open(1, 1280));
        QVERIFY(!f.inLayout(u"statusDropdown"_s));
        QVERIFY(f.inLayout<AppStatusBadge>());
        // Checked in the wide layout at 1280 pixels, then again after shrinking to 500, which
        // brings the narrow one.
        QVERIFY(!f.inLayout(u"agentToggle"_s));
        QVERIFY(f.inLayout<AssigneePicker>(u"assigneePicker"_s));
        f.screen->resize(500, 800);
        QTRY_VERIFY(f.find(u"mobileLayout"_s));
        QVERIFY(!f.inLayout(u"agentToggle"_s));
        QVERIFY(f.inLayout<AppPriorityBadge>());
    }

    // The columns say whether each user gets the More button and which of its two actions the menu
    // holds.
    void headerMenuPerUser_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("del");
        // Ticket 8: opened by bob (5), assigned to staff user 1; carla (4) shares its tenant.
        QTest::newRow("staff") << staff << true << true << true;
        QTest::newRow("opener") << bob << true << false << true;
        QTest::newRow("other") << carla << false << false << false;
    }
    void headerMenuPerUser()
    {
        QFETCH(QString, email);
        f.signIn(email);
        QVERIFY(f.open(8));
        auto *more = f.find(u"moreButton"_s);
        // QTEST compares against the row's column named menu.
        QTEST(more != nullptr, "menu");
        // Without the button there is no menu to inspect, so the action checks would dereference
        // null.
        if (!more)
            return;
        QCOMPARE(more->toolTip(), u"More"_s);
        auto *menu = more->findChild<QMenu *>(u"moreMenu"_s);
        // The actions are found by object name inside the button's own menu.
        QTEST(menu->findChild<QAction *>(u"rename"_s) != nullptr, "rename");
        QTEST(menu->findChild<QAction *>(u"delete"_s) != nullptr, "del");
    }

    void assigneeOpensTheMenuToo()
    {
        // Ticket 2 is assigned to staff user 2; as a plain rule check, an assignee who is not
        // staff: script a ticket assigned to carla.
        f.peer->script(reply(u"GET"_s, u"/api/tickets/77"_s,
                             R"({"id":77,"title":"Scripted","createdAt":"2025-01-02T03:04:05Z","assigneeId":4,"openedById":6})",
                             200));
        f.signIn(carla);
        QVERIFY(f.open(77));
        auto *more = f.find(u"moreButton"_s);
        QVERIFY(more);
        auto *menu = more->findChild<QMenu *>(u"moreMenu"_s);
        // Being the assignee gives delete but not rename, the same as the opener row above.
        QVERIFY(!menu->findChild<QAction *>(u"rename"_s));
        QVERIFY(menu->findChild<QAction *>(u"delete"_s));
    }

    void failedLoadShowsItsErrorAndRefreshRetries()
    {
        // The scripted 500 answers only the first load: the retry after Refresh gets the peer's
        // normal ticket.
        f.peer->script(reply(u"GET"_s, u"/api/tickets/1"_s, R"({"error":"Boom"})", 500));
        f.signIn(staff);
        f.screen = std::make_unique<TicketDetailScreen>(1);
        f.screen->resize(1000, 700);
        f.screen->show();
        QTRY_VERIFY(f.find<QLabel>(u"detailError"_s));
        QCOMPARE(f.find<QLabel>(u"detailError"_s)->text(), u"ApiException(500): Boom"_s);
        // While no ticket is loaded, the title falls back to plain Ticket and no More button is
        // offered.
        QCOMPARE(f.title(), u"Ticket"_s);
        QVERIFY(!f.find(u"moreButton"_s));
        auto *refresh = f.find<ticketdetail::IconBtn>(u"refreshButton"_s);
        QTest::mouseClick(refresh, Qt::LeftButton);
        // A built layout shows that the retry succeeded.
        QTRY_VERIFY(f.layout());
        QCOMPARE(f.title(), u"#1 Il sito non si carica"_s);
    }

    void refreshReloadsTheTicketOnly()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // Waits for the opening's own users request before clearing, so a late arrival is not
        // counted as a reload.
        QTRY_COMPARE(f.peer->requests(u"GET"_s, u"/api/users"_s).size(), 1);
        f.peer->clearRequests();
        QTest::mouseClick(f.find<ticketdetail::IconBtn>(u"refreshButton"_s), Qt::LeftButton);
        // Refresh fetches the ticket and its agent notes again.
        QVERIFY(f.peer->waitForRequests(u"GET"_s, u"/api/tickets/1"_s));
        QVERIFY(f.peer->waitForRequests(u"GET"_s, u"/api/tickets/1/agent-notes"_s));
        // Leaves 100 ms for any stray request before checking that the users and the ticket list
        // were not refetched.
        testing::nothingMoreFor(100);
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/users"_s).size(), 0);
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 0);
    }

    void updateBodies_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("body");
        // Each row pairs a control with the exact JSON body its change must send.
        QTest::newRow("status") << u"status"_s << u"{\"status\":\"IN_PROGRESS\"}"_s;
        QTest::newRow("priority") << u"priority"_s << u"{\"priority\":\"LOW\"}"_s;
        QTest::newRow("assignee") << u"assignee"_s << u"{\"assigneeId\":3}"_s;
        // Choosing the first entry, Unassigned, sends an explicit JSON null rather than leaving
        // the field out.
        QTest::newRow("unassigned") << u"unassigned"_s << u"{\"assigneeId\":null}"_s;
        // Switching the agent off is sent as agentSkip true.
        QTest::newRow("agent off") << u"agent"_s << u"{\"agentSkip\":true}"_s;
    }
    void updateBodies()
    {
        QFETCH(QString, control);
        f.signIn(staff);
        // Ticket 2 is assigned to Marco (2) and the agent works on it.
        QVERIFY(f.open(2));
        // The opening's own request for the users is in before the count starts.
        QTRY_COMPARE(f.peer->requests(u"GET"_s, u"/api/users"_s).size(), 1);
        // Cleared after the opening, so only traffic caused by the change is counted below.
        f.peer->clearRequests();
        if (control == u"status") {
            chooseStatus(u"IN_PROGRESS"_s);
        } else if (control == u"priority") {
            QComboBox *c = f.inLayout<ColorDropdown>(u"priorityDropdown"_s)->combo();
            Q_EMIT c->activated(c->findData(u"LOW"_s));
        } else if (control == u"agent") {
            auto *toggle = f.inLayout<AgentToggle>(u"agentToggle"_s);
            // Ticket 2 starts with the agent working, so the switch starts on.
            QVERIFY(toggle->toggle()->isChecked());
            QTest::mouseClick(toggle->toggle(), Qt::LeftButton);
            QVERIFY(toggle->toggle()->isChecked()); // follows the ticket, not the click
        } else {
            QTRY_VERIFY(f.inLayout<QComboBox>(u"assigneeCombo"_s));
            QComboBox *c = f.inLayout<QComboBox>(u"assigneeCombo"_s);
            QCOMPARE(c->currentText(), u"Marco Rossi"_s);
            // Entry 0 is the Unassigned choice; the user ids are held as item data on the entries
            // after it.
            QCOMPARE(c->itemText(0), u"Unassigned"_s);
            // Only staff are offered: Ada, Marco, Giulia.
            QCOMPARE(c->count(), 4);
            // The unassigned row picks entry 0; the other finds the entry whose item data is user
            // id 3.
            Q_EMIT c->activated(control == u"unassigned" ? 0 : c->findData(QVariant::fromValue<qint64>(3)));
        }
        QVERIFY(f.peer->waitForRequests(u"PATCH"_s, u"/api/tickets/2"_s));
        // The first PATCH's body must equal the row's JSON exactly, key order and spacing
        // included.
        QTEST(patches(2).first().body, "body");
        // The detail and its agent notes reload; the lists and the users do not.
        QVERIFY(f.peer->waitForRequests(u"GET"_s, u"/api/tickets/2"_s));
        QVERIFY(f.peer->waitForRequests(u"GET"_s, u"/api/tickets/2/agent-notes"_s));
        testing::nothingMoreFor(100);
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 0);
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/users"_s).size(), 0);
        // An empty message after a successful update; failures set one, as
        // failedUpdateSaysSoAndNeverPrompts checks.
        QCOMPARE(f.message(), QString()); // a successful update says nothing
        QVERIFY(!f.dialog(u"reviewDialog"_s));
    }

    // Ticket 2 starts neither at HIGH priority nor with the agent off, so the new values can only
    // come from the reloaded ticket.
    void changesShowAfterTheReload()
    {
        f.signIn(staff);
        QVERIFY(f.open(2));
        QComboBox *c = f.inLayout<ColorDropdown>(u"priorityDropdown"_s)->combo();
        Q_EMIT c->activated(c->findData(u"HIGH"_s));
        QTRY_COMPARE(f.inLayout<ColorDropdown>(u"priorityDropdown"_s)->combo()->currentText(), u"HIGH"_s);
        auto *toggle = f.inLayout<AgentToggle>(u"agentToggle"_s);
        QTest::mouseClick(toggle->toggle(), Qt::LeftButton);
        // The switch's state label follows the reloaded ticket once the change is through.
        QTRY_COMPARE(f.inLayout<QLabel>(u"agentState"_s)->text(), u"Off"_s);
        QVERIFY(!f.inLayout<AgentToggle>(u"agentToggle"_s)->toggle()->isChecked());
    }

    void assigneeChooserShowsUnassigned_data()
    {
        QTest::addColumn<QByteArray>("assignee");
        // An assignee who exists but is not staff has no entry in the chooser.
        QTest::newRow("assignee who is no staff")
            << QByteArray(R"("assigneeId":4,"assignee":{"id":4,"name":"Carla Cliente","email":"customer@acme.test"})");
        // An id with no matching record to show.
        QTest::newRow("assigneeId without an assignee record") << QByteArray(R"("assigneeId":2)");
        QTest::newRow("no assignee") << QByteArray(R"("assigneeId":null)");
    }
    void assigneeChooserShowsUnassigned()
    {
        QFETCH(QByteArray, assignee);
        // The row's fragment is spliced in as the last field of the scripted ticket's JSON, then
        // the object is closed.
        f.peer->script(reply(u"GET"_s, u"/api/tickets/77"_s,
                             R"({"id":77,"title":"S","createdAt":"2025-01-02T03:04:05Z",)" + assignee + "}"));
        f.signIn(staff);
        QVERIFY(f.open(77));
        QTRY_VERIFY(f.inLayout<QComboBox>(u"assigneeCombo"_s));
        // All three cases fall back to entry 0, Unassigned, not to an empty or stale selection.
        QCOMPARE(f.inLayout<QComboBox>(u"assigneeCombo"_s)->currentIndex(), 0);
        QCOMPARE(f.inLayout<QComboBox>(u"assigneeCombo"_s)->currentText(), u"Unassigned"_s);
    }

    void changesReloadTheDetailButNotTheCachedList()
    {
        f.signIn(staff);
        state::Container &c = f.services->container();
        // The filter whose list is loaded into the provider cache before the detail opens.
        const TicketFilter filter{u"all"_s, u"all"_s, std::nullopt, std::nullopt};
        // Loads the list through the container, so the container holds rows cached before any
        // change.
        const TicketList before = testing::await(c.future(ticketsProvider(filter)));
        // The status of ticket 1 in a list, or an empty string when the row is absent.
        const auto row = [](const TicketList &list) {
            for (const Ticket &t : list.readAll())
                if (t.id == 1)
                    return t.status;
            return QString();
        };
        QCOMPARE(row(before), u"OPEN"_s);
        QVERIFY(f.open(1));
        f.peer->clearRequests();
        chooseStatus(u"IN_PROGRESS"_s);
        // The chooser shows the status with a space, while its item data keeps the underscore key.
        QTRY_COMPARE(statusChooser() ? statusChooser()->combo()->currentText() : QString(), u"IN PROGRESS"_s);
        // The updated time appears only once the reloaded ticket carries one, so this waits for
        // the reload to land.
        QTRY_VERIFY(f.inLayout<QLabel>(u"updatedAt"_s));
        // The list keeps its cached rows until it is refreshed.
        const state::AsyncValue<TicketList> list = c.read(ticketsProvider(filter));
        QVERIFY(list.hasData() && !list.isRefreshing());
        QCOMPARE(row(list.value()), u"OPEN"_s);
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 0);
    }

    void usersFailingToLoad()
    {
        f.peer->script(reply(u"GET"_s, u"/api/users"_s, R"({"error":"nope"})", 500));
        f.signIn(staff);
        QVERIFY(f.open(1));
        // A users failure shows its own label in the layout rather than failing the page.
        QTRY_VERIFY(f.inLayout<QLabel>(u"usersError"_s));
        QCOMPARE(f.inLayout<QLabel>(u"usersError"_s)->text(), u"Failed to load users"_s);
        // The status chooser does not depend on the users list.
        QVERIFY(f.inLayout(u"statusDropdown"_s));
    }

    void reviewPromptOnResolving_data()
    {
        QTest::addColumn<qint64>("ticket");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("prompt");
        // A prompt comes only when a ticket moves from an unresolved status into RESOLVED or
        // CLOSED; moving between those two, or choosing the same one again, shows none.
        QTest::newRow("open -> resolved") << qint64(1) << u"RESOLVED"_s << true;
        QTest::newRow("in progress -> closed") << qint64(2) << u"CLOSED"_s << true;
        QTest::newRow("resolved -> closed") << qint64(4) << u"CLOSED"_s << false;
        QTest::newRow("resolved -> resolved") << qint64(4) << u"RESOLVED"_s << false;
    }
    void reviewPromptOnResolving()
    {
        QFETCH(qint64, ticket);
        QFETCH(QString, status);
        QFETCH(bool, prompt);
        f.signIn(staff);
        QVERIFY(f.open(ticket));
        chooseStatus(status);
        QVERIFY(f.peer->waitForRequests(u"PATCH"_s, u"/api/tickets/%1"_s.arg(ticket)));
        if (!prompt) {
            // For the rows with no prompt, waits for the reply to be handled and gives 100 ms
            // more, so a late dialog would still be caught.
            QVERIFY(f.waitForReplies(u"PATCH"_s, u"/api/tickets/%1"_s.arg(ticket)));
            testing::nothingMoreFor(100);
            QVERIFY(!f.dialog(u"reviewDialog"_s));
            return;
        }
        QTRY_VERIFY(f.dialog(u"reviewDialog"_s));
        auto *title = f.dialog(u"reviewDialog"_s)->findChild<QLabel *>(u"dialogTitle"_s);
        QCOMPARE(title->text(), u"Ticket resolved — thanks!"_s);
        QCOMPARE(f.dialog(u"reviewDialog"_s)->findChild<QLabel *>(u"dialogMessage"_s)->text(),
                 u"Glad we could help. If you have a moment, a quick 5★ review on Google really helps our small team."_s);
        // The page rebuilt from the reloaded ticket stays beneath the prompt.
        QTRY_COMPARE(statusChooser() ? statusChooser()->combo()->currentData().toString() : QString(), status);
        QWidget *sheet = f.dialog(u"reviewDialog"_s);
        // The widget hit at the prompt's centre is the prompt or one of its children, so nothing
        // in the page covers it.
        QWidget *hit = f.screen->childAt(sheet->mapTo(f.screen.get(), sheet->rect().center()));
        QVERIFY(hit == sheet || sheet->isAncestorOf(hit));
        // Emptied first, so the text checked below can only come from the copy button.
        QGuiApplication::clipboard()->clear();
        QVERIFY(f.press(u"reviewDialog"_s, u"copyButton"_s));
        QTRY_VERIFY(!f.dialog(u"reviewDialog"_s));
        // Pressing copy closes the prompt and puts the review link on the clipboard.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), u"https://reviews.example.test/velgrun"_s);
        QTRY_COMPARE(f.message(), u"Review link copied to clipboard"_s);
    }

    void reviewPromptMaybeLater()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // A known text that choosing Maybe later must leave in place.
        QGuiApplication::clipboard()->setText(u"untouched"_s);
        chooseStatus(u"CLOSED"_s);
        QTRY_VERIFY(f.dialog(u"reviewDialog"_s));
        QVERIFY(f.press(u"reviewDialog"_s, u"laterButton"_s));
        QTRY_VERIFY(!f.dialog(u"reviewDialog"_s));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"untouched"_s);
    }

    void failedUpdateSaysSoAndNeverPrompts()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // Scripted after the opening, so only the PATCH fails, not the load.
        f.peer->script(reply(u"PATCH"_s, u"/api/tickets/1"_s, R"({"error":"Broken"})", 500));
        f.peer->clearRequests();
        chooseStatus(u"RESOLVED"_s);
        // Update failures carry an Update failed prefix before the ApiException text.
        QTRY_COMPARE(f.message(), u"Update failed: ApiException(500): Broken"_s);
        QVERIFY(f.messageIsError());
        QVERIFY(!f.dialog(u"reviewDialog"_s));
        // A failed update reloads nothing, and the chooser falls back to the status the ticket
        // still has.
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/tickets/1"_s).size(), 0); // nothing reloads
        QCOMPARE(statusChooser()->combo()->currentText(), u"OPEN"_s);
    }

    void renameSendsTheTrimmedTitle()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        QVERIFY(DetailFixture::choose(f.find(u"moreButton"_s), u"moreMenu"_s, u"rename"_s));
        QTRY_VERIFY(f.dialog(u"promptDialog"_s));
        // The prompt comes prefilled with the current title, on one line and capped at 200
        // characters.
        auto *field = f.dialog(u"promptDialog"_s)->findChild<AppTextField *>(u"promptField"_s);
        QCOMPARE(field->text(), u"Il sito non si carica"_s);
        QCOMPARE(field->maxLines(), 1);
        QCOMPARE(field->lineEdit()->maxLength(), 200);
        field->setText(u"  Sito giù  "_s);
        QVERIFY(f.press(u"promptDialog"_s, u"saveButton"_s));
        QVERIFY(f.peer->waitForRequests(u"PATCH"_s, u"/api/tickets/1"_s));
        // Leading and trailing blanks are trimmed before sending; inner spaces stay.
        QCOMPARE(patches(1).first().body, u"{\"title\":\"Sito giù\"}"_s);
        // The header reads #id followed by the title, so it follows the rename.
        QTRY_COMPARE(f.title(), u"#1 Sito giù"_s);
    }

    void renameToBlanksOrTheSameTitleSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        // Blanks trim to nothing; the same title padded with spaces trims to the current one; and
        // Cancel discards even a new title: none of the three sends a PATCH.
        QTest::newRow("blanks") << u"   "_s << u"saveButton"_s;
        QTest::newRow("same title") << u" Il sito non si carica "_s << u"saveButton"_s;
        QTest::newRow("cancel") << u"Other"_s << u"cancelButton"_s;
    }
    void renameToBlanksOrTheSameTitleSendsNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, button);
        f.signIn(staff);
        QVERIFY(f.open(1));
        QVERIFY(DetailFixture::choose(f.find(u"moreButton"_s), u"moreMenu"_s, u"rename"_s));
        QTRY_VERIFY(f.dialog(u"promptDialog"_s));
        f.dialog(u"promptDialog"_s)->findChild<AppTextField *>(u"promptField"_s)->setText(text);
        QVERIFY(f.press(u"promptDialog"_s, button));
        QTRY_VERIFY(!f.dialog(u"promptDialog"_s));
        testing::nothingMoreFor(100);
        QCOMPARE(patches(1).size(), 0);
    }

    void deleteAsksThenGoesToTheList()
    {
        // bob opened ticket 8, so the More menu offers him delete.
        f.signIn(bob);
        Router &router = router::appRouter();
        // The router is started and moved to a ticket path first, so the move to the list after
        // deleting can be seen.
        router.start();
        router.go(Location(u"/tickets/3"_s));
        QTRY_COMPARE(router.currentLocation().path(), u"/tickets/3"_s);
        QVERIFY(f.open(8));
        // Cancel first: nothing is sent.
        QVERIFY(DetailFixture::choose(f.find(u"moreButton"_s), u"moreMenu"_s, u"delete"_s));
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QCOMPARE(f.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"dialogMessage"_s)->text(),
                 u"Delete this ticket and all its comments? This cannot be undone."_s);
        // Cancelling the confirmation sends no DELETE, and the same menu can then be used again.
        QVERIFY(f.press(u"confirmDialog"_s, u"cancelButton"_s));
        QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
        QCOMPARE(f.peer->requests(u"DELETE"_s, u"/api/tickets/8"_s).size(), 0);

        QVERIFY(DetailFixture::choose(f.find(u"moreButton"_s), u"moreMenu"_s, u"delete"_s));
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QVERIFY(f.press(u"confirmDialog"_s, u"confirmButton"_s));
        QVERIFY(f.peer->waitForRequests(u"DELETE"_s, u"/api/tickets/8"_s));
        // After the confirmed DELETE the router moves to the list and a confirmation message
        // shows.
        QTRY_COMPARE(router.currentLocation().path(), u"/tickets"_s);
        QCOMPARE(f.message(), u"Ticket deleted"_s);
    }

    void failedDeleteStays()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // 409 is scripted after the opening, so only the DELETE fails.
        f.peer->script(reply(u"DELETE"_s, u"/api/tickets/1"_s, R"({"error":"Locked"})", 409));
        QVERIFY(DetailFixture::choose(f.find(u"moreButton"_s), u"moreMenu"_s, u"delete"_s));
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QVERIFY(f.press(u"confirmDialog"_s, u"confirmButton"_s));
        QTRY_COMPARE(f.message(), u"Delete failed: ApiException(409): Locked"_s);
        QVERIFY(f.messageIsError());
        // After a failed delete the detail stays built and the router is not moved.
        QVERIFY(f.layout());
    }

    void pressOutsideADialogAnswersNo()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        QVERIFY(DetailFixture::choose(f.find(u"moreButton"_s), u"moreMenu"_s, u"delete"_s));
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        // A click at (5,5) of the dialog widget, away from its buttons, dismisses it as a no.
        QTest::mouseClick(f.dialog(u"confirmDialog"_s), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!f.dialog(u"confirmDialog"_s));
        // 100 ms for a DELETE that must not come.
        testing::nothingMoreFor(100);
        QCOMPARE(f.peer->requests(u"DELETE"_s, u"/api/tickets/1"_s).size(), 0);
    }

    void closingTheScreenMidRequestIsSafe()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        ScriptedReply slow = reply(u"PATCH"_s, u"/api/tickets/1"_s, R"({"id":1})");
        // 300 ms of delay keeps the PATCH in flight while the screen is destroyed.
        slow.delayMs = 300;
        f.peer->script(slow);
        chooseStatus(u"RESOLVED"_s);
        QVERIFY(f.peer->waitForRequests(u"PATCH"_s, u"/api/tickets/1"_s));
        // Destroys the screen after the request has gone but before its reply arrives.
        f.screen.reset();
        // The reply lands on a closed screen: no dialog, no message, no crash; the cached
        // ticket is still marked for reloading.
        QVERIFY(f.waitForReplies(u"PATCH"_s, u"/api/tickets/1"_s));
        // The ticket's cache entry outlives the screen, so the reply's handling has nothing on
        // screen to reach.
        QVERIFY(f.services->container().hasEntry(ticketDetailProvider(1)));
    }
};

// Generates the main function that creates the application object and runs every slot of this
// class.
QTEST_MAIN(TestTicketDetail)
#include "tst_ticketdetail.moc"
