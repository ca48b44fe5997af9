// The ticket repository and the cached ticket and tenant queries, against the local back-end peer.
#include "core/apiclient.h"
#include "core/providers/ticket_providers.h"
#include "core/services.h"
#include "core/storage.h"
#include "support/await.h"
#include "support/backendpeer.h"
#include "support/screenfixture.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>


using namespace Qt::StringLiterals;

namespace {

using QueryList = QList<QPair<QString, QString>>;

// Smallest ticket the list parser accepts: an integer id, a title and a createdAt with a trailing
// Z. The reply cases below splice it into arrays so that only one element or member is malformed.
const QByteArray validTicket = R"({"id": 1, "title": "T", "createdAt": "2026-01-02T03:04:05Z"})";

} // namespace

// Shares one back-end peer, one Services and one repository across all test functions, but gives
// each test function a fresh state::Container. The request counts asserted in each test only hold
// because init resets the peer and the counts start from that reset.
class TestTicketRepository : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The peer must be running before its baseUrl is handed to makeServices.
        m_peer = std::make_unique<BackendPeer>();
        QVERIFY(m_peer->isRunning());
        QVERIFY(m_dir.isValid());
        // The temporary directory backs the storage that makeServices builds, so it has to be
        // valid before this call.
        m_services = testing::makeServices(m_peer->baseUrl(), m_dir);
        // The admin token is saved before the repository is created and used. The awaited save
        // completes before any request is made.
        testing::await(m_services->storage().saveToken(m_peer->issueToken(u"admin@velgrun.test"_s)));
        m_repo = std::make_unique<TicketRepository>(m_services->api());
    }
    void init()
    {
        // Each test counts requests from this point, so a request made or a reply scripted by an
        // earlier test does not change its numbers.
        m_peer->reset();
        // A new container per test means no cached entry from an earlier test can answer a read
        // without a request reaching the peer.
        m_container = std::make_unique<state::Container>();
    }
    // Destroys the container before the next init makes another, so watchers and pending loads do
    // not outlive their test.
    void cleanup() { m_container.reset(); }
    void cleanupTestCase()
    {
        // Released in reverse order of dependency. The repository was built from the services'
        // api, and the services point at the peer's URL.
        m_repo.reset();
        m_services.reset();
        m_peer.reset();
    }

    // ---- repository ------------------------------------------------------------------------

    void getTicketsFromSampleData()
    {
        // Only scope and status are given, so the request falls back to page 1 with limit 20, as
        // the query check at the end shows.
        const TicketList kept = testing::await(m_repo->getTickets(u"all"_s, u"all"_s));
        QVERIFY(kept.size() >= 10);
        const QList<Ticket> all = kept.readAll();
        const auto first = std::find_if(all.begin(), all.end(), [](const Ticket &t) { return t.id == 1; });
        QVERIFY(first != all.end());
        QCOMPARE(first->status, u"OPEN"_s);
        QCOMPARE(first->priority, u"HIGH"_s);
        QCOMPARE(first->openedBy->displayName(), u"Carla Cliente"_s);
        QCOMPARE(*first->openedById, 4);
        QVERIFY(!first->assignee && !first->assigneeId);
        // Lists and details fill comment fields differently: here the count is set while the
        // comments themselves are left empty.
        QCOMPARE(first->commentCount, 2); // from _count: the list reply carries no comments
        QVERIFY(first->comments.isEmpty());
        QCOMPARE(first->ccUsers.size(), 1);
        QCOMPARE(first->ccUsers[0].userId, 5);
        QCOMPARE(first->media.size(), 1);
        QVERIFY(first->media[0].isImage());
        // The trailing Z in createdAt yields a UTC QDateTime rather than local time.
        QCOMPARE(first->createdAt.timeSpec(), Qt::UTC);

        const auto sent = m_peer->requests(u"GET"_s, u"/api/tickets"_s);
        QCOMPARE(sent.size(), 1);
        // The query order is fixed: scope, page, limit, status. Priority and tenantId are left out
        // entirely when not passed.
        QCOMPARE(sent[0].query, (QueryList{{u"scope"_s, u"all"_s}, {u"page"_s, u"1"_s}, {u"limit"_s, u"20"_s},
                                           {u"status"_s, u"all"_s}}));
    }

    void getTicketsPassesFilters()
    {
        // The third and fourth arguments add priority and tenant filters. Passing tenant 1 appends
        // tenantId=1 after priority.
        const TicketList high = testing::await(m_repo->getTickets(u"all"_s, u"open"_s, u"HIGH"_s, 1));
        QVERIFY(!high.isEmpty());
        for (const Ticket &t : high.readAll()) {
            QCOMPARE(t.priority, u"HIGH"_s);
            QCOMPARE(*t.tenantId, 1);
        }
        const auto sent = m_peer->requests(u"GET"_s, u"/api/tickets"_s);
        // Optional filters come after the fixed ones, in the order status, priority, tenantId.
        QCOMPARE(sent.last().query, (QueryList{{u"scope"_s, u"all"_s}, {u"page"_s, u"1"_s}, {u"limit"_s, u"20"_s},
                                               {u"status"_s, u"open"_s}, {u"priority"_s, u"HIGH"_s},
                                               {u"tenantId"_s, u"1"_s}}));
    }

    // Wrong JSON types throw TypeError for the whole reply rather than skipping a bad element. A
    // missing or null tickets member yields an empty list.
    void ticketListReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: TypeError
        QTest::newRow("no tickets member") << QByteArray(R"({"total": 0})") << 0;
        QTest::newRow("tickets null") << QByteArray(R"({"tickets": null})") << 0;
        QTest::newRow("tickets an object") << QByteArray(R"({"tickets": {"id": 1}})") << -1;
        QTest::newRow("tickets a text") << QByteArray(R"({"tickets": "[]"})") << -1;
        // A bare number among otherwise valid tickets is enough to reject the whole list.
        QTest::newRow("element not an object") << QByteArray("{\"tickets\": [" + validTicket + ", 7]}") << -1;
        // A string id "2", even beside a valid ticket, rejects every ticket in the reply.
        QTest::newRow("one bad ticket fails all")
            << QByteArray("{\"tickets\": [" + validTicket + R"(, {"id": "2", "title": "T", "createdAt": "2026-01-02T03:04:05Z"}]})")
            << -1;
        // An agentSkip given as the number 1 also fails the whole list, not just this ticket.
        QTest::newRow("agentSkip 1 fails all")
            << QByteArray(R"({"tickets": [{"id": 2, "title": "T", "createdAt": "2026-01-02T03:04:05Z", "agentSkip": 1}]})")
            << -1;
        // Members other than tickets are not read. This is why a text total of "x" causes no
        // error.
        QTest::newRow("two, other members ignored")
            << QByteArray("{\"page\": 1, \"tickets\": [" + validTicket + ", " + validTicket + "], \"total\": \"x\"}") << 2;
        // A top-level array has no tickets member, so it parses as zero tickets instead of one or
        // an error.
        QTest::newRow("a bare list") << QByteArray("[" + validTicket + "]") << 0;
    }

    void ticketListReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        // The scripted body answers the GET in place of the sample data. Every row goes through
        // the same request for scope mine and status open.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tickets"_s, body));
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(TypeError, testing::await(m_repo->getTickets(u"mine"_s, u"open"_s)));
        } else {
            QCOMPARE(testing::await(m_repo->getTickets(u"mine"_s, u"open"_s)).size(), count);
        }
    }

    void errorsReachTheCaller()
    {
        // A 404 status paired with an error member lets the test check how the status and the
        // message reach the exception.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tickets/99"_s, R"({"error": "Ticket not found"})", 404));
        try {
            testing::await(m_repo->getTicket(99));
            QFAIL("no error");
        } catch (const ApiException &e) {
            QCOMPARE(e.statusCode, 404);
            // The exception text is built as ApiException(status): followed by the server's error
            // message.
            QCOMPARE(e.text(), u"ApiException(404): Ticket not found"_s);
        }
        // The JSON types are right here but the date cannot be parsed. That case raises
        // FormatError, unlike the TypeError raised for wrong JSON types.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tickets/5"_s, R"({"id": 5, "title": "T", "createdAt": "soon"})"));
        QVERIFY_THROWS_EXCEPTION(FormatError, testing::await(m_repo->getTicket(5)));
    }

    void getTicketDetail()
    {
        // Unlike a list reply, the detail reply carries the comments themselves, so the comment
        // list and commentCount agree at 2.
        const Ticket t = testing::await(m_repo->getTicket(8));
        QCOMPARE(t.id, 8);
        QCOMPARE(t.comments.size(), 2);
        QCOMPARE(t.commentCount, 2);
        QCOMPARE(t.comments[1].user->displayName(), u"Ada Admin"_s);
        QCOMPARE(t.comments[1].media.size(), 2);
        // The two media items on one comment are classified apart: the first is an image, the
        // second is not.
        QVERIFY(t.comments[1].media[0].isImage());
        QVERIFY(!t.comments[1].media[1].isImage());
        QCOMPARE(t.ccUsers.size(), 2);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/8"_s).size(), 1);
    }

    void createTicketPassesEachValue()
    {
        // Arguments map as title, description, priority, tenantId 2, openedById 6, assigneeId 3.
        // The body writes assigneeId before tenantId and openedById, as the comparison below
        // shows.
        const Ticket t = testing::await(m_repo->createTicket(u"Printer"_s, u"Jammed"_s, u"LOW"_s, 2, 6, 3));
        QCOMPARE(t.title, u"Printer"_s);
        QCOMPARE(*t.tenantId, 2);
        QCOMPARE(*t.openedById, 6);
        QCOMPARE(*t.assigneeId, 3);
        const auto sent = m_peer->requests(u"POST"_s, u"/api/tickets"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body,
                 uR"({"title":"Printer","description":"Jammed","priority":"LOW","assigneeId":3,"tenantId":2,"openedById":6})"_s);
    }

    void updateTicketSendsTheMapAsItIs()
    {
        // A null value is sent as JSON null rather than dropped, and the server's reply then shows
        // the ticket unassigned.
        Json changes = Json::object();
        changes["assigneeId"] = nullptr;
        const Json r = testing::await(m_repo->updateTicket(2, changes));
        // updateTicket returns the raw reply Json, so fields are read through the json helpers
        // rather than a Ticket.
        QCOMPARE(json::reqInt(r, "id"), 2);
        QVERIFY(r["assigneeId"].is_null());
        const auto sent = m_peer->requests(u"PATCH"_s, u"/api/tickets/2"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].body, uR"({"assigneeId":null})"_s);
    }

    void deletions()
    {
        // removeTicketCC sends the user id as a userId query parameter on the cc path, not in a
        // body.
        testing::await(m_repo->removeTicketCC(1, 5));
        testing::await(m_repo->deleteComment(1, 2));
        testing::await(m_repo->deleteTicket(3));
        const auto cc = m_peer->requests(u"DELETE"_s, u"/api/tickets/1/cc"_s);
        QCOMPARE(cc.size(), 1);
        QCOMPARE(cc[0].query, (QueryList{{u"userId"_s, u"5"_s}}));
        QCOMPARE(m_peer->requests(u"DELETE"_s, u"/api/tickets/1/comments/2"_s).size(), 1);
        QCOMPARE(m_peer->requests(u"DELETE"_s, u"/api/tickets/3"_s).size(), 1);
        // Once deleted, ticket 3 answers with an error status, which surfaces as ApiException.
        QVERIFY_THROWS_EXCEPTION(ApiException, testing::await(m_repo->getTicket(3)));
    }

    void commentsAndCarbonCopies()
    {
        // addTicketCC returns the server's Json as is. The user id goes in the body, unlike
        // removal, which puts it in the query.
        const Json cc = testing::await(m_repo->addTicketCC(2, 6));
        QVERIFY(cc.contains("ccUsers"));
        QCOMPARE(m_peer->requests(u"POST"_s, u"/api/tickets/2/cc"_s)[0].body, uR"({"userId":6})"_s);
        // The arguments are the ticket id, the comment id and the new body.
        const Json edited = testing::await(m_repo->updateComment(2, 3, u"DNS ok"_s));
        QCOMPARE(json::reqString(edited, "body"), u"DNS ok"_s);
        QCOMPARE(m_peer->requests(u"PATCH"_s, u"/api/tickets/2/comments/3"_s)[0].body, uR"({"body":"DNS ok"})"_s);
    }

    void addCommentReopensResolvedTicket()
    {
        // Passing reopen true adds "reopen":true to the body, and the resolved ticket 4 reads back
        // as OPEN afterwards.
        QCOMPARE(testing::await(m_repo->addComment(4, u"Still broken"_s, true)), true);
        QCOMPARE(testing::await(m_repo->getTicket(4)).status, u"OPEN"_s);
        // With the reopen argument omitted, the body carries no reopen member and the call returns
        // false.
        QCOMPARE(testing::await(m_repo->addComment(2, u"Note"_s)), false);
        const auto sent = m_peer->requests(u"POST"_s, u"/api/tickets/4/comments"_s);
        QCOMPARE(sent[0].body, uR"({"body":"Still broken","reopen":true})"_s);
        QCOMPARE(m_peer->requests(u"POST"_s, u"/api/tickets/2/comments"_s)[0].body, uR"({"body":"Note"})"_s);
    }

    // Only a JSON boolean true under reopened counts as reopened. Text, a number, null, a missing
    // member or a bare top-level true all give false without throwing.
    void addCommentReopenedValue_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("true") << QByteArray(R"({"reopened": true})") << true;
        QTest::newRow("text true") << QByteArray(R"({"reopened": "true"})") << false;
        QTest::newRow("missing") << QByteArray(R"({"comment": {}})") << false;
        QTest::newRow("false") << QByteArray(R"({"reopened": false})") << false;
        QTest::newRow("one") << QByteArray(R"({"reopened": 1})") << false;
        QTest::newRow("null") << QByteArray(R"({"reopened": null})") << false;
        QTest::newRow("bare true") << QByteArray("true") << false;
    }

    void addCommentReopenedValue()
    {
        QFETCH(QByteArray, body);
        // A 201 status is accepted as success here, so only the body decides the result.
        m_peer->script(testing::scripted(u"POST"_s, u"/api/tickets/4/comments"_s, body, 201));
        // QTEST compares the result with the reopened column of the current row.
        QTEST(testing::await(m_repo->addComment(4, u"x"_s, true)), "reopened");
    }

    void agentNotes()
    {
        // The sample data gives ticket 1 two notes, kept in reply order: warning, then info.
        const AgentNoteList notes = testing::await(m_repo->getAgentNotes(1));
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes[0].kind, u"warning"_s);
        QCOMPARE(notes[1].kind, u"info"_s);

        // An object wrapping a notes array is not the expected top-level array, and it yields an
        // empty list rather than an error.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tickets/1/agent-notes"_s, R"({"notes": []})"));
        QVERIFY(testing::await(m_repo->getAgentNotes(1)).isEmpty());
        // A string element among the notes throws TypeError for the whole reply.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tickets/1/agent-notes"_s,
                             R"([{"id": 1, "createdAt": "2026-01-01T00:00:00Z"}, "note"])"));
        QVERIFY_THROWS_EXCEPTION(TypeError, testing::await(m_repo->getAgentNotes(1)));
        // A note without a body still parses, and its body comes back as an empty QString.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tickets/1/agent-notes"_s,
                             R"([{"id": 1, "kind": "error", "createdAt": "2026-01-01T00:00:00Z"}])"));
        const AgentNoteList one = testing::await(m_repo->getAgentNotes(1));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].body, QString());
    }

    // ---- filters and cached queries -----------------------------------------------------------

    void filterEquality()
    {
        // The fields are, in order, scope, status, priority and tenantId.
        const TicketFilter a{u"mine"_s, u"open"_s, std::nullopt, std::nullopt};
        TicketFilter b;
        // The scope is built at run time, so equality has to compare contents and not rely on
        // identical literal data.
        b.scope = QStringLiteral("mi") + QStringLiteral("ne");
        b.status = u"open"_s;
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        // Equal filters must hash alike under any seed, since a seeded hash is what a hash table
        // would use.
        QCOMPARE(qHash(a, 7), qHash(b, 7));

        const QList<TicketFilter> others{
            {u"all"_s, u"open"_s, std::nullopt, std::nullopt},
            {u"mine"_s, u"closed"_s, std::nullopt, std::nullopt},
            {u"mine"_s, u"open"_s, u"HIGH"_s, std::nullopt},
            {u"mine"_s, u"open"_s, QString(), std::nullopt}, // an empty priority is not an absent one
            {u"mine"_s, u"open"_s, std::nullopt, 0},         // nor tenant 0 an absent tenant
            {u"mine"_s, u"open"_s, std::nullopt, 1},
        };
        QSet<size_t> hashes{qHash(a)};
        for (const auto &o : others) {
            QVERIFY(!(a == o));
            hashes.insert(qHash(o));
        }
        // Seven distinct hashes: one for a plus one for each of the six others. The assertion
        // requires that none of these particular filters collide.
        QCOMPARE(hashes.size(), others.size() + 1);
    }

    void equalFiltersShareOneEntry()
    {
        state::Container &c = *m_container;
        const TicketFilter a{u"mine"_s, u"open"_s, std::nullopt, std::nullopt};
        const TicketFilter b{u"mine"_s, u"open"_s, std::nullopt, std::nullopt};
        QObject view;
        int calls = 0;
        // Two watchers on equal filters attach to the same entry, which is what keeps the request
        // count below at 1.
        c.watch(ticketsProvider(a), &view, [&](const state::AsyncValue<TicketList> &) { ++calls; });
        c.watch(ticketsProvider(b), &view, [&](const state::AsyncValue<TicketList> &) { ++calls; });
        const TicketList list = testing::await(c.future(ticketsProvider(b)));
        QVERIFY(!list.isEmpty());
        // A third equal filter, built with {} for both optionals, reads the already loaded list
        // without waiting.
        QCOMPARE(c.read(ticketsProvider(TicketFilter{u"mine"_s, u"open"_s, {}, {}})).value().size(), list.size());
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 1);

        // Another tenant: another entry and another request.
        TicketFilter tenant = a;
        // Only the tenant differs from a, yet that is enough to make it a separate cache key.
        tenant.tenantId = 1;
        testing::await(c.future(ticketsProvider(tenant)));
        const auto sent = m_peer->requests(u"GET"_s, u"/api/tickets"_s);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].queryValue(u"tenantId"_s), u"1"_s);
        QCOMPARE(sent[1].queryValue(u"scope"_s), u"mine"_s);
        QCOMPARE(sent[1].queryValue(u"status"_s), u"open"_s);
        // An absent priority is not sent at all, not even as an empty value.
        QVERIFY(!sent[1].query.contains(QPair<QString, QString>(u"priority"_s, QString())));
    }

    void cachedUntilInvalidated()
    {
        state::Container &c = *m_container;
        const TicketFilter f{u"all"_s, u"all"_s, std::nullopt, std::nullopt};
        {
            QObject view;
            // The view is destroyed at the end of this block, leaving the entry with no watcher.
            c.watch(ticketsProvider(f), &view, [](const state::AsyncValue<TicketList> &) {});
            testing::await(c.future(ticketsProvider(f)));
        }
        // Not released when no view watches it: revisiting shows the cached list at once.
        QVERIFY(c.hasEntry(ticketsProvider(f)));
        QVERIFY(c.read(ticketsProvider(f)).hasData());
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 1);

        // A reload keeps showing the earlier list until the new one lands.
        QObject view;
        QList<state::AsyncValue<TicketList>> seen;
        c.watch(ticketsProvider(f), &view, [&](const state::AsyncValue<TicketList> &v) { seen.append(v); });
        // A one-ticket reply delayed by 100 ms keeps the reload pending long enough to observe the
        // refreshing state.
        ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/tickets"_s, "{\"tickets\": [" + validTicket + "]}");
        slow.delayMs = 100;
        m_peer->script(slow);
        // Invalidating starts a reload while the old value is kept.
        c.invalidate(ticketsProvider(f));
        QVERIFY(c.read(ticketsProvider(f)).isRefreshing());
        // The value is still the earlier sample list, which has more than one ticket, while the
        // one-ticket reply is pending.
        QVERIFY(c.read(ticketsProvider(f)).value().size() > 1);
        QCOMPARE(testing::await(c.future(ticketsProvider(f))).size(), 1);
        // The watcher sees at least three values: the initial one, refreshing with data, and the
        // final one with refreshing cleared.
        QVERIFY(seen.size() >= 3);
        QVERIFY(seen[1].isRefreshing() && seen[1].hasData());
        QVERIFY(!seen.last().isRefreshing());
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 2);
    }

    void failedLoadStaysAnError()
    {
        state::Container &c = *m_container;
        const TicketFilter f{u"mine"_s, u"open"_s, std::nullopt, std::nullopt};
        // A tickets member given as an object fails parsing with TypeError.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tickets"_s, R"({"tickets": {}})"));
        QVERIFY_THROWS_EXCEPTION(TypeError, testing::await(c.future(ticketsProvider(f))));
        // The error stays in the entry, and reading it does not retry, so the request count stays
        // at 1.
        QVERIFY(c.read(ticketsProvider(f)).hasError());
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 1);
        // Invalidation clears the error. The script covered only one reply, so the reload gets the
        // non-empty sample list.
        c.invalidate(ticketsProvider(f));
        QVERIFY(!testing::await(c.future(ticketsProvider(f))).isEmpty());
    }

    void detailAndNotesPerTicketId()
    {
        state::Container &c = *m_container;
        // Detail entries are keyed by ticket id, so the second read of id 1 is served from cache.
        QCOMPARE(testing::await(c.future(ticketDetailProvider(1))).id, 1);
        QCOMPARE(testing::await(c.future(ticketDetailProvider(2))).id, 2);
        QCOMPARE(testing::await(c.future(ticketDetailProvider(1))).id, 1);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/1"_s).size(), 1);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/2"_s).size(), 1);

        QCOMPARE(testing::await(c.future(agentNotesProvider(1))).size(), 2);
        QCOMPARE(testing::await(c.future(agentNotesProvider(1))).size(), 2);
        // Ticket 3 yields an empty note list, which is still a successful result.
        QCOMPARE(testing::await(c.future(agentNotesProvider(3))).size(), 0);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/1/agent-notes"_s).size(), 1);

        // A change invalidates the one ticket; others keep their results.
        Json changes = Json::object();
        changes["status"] = "CLOSED";
        // The update goes through the container's repository, and only the explicit invalidate
        // below makes id 1 fetch again.
        testing::await(c.read(ticketRepositoryProvider)->updateTicket(1, changes));
        c.invalidate(ticketDetailProvider(1));
        QCOMPARE(testing::await(c.future(ticketDetailProvider(1))).status, u"CLOSED"_s);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/1"_s).size(), 2);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/2"_s).size(), 1);
    }

    void repositoryMadeOnce()
    {
        state::Container &c = *m_container;
        // Two reads return the same pointer, so the provider builds one repository per container.
        QCOMPARE(c.read(ticketRepositoryProvider).get(), c.read(ticketRepositoryProvider).get());
    }

    void tenantChoices()
    {
        state::Container &c = *m_container;
        // Labels follow this order of preference: the trimmed url, then the trimmed name, then
        // "Tenant #" plus the id. So id 3 gets "nordic" despite its name, id 1 gets "Acme", and
        // ids 9, 5 and 2, with only blank, empty or null values, get "Tenant #9", "Tenant #5" and
        // "Tenant #2". The numeric logoUrl is ignored, and reply order is kept.
        m_peer->script(testing::scripted(u"GET"_s, u"/api/tenants"_s, R"([
            {"id": 3, "url": "  nordic ", "name": "Nordic Foods"},
            {"id": 9, "url": "   "},
            {"id": 1, "url": null, "name": " Acme "},
            {"id": 5, "url": "", "name": ""},
            {"id": 2, "name": null, "logoUrl": 5}])"));
        const TenantOptionList options = testing::await(c.future(tenantsProvider));
        QStringList labels;
        QList<qint64> ids;
        for (const auto &o : options) {
            labels << o.label;
            ids << o.id;
        }
        QCOMPARE(ids, (QList<qint64>{3, 9, 1, 5, 2}));
        QCOMPARE(labels, (QStringList{u"nordic"_s, u"Tenant #9"_s, u"Acme"_s, u"Tenant #5"_s, u"Tenant #2"_s}));
        // The tenants request carries no query parameters.
        QVERIFY(m_peer->requests(u"GET"_s, u"/api/tenants"_s)[0].query.isEmpty());

        // Read once per session: never released, never reloaded by a later read.
        {
            QObject view;
            c.watch(tenantsProvider, &view, [](const state::AsyncValue<TenantOptionList> &) {});
        }
        // Processes pending events after the view's destruction, so any deferred release would
        // have run before the check.
        QCoreApplication::processEvents();
        QVERIFY(c.read(tenantsProvider).hasData());
        // A later future returns the cached list, so the peer still sees a single tenants request.
        QCOMPARE(testing::await(c.future(tenantsProvider)).size(), 5);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tenants"_s).size(), 1);
    }

    void tenantReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count"); // -1: TypeError
        // An empty body means no script, so the three sample tenants are returned.
        QTest::newRow("sample data") << QByteArray() << 3;
        // An object instead of an array gives zero tenants, not an error.
        QTest::newRow("an object") << QByteArray(R"({"tenants": [{"id": 1}]})") << 0;
        QTest::newRow("id text") << QByteArray(R"([{"id": 1}, {"id": "2"}])") << -1;
        // A fractional number is rejected as an id even when its value is whole.
        QTest::newRow("id fraction") << QByteArray(R"([{"id": 2.0}])") << -1;
        QTest::newRow("name number") << QByteArray(R"([{"id": 2, "name": 7}])") << -1;
        QTest::newRow("element a number") << QByteArray(R"([1])") << -1;
    }

    void tenantReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        if (!body.isEmpty())
            m_peer->script(testing::scripted(u"GET"_s, u"/api/tenants"_s, body));
        state::Container &c = *m_container;
        if (count < 0) {
            QVERIFY_THROWS_EXCEPTION(TypeError, testing::await(c.future(tenantsProvider)));
            // The failure stays cached in the entry as an error.
            QVERIFY(c.read(tenantsProvider).hasError());
        } else {
            QCOMPARE(testing::await(c.future(tenantsProvider)).size(), count);
        }
    }

    void signOutDiscardsEveryEntry()
    {
        state::Container &c = *m_container;
        const TicketFilter f{u"mine"_s, u"open"_s, std::nullopt, std::nullopt};
        testing::await(c.future(ticketsProvider(f)));
        testing::await(c.future(ticketDetailProvider(1)));
        testing::await(c.future(agentNotesProvider(1)));
        testing::await(c.future(tenantsProvider));
        // Every entry is dropped, including the tenant list that otherwise stays for the whole
        // session.
        c.discardSessionData();
        QVERIFY(!c.hasEntry(ticketsProvider(f)));
        // Reading tenants again finds them loading rather than still holding the old list.
        QVERIFY(c.read(tenantsProvider).isLoading());
        testing::await(c.future(ticketsProvider(f)));
        testing::await(c.future(ticketDetailProvider(1)));
        testing::await(c.future(agentNotesProvider(1)));
        testing::await(c.future(tenantsProvider));
        // Each of the four providers is requested twice: once before the discard and once after.
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets"_s).size(), 2);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/1"_s).size(), 2);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tickets/1/agent-notes"_s).size(), 2);
        QCOMPARE(m_peer->requests(u"GET"_s, u"/api/tenants"_s).size(), 2);
    }

private:
    // The peer is declared first and so destroyed last. cleanupTestCase also releases the members
    // in this order: repository, services, peer.
    std::unique_ptr<BackendPeer> m_peer;
    // Holds the storage files for makeServices. It is declared before m_services, so it outlives
    // them.
    QTemporaryDir m_dir;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<TicketRepository> m_repo;
    std::unique_ptr<state::Container> m_container;
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestTicketRepository)
#include "tst_ticketrepository.moc"
