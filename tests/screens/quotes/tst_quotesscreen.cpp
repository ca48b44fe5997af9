// The quotes list against the local back-end peer: its queries and cached keys, the cards, the
// list states, the status change, the deletion, the new-quote dialog and the return from the editor.
#include "core/controls/messagebar.h"
#include "core/providers/router_provider.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "platform/errors.h"
#include "screens/quotes/quotecards.h"
#include "screens/quotes/quotedetailscreen.h"
#include "screens/quotes/quotedialogs.h"
#include "screens/quotes/quotefields.h"
#include "screens/quotes/quotesscreen.h"
#include "screens/quotes/quoteviews.h"
#include "support/messagetext.h"
#include "support/quiet.h"
#include "support/responsiveness.h"
#include "support/screenfixture.h"
#include "widgets/confirmdialog.h"
#include "widgets/statuschoicedialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Joins the recorded query pairs as k=v with '&', in recorded order and without escaping. For
// example page=1, limit=20, status=SENT gives "page=1&limit=20&status=SENT", which is the form the
// queries rows compare against.
QString queryText(const RecordedRequest &r)
{
    QStringList parts;
    for (const auto &[k, v] : r.query)
        parts << k + u"="_s + v;
    return parts.join(u'&');
}

// The row of the quote's card, or -1 when no card shows it.
int cardOf(QuotesScreen *s, qint64 id) { return s->cardList() ? s->cardList()->rowOf(id) : -1; }

// A press and release on one part of a card.
void pressCard(QuotesScreen *s, qint64 id, QuoteCardList::Zone zone, QPoint offset = {})
{
    QuoteCardList *list = s->cardList();
    const QRect r = list->zoneRect(cardOf(s, id), zone);
    // The Card zone is hit at its top-left corner plus offset, so the caller chooses the point
    // inside the card; the other zones are hit at their centre. All clicks go to the viewport, in
    // its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, zone == QuoteCardList::Card ? r.topLeft() + offset : r.center());
}

// Wraps a JSON array text as the list reply, e.g. listOf("[]") gives {"quotes": []}.
QByteArray listOf(const QByteArray &quotes) { return "{\"quotes\": " + quotes + "}"; }

// A quote whose status is ARCHIVED; the states case expects its chip to show the raw status text.
const QByteArray oneQuote = R"([{"id": 9, "title": "Website", "status": "ARCHIVED", "quoteType": "WEB_DEVELOPMENT",
    "language": "IT", "createdAt": "2025-01-01T00:00:00Z"}])";

} // namespace

// Each case builds its screen through open(); the screen is held in a unique_ptr so cleanup, or a
// case itself, can destroy it at a chosen moment.
class TestQuotesScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QuotesScreen> screen;

    // Replaces any earlier screen with a new one at 1000x800. Building and showing it starts its
    // first list load, so every case's first list request comes from here.
    QuotesScreen *open()
    {
        screen = std::make_unique<QuotesScreen>();
        screen->resize(1000, 800);
        screen->show();
        return screen.get();
    }
    // True once the state is anything but "loading", and false if qWaitFor's default timeout of
    // five seconds runs out. A step that never enters loading returns at once.
    bool settled()
    {
        return QTest::qWaitFor([this] { return screen->stateName() != u"loading"; });
    }
    // Every GET of /api/quotes recorded since the last clearRequests, in any query.
    QList<RecordedRequest> lists() const { return peer.requests(u"GET"_s, u"/api/quotes"_s); }
    // Clicks every chip whose text equals the label exactly; an unknown label clicks nothing.
    void pressChip(const QString &label)
    {
        for (QPushButton *b : screen->chips())
            if (b->text() == label)
                b->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        // The peer is checked once up front, so later failures are not caused by a peer that never
        // started.
        QVERIFY(peer.isRunning());
    }

    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/quotes"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/quotes"_s);
        signIn(u"admin@velgrun.test"_s);
        // Requests are cleared last, so each case counts only the ones its own screen sends, not
        // those made while signing in.
        peer.clearRequests();
    }

    void cleanup()
    {
        // The screen is destroyed before clear() resets the fixture, so no live screen outlives
        // the state it was built against.
        screen.reset();
        clear();
    }

    // A key is the status, a bar, then the search text as typed. For example chip Draft then "a|b"
    // gives "DRAFT|a|b"; the bar inside the text stays, and section 0 still yields DRAFT. Blank
    // text is kept untrimmed, and an emptied search drops q.
    void queries_data()
    {
        QTest::addColumn<QStringList>("steps"); // "chip:Label" or "type:text"
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("key");
        QTest::newRow("nothing chosen") << QStringList{} << u"page=1&limit=20"_s << u"|"_s;
        QTest::newRow("sent") << QStringList{u"chip:Sent"_s} << u"page=1&limit=20&status=SENT"_s << u"SENT|"_s;
        QTest::newRow("sent then all") << QStringList{u"chip:Sent"_s, u"chip:All"_s} << u"page=1&limit=20"_s << u"|"_s;
        QTest::newRow("two blanks as typed") << QStringList{u"type:  "_s} << u"page=1&limit=20&q=  "_s << u"|  "_s;
        QTest::newRow("bar stays in the query")
            << QStringList{u"chip:Draft"_s, u"type:a|b"_s} << u"page=1&limit=20&status=DRAFT&q=a|b"_s << u"DRAFT|a|b"_s;
        QTest::newRow("emptied search") << QStringList{u"type:x"_s, u"type:"_s} << u"page=1&limit=20"_s << u"|"_s;
    }
    // mid(5) strips either five-letter prefix, e.g. "chip:Sent" gives "Sent" and "type:" gives an
    // empty search. Each step waits for the list to settle before the next one.
    void queries()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, query);
        QFETCH(QString, key);
        open();
        QVERIFY(settled());
        for (const QString &s : steps) {
            if (s.startsWith(u"chip:"))
                pressChip(s.mid(5));
            else
                screen->searchField()->setText(s.mid(5));
            QVERIFY(settled());
        }
        QCOMPARE(screen->filterKey(), key);
        // The key's own request (a key seen before is not asked for again).
        const auto asked = [this, query] {
            for (const RecordedRequest &r : lists())
                if (queryText(r) == query)
                    return true;
            return false;
        };
        // QTRY is used because the matching request may be recorded after the key has changed; any
        // recorded request with exactly this query counts.
        QTRY_VERIFY(asked());
        // Only the chip whose value equals the key's status part is selected. With key "|" that
        // part is empty, so only a chip with an empty value may be selected.
        for (QPushButton *b : screen->chips())
            QCOMPARE(b->property("selected").toBool(), b->property("value").toString() == key.section(u'|', 0, 0));
    }

    // The first load and the "Sito" search make two requests. Emptying the search returns to the
    // already loaded key "|", which shows its data at once without a third request.
    void cachedKeysSendNothing()
    {
        open();
        QVERIFY(settled());
        screen->searchField()->setText(u"Sito"_s);
        QTRY_COMPARE(lists().size(), 2);
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        screen->searchField()->setText(u""_s);
        // A plain compare, not QTRY: the cached key must show data without passing through
        // loading.
        QCOMPARE(screen->stateName(), u"data"_s);
        QCOMPARE(screen->cardList()->count(), 7);
        // Pressing the chosen chip stores it again: same key, no request.
        pressChip(u"All"_s);
        // The pause gives the screen time to send a request if it were going to.
        testing::nothingMoreFor(100);
        QCOMPARE(lists().size(), 2);
    }

    // Texts run in this order: title, status label, number, type, language, version, client,
    // validity. A quote without a field simply lacks that text, e.g. quote 3 has five.
    void cards()
    {
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"data"_s);
        struct Row {
            qint64 id;
            QStringList texts;
        };
        const QList<Row> rows{
            {5, {u"Consulenza cloud"_s, u"Sent"_s, u"#2025-014"_s, u"Sys Admin"_s, u"EN"_s, u"v3"_s, u"Reed & Co Tom Reed"_s,
                 u"Valid until: 1/3/2025"_s}},
            {3, {u"Maintenance plan"_s, u"Accepted"_s, u"Mixed"_s, u"EN"_s, u"Nordic Foods"_s}},
            {4, {u"Sito vetrina studio legale"_s, u"Rejected"_s, u"#2024-118"_s, u"Web Dev"_s, u"IT"_s,
                 u"Studio Legale Neri"_s}},
            {6, {u"Audit sicurezza"_s, u"Accepted"_s, u"Mixed"_s, u"IT"_s}},
        };
        QuoteCardList *list = screen->cardList();
        for (const Row &r : rows) {
            const int row = cardOf(screen.get(), r.id);
            QVERIFY2(row >= 0, qPrintable(QString::number(r.id)));
            // texts() works on the quote itself, while layoutOf() gives what the card actually
            // draws at the current width.
            QCOMPARE(QuoteCardList::texts(list->quotes().read(row)), r.texts);
            // At this width every text is shown whole.
            const QuoteCardLayout shown = list->layoutOf(row);
            QCOMPARE(shown.titleText, r.texts[0]);
            QCOMPARE(shown.chipText, r.texts[1]);
        }
        const QuoteCardLayout five = list->layoutOf(cardOf(screen.get(), 5));
        QCOMPARE(five.tags.last().color, AppColors::primary);
        // Both colours are compared as full rgba values, so the alpha must match too.
        QCOMPARE(five.chipColor.rgba(), 0xFFF59E0Bu);
    }

    // A reply without a "quotes" key reads as an empty list. A list given as an object, a body
    // that is not JSON, or a decimal written with a comma is an error with no fixed text. A 500
    // reply shows its ApiException text.
    void states_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent list") << QByteArray("{}") << 200 << u"empty"_s << u"No quotes found"_s;
        QTest::newRow("empty list") << listOf("[]") << 200 << u"empty"_s << u"No quotes found"_s;
        QTest::newRow("list as object") << listOf("{}") << 200 << u"error"_s << QString();
        QTest::newRow("no json") << QByteArray("<html>") << 200 << u"error"_s << QString();
        QTest::newRow("decimal with comma")
            << listOf(R"([{"id": 1, "title": "T", "status": "DRAFT", "quoteType": "MIXED", "language": "IT",
                "createdAt": "2025-01-01", "globalDiscountPct": "10,5"}])")
            << 200 << u"error"_s << QString();
        QTest::newRow("server error") << QByteArray(R"({"error": "boom"})") << 500 << u"error"_s
                                      << u"Error: ApiException(500): boom"_s;
        QTest::newRow("unknown status kept") << listOf(oneQuote) << 200 << u"data"_s << QString();
    }
    void states()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, state);
        QFETCH(QString, text);
        // The reply is scripted before open(), so the screen's first load receives it.
        peer.script(testing::scripted(u"GET"_s, u"/api/quotes"_s, body, status));
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), state);
        // An empty expected text skips the text check, since those error rows give no fixed
        // wording.
        if (!text.isEmpty()) {
            const auto labels = screen->body()->findChildren<QLabel *>();
            QStringList shown;
            // The body may itself be the label, so its own text is collected along with its child
            // labels.
            if (auto *l = qobject_cast<QLabel *>(screen->body()))
                shown << l->text();
            for (QLabel *l : labels)
                shown << l->text();
            QVERIFY2(shown.contains(text), qPrintable(shown.join(u" / "_s)));
        }
        if (state == u"data") {
            // Card 9 keeps the raw ARCHIVED text with its own chip colour rather than failing the
            // whole list.
            const QuoteCardLayout c = screen->cardList()->layoutOf(cardOf(screen.get(), 9));
            QCOMPARE(c.chipText, u"ARCHIVED"_s);
            QCOMPARE(c.chipColor.rgba(), 0x8AFFFFFFu);
        }
    }

    // A value that does not read, a hundred thousand characters long: the error view quotes it
    // cut to the error text's room, and shows at once.
    void longBadValueIsCutInTheErrorText()
    {
        const int length = 100000;
        const QByteArray bad(length, 'x');
        peer.script(testing::scripted(
            u"GET"_s, u"/api/quotes"_s,
            listOf(R"([{"id": 1, "title": "T", "status": "DRAFT", "quoteType": "MIXED", "language": "IT",
                "createdAt": "2025-01-01", "globalDiscountPct": ")" + bad + R"("}])"),
            200));
        // The watch records the longest stall of the event loop from here on. The 250 ms bound is
        // checked only where testing::boundsApply holds.
        testing::StallWatch watch;
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), u"error"_s);
        QTest::qWait(100); // its layout and paint
        const QString prefix = u"FormatException: Invalid double "_s;
        // The prefix is 32 characters, so kept is textRoom minus 32 x's, and the suffix counts the
        // other 100000 minus kept characters.
        const int kept = int(errors::textRoom - prefix.size());
        const QString expected = u"Error: "_s + prefix + QString(kept, u'x')
            + u"\u2026 (%1 more characters)"_s.arg(length - kept);
        QStringList shown;
        for (QLabel *l : screen->body()->findChildren<QLabel *>())
            shown << l->text();
        QVERIFY2(shown.contains(expected), qPrintable(shown.join(u" / "_s).left(1000)));
        if (testing::boundsApply)
            QVERIFY2(watch.longestStallMs() <= 250, qPrintable(u"%1 ms"_s.arg(watch.longestStallMs())));
    }

    // The failure row scripts a 409 for the PATCH and picks Rejected, so the change is sent and
    // the reply fails.
    void statusChange_data()
    {
        QTest::addColumn<QString>("pick"); // a status label, "outside", or "" for a failing change
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("another status") << u"Accepted"_s << true << true;
        QTest::newRow("the same status") << u"Sent"_s << false << false;
        QTest::newRow("dismissed") << u"outside"_s << false << false;
        QTest::newRow("failure") << u""_s << true << false;
    }
    void statusChange()
    {
        QFETCH(QString, pick);
        QFETCH(bool, sent);
        QFETCH(bool, reloaded);
        const bool failing = pick.isEmpty();
        if (failing)
            peer.script(testing::scripted(u"PATCH"_s, u"/api/quotes/5"_s, R"({"error": "nope"})", 409));
        open();
        QVERIFY(settled());
        // Pressing the chip of card 5, which is Sent, opens the status choice dialog.
        pressCard(screen.get(), 5, QuoteCardList::Chip);
        StatusChoiceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = OverlayDialog::currentOf<StatusChoiceDialog>(screen.get())));
        QCOMPARE(dialog->options().size(), 4);
        for (QPushButton *b : dialog->options()) {
            // Only the option matching the current status, Sent, is styled with the primary
            // colour.
            const bool current = b->text() == u"Sent";
            QCOMPARE(b->styleSheet().contains(AppColors::css(AppColors::primary)), current);
        }
        const qsizetype before = lists().size();
        if (pick == u"outside") {
            // A press at (2,2) on the dialog overlay is the dismissal used by the outside row.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            for (QPushButton *b : dialog->options())
                if (b->text() == (failing ? u"Rejected"_s : pick))
                    b->click();
        }
        // A change is waited for (a slow machine takes its time); no change needs a moment to show.
        if (sent)
            QTRY_COMPARE(peer.requests(u"PATCH"_s, u"/api/quotes/5"_s).size(), 1);
        else
            testing::nothingMoreFor(300);
        // The count is checked again after the wait, so a row that sends nothing fails on a late
        // request too.
        const auto patches = peer.requests(u"PATCH"_s, u"/api/quotes/5"_s);
        QCOMPARE(patches.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(json::parse(patches.first().body), json::parse(failing ? u"{\"status\":\"REJECTED\"}"_s
                                                                             : u"{\"status\":\"ACCEPTED\"}"_s));
        // Only a successful change reloads the list, once. Picking the same status, dismissing,
        // and a failed reply all leave the count as before.
        QTRY_COMPARE(lists().size(), before + (reloaded ? 1 : 0));
        if (failing) {
            // The failure's message follows its reply, which may land after the request is counted.
            QTRY_VERIFY(MessageBar::current(screen.get()));
            QTRY_COMPARE(testing::messageText(screen.get()), u"Error: ApiException(409): nope"_s);
        }
        if (reloaded)
            QTRY_COMPARE(screen->cardList()->layoutOf(cardOf(screen.get(), 5)).chipText, u"Accepted"_s);
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("answer"); // "yes", "no", "none", "failure"
        QTest::newRow("yes") << u"yes"_s;
        QTest::newRow("no") << u"no"_s;
        QTest::newRow("none") << u"none"_s;
        QTest::newRow("failure") << u"failure"_s;
    }
    void deletion()
    {
        QFETCH(QString, answer);
        if (answer == u"failure")
            peer.script(testing::scripted(u"DELETE"_s, u"/api/quotes/7"_s, R"({"error": "locked"})", 423));
        open();
        QVERIFY(settled());
        // The bin of card 7 opens the confirmation, whose text quotes that quote's title.
        pressCard(screen.get(), 7, QuoteCardList::Bin);
        ConfirmDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = ConfirmDialog::current(screen.get())));
        QCOMPARE(dialog->title(), u"Delete Quote"_s);
        QCOMPARE(dialog->text(), u"Delete \"Sito e-commerce\"?"_s);
        const qsizetype before = lists().size();
        if (answer == u"no")
            dialog->cancelButton()->click();
        else if (answer == u"none")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        else
            dialog->confirmButton()->click();
        // Only a confirm sends the DELETE, whether the peer then accepts it or answers 423.
        const bool sent = answer == u"yes" || answer == u"failure";
        // A deletion is waited for (a slow machine takes its time); none needs a moment to show.
        if (sent)
            QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/quotes/7"_s));
        else
            testing::nothingMoreFor(300);
        QCOMPARE(peer.requests(u"DELETE"_s, u"/api/quotes/7"_s).size(), sent ? 1 : 0);
        // A deletion that succeeds reloads once and removes card 7. Cancelling, dismissing and a
        // failed deletion keep both the list count and the card.
        if (answer == u"yes") {
            QTRY_COMPARE(lists().size(), before + 1);
            QTRY_VERIFY(cardOf(screen.get(), 7) < 0);
        } else {
            QCOMPARE(lists().size(), before);
            QVERIFY(cardOf(screen.get(), 7) >= 0);
        }
        if (answer == u"failure")
            QTRY_COMPARE(testing::messageText(screen.get()), u"Error: ApiException(423): locked"_s);
    }

    // Status 0 marks a title that is blank after trimming, so nothing is sent. Title, client and
    // company are trimmed, and blank or absent client fields become null. The body is compared as
    // an exact string, so key order and spacing matter.
    void newQuote_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("status"); // 0: nothing sent; else the reply's status
        QTest::addColumn<QString>("body");
        QTest::newRow("blank title sends nothing") << u"   "_s << u"Anna"_s << QString() << 0 << QString();
        QTest::newRow("blank client fields as null")
            << u"  Website "_s << u"  "_s << QString() << 201
            << uR"({"title":"Website","clientName":null,"clientCompany":null,"quoteType":"MIXED","language":"EN"})"_s;
        QTest::newRow("trimmed client fields")
            << u"Website"_s << u" Anna "_s << u"Acme "_s << 201
            << uR"({"title":"Website","clientName":"Anna","clientCompany":"Acme","quoteType":"MIXED","language":"EN"})"_s;
        QTest::newRow("failure keeps the input")
            << u"Website"_s << u"Anna"_s << QString() << 500
            << uR"({"title":"Website","clientName":"Anna","clientCompany":null,"quoteType":"MIXED","language":"EN"})"_s;
    }
    void newQuote()
    {
        QFETCH(QString, title);
        QFETCH(QString, client);
        QFETCH(QString, company);
        QFETCH(int, status);
        QFETCH(QString, body);
        if (status == 500)
            peer.script(testing::scripted(u"POST"_s, u"/api/quotes"_s, R"({"error": "down"})", 500));
        open();
        QVERIFY(settled());
        screen->newButton()->click();
        QuoteFormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = OverlayDialog::currentOf<QuoteFormDialog>(screen.get())));
        QCOMPARE(dialog->titleField()->label(), u"Title *"_s);
        QCOMPARE(dialog->typeDropdown()->caption(), u"Type:"_s);
        QCOMPARE(dialog->languageDropdown()->caption(), u"Lang:"_s);
        dialog->titleField()->setText(title);
        dialog->clientNameField()->setText(client);
        dialog->companyField()->setText(company);
        // The user's picks: the third kind, the second language.
        dialog->typeDropdown()->combo()->setCurrentIndex(2);
        Q_EMIT dialog->typeDropdown()->combo()->activated(2);
        dialog->languageDropdown()->combo()->setCurrentIndex(1);
        Q_EMIT dialog->languageDropdown()->combo()->activated(1);
        const qsizetype before = lists().size();
        dialog->submit();
        dialog->submit(); // a second press while the first is in flight sends nothing more
        // The one request is waited for (a slow machine takes its time); a second would follow it.
        if (status)
            QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/quotes"_s, 1, 15000));
        // The pause runs in every row, so the blank-title row also fails on any late POST.
        testing::nothingMoreFor(400);
        const auto posts = peer.requests(u"POST"_s, u"/api/quotes"_s);
        QCOMPARE(posts.size(), status ? 1 : 0);
        if (status)
            QCOMPARE(posts.first().body, body);
        // On 201 the dialog closes and the list reloads once. Otherwise the same dialog stays open
        // with the title as typed, leaves its saving state, and the list is not reloaded.
        if (status == 201) {
            QTRY_VERIFY(!OverlayDialog::currentOf<QuoteFormDialog>(screen.get()));
            QTRY_COMPARE(lists().size(), before + 1);
        } else {
            QCOMPARE(OverlayDialog::currentOf<QuoteFormDialog>(screen.get()), dialog);
            QCOMPARE(dialog->titleField()->text(), title);
            QTRY_VERIFY(!dialog->isSaving());
            QCOMPARE(lists().size(), before);
            if (status == 500)
                QTRY_COMPARE(testing::messageText(dialog), u"Error: ApiException(500): down"_s);
        }
    }

    // Dismissing the new-quote dialog by a press on its overlay closes it without a POST or a
    // reload.
    void newQuoteDismissed()
    {
        open();
        QVERIFY(settled());
        screen->newButton()->click();
        QuoteFormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = OverlayDialog::currentOf<QuoteFormDialog>(screen.get())));
        const qsizetype before = lists().size();
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        QTRY_VERIFY(!OverlayDialog::currentOf<QuoteFormDialog>(screen.get()));
        testing::nothingMoreFor(200);
        QCOMPARE(lists().size(), before);
        QCOMPARE(peer.requests(u"POST"_s, u"/api/quotes"_s).size(), 0);
    }

    void returnFromTheEditorReloadsTheCurrentKey()
    {
        open();
        QVERIFY(settled());
        // The press lands 20 pixels inside card 3's top-left corner; the router then switches to
        // an editor for quote 3.
        pressCard(screen.get(), 3, QuoteCardList::Card, QPoint(20, 20));
        QuoteDetailScreen *detail = nullptr;
        QTRY_VERIFY((detail = qobject_cast<QuoteDetailScreen *>(router::appRouter().currentPage())));
        QCOMPARE(detail->quoteId(), 3);
        QTRY_COMPARE(detail->stateName(), u"form"_s);
        // The key changes while the editor is open; the return reloads the key current then.
        screen->searchField()->setText(u"Maint"_s);
        QVERIFY(settled());
        // Requests are cleared after the new key has settled, so the only list request counted is
        // the reload made on the return.
        peer.clearRequests();
        detail->backButton()->click();
        QTRY_COMPARE(lists().size(), 1);
        QCOMPARE(lists().first().queryValue(u"q"_s), u"Maint"_s);
    }

    // The list is destroyed while the editor it opened is still the current page; pressing back
    // afterwards must send no list request.
    void returnAfterTheListWentAwayTouchesNothing()
    {
        open();
        QVERIFY(settled());
        // openDetail is called directly instead of pressing a card, to reach the editor.
        screen->openDetail(3);
        QuoteDetailScreen *detail = nullptr;
        QTRY_VERIFY((detail = qobject_cast<QuoteDetailScreen *>(router::appRouter().currentPage())));
        screen.reset();
        peer.clearRequests();
        detail->backButton()->click();
        testing::nothingMoreFor(200);
        QCOMPARE(lists().size(), 0);
    }
};

// QTEST_MAIN creates the QApplication that initTestCase themes through qApp.
QTEST_MAIN(TestQuotesScreen)
#include "tst_quotesscreen.moc"
