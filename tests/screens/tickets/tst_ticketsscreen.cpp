// The ticket list against the local back-end peer: filters to query, table and cards, in-place
// changes with their reload, deletion, and the empty, loading and error states.
#include "core/controls/apptextfield.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/tickets/createticketdialog.h"
#include "screens/tickets/ticketsscreen.h"
#include "screens/tickets/ticketsscreen_views.h"
#include "support/await.h"
#include "support/messagetext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/choicepopup.h"
#include "widgets/confirmdialog.h"
#include "widgets/tenantfilter.h"
#include "widgets/ticketcard.h"

#include "core/controls/badges.h"
#include "support/plaintext.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tickets;

namespace {

using Query = QList<QPair<QString, QString>>;

// Builds one ticket as JSON text, always OPEN and MEDIUM; `extra` holds raw members appended after
// a comma. Title and extra go in as they are, so they must already be valid JSON text; e.g.
// ticketJson(7, "Bo") gives {"id": 7, "title": "Bo", ..., "createdAt": "2026-03-04T10:00:00Z"}.
QByteArray ticketJson(int id, const QString &title, const QString &extra = {},
                      const QString &createdAt = u"2026-03-04T10:00:00Z"_s)
{
    // The two-argument arg fills %2 and %3 in one pass, so a "%3" inside a title is not replaced
    // again.
    QString s = uR"({"id": %1, "title": "%2", "status": "OPEN", "priority": "MEDIUM",
                     "createdAt": "%3")"_s.arg(id).arg(title, createdAt);
    if (!extra.isEmpty())
        s += u", "_s + extra;
    return (s + u"}"_s).toUtf8();
}

// Joins the tickets with commas into {"tickets": [...]}; an empty list gives {"tickets": []}.
QByteArray listJson(const QList<QByteArray> &tickets)
{
    QByteArray out = R"({"tickets": [)";
    for (int i = 0; i < tickets.size(); ++i)
        out += (i ? "," : "") + tickets[i];
    return out + "]}";
}

// The pointer comes to rest over `w`.
void enter(QWidget *w)
{
    // The real cursor is moved first so later hover checks agree with it; the enter event then
    // reaches the widget at once instead of waiting for the platform.
    QCursor::setPos(w->mapToGlobal(QPoint(5, 5)));
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

} // namespace

// The private fixture supplies the peer, the router, the services and the signIn, route, fresh and
// clear helpers used below.
class TestTicketsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<TicketsScreen> screen;
    // The window openBeside() puts the screen in; it goes after the screen.
    std::unique_ptr<QWidget> beside;

    // Replacing `screen` destroys the previous one; the screen is 800 pixels high.
    TicketsScreen *open(const QString &scope = u"all"_s, int width = 1280)
    {
        screen = std::make_unique<TicketsScreen>(scope);
        screen->resize(width, 800);
        screen->show();
        return screen.get();
    }

    // The screen in a window of `width` pixels, beside a sidebar of `sidebar` pixels.
    TicketsScreen *openBeside(const QString &scope, int width, int sidebar)
    {
        // The screen becomes a child of `beside` through the layout, so both the unique_ptr and
        // the window hold it; cleanup resets the screen first.
        beside = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(beside.get());
        row->setContentsMargins(0, 0, 0, 0);
        auto *side = new QWidget(beside.get());
        side->setFixedWidth(sidebar);
        row->addWidget(side);
        screen = std::make_unique<TicketsScreen>(scope);
        // Stretch 1 gives the screen all the width the sidebar leaves: a 1280 window with a 761
        // sidebar leaves 519.
        row->addWidget(screen.get(), 1);
        beside->resize(width, 800);
        beside->show();
        return screen.get();
    }

    bool waitForData()
    {
        // Data is shown when the identity is "table:N", "cards:N", "empty" or "error";
        // "loading-table" and "loading-cards" keep waiting, up to qWaitFor's default of 5 s.
        return QTest::qWaitFor([this] {
            const QString id = screen->contentIdentity();
            return id.startsWith(u"table:") || id.startsWith(u"cards:") || id == u"empty" || id == u"error";
        });
    }

    // dynamic_cast gives null when something else is shown, so table() and cards() also tell which
    // view is up.
    TicketTable *table() const { return dynamic_cast<TicketTable *>(screen->content()); }
    tickets::TicketList *cards() const { return dynamic_cast<tickets::TicketList *>(screen->content()); }

    // Only rows now present are searched; the table reuses its rows, so a ticket scrolled out of
    // view, or any ticket in card view, gives null.
    TicketRow *rowOf(qint64 id) const
    {
        if (TicketTable *t = table())
            for (TicketRow *r : t->rows())
                if (r->ticket().id == id)
                    return r;
        return nullptr;
    }

    // The query of the latest list request, or an empty query when there was none.
    Query lastListQuery() const
    {
        const auto reqs = peer.requests(u"GET"_s, u"/api/tickets"_s);
        return reqs.isEmpty() ? Query{} : reqs.last().query;
    }

    // Picks `value` from the cell's chooser as a click on the option would.
    void choose(ChangeCell *cell, const QString &value)
    {
        // Opens the cell's popup and clicks its option named "option_<value>", the path a user's
        // click takes.
        cell->select()->open();
        auto *popup = cell->select()->findChild<ChoicePopup *>(u"inlineSelectMenu"_s);
        QVERIFY(popup);
        QWidget *option = popup->findChild<QWidget *>(u"option_"_s + value);
        QVERIFY(option);
        QTest::mouseClick(option, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }

    void init()
    {
        fresh();
        std::vector<Route> routes;
        // Ticket routes: /tickets shows a plain widget and /tickets/:id a label with the id, so
        // opening a ticket shows up as the router path /tickets/<id>.
        Route list{u"/tickets"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}};
        list.children.push_back(
            Route{u":id"_s, [](const RouteMatch &m) -> QWidget * { return new QLabel(m.param(u"id"_s)); }, {}, {}});
        routes.push_back(list);
        route(std::move(routes), u"/tickets"_s);
        signIn(u"admin@velgrun.test"_s);
        // Requests made while signing in are dropped, so each test counts only its own.
        peer.clearRequests();
    }

    void cleanup()
    {
        // The screen goes first: deleting it takes it out of `beside`, so resetting `beside`
        // afterwards does not delete it a second time.
        screen.reset();
        beside.reset();
        clear();
    }

    void titleAndScope_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("title");
        QTest::newRow("assigned") << u"assigned"_s << u"Assegnati a me"_s;
        QTest::newRow("all") << u"all"_s << u"Ticket"_s;
        QTest::newRow("mine") << u"mine"_s << u"Miei ticket"_s;
        // An unknown scope gets the "mine" title but is still sent as it is in the query.
        QTest::newRow("other text") << u"team"_s << u"Miei ticket"_s;
    }
    void titleAndScope()
    {
        QFETCH(QString, scope);
        QFETCH(QString, title);
        open(scope);
        // The header shows the title in upper case.
        QCOMPARE(screen->findChild<PageHeader *>()->title(), title.toUpper());
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/tickets"_s));
        const Query q = lastListQuery();
        // The scope is the first query pair, and the status filter starts at "open".
        QCOMPARE(q.value(0), qMakePair(u"scope"_s, scope));
        QVERIFY(q.contains(qMakePair(u"status"_s, u"open"_s)));
        QVERIFY(waitForData());
    }

    // Markup in a title and a tenant name is shown as the text it is: the row title, the tenant
    // cell and its tooltip, the cards, the badges.
    void outsideTextIsPlain_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("width");
        QTest::newRow("bold, table") << u"<b>Grassetto</b>"_s << 1280;
        QTest::newRow("link, table") << u"<a href='http://x.test'>link</a>"_s << 1280;
        QTest::newRow("image, table") << u"<img src='http://x.test/a.png'>"_s << 1280;
    }
    void outsideTextIsPlain()
    {
        QFETCH(QString, markup);
        QFETCH(int, width);
        // JSON-encodes the markup as a quoted string: it is put in a one-element array, written
        // compactly, and the brackets are cut, leaving e.g. "<b>Grassetto</b>" with its quotes.
        const QByteArray text = QJsonDocument(QJsonArray{markup}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        // The same markup goes into the tenant name and the ticket title, so both the row title
        // and the tenant cell carry it.
        peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, "[{\"id\": 1, \"name\": " + text + "}]"));
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, R"({"tickets": [{"id": 1, "title": )" + text
                                          + R"(, "status": "OPEN", "priority": "HIGH", "tenantId": 1, "createdAt": "2026-03-04T10:00:00Z"}]})"));
        open(u"all"_s, width);
        QVERIFY(waitForData());
        QVERIFY(testing::waitUntilStill(screen.get()));
        const testing::MarkupFindings found = testing::findMarkup(screen.get(), markup);
        // findMarkup lists the labels that rendered the markup instead of showing it as text; at
        // least one must show it literally.
        QVERIFY2(found.wrong.isEmpty(), qPrintable(found.wrong.join(u'\n')));
        QVERIFY(found.shown >= 1);
        // Labels directly inside status and priority badges must use plain text format.
        for (QLabel *l : screen->findChildren<QLabel *>())
            if (l->parentWidget() && (qobject_cast<AppStatusBadge *>(l->parentWidget()) || qobject_cast<AppPriorityBadge *>(l->parentWidget())))
                QCOMPARE(l->textFormat(), Qt::PlainText);
    }

    void tableAtWideCardsBelow()
    {
        // 760 is the narrowest width that still shows the table; at 759 the cards take over, the
        // floating button replaces the header button and the filter card goes narrow.
        open(u"all"_s, 760);
        QVERIFY(waitForData());
        QVERIFY(screen->contentIdentity().startsWith(u"table:"));
        auto *newButton = screen->findChild<QPushButton *>(u"newTicketButton"_s);
        auto *fab = screen->findChild<QPushButton *>(u"newTicketFab"_s);
        QVERIFY(newButton->isVisible());
        QVERIFY(!fab->isVisible());
        QVERIFY(screen->filtersCard()->isWide());

        screen->resize(759, 800);
        QTRY_VERIFY(screen->contentIdentity().startsWith(u"cards:"));
        QVERIFY(!newButton->isVisible());
        QVERIFY(fab->isVisible());
        QVERIFY(!screen->filtersCard()->isWide());
        // The cards came from the cache: no second request.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tickets"_s).size(), 1);
        QCOMPARE(u"cards:%1"_s.arg(cards()->cards()->count()), screen->contentIdentity());
    }

    void filtersReachTheQuery_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<Query>("expected");
        // Each action is "chip:<label>" or "tenant:<menu entry>"; entry 0 is "all tenants", so
        // "tenant:0" clears the tenant.
        const auto pair = [](const char16_t *k, const char16_t *v) { return qMakePair(QString::fromUtf16(k), QString::fromUtf16(v)); };
        QTest::newRow("closed") << QStringList{u"chip:Chiusi"_s} << Query{pair(u"status", u"closed")};
        QTest::newRow("all statuses") << QStringList{u"chip:Tutti"_s} << Query{pair(u"status", u"all")};
        QTest::newRow("high") << QStringList{u"chip:Alta"_s}
                              << Query{pair(u"status", u"open"), pair(u"priority", u"HIGH")};
        // Choosing every priority removes the priority parameter instead of sending one.
        QTest::newRow("low then every priority") << QStringList{u"chip:Bassa"_s, u"chip:Tutte"_s}
                                                 << Query{pair(u"status", u"open")};
        QTest::newRow("tenant") << QStringList{u"tenant:2"_s}
                                << Query{pair(u"status", u"open"), pair(u"tenantId", u"2")};
        QTest::newRow("tenant then all tenants") << QStringList{u"tenant:2"_s, u"tenant:0"_s}
                                                 << Query{pair(u"status", u"open")};
    }
    void filtersReachTheQuery()
    {
        QFETCH(QStringList, actions);
        QFETCH(Query, expected);
        open();
        QVERIFY(waitForData());
        FilterBar *bar = screen->filterBar();
        // The tenant filter shows only once the tenants have arrived, so the test waits for it
        // before acting.
        QTRY_VERIFY(bar->tenantFilter()->isVisible());
        for (const QString &action : actions) {
            const QString arg = action.section(u':', 1);
            if (action.startsWith(u"chip:")) {
                QTest::mouseClick(bar->chip(arg), Qt::LeftButton);
                QVERIFY(bar->chip(arg)->isSelected());
            } else {
                ChoicePopup *menu = bar->tenantFilter()->openMenu();
                QTest::mouseClick(menu->entry(arg.toInt()), Qt::LeftButton);
            }
            QVERIFY(waitForData());
        }
        // The list on show was asked for with exactly this query (a filter seen before comes
        // back from the cache without a new request).
        QList<Query> sent;
        for (const RecordedRequest &r : peer.requests(u"GET"_s, u"/api/tickets"_s)) {
            Query q = r.query;
            // Scope, page and limit are left out, so only the filter pairs are compared;
            // `contains` is used because a filter served from the cache sends nothing new.
            q.removeIf([](const auto &p) { return p.first == u"scope" || p.first == u"page" || p.first == u"limit"; });
            sent << q;
        }
        QVERIFY2(sent.contains(expected), qPrintable(QDebug::toString(sent)));
        // The expected filter is built from the row: its first pair is always the status, and
        // priority and tenant are filled only when the row sends them.
        TicketFilter want{u"all"_s, expected.value(0).second, std::nullopt, std::nullopt};
        for (const auto &[key, value] : expected) {
            if (key == u"priority")
                want.priority = value;
            if (key == u"tenantId")
                want.tenantId = value.toLongLong();
        }
        QVERIFY(screen->filter() == want);
    }

    void tenantChoiceTintsTheFilter()
    {
        open();
        QVERIFY(waitForData());
        TenantFilter *filter = screen->filterBar()->tenantFilter();
        QTRY_VERIFY(filter->isVisible());
        QCOMPARE(filter->shownText(), u"Tenant"_s);
        ChoicePopup *menu = filter->openMenu();
        // The "all tenants" entry plus the three tenants the peer returns.
        QCOMPARE(menu->count(), 4);
        QCOMPARE(menu->entry(0)->findChild<QLabel *>()->text(), u"Tutti i tenant"_s);
        // Without a filter "Tutti i tenant" is the marked entry.
        QCOMPARE(menu->marked(), 0);
        QTest::mouseClick(menu->entry(1), Qt::LeftButton);
        // Entry 1 is tenant 1, whose name is "acme".
        QCOMPARE(screen->tenantId(), std::optional<qint64>(1));
        QCOMPARE(filter->faceText(), u"acme"_s);
        QVERIFY(filter->isActive());
        // The chosen tenant is marked the next time the list opens.
        menu = filter->openMenu();
        QCOMPARE(menu->marked(), 1);
        menu->close();
    }

    void sameChipAgainChangesNothing()
    {
        open();
        QVERIFY(waitForData());
        peer.clearRequests();
        // "Aperti" is already the active status, so clicking it sends no request; nothingMoreFor
        // lets any late request arrive.
        QTest::mouseClick(screen->filterBar()->chip(u"Aperti"_s), Qt::LeftButton);
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tickets"_s).size(), 0);
        // A filter shown before comes back from the cache.
        QTest::mouseClick(screen->filterBar()->chip(u"Chiusi"_s), Qt::LeftButton);
        QVERIFY(waitForData());
        // The list under "Aperti" comes back from the cache at once, with no wait and no second
        // request, so only the "Chiusi" request is counted.
        QTest::mouseClick(screen->filterBar()->chip(u"Aperti"_s), Qt::LeftButton);
        QVERIFY(screen->contentIdentity().startsWith(u"table:"));
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tickets"_s).size(), 1);
    }

    void staffSeeTenants()
    {
        open();
        QVERIFY(waitForData());
        // The tenant column appears only after the tenants arrive, hence the wait.
        QTRY_VERIFY(table()->showsTenant());
        QVERIFY(table()->findChild<QLabel *>(u"heading_TENANT"_s));
        QTRY_COMPARE(rowOf(1)->tenantText(), u"acme"_s);
        // Ticket 12 of the peer has no tenant, which shows as "-".
        QCOMPARE(rowOf(12)->tenantText(), u"-"_s); // no tenant
    }

    // A refused session signs the user out but leaves the page until the next navigation: the
    // table keeps the tickets it showed.
    void refusedSessionKeepsTheRows()
    {
        open();
        QVERIFY(waitForData());
        const int count = table()->count();
        QVERIFY(count > 0);
        // Logging out here only signs the user out; the open screen is not rebuilt.
        testing::await(services->container().notifier(authProvider).logout());
        testing::nothingMoreFor(100);
        QVERIFY(table());
        QCOMPARE(table()->count(), count);
        QVERIFY(!table()->rows().isEmpty());
        QCOMPARE(screen->contentIdentity(), u"table:%1"_s.arg(count));
    }

    void customersSeeNoTenants()
    {
        testing::await(services->container().notifier(authProvider).logout());
        signIn(u"customer@acme.test"_s);
        // The requests of the admin session are dropped, so the tenants count below covers only
        // the customer's screen.
        peer.clearRequests();
        open();
        QVERIFY(waitForData());
        QVERIFY(!screen->isStaff());
        QVERIFY(!table()->showsTenant());
        QVERIFY(!table()->findChild<QLabel *>(u"heading_TENANT"_s));
        QVERIFY(!screen->filterBar()->tenantFilter()->isVisible());
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tenants"_s).size(), 0);
    }

    void emptyTenantReplyHidesTheFilter()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, "[]"));
        open();
        QVERIFY(waitForData());
        // Waiting for the tenants reply makes sure the filter is hidden because the list was
        // empty, not because it had not arrived yet.
        QVERIFY(waitForReplies(u"GET"_s, u"/api/tenants"_s, 1));
        QVERIFY(!screen->filterBar()->tenantFilter()->isVisible());
    }

    void closingFromTheTableRemovesTheRow()
    {
        open();
        QVERIFY(waitForData());
        const QString before = screen->contentIdentity();
        TicketRow *row = rowOf(1);
        QVERIFY(row);
        choose(row->statusCell(), u"CLOSED"_s);
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/tickets/1"_s));
        // The PATCH carries only the new status.
        QCOMPARE(json::parse(peer.requests(u"PATCH"_s, u"/api/tickets/1"_s).first().body), Json::parse(R"({"status":"CLOSED"})"));
        QTRY_VERIFY(!rowOf(1));
        // `before` reads "table:N", so the table must now hold N - 1 rows.
        QCOMPARE(screen->contentIdentity(), u"table:%1"_s.arg(before.section(u':', 1).toInt() - 1));
        // The first load plus one reload after the change.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tickets"_s).size(), 2);
    }

    void currentValueStillSends_data()
    {
        QTest::addColumn<bool>("status");
        QTest::newRow("status") << true;
        QTest::newRow("priority") << false;
    }
    void currentValueStillSends()
    {
        QFETCH(bool, status);
        open();
        QVERIFY(waitForData());
        // QPointer notices if the table or a row is destroyed, which an in-place refill must not
        // do.
        const QPointer<TicketTable> shownTable = table();
        QList<QPointer<TicketRow>> shownRows;
        for (TicketRow *r : shownTable->rows())
            shownRows << r;
        // Ticket 1 must not be first yet, so its move to the top after the reload can be seen.
        QVERIFY(shownRows.first()->ticket().id != 1);
        TicketRow *row = rowOf(1);
        const QString current = status ? row->ticket().status : row->ticket().priority;
        // Choosing the value the ticket already has must still send a PATCH and reload.
        choose(status ? static_cast<ChangeCell *>(row->statusCell()) : row->priorityCell(), current);
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/tickets/1"_s));
        Json expected = Json::object();
        expected[status ? "status" : "priority"] = current.toStdString();
        QCOMPARE(json::parse(peer.requests(u"PATCH"_s, u"/api/tickets/1"_s).first().body), expected);
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/tickets"_s, 2));
        // The reload lists the changed ticket first (latest change first). Same number of rows:
        // the rows are refilled in place, the table and its row widgets stay.
        QTRY_VERIFY(table() && table()->rows().first()->ticket().id == 1);
        QCOMPARE(table(), shownTable.data());
        QCOMPARE(table()->rows().size(), shownRows.size());
        for (qsizetype i = 0; i < shownRows.size(); ++i)
            QCOMPARE(table()->rows()[i], shownRows[i].data());
    }

    // The inline menus mark the ticket's current value, as the detail's choosers do.
    void inlineMenuMarksTheCurrentValue_data()
    {
        QTest::addColumn<bool>("status");
        QTest::newRow("status") << true;
        QTest::newRow("priority") << false;
    }
    void inlineMenuMarksTheCurrentValue()
    {
        QFETCH(bool, status);
        open();
        QVERIFY(waitForData());
        TicketRow *row = rowOf(1);
        QVERIFY(row);
        ChangeCell *cell = status ? static_cast<ChangeCell *>(row->statusCell()) : row->priorityCell();
        const QString current = status ? row->ticket().status : row->ticket().priority;
        cell->select()->open();
        auto *popup = cell->select()->findChild<ChoicePopup *>(u"inlineSelectMenu"_s);
        QVERIFY(popup);
        // The popup lists every option of the chooser, and the marked one is the ticket's current
        // value; a marked value of -1 would mean it was not found.
        QCOMPARE(popup->count(), cell->select()->options().size());
        QCOMPARE(popup->marked(), int(cell->select()->options().indexOf(current)));
        QVERIFY(popup->marked() >= 0);
        // Escape closes the popup, which is then no longer a child of the chooser.
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!cell->select()->findChild<ChoicePopup *>(u"inlineSelectMenu"_s));
    }

    void failedChangeShowsItsMessage_data()
    {
        QTest::addColumn<bool>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("status") << true << u"Impossibile aggiornare lo stato"_s;
        QTest::newRow("priority") << false << u"Impossibile aggiornare la priorità"_s;
    }
    void failedChangeShowsItsMessage()
    {
        QFETCH(bool, status);
        QFETCH(QString, message);
        // Every PATCH on ticket 1 is refused with 403 for this test.
        peer.script(testing::scripted(u"PATCH"_s, u"/api/tickets/1"_s, R"({"error":"Forbidden"})", 403));
        open();
        QVERIFY(waitForData());
        TicketRow *row = rowOf(1);
        choose(status ? static_cast<ChangeCell *>(row->statusCell()) : row->priorityCell(),
               status ? u"RESOLVED"_s : u"LOW"_s);
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), message);
        // A refused change triggers no reload: only the first list request was made and the row
        // widget is still the same one.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tickets"_s).size(), 1);
        QCOMPARE(rowOf(1), row);
    }

    void deletionAsksFirst()
    {
        open();
        QVERIFY(waitForData());
        TicketRow *row = rowOf(3);
        DeleteCell *del = row->deleteCell();
        QVERIFY(!del->isShown());
        // The delete cell is hidden until hover, so the press goes to the row, which opens ticket
        // 3 without asking; pop goes back to the list.
        QTest::mouseClick(del, Qt::LeftButton); // hidden: the press belongs to the row
        QVERIFY(!ConfirmDialog::current(screen.get()));
        QTRY_COMPARE(router->currentLocation().path(), u"/tickets/3"_s);
        router->pop();

        // Hovering the row shows its delete cell.
        enter(row);
        QVERIFY(row->isHovered());
        QVERIFY(del->isShown());
        QCOMPARE(del->toolTip(), u"Elimina"_s);

        // A press outside the question deletes nothing; neither does "Annulla".
        for (const QString &how : {u"outside"_s, u"cancel"_s}) {
            QTest::mouseClick(del, Qt::LeftButton);
            ConfirmDialog *dialog = ConfirmDialog::current(screen.get());
            QVERIFY(dialog);
            QCOMPARE(dialog->title(), u"Eliminare il ticket?"_s);
            // The question names the ticket as "#<id> · <title>", using ticket 3 of the peer.
            QCOMPARE(dialog->text(), u"#3 · Modulo contatti non invia e-mail"_s);
            QCOMPARE(dialog->cancelButton()->text(), u"Annulla"_s);
            QCOMPARE(dialog->confirmButton()->text(), u"Elimina"_s);
            if (how == u"outside")
                QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
            else
                QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            QTRY_VERIFY(!ConfirmDialog::current(screen.get()));
            // A short wait lets a late DELETE arrive before the count is checked.
            testing::nothingMoreFor(50);
            QCOMPARE(peer.requests(u"DELETE"_s, u"/api/tickets/3"_s).size(), 0);
        }

        QTest::mouseClick(del, Qt::LeftButton);
        QTest::mouseClick(ConfirmDialog::current(screen.get())->confirmButton(), Qt::LeftButton);
        QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/tickets/3"_s));
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"Ticket eliminato"_s);
        QTRY_VERIFY(!rowOf(3));
    }

    void refusedDeletionKeepsTheRow()
    {
        peer.script(testing::scripted(u"DELETE"_s, u"/api/tickets/3"_s, R"({"error":"Forbidden"})", 403));
        open();
        QVERIFY(waitForData());
        TicketRow *row = rowOf(3);
        enter(row);
        // confirm() raises the question directly, without a click on the cell.
        row->deleteCell()->confirm();
        QTest::mouseClick(ConfirmDialog::current(screen.get())->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"Eliminazione non riuscita"_s);
        QCOMPARE(rowOf(3), row);
        // A refused deletion triggers no reload and the row stays.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tickets"_s).size(), 1);
    }

    void emptyErrorAndRefresh()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, R"({"tickets": []})"));
        open();
        QVERIFY(waitForData());
        QCOMPARE(screen->contentIdentity(), u"empty"_s);
        QVERIFY(screen->findChild<QLabel *>(u"emptyTitle"_s));
        QCOMPARE(screen->findChild<QLabel *>(u"emptyTitle"_s)->text(), u"No tickets found"_s);
        QCOMPARE(screen->findChild<QLabel *>(u"emptyHint"_s)->text(), u"Create a new ticket to get started"_s);

        // The scripted 500 serves one refresh; the next refresh gets the peer's usual list again.
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, R"({"error": "Database down"})", 500));
        auto *refresh = screen->findChild<QToolButton *>(u"refreshButton"_s);
        QCOMPARE(refresh->toolTip(), u"Aggiorna"_s);
        refresh->click();
        QTRY_COMPARE(screen->contentIdentity(), u"error"_s);
        auto *error = dynamic_cast<ErrorView *>(screen->content());
        QVERIFY(error);
        // The error text is "ApiException(<code>): " followed by the server's error message.
        QCOMPARE(error->message(), u"ApiException(500): Database down"_s);

        refresh->click();
        QTRY_VERIFY(screen->contentIdentity().startsWith(u"table:"));
    }

    void malformedListShowsError()
    {
        // "tickets" is an object instead of an array, which must end in an error whose text starts
        // with "TypeError".
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, R"({"tickets": {"id": 1}})"));
        open();
        QVERIFY(waitForData());
        QCOMPARE(screen->contentIdentity(), u"error"_s);
        QVERIFY(dynamic_cast<ErrorView *>(screen->content())->message().startsWith(u"TypeError"));
    }

    void loadingPlaceholders()
    {
        ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/tickets"_s, R"({"tickets": []})");
        slow.delayMs = 1200;
        // The 1200 ms delay keeps both opens in their loading state long enough to check; times =
        // 2 covers both list requests.
        slow.times = 2;
        peer.script(slow);
        open(u"all"_s, 1000);
        // At 1000 pixels the loading placeholder is the table skeleton; at 500 it is six skeleton
        // cards.
        QCOMPARE(screen->contentIdentity(), u"loading-table"_s);
        QVERIFY(dynamic_cast<TableSkeleton *>(screen->content()));
        QVERIFY(waitForData());
        screen.reset();
        open(u"mine"_s, 500);
        QCOMPARE(screen->contentIdentity(), u"loading-cards"_s);
        auto *skeleton = dynamic_cast<SkeletonTicketList *>(screen->content());
        QVERIFY(skeleton);
        const auto placeholders = skeleton->findChildren<SkeletonCard *>();
        QCOMPARE(placeholders.size(), 6);
        // QPointer guards against the skeleton cards being deleted when the data arrives.
        QPointer<SkeletonCard> first = placeholders.first();
        QPointer<SkeletonCard> last = placeholders.last();
        // The last card starts 300 ms later, so only the first one pulses at first.
        QCOMPARE(last->delayMs(), 300);
        QVERIFY(first->isPulsing());
        QVERIFY(!last->isPulsing());
        QTRY_VERIFY(last && last->isPulsing());
        QVERIFY(waitForData());
    }

    void rowTexts()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s,
                          listJson({ticketJson(41, u"Late night"_s, {}, u"2026-03-04T23:30:00Z"_s)})));
        open();
        QVERIFY(waitForData());
        QCOMPARE(screen->contentIdentity(), u"table:1"_s);
        TicketRow *row = rowOf(41);
        QVERIFY(row->isLast());
        // With no opener or assignee both names show as "-".
        QCOMPARE(row->metaText(), u"#41 · 04/03/2026 · - → -"_s);
        QCOMPARE(row->titleLabel()->fullText(), u"Late night"_s);
        // The year is not padded: 987 stays "987".
        QCOMPARE(TicketRow::date(QDateTime(QDate(987, 1, 5), QTime(1, 0), QTimeZone::utc())), u"05/01/987"_s);
    }

    // A reload with as many tickets refills the rows in place; each row then shows its own
    // ticket's texts, whole where they fit, whatever the row showed before.
    void inPlaceReloadShowsEachRowsOwnTexts()
    {
        const auto user = [](int id, const QString &name) {
            return u"{\"id\": %1, \"name\": \"%2\", \"email\": \"u%1@x.test\"}"_s.arg(id).arg(name);
        };
        const QByteArray shortNames = ticketJson(
            7, u"Bo"_s, u"\"openedBy\": %1, \"assignee\": %2"_s.arg(user(1, u"Bo"_s), user(2, u"Al"_s)));
        const QByteArray longNames =
            ticketJson(8, u"A much longer ticket title than the first"_s,
                       u"\"openedBy\": %1, \"assignee\": %2"_s.arg(user(3, u"Anna Verdiana Colombo"_s),
                                                                    user(4, u"Giulia Bianchi"_s)));
        const QByteArray noAssignee = ticketJson(9, u"Carla Clienti's printer"_s,
                                                 u"\"openedBy\": %1"_s.arg(user(5, u"Carla Clienti"_s)));
        // The two scripted replies are used in order: the first for the opening, the second for
        // the refresh below.
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson({shortNames, noAssignee, longNames})));
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson({longNames, shortNames, noAssignee})));
        open(u"all"_s, 1600);
        QVERIFY(waitForData());
        const QPointer<TicketTable> shown = table();
        QVERIFY(shown);
        // The first reply's first row is "Bo", the shortest texts.
        QTRY_COMPARE(shown->rows().first()->titleLabel()->text(), u"Bo"_s);
        screen->refresh();
        // After the refresh the same rows hold the long names first, so a width left over from the
        // short texts would cut them.
        QTRY_COMPARE(shown->rows().first()->ticket().id, 8);
        QCOMPARE(table(), shown.data());
        QApplication::processEvents();
        for (TicketRow *row : shown->rows()) {
            const Ticket &t = row->ticket();
            const QString opener = t.openedBy ? t.openedBy->displayName() : u"-"_s;
            const QString assignee = t.assignee ? t.assignee->displayName() : u"-"_s;
            QTRY_COMPARE(row->titleLabel()->text(), t.title);
            QTRY_COMPARE(row->openerLabel()->text(), opener);
            QTRY_COMPARE(row->assigneeLabel()->text(), assignee);
            QVERIFY(row->assigneeLabel()->isVisible());
            // The label must be at least as wide as the whole assignee name.
            QVERIFY(row->assigneeLabel()->width() >= row->assigneeLabel()->fontMetrics().horizontalAdvance(assignee));
        }
    }

    // On a row whose names are very long, the ticket's number keeps its whole text at every width
    // the table shows without sliding: the names give way first, then the date.
    void numberKeepsItsRoom_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dateWhole");
        // The window's width; the page stands beside the open sidebar.
        for (int w : {800, 900, 1000, 1440})
            QTest::newRow(qPrintable(u"window %1"_s.arg(w))) << w << (w >= 1440);
    }
    void numberKeepsItsRoom()
    {
        QFETCH(int, width);
        QFETCH(bool, dateWhole);
        const QString opener = u"Anna Verdiana Colombo "_s.repeated(10);
        const QString assignee = u"Giulia"_s.repeated(40);
        const auto user = [](int id, const QString &name) {
            return u"{\"id\": %1, \"name\": \"%2\", \"email\": \"u%1@x.test\"}"_s.arg(id).arg(name);
        };
        peer.script(testing::scripted(
            u"GET"_s, u"/api/tickets"_s,
            listJson({ticketJson(12345, u"Printer"_s,
                                 u"\"openedBy\": %1, \"assignee\": %2"_s.arg(user(3, opener), user(4, assignee)))})));
        // The page stands beside a 240-pixel sidebar, so it is 240 pixels narrower than the
        // window.
        openBeside(u"all"_s, width, 240);
        QVERIFY(waitForData());
        QTRY_VERIFY(rowOf(12345));
        TicketRow *row = rowOf(12345);
        // The table must fit without sliding sideways before positions are measured.
        QTRY_VERIFY(!table()->scrollArea()->horizontalScrollBar()->isVisible());
        auto *number = row->findChild<ElidedLabel *>(u"rowNumber"_s);
        QVERIFY(number);
        QTRY_COMPARE(number->text(), number->fullText());
        QCOMPARE(number->fullText(), u"#12345 ·"_s);
        QVERIFY(number->width() >= number->fontMetrics().horizontalAdvance(number->text()));
        auto *date = row->findChild<ElidedLabel *>(u"rowDate"_s);
        QVERIFY(date);
        QCOMPARE(date->fullText(), u"04/03/2026 ·"_s);
        // Only the 1440 window is wide enough to keep the date whole.
        if (dateWhole)
            QCOMPARE(date->text(), date->fullText());
        // The names end with "…" and the line stays inside the ticket column; the date is cut only
        // when the names are down to their least.
        const bool dateCut = date->text() != date->fullText();
        for (ElidedLabel *name : {row->openerLabel(), row->assigneeLabel()}) {
            QVERIFY2(name->text().endsWith(u"…"_s), qPrintable(name->text()));
            QVERIFY(name->width() > 0);
            // Each name ends at or before the left edge of the status column.
            QVERIFY(name->mapTo(row, QPoint(name->width(), 0)).x() <= row->statusCell()->parentWidget()->x());
            // When the date is cut, the names must already be at their minimum width.
            if (dateCut)
                QCOMPARE(name->width(), name->minimumSizeHint().width());
        }
        // Number, date, opener and assignee stand left to right without overlap.
        QVERIFY(number->geometry().right() < date->geometry().left());
        QVERIFY(date->geometry().right() < row->openerLabel()->geometry().left());
        QVERIFY(row->openerLabel()->geometry().right() < row->assigneeLabel()->geometry().left());
    }

    // Between the table's smallest width and a wide window, every heading stands over its cells
    // and no cell is cut: the ticket column elides, and when even that leaves too little room the
    // heading and rows scroll sideways together.
    void tableHeadingsOverTheirCells_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("scope");
        // These are page widths; the window stays 1280 and the sidebar takes the rest.
        for (int w : {519, 560, 659, 760, 1039})
            QTest::newRow(qPrintable(u"staff %1"_s.arg(w))) << w << u"all"_s;
        QTest::newRow("customer 519") << 519 << u"mine"_s;
    }
    void tableHeadingsOverTheirCells()
    {
        QFETCH(int, width);
        QFETCH(QString, scope);
        if (scope == u"mine")
            signIn(u"customer@acme.test"_s);
        // The list stands beside a sidebar: the window is wide, the page is not.
        openBeside(scope, 1280, 1280 - width);
        QVERIFY(waitForData());
        QVERIFY(table());
        QApplication::processEvents();
        TicketTable *t = table();
        const bool staff = scope == u"all";
        QCOMPARE(t->showsTenant(), staff);
        auto headingX = [t](const QString &text) {
            QLabel *l = t->header()->findChild<QLabel *>(u"heading_"_s + text);
            return l ? l->mapTo(t, QPoint(0, 0)).x() : -1;
        };
        QVERIFY(!t->rows().isEmpty());
        for (TicketRow *r : t->rows()) {
            // Each cell must start exactly where its heading starts.
            QCOMPARE(r->statusCell()->mapTo(t, QPoint(0, 0)).x(), headingX(u"STATUS"_s));
            QCOMPARE(r->priorityCell()->mapTo(t, QPoint(0, 0)).x(), headingX(u"PRIORITY"_s));
            QVERIFY(r->titleLabel()->mapTo(t, QPoint(r->titleLabel()->width(), 0)).x()
                    <= r->statusCell()->mapTo(t, QPoint(0, 0)).x());
            QCOMPARE(r->deleteCell()->width(), deleteWidth);
            QCOMPARE(r->width(), t->header()->width());
            // The delete cell, of fixed width deleteWidth, ends at the row's right edge, and every
            // row is as wide as the header.
            QCOMPARE(r->deleteCell()->mapTo(r, QPoint(r->deleteCell()->width(), 0)).x(), r->width());
        }
        if (staff) {
            QLabel *tenant = t->rows().first()->findChild<QLabel *>(u"rowTenant"_s);
            QCOMPARE(tenant->parentWidget()->mapTo(t, QPoint(0, 0)).x(), headingX(u"TENANT"_s));
        }
        QScrollBar *sideways = t->scrollArea()->horizontalScrollBar();
        const int inner = TicketTable::minimumInnerWidth(staff);
        // The sideways bar shows exactly when the viewport is narrower than the table's minimum
        // inner width, which is larger with the tenant column.
        const bool fits = t->scrollArea()->viewport()->width() >= inner;
        QCOMPARE(sideways->isVisible(), !fits);
        // From the narrowest window that shows the table (760, beside the sidebar), nothing slides
        // sideways: the tenant column, then status and priority, give way.
        QCOMPARE(fits, width >= 519);
        if (!fits) {
            // Scrolled to the end, the delete column is in view and the heading went along.
            const int before = headingX(u"STATUS"_s);
            sideways->setValue(sideways->maximum());
            QApplication::processEvents();
            QCOMPARE(headingX(u"STATUS"_s), before - sideways->maximum());
            QCOMPARE(t->rows().first()->statusCell()->mapTo(t, QPoint(0, 0)).x(), headingX(u"STATUS"_s));
            TicketRow *first = t->rows().first();
            QCOMPARE(first->mapTo(t->scrollArea()->viewport(), QPoint(first->width(), 0)).x(),
                     t->scrollArea()->viewport()->width());
        }
    }

    // Tab reaches the chips and the rows; Enter, Return or Space acts as a tap.
    void keyboardReachesChipsAndRows_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void keyboardReachesChipsAndRows()
    {
        QFETCH(int, key);
        open();
        QVERIFY(waitForData());
        Chip *closed = screen->filterBar()->chip(u"Chiusi"_s);
        QVERIFY(closed->focusPolicy() & Qt::TabFocus);
        closed->setFocus(Qt::TabFocusReason);
        // Enter or Space on a focused chip selects it, so the status becomes "closed".
        QTest::keyClick(closed, Qt::Key(key));
        QCOMPARE(screen->status(), u"closed"_s);
        // Back to the open tickets, where ticket 5 is listed.
        screen->setStatus(u"open"_s);
        QVERIFY(waitForData());
        QTRY_VERIFY(rowOf(5));
        // The table is the one Tab stop of its rows; the keys move its current row.
        TicketTable *t = table();
        QVERIFY(!(rowOf(5)->focusPolicy() & Qt::TabFocus));
        QVERIFY(t->focusPolicy() & Qt::TabFocus);
        t->setFocus(Qt::TabFocusReason);
        // From no current row, the first Down selects row 0.
        QTest::keyClick(t, Qt::Key_Down); // the first row in view
        QCOMPARE(t->keys()->current(), 0);
        // Down moves one row at a time until ticket 5 is current; the bound on the count stops it
        // at the last row.
        while (t->keys()->currentId() != std::optional<qint64>(5) && t->keys()->current() + 1 < t->count())
            QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->keys()->currentId(), std::optional<qint64>(5));
        QTest::keyClick(t, Qt::Key(key));
        QTRY_COMPARE(router->currentLocation().path(), u"/tickets/5"_s);
        router->pop();
    }

    // The current row is the ticket's, not a recycled row's: after a wheel scroll Return opens the
    // ticket the keys chose, a reload in another order and a filter keep it on that ticket, and
    // no frame shows until the keyboard moves it.
    void tableCurrentRowFollowsItsTicket()
    {
        QList<QByteArray> many;
        for (int id = 1; id <= 40; ++id)
            many.append(ticketJson(id, u"Ticket %1"_s.arg(id)));
        QList<QByteArray> reversed(many.rbegin(), many.rend());
        // The filtered list holds tickets 31, 7 and 3, so ticket 7 sits at index 1 there.
        const QList<QByteArray> filtered{many[30], many[6], many[2]};
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson(many)));
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson(reversed)));
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson(filtered)));
        open(u"all"_s, 1440);
        QVERIFY(waitForData());
        TicketTable *t = table();
        QVERIFY(t);
        QVERIFY(!t->keys()->frameShown());
        t->setFocus(Qt::TabFocusReason);
        // The first Down selects index 0, the six more reach index 6, which is ticket 7.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->keys()->currentId(), std::optional<qint64>(7));
        QVERIFY(t->keys()->frameShown());

        // Scrolled by the wheel, keyboard untouched: still ticket 7, and Return opens it.
        QScrollBar *bar = t->scrollArea()->verticalScrollBar();
        // Scrolled to the bottom, ticket 7's row is reused for another ticket, yet the keys still
        // point at index 6.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(!rowOf(7));
        QCOMPARE(t->keys()->currentId(), std::optional<qint64>(7));
        QCOMPARE(t->keys()->current(), 6);
        QTest::keyClick(t, Qt::Key_Return);
        QTRY_COMPARE(router->currentLocation().path(), u"/tickets/7"_s);
        router->pop();

        // Reloaded in another order, in place: the current row moved with ticket 7.
        screen->refresh();
        // In the reversed list ticket 7 is at index 40 - 7 = 33.
        QTRY_COMPARE(t->keys()->current(), 33);
        QCOMPARE(table(), t);

        // Another filter makes a new table: the current row is still ticket 7's, unframed.
        screen->setStatus(u"closed"_s);
        QTRY_VERIFY(table() && table() != t && table()->count() == 3);
        // The new table keeps ticket 7 current at its index 1, but without the frame, since the
        // keyboard has not moved yet.
        QCOMPARE(table()->keys()->current(), 1);
        QVERIFY(!table()->keys()->frameShown());
    }

    // The pointer stays still while the rows scroll under it: the hover and the red delete icon
    // are the row's now under it. A press that drags across a row opens nothing.
    void tableHoverAndDrag()
    {
        QList<QByteArray> many;
        for (int id = 1; id <= 40; ++id)
            many.append(ticketJson(id, u"Ticket %1"_s.arg(id)));
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson(many)));
        open(u"all"_s, 1440);
        QVERIFY(waitForData());
        TicketTable *t = table();
        QTRY_VERIFY(rowOf(2));
        QWidget *viewport = t->scrollArea()->viewport();
        // The pointer is put over the centre of ticket 2's row in viewport coordinates.
        const QPoint at = rowOf(2)->mapTo(viewport, rowOf(2)->rect().center());
        QCursor::setPos(viewport->mapToGlobal(at));
        QTest::mouseMove(rowOf(2), rowOf(2)->rect().center());
        QTRY_VERIFY(rowOf(2)->isHovered());
        QVERIFY(rowOf(2)->deleteCell()->isShown());
        // Scrolling by three rows brings ticket 5 (index 4) under the pointer where ticket 2
        // (index 1) was.
        t->scrollArea()->verticalScrollBar()->setValue(3 * t->rowHeight());
        QTRY_VERIFY(rowOf(5) && rowOf(5)->isHovered());
        QVERIFY(rowOf(5)->deleteCell()->isShown());
        for (TicketRow *row : t->rows())
            if (row->ticket().id != 5)
                QVERIFY2(!row->isHovered() && !row->deleteCell()->isShown(), qPrintable(row->titleLabel()->text()));

        QWidget *title = rowOf(6)->titleLabel();
        const QPoint from = title->rect().center();
        QTest::mousePress(title, Qt::LeftButton, {}, from);
        // The move goes past the drag distance, so the release is a drag and not a tap.
        QTest::mouseMove(title, from + QPoint(QApplication::startDragDistance() + 4, 0));
        QTest::mouseRelease(title, Qt::LeftButton, {}, from + QPoint(QApplication::startDragDistance() + 4, 0));
        QApplication::processEvents();
        QCOMPARE(router->currentLocation().path(), u"/tickets"_s);
    }

    void rowsAndCardsOpenTheTicket()
    {
        open();
        QVERIFY(waitForData());
        QTest::mouseClick(rowOf(5)->titleLabel(), Qt::LeftButton);
        QTRY_COMPARE(router->currentLocation().path(), u"/tickets/5"_s);
        router->pop();
        // A press on a chooser is not a tap on the row.
        QTest::mouseClick(rowOf(5)->statusCell()->select(), Qt::LeftButton);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();
        testing::nothingMoreFor(20);
        QCOMPARE(router->currentLocation().path(), u"/tickets"_s);

        // At 700 pixels the cards replace the table.
        screen->resize(700, 800);
        QTRY_VERIFY(cards());
        TicketCardList *list = cards()->cards();
        QTRY_VERIFY(!list->rowRect(2).isEmpty());
        // A click in the third card's rectangle opens the ticket that card shows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(2).center());
        QTRY_COMPARE(router->currentLocation().path(), u"/tickets/%1"_s.arg(list->shownTicket(2).id));
    }

    void cardTexts()
    {
        QList<QByteArray> tickets;
        tickets << ticketJson(1, u"Bare"_s, uR"("description": "")"_s);
        tickets << ticketJson(2, u"Full"_s,
                              uR"("description": "First line\nSecond", "_count": {"comments": 3},
                                  "openedBy": {"id": 4, "name": "", "email": "carla@acme.test"},
                                  "assignee": {"id": 1, "name": "Ada Admin", "email": "admin@velgrun.test"})"_s);
        for (int i = 3; i <= 10; ++i)
            tickets << ticketJson(i, u"T%1"_s.arg(i));
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson(tickets)));
        open(u"mine"_s, 600);
        QVERIFY(waitForData());
        QCOMPARE(screen->contentIdentity(), u"cards:10"_s);
        const TicketCardList *list = cards()->cards();
        // The card with an empty description shows no description line, no comment count, an em
        // dash for the missing opener and nothing for the missing assignee.
        QCOMPARE(list->descriptionLine(0), QString());
        QCOMPARE(list->commentText(0), QString());
        QCOMPARE(list->openerText(0), u"\u2014"_s);
        QCOMPARE(list->assigneeText(0), QString());
        QCOMPARE(list->descriptionLine(1), u"First line"_s);
        QCOMPARE(list->commentText(1), u"3"_s);
        // With an empty name the opener shows the part of the email before the "@".
        QCOMPARE(list->openerText(1), u"carla"_s);
        QCOMPARE(list->assigneeText(1), u"Ada Admin"_s);
        QCOMPARE(list->numberText(1), u"#2"_s);
        // The tenth card starts its entry animation 360 ms late; entryProgress reaches 1.0 once it
        // ends.
        QCOMPARE(list->entryDelayMs(9), 360);
        QTRY_COMPARE(list->entryProgress(9), 1.0);
        QCOMPARE(ticketcard::relativeTimeText(QDateTime::currentDateTimeUtc().addSecs(-3 * 86400)), u"3 days ago"_s);
    }

    void newTicketReloadsOnlyAfterCreation()
    {
        testing::await(services->container().notifier(authProvider).logout());
        signIn(u"customer@acme.test"_s);
        open(u"mine"_s);
        QVERIFY(waitForData());
        // Requests from the first load are dropped, so the counts below cover only the dialog.
        peer.clearRequests();

        QTest::mouseClick(screen->findChild<QPushButton *>(u"newTicketButton"_s), Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<CreateTicketDialog *>());
        CreateTicketDialog *dialog = screen->findChild<CreateTicketDialog *>();
        QVERIFY(!dialog->isAdmin());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->findChild<CreateTicketDialog *>());
        testing::nothingMoreFor(50);
        // Cancelling the dialog sends no list request.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/tickets"_s).size(), 0);

        QTest::mouseClick(screen->findChild<QPushButton *>(u"newTicketButton"_s), Qt::LeftButton);
        QTRY_VERIFY(screen->findChild<CreateTicketDialog *>());
        dialog = screen->findChild<CreateTicketDialog *>();
        dialog->titleField()->setText(u"Printer on fire"_s);
        dialog->submit();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/tickets"_s));
        // Creating a ticket sends the POST and then reloads the list, which must show the new
        // title.
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/tickets"_s));
        QTRY_VERIFY(table() && std::any_of(table()->rows().cbegin(), table()->rows().cend(), [](TicketRow *r) {
                        return r->ticket().title == u"Printer on fire";
                    }));
    }

    // While a dialog is open the page's buttons look as they did ("New ticket" in the accent, not
    // greyed); a button really disabled still looks disabled.
    void pageButtonsKeepTheirLookUnderADialog()
    {
        open();
        QVERIFY(waitForData());
        auto *button = screen->findChild<QPushButton *>(u"newTicketButton"_s);
        QVERIFY(button);
        const auto shot = [this, button] {
            // Grabs only the button's area of the screen.
            return screen->grab(QRect(button->mapTo(screen.get(), QPoint(0, 0)), button->size())).toImage();
        };
        const QImage before = shot();
        button->click();
        QTRY_VERIFY(screen->findChild<CreateTicketDialog *>());
        CreateTicketDialog *dialog = screen->findChild<CreateTicketDialog *>();
        QTRY_VERIFY(dialog->isVisible());
        // The dialog's box must not cover the button, so the picture compares the button itself.
        QVERIFY(!dialog->box()->geometry().intersects(QRect(button->mapTo(screen.get(), QPoint(0, 0)), button->size())));
        QCOMPARE(shot(), before);
        button->setEnabled(false);
        // Disabling the button must change its picture, which shows that the comparison can see a
        // greyed look.
        QVERIFY(shot() != before);
        button->setEnabled(true);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->findChild<CreateTicketDialog *>());
        QCOMPARE(shot(), before);
    }

    void cardHoverAndPress()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/tickets"_s, listJson({ticketJson(1, u"One"_s)})));
        open(u"mine"_s, 600);
        QVERIFY(waitForData());
        TicketCardList *list = cards()->cards();
        QTRY_VERIFY(!list->rowRect(0).isEmpty());
        const QPoint at = list->rowRect(0).center();
        const QColor rest = list->fillColor(0);
        // A card at rest has a stripe opacity of 0.38; hovering raises it to 0.75 and changes the
        // fill.
        QCOMPARE(list->stripeOpacity(0), 0.38);
        QCursor::setPos(list->viewport()->mapToGlobal(at));
        // A move event sent to the viewport stands for the pointer arriving over the card.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), list->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QVERIFY(list->isHovered(0));
        QTRY_COMPARE(list->stripeOpacity(0), 0.75);
        QVERIFY(list->fillColor(0) != rest);
        QCOMPARE(list->titleColor(0), QColor(Qt::white));
        // Pressing scales the card to 0.985.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(list->isPressed(0));
        QTRY_COMPARE(list->scale(0), 0.985);
        // Released away from the card: the tap is cancelled.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(-50, -50));
        QVERIFY(!list->isPressed(0));
        QTRY_COMPARE(list->scale(0), 1.0);
        // The pointer leaves: the card eases back to rest.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(list->viewport(), &leave);
        QVERIFY(!list->isHovered(0));
        QTRY_COMPARE(list->stripeOpacity(0), 0.38);
        QTRY_COMPARE(list->fillColor(0), rest);
        QCOMPARE(router->currentLocation().path(), u"/tickets"_s);
    }
};

QTEST_MAIN(TestTicketsScreen)
#include "tst_ticketsscreen.moc"
