// The security audits list against the local back-end peer: keys to queries and the cache, late
// replies, the list states and bad records, the cards' lines, the deletion question and its
// failures, and the detail page pushed from a card.
#include "app/routes.h"
#include "core/controls/messagebar.h"
#include "core/providers/router_provider.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/securityaudits/securityauditsdata.h"
#include "screens/securityaudits/securityauditdetail.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/confirmdialog.h"
#include "widgets/pulltorefresh.h"
#include "widgets/tenantfilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
using SaQuery = QList<QPair<QString, QString>>;
// List endpoint path; every GET the tests count is filtered on it, and deletions go to this path
// plus "/" and the audit's id.
const QString saPath = u"/api/security-audits"_s;
using SaState = SecurityAuditsScreen::State;
} // namespace

// Reaches peer, container(), route(), signIn(), fresh(), clear() and waitForReplies() through the
// private ScreenFixture base. Each test builds its own window, so nothing from one test's screen
// reaches the next.
class TestSecurityAuditsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Owned by window as a Qt child. It is valid only between openScreen() and cleanup(), which
    // destroys the window and the screen with it.
    SecurityAuditsScreen *screen = nullptr;

    // Replaces any earlier window and builds a fresh 1280x800 screen. Construction alone starts
    // the first load: keysToQueries sees exactly one GET with only page and limit once the screen
    // settles.
    SecurityAuditsScreen *openScreen()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        screen = new SecurityAuditsScreen(window.get());
        screen->resize(1280, 800);
        window->show();
        return screen;
    }
    // Waits, with QTest's default timeout, until the screen leaves Loading. It returns false if it
    // never does, so QVERIFY(settled()) fails instead of reading a list that is still loading.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return screen->state() != SaState::Loading; });
    }
    // Only GETs on the list path recorded since the last peer.clearRequests(), so tests clear
    // first and then count the traffic of one action.
    QList<RecordedRequest> gets() const { return peer.requests(u"GET"_s, saPath); }
    // Linear scan of the screen's current list by exact title, returning -1 when absent. QString()
    // matches the untitled audit, because Qt compares a null string equal to an empty one.
    int rowOf(const QString &title) const
    {
        for (int i = 0; i < screen->audits().size(); ++i)
            if (screen->audits().read(i).title == title)
                return i;
        return -1;
    }
    // Empty when no message bar is current on the screen, so tests can test for "no error shown"
    // and "error shown" with the same call.
    QString barText() const
    {
        MessageBar *bar = MessageBar::current(screen);
        return bar ? bar->text() : QString();
    }

private Q_SLOTS:
    // Runs once for the whole run. The peer must already be up, since every test's first load goes
    // to it.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    // Before each test: reset the fixture, install a single stub route at /security-audits as the
    // current location, and sign in. The stub page is a bare QWidget, so the screen under test
    // comes only from openScreen().
    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/security-audits"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/security-audits"_s);
        signIn(u"admin@velgrun.test"_s);
    }
    // Destroys the window and screen first, then flushes deleteLater'd objects so they are gone
    // before clear() resets the fixture they may still use.
    void cleanup()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    // Walks the children of every top-level route in the real route table; if several match, the
    // last one wins. The page factory, called with an empty match, must yield the screen itself,
    // and the unique_ptr frees it at the end.
    void theRouteBuildsTheScreen()
    {
        const std::vector<Route> routes = routes::appRoutes({});
        const Route *found = nullptr;
        for (const Route &r : routes)
            for (const Route &c : r.children)
                if (c.path == u"/security-audits"_s)
                    found = &c;
        QVERIFY(found);
        std::unique_ptr<QWidget> page(found->page(RouteMatch()));
        QVERIFY(qobject_cast<SecurityAuditsScreen *>(page.get()));
    }

    // Dates read as day without a leading zero, short month and four-digit year: 5 March 2025 at
    // noon gives "5 Mar 2025". The UTC row's expectation is computed through fmtDate on the local
    // time, so it holds in any time zone even when 23:30 UTC falls on the next local day.
    void fmtDate_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::newRow("local noon") << QDateTime(QDate(2025, 3, 5), QTime(12, 0)) << u"5 Mar 2025"_s;
        QTest::newRow("two-digit day") << QDateTime(QDate(2024, 12, 31), QTime(0, 0)) << u"31 Dec 2024"_s;
        QTest::newRow("January") << QDateTime(QDate(2026, 1, 1), QTime(8, 0)) << u"1 Jan 2026"_s;
        // An instant in UTC reads as its local day.
        const QDateTime utc(QDate(2025, 3, 5), QTime(23, 30), QTimeZone::utc());
        QTest::newRow("UTC to local") << utc << securityaudits::fmtDate(utc.toLocalTime());
    }
    // Every row also checks that an absent date formats as an empty string.
    void fmtDate()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QCOMPARE(securityaudits::fmtDate(when), text);
        QCOMPARE(securityaudits::fmtDate(std::nullopt), QString());
    }

    // Every list query starts with page=1 and limit=30. The search text goes out verbatim,
    // untrimmed and unescaped at this level (three blanks stay three blanks; "&" stays in the
    // value), and q comes before tenantId.
    void keysToQueries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<qint64>>("tenant");
        QTest::addColumn<SaQuery>("query");
        const SaQuery base{{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}};
        QTest::newRow("tenant only") << QString() << std::optional<qint64>(2) << (base + SaQuery{{u"tenantId"_s, u"2"_s}});
        QTest::newRow("blanks as typed") << u"   "_s << std::optional<qint64>() << (base + SaQuery{{u"q"_s, u"   "_s}});
        QTest::newRow("both") << u" Acme&co "_s << std::optional<qint64>(1)
                              << (base + SaQuery{{u"q"_s, u" Acme&co "_s}, {u"tenantId"_s, u"1"_s}});
    }
    // Only the base query goes out on the first load; any key change after that must produce the
    // row's exact query.
    void keysToQueries()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<qint64>, tenant);
        QFETCH(SaQuery, query);
        openScreen();
        QVERIFY(settled());
        QCOMPARE(gets().size(), 1);
        QCOMPARE(gets()[0].query, (SaQuery{{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}}));
        // Cleared so that the checks below see only requests caused by the key changes.
        peer.clearRequests();
        if (tenant)
            screen->setTenantFilter(tenant);
        if (!typed.isEmpty())
            screen->searchField()->setText(typed);
        // Scans every recorded GET rather than the last one, since setting the tenant and then the
        // text may send an intermediate query first.
        auto asked = [this, &query] {
            const auto all = gets();
            return std::any_of(all.begin(), all.end(), [&query](const RecordedRequest &r) { return r.query == query; });
        };
        QTRY_VERIFY(asked());
        // Emptying the search sends no q; the empty key is cached, so it is asked again only on
        // a pull.
        screen->searchField()->clear();
        // Back to no tenant and no text, which is the key of the first load and is already cached.
        screen->setTenantFilter(std::nullopt);
        QTRY_COMPARE(screen->state(), SaState::Cards);
        peer.clearRequests();
        // A pull bypasses the cache and asks again for the base query.
        screen->pull()->refresh();
        QVERIFY(peer.waitForRequest(u"GET"_s, saPath, {{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}}, 5000, true));
    }

    // Each keystroke is its own key: typing "da" sends q=d and then q=da. Backspacing to "d" is
    // served from the cache, with no new request.
    void keystrokesAndTheCache()
    {
        openScreen();
        QVERIFY(settled());
        peer.clearRequests();
        QLineEdit *search = screen->searchField();
        search->setFocus();
        QTest::keyClicks(search, u"da"_s);
        QVERIFY(peer.waitForRequests(u"GET"_s, saPath, 2));
        // Sorted because the two requests may be recorded in either order.
        QStringList asked{gets()[0].queryValue(u"q"_s), gets()[1].queryValue(u"q"_s)};
        asked.sort();
        QCOMPARE(asked, (QStringList{u"d"_s, u"da"_s}));
        QTRY_COMPARE(screen->state(), SaState::Cards);
        QTRY_VERIFY(rowOf(u"Data vuota"_s) >= 0);
        // The two replies may land in either order: the first key's must be in before going back.
        QTRY_VERIFY(container().read(securityAuditsProvider(SecurityAuditsKey{u"d"_s, std::nullopt})).hasData());
        // The screen shows the cached "d" entry at once. The immediate QCOMPARE, not QTRY, proves
        // it never passes through Loading, and the count stays at two GETs.
        QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(screen->state(), SaState::Cards);
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 2);
    }

    // The delayed reply answers the "s" request, the next GET after it is scripted. The "su"
    // request, sent while that reply is still on its way, gets the peer's normal list first. The
    // slow reply must then fill only the "s" entry, not the list on screen.
    void lateReplyLandsInItsOwnKey()
    {
        openScreen();
        QVERIFY(settled());
        ScriptedReply slow = testing::scripted(u"GET"_s, saPath, R"({"securityAudits": [{"id": 50, "title": "Slow"}]})");
        slow.delayMs = 600;
        peer.script(slow);
        screen->searchField()->setText(u"s"_s);
        // Two GETs: the first load plus "s".
        QVERIFY(peer.waitForRequests(u"GET"_s, saPath, 2));
        screen->searchField()->setText(u"su"_s);
        // Leaving Loading here means the "su" reply has arrived while the slow one is still
        // pending.
        QTRY_VERIFY(screen->state() != SaState::Loading);
        QVERIFY(waitForReplies(u"GET"_s, saPath, 3)); // the older text's reply came last
        QCOMPARE(rowOf(u"Slow"_s), -1);
        // The older text's entry holds its own reply.
        screen->searchField()->setText(u"s"_s);
        QTRY_COMPARE(rowOf(u"Slow"_s), 0);
    }

    // A list with no member or a null member counts as empty. Any shape error fails the whole
    // list, even a single bad element: the member is not a list, an element is not an object,
    // tenant is text, createdBy is a list, signatureVat is a number, or id is text. A non-JSON 200
    // also fails. An API error's text is quoted raw after "Error: ApiException(status): ", markup
    // included. The last row shows that any auditData and unparsable or odd dates still give
    // cards.
    void listStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("no member") << 200 << QByteArray("{}") << u"application/json"_s << int(SaState::Empty)
                                   << u"No security audits found"_s;
        QTest::newRow("member null") << 200 << QByteArray(R"({"securityAudits": null})") << u"application/json"_s
                                     << int(SaState::Empty) << u"No security audits found"_s;
        QTest::newRow("member not a list") << 200 << QByteArray(R"({"securityAudits": {"id": 1}})") << u"application/json"_s
                                           << int(SaState::Error) << QString();
        QTest::newRow("element not an object") << 200 << QByteArray(R"({"securityAudits": [{"id": 1}, 7]})")
                                               << u"application/json"_s << int(SaState::Error) << QString();
        QTest::newRow("tenant as text") << 200 << QByteArray(R"({"securityAudits": [{"id": 1, "tenant": "Acme"}]})")
                                        << u"application/json"_s << int(SaState::Error) << QString();
        QTest::newRow("createdBy as list") << 200 << QByteArray(R"({"securityAudits": [{"id": 1, "createdBy": []}]})")
                                           << u"application/json"_s << int(SaState::Error) << QString();
        QTest::newRow("dropped key of wrong type")
            << 200 << QByteArray(R"({"securityAudits": [{"id": 1, "signatureVat": 12}]})") << u"application/json"_s
            << int(SaState::Error) << QString();
        QTest::newRow("id as text") << 200 << QByteArray(R"({"securityAudits": [{"id": "1"}]})") << u"application/json"_s
                                    << int(SaState::Error) << QString();
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << u"text/html"_s << int(SaState::Error)
                                  << QString();
        QTest::newRow("api error") << 403 << QByteArray(R"({"error": "<b>no</b>"})") << u"application/json"_s
                                   << int(SaState::Error) << u"Error: ApiException(403): <b>no</b>"_s;
        QTest::newRow("any findings, odd dates")
            << 200
            << QByteArray(R"({"securityAudits": [{"id": 1, "auditData": 5, "auditDate": "soon", "updatedAt": 12},
                                                 {"id": 2, "auditData": null, "auditDate": ""}]})")
            << u"application/json"_s << int(SaState::Cards) << QString();
    }
    // The scripted reply answers the first load of the fresh screen. In the Error state, typing
    // "x" makes a new key fetch from the peer's default reply. Clearing the text returns to the
    // failed empty key, which stays Error straight away, without being asked again.
    void listStates()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(int, state);
        QFETCH(QString, text);
        ScriptedReply r = testing::scripted(u"GET"_s, saPath, body, status);
        r.contentType = contentType;
        peer.script(r);
        openScreen();
        QVERIFY(settled());
        QCOMPARE(int(screen->state()), state);
        if (state == int(SaState::Empty))
            QCOMPARE(screen->emptyLabel()->text(), text);
        if (state == int(SaState::Error)) {
            QVERIFY(screen->errorText().startsWith(u"Error: "_s));
            if (!text.isEmpty())
                QCOMPARE(screen->errorText(), text);
            // The error state offers no pull; another key asks again, the failed key stays failed.
            screen->searchField()->setText(u"x"_s);
            QTRY_VERIFY(screen->state() != SaState::Loading);
            screen->searchField()->clear();
            QCOMPARE(int(screen->state()), state);
        }
    }

    // Uses the peer's default list. subtitleLines gives, in order, the client line and then the
    // formatted audit date, each only when present: some audits have no lines and some only a
    // client line.
    void cardsShowTheirLines()
    {
        openScreen();
        QVERIFY(settled());
        QCOMPARE(screen->state(), SaState::Cards);
        auto linesOf = [this](const QString &title) {
            const int row = rowOf(title);
            // A missing title yields a one-item sentinel list, so it can never pass the
            // comparisons with an empty list.
            return row < 0 ? QStringList{u"missing"_s} : AuditCardModel::subtitleLines(screen->audits().read(row));
        };
        QCOMPARE(linesOf(u"Data vuota"_s), QStringList{});
        QCOMPARE(linesOf(u"Data futura"_s), QStringList{});
        QCOMPARE(linesOf(u"Verifica rete hotel"_s), QStringList{u"Hotel Bellavista"_s});
        const int acme = rowOf(u"Audit annuale Acme"_s);
        QCOMPARE(linesOf(u"Audit annuale Acme"_s),
                 (QStringList{u"Acme S.r.l."_s, securityaudits::fmtDate(screen->audits().read(acme).auditDate)}));
        // The audit without a title has an empty title line.
        QVERIFY(rowOf(QString()) >= 0);
        // The card list must paint into a non-null pixmap with every kind of record in it.
        QVERIFY(!screen->cardList()->grab().isNull());
    }

    // Three ways to leave the question: confirm, cancel, or a click at (3,3) on the dialog itself,
    // which is on neither button.
    void deletion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("yes") << u"yes"_s << true;
        QTest::newRow("no") << u"no"_s << false;
        QTest::newRow("dismissed") << u"none"_s << false;
    }
    // The click lands on the centre of the row's bin. Only a confirmation sends DELETE (id 2 for
    // this audit), followed by a reload GET; the row then disappears and no message bar shows.
    void deletion()
    {
        QFETCH(QString, how);
        QFETCH(bool, deletes);
        openScreen();
        QVERIFY(settled());
        const int row = rowOf(u"Verifica rete hotel"_s);
        QVERIFY(row >= 0);
        // Cleared so that the deletion's requests are the only ones counted.
        peer.clearRequests();
        // The card's bin asks.
        QTest::mouseClick(screen->cardList()->viewport(), Qt::LeftButton, {},
                          screen->cardList()->deleteButtonRect(row).center());
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->title(), u"Delete Security Audit"_s);
        QCOMPARE(q->text(), u"Delete \"Verifica rete hotel\"? This cannot be undone."_s);
        if (how == u"yes")
            QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        else if (how == u"no")
            QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!ConfirmDialog::current(screen));
        if (deletes) {
            QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/security-audits/2"_s));
            QVERIFY(peer.waitForRequests(u"GET"_s, saPath));
            QTRY_COMPARE(rowOf(u"Verifica rete hotel"_s), -1);
            QVERIFY(barText().isEmpty());
        } else {
            testing::nothingMoreFor(100);
            // Unfiltered, so a request of any method on any path within 100 ms would fail the
            // test.
            QCOMPARE(peer.requests().size(), 0);
            QVERIFY(rowOf(u"Verifica rete hotel"_s) >= 0);
        }
    }

    // The question quotes an empty title as "" rather than dropping the quotes or substituting
    // text.
    void untitledDeletionQuotesAnEmptyTitle()
    {
        openScreen();
        QVERIFY(settled());
        screen->confirmDelete(rowOf(QString()));
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->text(), u"Delete \"\"? This cannot be undone."_s);
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmDialog::current(screen));
    }

    // An audit too long to show whole: its card reads it cut to what a line can show, while the
    // deletion question gets the whole title.
    void longAuditIsCutOnItsCardAndWholeInItsQuestion()
    {
        // 19 characters repeated 1000 times gives a 19000-character title.
        const QString title = u"Audit rete ufficio "_s.repeated(1000);
        // The body is built by plain concatenation. The title holds no quotes or backslashes, so
        // it embeds in the JSON unescaped.
        peer.script(testing::scripted(u"GET"_s, saPath,
                                      "{\"securityAudits\": [{\"id\": 4, \"title\": \"" + title.toUtf8()
                                          + "\", \"clientName\": \"Acme\", \"auditDate\": \"2025-03-05T10:00:00Z\"}]}"));
        openScreen();
        QTRY_COMPARE(screen->state(), SaState::Cards);
        // The model's display text for the card is the elided title: shorter than the full title,
        // ending in an ellipsis (U+2026), and a prefix of the full title once that character is
        // chopped.
        const QString shown = screen->cardList()->model()->index(0, 0).data().toString();
        QVERIFY(shown.size() < title.size());
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(title.startsWith(shown.chopped(1)));
        // The record itself keeps all 19000 characters; only the card's display text is cut.
        QCOMPARE(screen->audits().read(0).title, title);
        screen->confirmDelete(0);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->text(), u"Delete \"%1\"? This cannot be undone."_s.arg(title));
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmDialog::current(screen));
    }

    // A 409 with an error member shows its text in the message bar. A 200 whose body is not JSON
    // also counts as a failure, so for that row only the "Error: " prefix is checked.
    void failedDeletion_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("message");
        QTest::newRow("api error") << 409 << QByteArray(R"({"error": "locked"})") << u"application/json"_s
                                   << u"Error: ApiException(409): locked"_s;
        QTest::newRow("not json") << 200 << QByteArray("deleted") << u"text/plain"_s << QString();
    }
    // The scripted reply answers the DELETE for id 1. After the failure there is no reload GET
    // within 100 ms, and the list keeps its size.
    void failedDeletion()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, message);
        openScreen();
        QVERIFY(settled());
        const int before = int(screen->audits().size());
        ScriptedReply r = testing::scripted(u"DELETE"_s, u"/api/security-audits/1"_s, body, status);
        r.contentType = contentType;
        peer.script(r);
        // Cleared after scripting, so that gets() counts only a reload the failed deletion might
        // trigger.
        peer.clearRequests();
        screen->confirmDelete(rowOf(u"Audit annuale Acme"_s));
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!barText().isEmpty());
        QVERIFY(barText().startsWith(u"Error: "_s));
        if (!message.isEmpty())
            QCOMPARE(barText(), message);
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 0);
        QCOMPARE(screen->audits().size(), before);
    }

    // Searching "rete" narrows the list to a single audit. Deleting it reloads only the q=rete
    // key, which becomes Empty; the empty search's cached entry is left untouched until a pull.
    void deletionReloadsOnlyTheCurrentKey()
    {
        openScreen();
        QVERIFY(settled());
        screen->searchField()->setText(u"rete"_s);
        QTRY_COMPARE(screen->audits().size(), 1);
        peer.clearRequests();
        screen->confirmDelete(0);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QVERIFY(peer.waitForRequests(u"GET"_s, saPath));
        QTRY_COMPARE(screen->state(), SaState::Empty);
        // Exactly one reload, and it carries the current search text.
        QCOMPARE(gets().size(), 1);
        QCOMPARE(gets()[0].queryValue(u"q"_s), u"rete"_s);
        // The empty search's cached list still holds the deleted audit until it is pulled.
        screen->searchField()->clear();
        // Served from the cache at once: the deleted audit is still listed and no request goes
        // out.
        QVERIFY(rowOf(u"Verifica rete hotel"_s) >= 0);
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 1);
        screen->pull()->refresh();
        QTRY_COMPARE(rowOf(u"Verifica rete hotel"_s), -1);
    }

    // The card is scrolled into the viewport before the click. The click lands 60,10 from the
    // card's top-left. The detail page shows the list's title before its own load finishes, and is
    // Loaded after it.
    void aCardOpensTheDetailWithTheListsTitle()
    {
        openScreen();
        QVERIFY(settled());
        const int row = rowOf(u"Chiavi miste"_s);
        QVERIFY(row >= 0);
        screen->cardList()->scrollTo(screen->cardList()->model()->index(row, 0));
        const QRect card = screen->cardList()->cardRect(row);
        QTest::mouseClick(screen->cardList()->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(60, 10));
        SecurityAuditDetailScreen *detail = nullptr;
        // The detail is reached through the app router's current page, not as a child of this
        // screen.
        QTRY_VERIFY((detail = qobject_cast<SecurityAuditDetailScreen *>(router::appRouter().currentPage())));
        QCOMPARE(detail->auditId(), 10);
        QCOMPARE(detail->titleText(), u"Chiavi miste"_s);
        QTRY_COMPARE(detail->state(), SecurityAuditDetailScreen::State::Loaded);
        // Back shows the list as it was left.
        detail->backButton()->click();
        QTRY_VERIFY(router::appRouter().currentPage() != detail);
        QCOMPARE(screen->state(), SaState::Cards);
    }
};

// Supplies main; QTest calls init() and cleanup() around each test slot and each data row.
QTEST_MAIN(TestSecurityAuditsScreen)
#include "tst_securityauditsscreen.moc"
