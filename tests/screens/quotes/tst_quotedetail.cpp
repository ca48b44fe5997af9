// The quote editor against the local back-end peer: the body it sends, the number fields, the
// valid-until field and its calendar, the summary card, reloads and failures.
#include "core/controls/appprimarybutton.h"
#include "support/quiet.h"
#include "widgets/floatinglabelfield.h"
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/quotes/quotedetailscreen.h"
#include "screens/quotes/quotefields.h"
#include "platform/async.h"
#include "support/screenfixture.h"
#include "widgets/calendardialog.h"

#include <QApplication>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Builds a quote as JSON with fixed base members and the given id. `extra` is raw member text,
// without a leading comma, added after `createdAt`. For example, `quoteReply(9, R"("clientName":
// "Old")")` yields the base object with id 9 plus that member. Its currency JPY and status
// ARCHIVED are not among the editor's choices.
QByteArray quoteReply(int id, const QByteArray &extra)
{
    return "{\"id\": " + QByteArray::number(id) + R"(, "title": "Website", "status": "ARCHIVED", "quoteType": "WEB_DEVELOPMENT",
        "language": "IT", "currency": "JPY", "createdAt": "2025-01-01T00:00:00Z")" + (extra.isEmpty() ? QByteArray() : QByteArray(", ") + extra) + "}";
}

} // namespace

// Each test opens a `QuoteDetailScreen` for one quote id against the peer and checks the PATCH
// bodies, the screen's state and the message bar.
class TestQuoteDetail : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QuoteDetailScreen> screen;

    // Builds and shows a screen for `id`, deleting any earlier one. `loaded` then waits for its
    // first load to end.
    QuoteDetailScreen *open(qint64 id)
    {
        screen = std::make_unique<QuoteDetailScreen>(id);
        screen->resize(900, 800);
        screen->show();
        return screen.get();
    }
    // True once the state is no longer "loading", whether it became the form or the error state.
    // False after `qWaitFor`'s default five seconds.
    bool loaded() { return QTest::qWaitFor([this] { return screen->stateName() != u"loading"; }); }
    // The PATCH requests the peer has received for this quote id.
    QList<RecordedRequest> patches(qint64 id) const
    {
        return peer.requests(u"PATCH"_s, u"/api/quotes/"_s + QString::number(id));
    }
    // Parses the body of the latest PATCH. There must be at least one, so callers wait for
    // `patches` first.
    Json lastBody(qint64 id) const { return json::parse(patches(id).last().body); }
    void setField(const QString &label, const QString &text) { screen->field(label)->setText(text); }
    // The message bar's text, or an empty string when no bar is shown.
    QString barText() const
    {
        MessageBar *bar = MessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }

private Q_SLOTS:
    // Fonts are registered before the theme is applied, which names a font, and before any screen
    // is built.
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
        routes.push_back(Route{u"/quotes"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/quotes"_s);
        signIn(u"admin@velgrun.test"_s);
        // Clearing after sign-in makes each test's request counts start from zero.
        peer.clearRequests();
    }

    void cleanup()
    {
        screen.reset();
        clear();
    }

    // Replies are scripted in the order they are used: the first load, the reload after the save,
    // and the PATCH.
    void untouchedSaveSendsEveryKeyAsLoaded()
    {
        // A quote number of blanks, a deposit given as the text "10", and a validity with a +02:00
        // offset.
        peer.script(testing::scripted(u"GET"_s, u"/api/quotes/9"_s,
                                      quoteReply(9, R"("quoteNumber": "   ", "globalDiscountPct": 12.5, "depositAmount": "10",
                                          "validUntil": "2025-03-02T00:30:00+02:00")")));
        peer.script(testing::scripted(u"GET"_s, u"/api/quotes/9"_s, quoteReply(9, {})));
        peer.script(testing::scripted(u"PATCH"_s, u"/api/quotes/9"_s, quoteReply(9, {})));
        open(9);
        QVERIFY(loaded());
        QCOMPARE(screen->stateName(), u"form"_s);
        // Values outside the choices show the first one and are still sent.
        QCOMPARE(screen->dropdown(u"Currency"_s)->combo()->currentText(), u"EUR"_s);
        QCOMPARE(screen->dropdown(u"Status"_s)->combo()->currentText(), u"Draft"_s);
        QCOMPARE(screen->field(u"Global Discount %"_s)->text(), u"12.5"_s);
        QCOMPARE(screen->field(u"Deposit Amount"_s)->text(), u"10"_s);
        screen->saveButton()->setFocus();
        screen->save();
        QTRY_COMPARE(patches(9).size(), 1);
        // Every key is sent even though nothing was edited, and values the editor cannot show keep
        // their loaded form.
        const Json body = lastBody(9);
        QStringList keys;
        // The keys are collected in the order they iterate, so the comparison below also pins
        // their order.
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys, (QStringList{u"title"_s, u"quoteNumber"_s, u"clientName"_s, u"clientCompany"_s, u"clientAddress"_s,
                                    u"introText"_s, u"technicalProposal"_s, u"economicNotes"_s, u"hostingDetails"_s,
                                    u"status"_s, u"quoteType"_s, u"language"_s, u"currency"_s, u"globalDiscountPct"_s,
                                    u"depositAmount"_s, u"validUntil"_s}));
        // Expected values: the blank quote number becomes null, the text "10" becomes 10.0, and
        // 2025-03-02 00:30 at +02:00 becomes 2025-03-01T22:30:00.000Z. JPY and ARCHIVED are sent
        // back although the pickers show EUR and Draft.
        QCOMPARE(body, json::parse(uR"({"title": "Website", "quoteNumber": null, "clientName": null, "clientCompany": null,
            "clientAddress": null, "introText": null, "technicalProposal": null, "economicNotes": null,
            "hostingDetails": null, "status": "ARCHIVED", "quoteType": "WEB_DEVELOPMENT", "language": "IT",
            "currency": "JPY", "globalDiscountPct": 12.5, "depositAmount": 10.0,
            "validUntil": "2025-03-01T22:30:00.000Z"})"_s));
        // A successful save reports itself on the message bar and then reloads, which takes the
        // second scripted GET.
        QTRY_COMPARE(barText(), u"Quote saved"_s);
        QTRY_COMPARE(peer.requests(u"GET"_s, u"/api/quotes/9"_s).size(), 2);
    }

    // Each row types one value into quote 1's field. `sent` is the JSON expected under `key`: a
    // comma read as a point, empty or blank numbers and texts as null, and other texts trimmed.
    void editedBody_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sent"); // JSON
        QTest::newRow("comma as point") << u"Global Discount %"_s << u"12,5"_s << u"globalDiscountPct"_s << u"12.5"_s;
        QTest::newRow("emptied number") << u"Deposit Amount"_s << u""_s << u"depositAmount"_s << u"null"_s;
        QTest::newRow("blank number") << u"Global Discount %"_s << u"  "_s << u"globalDiscountPct"_s << u"null"_s;
        QTest::newRow("number of blanks") << u"Quote Number"_s << u"   "_s << u"quoteNumber"_s << u"null"_s;
        QTest::newRow("emptied number text") << u"Quote Number"_s << u""_s << u"quoteNumber"_s << u"null"_s;
        QTest::newRow("trimmed text") << u"Intro Text"_s << u"  Ciao\n"_s << u"introText"_s << u"\"Ciao\""_s;
        QTest::newRow("trimmed title") << u"Title *"_s << u" Nuovo "_s << u"title"_s << u"\"Nuovo\""_s;
    }
    void editedBody()
    {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QFETCH(QString, sent);
        open(1);
        QVERIFY(loaded());
        setField(label, typed);
        screen->save();
        QTRY_COMPARE(patches(1).size(), 1);
        QCOMPARE(lastBody(1)[key.toStdString()], json::parse(sent));
        // Every row's body also carries the quote's currency unchanged.
        QCOMPARE(lastBody(1)["currency"], Json("EUR"));
    }

    // The message shows the text after its commas are turned into points. For example, "1.000,5"
    // becomes "1.000.5", which is still not a number.
    void numberThatIsNoNumberSendsNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("two points") << u"1.2.3"_s << u"Error: FormatException: Invalid double 1.2.3"_s;
        QTest::newRow("point alone") << u"."_s << u"Error: FormatException: Invalid double ."_s;
        QTest::newRow("grouped") << u"1.000,5"_s << u"Error: FormatException: Invalid double 1.000.5"_s;
    }
    void numberThatIsNoNumberSendsNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open(1);
        QVERIFY(loaded());
        // The deposit field takes points and commas, so these texts get past its filter and are
        // refused only when saving.
        setField(u"Deposit Amount"_s, typed);
        screen->save();
        QTRY_COMPARE(barText(), message);
        testing::nothingMoreFor(200);
        QCOMPARE(patches(1).size(), 0);
        // A refused number leaves the screen ready: not saving, reload enabled, and the typed text
        // kept.
        QVERIFY(!screen->isSaving());
        QVERIFY(screen->reloadButton()->isEnabled());
        QCOMPARE(screen->field(u"Deposit Amount"_s)->text(), typed);
    }

    // Rows type or paste text into the discount field. Only digits, points and commas are kept;
    // for example, "€ 1.250,50" becomes "1.250,50".
    void numberFieldsDropOtherCharacters_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed letters") << u"1a2b"_s << false << u"12"_s;
        QTest::newRow("typed percent") << u"12 %"_s << false << u"12"_s;
        QTest::newRow("pasted percent") << u"12 %"_s << true << u"12"_s;
        QTest::newRow("pasted mixed") << u"€ 1.250,50"_s << true << u"1.250,50"_s;
    }
    void numberFieldsDropOtherCharacters()
    {
        QFETCH(QString, input);
        QFETCH(bool, paste);
        QFETCH(QString, shown);
        open(1);
        QVERIFY(loaded());
        QLineEdit *edit = screen->field(u"Global Discount %"_s)->field()->lineEdit();
        edit->clear();
        // `insert` puts the whole text in at once, as a paste would. `keyClicks` sends it key by
        // key.
        if (paste)
            edit->insert(input);
        else
            QTest::keyClicks(edit, input);
        QCOMPARE(edit->text(), shown);
    }

    void blankTitleIsRefused()
    {
        open(1);
        QVERIFY(loaded());
        setField(u"Title *"_s, u"   "_s);
        screen->save();
        QTRY_COMPARE(barText(), u"Title is required"_s);
        testing::nothingMoreFor(200);
        QCOMPARE(patches(1).size(), 0);
        QVERIFY(!screen->isSaving());
    }

    // The PATCH reply is held back for 400 ms, so a second save and a reload can be pressed while
    // the first save is still under way.
    void twoPressesSendOneRequest()
    {
        peer.script([] {
            ScriptedReply r = testing::scripted(u"PATCH"_s, u"/api/quotes/1"_s, "{}");
            r.delayMs = 400;
            return r;
        }());
        open(1);
        QVERIFY(loaded());
        screen->save();
        QTRY_VERIFY(screen->isSaving());
        // While saving, reload is disabled and the save button shows its loading label.
        QVERIFY(!screen->reloadButton()->isEnabled());
        QVERIFY(screen->saveButton()->isLoading());
        QCOMPARE(screen->saveButton()->label(), u"Saving…"_s);
        // Full width of the form's column, 46 high, with the 18-pixel save icon.
        QCOMPARE(screen->saveButton()->height(), 46);
        // The expected width is the parent's contents width less its layout's left and right
        // margins.
        QCOMPARE(screen->saveButton()->width(), screen->saveButton()->parentWidget()->contentsRect().width()
                                                    - screen->saveButton()->parentWidget()->layout()->contentsMargins().left()
                                                    - screen->saveButton()->parentWidget()->layout()->contentsMargins().right());
        QCOMPARE(screen->saveButton()->iconName(), u"save"_s);
        // Both presses come while the first save is in flight, and both are ignored.
        screen->save();
        screen->reload();
        QTRY_VERIFY(!screen->isSaving());
        QTRY_COMPARE(screen->stateName(), u"form"_s);
        QCOMPARE(patches(1).size(), 1);
        // One load at the start, one after the save; the reload pressed meanwhile did nothing.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/quotes/1"_s).size(), 2);
    }

    // The save is answered with a 409. The edit must survive, and no reload follows: the GET count
    // stays at the first load.
    void failedSaveKeepsTheInput()
    {
        peer.script(testing::scripted(u"PATCH"_s, u"/api/quotes/1"_s, R"({"error": "conflict"})", 409));
        open(1);
        QVERIFY(loaded());
        setField(u"Client Name"_s, u"Nuovo nome"_s);
        screen->save();
        QTRY_COMPARE(barText(), u"Error: ApiException(409): conflict"_s);
        QVERIFY(!screen->isSaving());
        QCOMPARE(screen->field(u"Client Name"_s)->text(), u"Nuovo nome"_s);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/quotes/1"_s).size(), 1);
    }

    void reloadDiscardsEdits()
    {
        open(1);
        QVERIFY(loaded());
        const QString loadedName = screen->field(u"Client Name"_s)->text();
        setField(u"Client Name"_s, u"Edited"_s);
        // `setCurrentIndex` alone does not emit `activated`, so the test emits it to act like a
        // user's choice. The dropdown's value follows that signal; index 3 gives CHF.
        screen->dropdown(u"Currency"_s)->combo()->setCurrentIndex(3);
        Q_EMIT screen->dropdown(u"Currency"_s)->combo()->activated(3);
        QCOMPARE(screen->dropdown(u"Currency"_s)->value(), u"CHF"_s);
        screen->reloadButton()->click();
        // The reload button switches to loading at once, before the peer answers. The new load
        // then restores the loaded name and EUR.
        QCOMPARE(screen->stateName(), u"loading"_s);
        QTRY_COMPARE(screen->stateName(), u"form"_s);
        QCOMPARE(screen->field(u"Client Name"_s)->text(), loadedName);
        QCOMPARE(screen->dropdown(u"Currency"_s)->value(), u"EUR"_s);
    }

    // The first GET is slowed to 600 ms and says "Old". The second, for the reload, answers at
    // once with "New".
    void supersededLoadNeitherFillsNorShows()
    {
        ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/quotes/9"_s, quoteReply(9, R"("clientName": "Old")"));
        slow.delayMs = 600;
        peer.script(slow);
        peer.script(testing::scripted(u"GET"_s, u"/api/quotes/9"_s, quoteReply(9, R"("clientName": "New")")));
        open(9);
        // Waiting for the first request to arrive before the reload fixes which request gets the
        // slow reply.
        QTRY_COMPARE(peer.requests(u"GET"_s, u"/api/quotes/9"_s).size(), 1);
        screen->reload();
        QTRY_COMPARE(screen->stateName(), u"form"_s);
        QCOMPARE(screen->field(u"Client Name"_s)->text(), u"New"_s);
        // The first, slow reply comes after the second one.
        QVERIFY(waitForReplies(u"GET"_s, u"/api/quotes/9"_s, 2));
        QCOMPARE(screen->stateName(), u"form"_s);
        QCOMPARE(screen->field(u"Client Name"_s)->text(), u"New"_s);
        // The late reply must not change the summary card either.
        QCOMPARE(screen->metaCard()->rowValue(u"Customer"_s), u"New"_s);
    }

    // Rows: a JSON array where an object is expected, a 404 with an error text, and a body that is
    // not JSON, whose message is checked only for its prefix.
    void failedLoads_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("array") << QByteArray("[1]") << 200
                               << u"Error: TypeError: type 'Null' is not a subtype of type 'int' of 'id'"_s;
        QTest::newRow("not found") << QByteArray(R"({"error": "Quote not found"})") << 404
                                   << u"Error: ApiException(404): Quote not found"_s;
        QTest::newRow("no json") << QByteArray("oops") << 200 << QString();
    }
    void failedLoads()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, text);
        peer.script(testing::scripted(u"GET"_s, u"/api/quotes/1"_s, body, status));
        open(1);
        QVERIFY(loaded());
        QCOMPARE(screen->stateName(), u"error"_s);
        if (!text.isEmpty())
            QCOMPARE(screen->errorText(), text);
        QVERIFY(screen->errorText().startsWith(u"Error: "_s));
        // The scripted failure answered the first load. The reload gets the peer's own quote, and
        // the form appears.
        screen->reloadButton()->click();
        QTRY_COMPARE(screen->stateName(), u"form"_s);
    }

    // `labels` lists every row of the card in order. `values` covers only the first rows, so the
    // date rows are checked for presence alone. Missing names show "—", and a creator without a
    // name shows the creator's email.
    void summaryCard_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        // Quote 3 has neither a Deposit row nor a Valid until row.
        QTest::newRow("override, no deposit, no validity")
            << 3 << QStringList{u"Customer"_s, u"Created by"_s, u"One-shot total"_s, u"Items"_s, u"Created"_s}
            << QStringList{u"Nordic Foods"_s, u"Marco Rossi"_s, u"1000.00 USD"_s, u"0"_s};
        QTest::newRow("text amounts, tbd line, creator without name")
            << 5
            << QStringList{u"Customer"_s, u"Created by"_s, u"One-shot total"_s, u"Deposit"_s, u"Items"_s, u"Created"_s,
                           u"Updated"_s, u"Valid until"_s}
            << QStringList{u"Reed & Co"_s, u"ex.staff@velgrun.test"_s, u"1216.00 GBP"_s, u"250.50 GBP"_s, u"3"_s};
        QTest::newRow("nobody named, creator a blank")
            << 6 << QStringList{u"Customer"_s, u"Created by"_s, u"One-shot total"_s, u"Items"_s, u"Created"_s}
            << QStringList{u"—"_s, u" "_s, u"1500.00 CHF"_s, u"1"_s};
        QTest::newRow("exact cent, no creator")
            << 7
            << QStringList{u"Customer"_s, u"Created by"_s, u"One-shot total"_s, u"Items"_s, u"Created"_s, u"Updated"_s,
                           u"Valid until"_s}
            << QStringList{u"Marta Neri"_s, u"—"_s, u"169.92 EUR"_s, u"1"_s};
    }
    void summaryCard()
    {
        QFETCH(int, id);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        open(id);
        QVERIFY(loaded());
        QCOMPARE(screen->stateName(), u"form"_s);
        QCOMPARE(screen->metaCard()->rowLabels(), labels);
        // Values are matched by label, in the order `values` gives them.
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(screen->metaCard()->rowValue(labels[i]), values[i]);
    }

    void validUntilClearedAndPicked()
    {
        open(5);
        QVERIFY(loaded());
        QuoteValidUntilField *valid = screen->validUntilField();
        // Quote 5's stored day, 1 March 2025, is shown day first, without leading zeros.
        QCOMPARE(valid->shownText(), u"1/3/2025"_s);
        // The clear icon removes the date; the card keeps its row until the reload.
        QTest::mouseClick(valid->clearIcon(), Qt::LeftButton);
        QCOMPARE(valid->shownText(), u"Not set"_s);
        QVERIFY(!valid->clearIcon()->isVisible());
        QCOMPARE(screen->metaCard()->rowValue(u"Valid until"_s), u"1/3/2025"_s);
        // The PATCH reply is held back 300 ms, so the card can be checked while the save is still
        // under way.
        ScriptedReply slow = testing::scripted(u"PATCH"_s, u"/api/quotes/5"_s, "{}");
        slow.delayMs = 300;
        peer.script(slow);
        screen->save();
        QTRY_COMPARE(patches(5).size(), 1);
        // A cleared validity is sent as null, and the card keeps the old date until the reload.
        QCOMPARE(lastBody(5)["validUntil"], Json(nullptr));
        QCOMPARE(screen->metaCard()->rowValue(u"Valid until"_s), u"1/3/2025"_s);
        QTRY_VERIFY(!screen->isSaving());
        QTRY_COMPARE(screen->stateName(), u"form"_s);

        // The reload brought the stored date back; without a date the calendar opens at today.
        QCOMPARE(valid->shownText(), u"1/3/2025"_s);
        // Clearing again leaves the field with no date, which is when the calendar opens at today.
        QTest::mouseClick(valid->clearIcon(), Qt::LeftButton);
        // A day picked in the calendar goes as local midnight without a zone.
        QTest::mouseClick(valid->box(), Qt::LeftButton, {}, QPoint(10, 10));
        CalendarDialog *calendar = nullptr;
        QTRY_VERIFY((calendar = OverlayDialog::currentOf<CalendarDialog>(screen.get())));
        // With no date set, the calendar starts at today's date.
        QCOMPARE(calendar->calendar()->selectedDate(), QDate::currentDate());
        calendar->calendar()->setSelectedDate(QDate(2026, 3, 1));
        calendar->okButton()->click();
        QTRY_COMPARE(valid->shownText(), u"1/3/2026"_s);
        screen->save();
        QTRY_COMPARE(patches(5).size(), 2);
        // The picked day goes out as local midnight with no zone suffix, unlike the loaded value,
        // which was sent in UTC with a Z.
        QCOMPARE(lastBody(5)["validUntil"], Json("2026-03-01T00:00:00.000"));
    }

    // The validity by keyboard: Alt+Down opens the calendar, a typed day is taken on Return and
    // goes as a picked one, Delete clears it.
    void validUntilByKeyboard()
    {
        // Quote 5 again, stored at 1 March 2025.
        open(5);
        QVERIFY(loaded());
        QuoteValidUntilField *valid = screen->validUntilField();
        QWidget *input = valid->input();
        // Assistive tools see the input as a combo box whose value is the shown date.
        QCOMPARE(QAccessible::queryAccessibleInterface(input)->role(), QAccessible::ComboBox);
        QCOMPARE(QAccessible::queryAccessibleInterface(input)->text(QAccessible::Value), u"1/3/2025"_s);
        QTest::keyClick(input, Qt::Key_Down, Qt::AltModifier);
        CalendarDialog *calendar = nullptr;
        QTRY_VERIFY((calendar = OverlayDialog::currentOf<CalendarDialog>(screen.get())));
        QCOMPARE(calendar->calendar()->selectedDate(), QDate(2025, 3, 1));
        calendar->cancelButton()->click();
        QTRY_VERIFY(!OverlayDialog::currentOf<CalendarDialog>(screen.get()));
        // Delete clears the date, just as the clear icon does.
        QTest::keyClick(input, Qt::Key_Delete);
        QCOMPARE(valid->shownText(), u"Not set"_s);
        // Until Return is pressed, the typed text is shown as it was typed.
        QTest::keyClicks(input, u"2026-04-30"_s);
        QCOMPARE(valid->shownText(), u"2026-04-30"_s);
        // Return turns "2026-04-30" into the shown form 30/4/2026.
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(valid->shownText(), u"30/4/2026"_s);
        screen->save();
        QTRY_COMPARE(patches(5).size(), 1);
        QCOMPARE(lastBody(5)["validUntil"], Json("2026-04-30T00:00:00.000"));
    }

    // The dialog is bounded by 1 January 2000 and 1 January 2100. An initial day outside those
    // bounds is shown at the nearer bound; for example, 1990-05-05 opens at 2000-01-01. An empty
    // `answer` means the dialog must return no date.
    void calendarBounds_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QString>("action"); // "ok", "cancel", "outside", "pick"
        QTest::addColumn<QDate>("answer");
        QTest::newRow("inside, ok") << QDate(2025, 3, 1) << QDate(2025, 3, 1) << u"ok"_s << QDate(2025, 3, 1);
        QTest::newRow("inside, cancel") << QDate(2025, 3, 1) << QDate(2025, 3, 1) << u"cancel"_s << QDate();
        QTest::newRow("inside, outside") << QDate(2025, 3, 1) << QDate(2025, 3, 1) << u"outside"_s << QDate();
        // Pressing OK on the bound it was moved to returns nothing; only a day actually picked is
        // returned.
        QTest::newRow("before the range stays unless picked")
            << QDate(1990, 5, 5) << QDate(2000, 1, 1) << u"ok"_s << QDate();
        QTest::newRow("after the range, picked")
            << QDate(2200, 1, 1) << QDate(2100, 1, 1) << u"pick"_s << QDate(2099, 12, 31);
    }
    void calendarBounds()
    {
        QFETCH(QDate, initial);
        QFETCH(QDate, shown);
        QFETCH(QString, action);
        QFETCH(QDate, answer);
        QWidget window;
        window.resize(600, 600);
        window.show();
        // The result starts as a real date, 0001-01-01, so an empty result can only come from the
        // dialog. `done` shows that the coroutine has finished.
        std::optional<QDate> result = QDate(1, 1, 1);
        bool done = false;
        // The coroutine fills `result` after the dialog closes, while the test drives the dialog
        // below.
        async::spawn([&]() -> QCoro::Task<> {
            QCoro::Task<std::optional<QDate>> picking =
                CalendarDialog::pick(&window, initial, QDate(2000, 1, 1), QDate(2100, 1, 1));
            result = co_await std::move(picking);
            done = true;
        });
        CalendarDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = OverlayDialog::currentOf<CalendarDialog>(&window)));
        QCOMPARE(dialog->calendar()->selectedDate(), shown);
        // "outside" presses near the dialog's corner, away from its calendar, which closes it with
        // no date.
        if (action == u"cancel")
            dialog->cancelButton()->click();
        else if (action == u"outside")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        else {
            if (action == u"pick")
                dialog->calendar()->setSelectedDate(answer);
            dialog->okButton()->click();
        }
        QTRY_VERIFY(done);
        // The test requires an empty result exactly when `answer` is the invalid QDate().
        QCOMPARE(result.has_value(), answer.isValid());
        if (answer.isValid())
            QCOMPARE(*result, answer);
    }
};

QTEST_MAIN(TestQuoteDetail)
#include "tst_quotedetail.moc"
