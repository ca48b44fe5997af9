// The personal-data tools against the local back-end peer: search, export view and copy, the
// forms of exportedAt, overlapping replies, and the erase question.
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/gdpr/gdprscreen.h"
#include "adminsample.h"
#include "support/messagetext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/confirmdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QHBoxLayout>
#include <QMouseEvent>
#include "screens/gdpr/gdprexportview.h"
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestGdprScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<GdprScreen> screen;

    // Assigning replaces any earlier screen, which the unique_ptr destroys. The 1200-pixel width
    // is the same width the "1440" row of layoutAtWidths expects to show side by side.
    GdprScreen *open()
    {
        screen = std::make_unique<GdprScreen>();
        screen->resize(1200, 800);
        screen->show();
        return screen.get();
    }
    // Submits with the Return key, the same path a user takes. Returns false only if isSearching
    // is still set when qWaitFor's default timeout ends. A blank entry never starts a search, so
    // the wait ends at once.
    bool search(const QString &text)
    {
        screen->searchField()->setText(text);
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        return QTest::qWaitFor([this] { return !screen->isSearching(); });
    }
    // Returns an empty string while the pane has no export view, for example while the placeholder
    // is shown, so callers can compare without a null check.
    QString shownText() const
    {
        auto *view = screen->pane()->findChild<GdprExportView *>(u"exportText"_s);
        return view ? view->text() : QString();
    }
    // Prefers the label's "fullText" property over its shown text, so a label that shortens what
    // it shows still compares by its whole value. Returns an empty string when the pane has no
    // label of that name.
    QString paneLabel(const QString &name) const
    {
        auto *l = screen->pane()->findChild<QLabel *>(name);
        if (!l)
            return QString();
        const QVariant full = l->property("fullText");
        return full.isValid() ? full.toString() : l->text();
    }
    // Presses a part of a result tile (its buttons, or the tile off them), as the pointer would.
    bool pressTile(qint64 userId, int zone)
    {
        GdprResultsList *list = screen->resultsList();
        // A negative row means the user is not among the results, and then nothing is clicked.
        const int row = screen->resultRow(userId);
        if (row < 0)
            return false;
        // Scrolls first so the row lies in the viewport. The contains check below returns false
        // rather than clicking a point that is still off screen.
        list->scrollToRow(row);
        // For the Tile zone the row is shrunk 4 pixels on three sides and 120 on the right, so the
        // press lands on the tile away from its buttons. For example, a 600-pixel row is pressed
        // within its left 476 pixels.
        const QRect r = zone == GdprResultsList::Tile ? list->rowRect(row).adjusted(4, 4, -120, -4)
                                                      : list->zoneRect(row, zone);
        if (r.isEmpty() || !list->viewport()->rect().contains(r))
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        return true;
    }
    bool tileSelected(qint64 userId) const { return screen->resultsList()->selectedId() == userId; }
    // Scripts the next GET /api/gdpr reply. delayMs holds the reply back so that a later request
    // can be answered first.
    ScriptedReply exportReply(const QByteArray &body, int delayMs = 0)
    {
        ScriptedReply r = testing::scripted(u"GET"_s, u"/api/gdpr"_s, body);
        r.delayMs = delayMs;
        return r;
    }

private Q_SLOTS:
    // Fonts and theme are applied once for the whole run, so the font sizes and colours the tests
    // compare are the themed ones. The peer must already be running.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }

    // The order matters: reset, seed the sample users, sign in, and only then empty the request
    // log. The sign-in's own traffic is therefore never counted by the tests.
    void init()
    {
        fresh();
        adminsample::seedUsers(peer);
        signIn(u"admin@velgrun.test"_s);
        peer.clearRequests();
    }

    // The screen is destroyed before the fixture's clear() runs.
    void cleanup()
    {
        screen.reset();
        clear();
    }

    // Only 1 takes the singular. The 11 row checks that a count ending in 1 still takes the
    // plural.
    void countText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << u"1 result"_s;
        QTest::newRow("2") << 2 << u"2 results"_s;
        QTest::newRow("11") << 11 << u"11 results"_s;
    }
    void countText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(gdpr::countText(count), text);
    }

    void searchRunsOnEnterOrButtonOnly()
    {
        open();
        screen->searchField()->setText(u"acme"_s);
        // 100 ms with no request proves that typing alone never starts a search.
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/users"_s).size(), 0);
        QTest::mouseClick(screen->searchButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this] { return !screen->isSearching(); }));
        const auto sent = peer.requests(u"GET"_s, u"/api/users"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].queryValue(u"q"_s), u"acme"_s);
        // "acme" matches three of the seeded users.
        QCOMPARE(screen->results().size(), 3);
        auto *count = screen->findChild<QLabel *>(u"resultCount"_s);
        QVERIFY(count->isVisible());
        QCOMPARE(count->text(), u"3 results"_s);

        // Blanks do nothing at all, not even clearing.
        QVERIFY(search(u"   "_s));
        // The blank search left the single earlier request and the three results untouched.
        QCOMPARE(peer.requests(u"GET"_s, u"/api/users"_s).size(), 1);
        QCOMPARE(screen->results().size(), 3);

        // Trimmed, uncached: the same text asks again.
        QVERIFY(search(u"  ada  "_s));
        QVERIFY(search(u"ada"_s));
        const auto again = peer.requests(u"GET"_s, u"/api/users"_s);
        // Three requests in all: "acme", the trimmed "  ada  ", and "ada" again. The second one,
        // at index 1, carries the trimmed query.
        QCOMPARE(again.size(), 3);
        QCOMPARE(again[1].queryValue(u"q"_s), u"ada"_s);
        QCOMPARE(count->text(), u"1 result"_s);

        // No match is not a failure: the count label hides and no error label appears.
        QVERIFY(search(u"nobody-at-all"_s));
        QVERIFY(screen->results().isEmpty());
        QVERIFY(!count->isVisible());
        QVERIFY(!screen->findChild<QLabel *>(u"searchError"_s)->isVisible());
    }

    void failedSearchShowsItsError()
    {
        // The error text is built from the reply's status and the body's "error" field.
        peer.script(testing::scripted(u"GET"_s, u"/api/users"_s, R"({"error":"down"})", 503));
        open();
        QVERIFY(search(u"acme"_s));
        QCOMPARE(screen->searchError(), std::optional<QString>(u"ApiException(503): down"_s));
        QVERIFY(screen->findChild<QLabel *>(u"searchError"_s)->isVisible());
    }

    // Each row pairs a raw reply with the suffix of the "Exported at:" line and the text shown.
    // The text is pretty-printed with a two-space indent and keys in reply order ("b" before "a").
    // The suffix is "—" when exportedAt is absent or null, or when the body is not an object. A
    // number is shown as written, and a non-object body is wrapped under "data".
    void exportedAtForms_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("exportedAt");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QByteArray(R"({"user":{"id":5},"exportedAt":"2026-01-02T03:04:05Z"})")
                              << u"2026-01-02T03:04:05Z"_s
                              << u"{\n  \"user\": {\n    \"id\": 5\n  },\n  \"exportedAt\": \"2026-01-02T03:04:05Z\"\n}"_s;
        QTest::newRow("absent") << QByteArray(R"({"b":1,"a":2})") << u"—"_s << u"{\n  \"b\": 1,\n  \"a\": 2\n}"_s;
        QTest::newRow("null") << QByteArray(R"({"exportedAt":null})") << u"—"_s << u"{\n  \"exportedAt\": null\n}"_s;
        QTest::newRow("number") << QByteArray(R"({"exportedAt":1700000000.5})") << u"1700000000.5"_s
                                << u"{\n  \"exportedAt\": 1700000000.5\n}"_s;
        QTest::newRow("not an object") << QByteArray(R"([1,"è"])") << u"—"_s
                                       << u"{\n  \"data\": [\n    1,\n    \"è\"\n  ]\n}"_s;
    }
    void exportedAtForms()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, exportedAt);
        QFETCH(QString, text);
        peer.script(exportReply(reply));
        open();
        QVERIFY(search(u"bob"_s));
        // The tile's export button requests user 5's export, selects the tile and switches the
        // pane to "export".
        QVERIFY(pressTile(5, GdprResultsList::Export));
        QTRY_COMPARE(screen->paneName(), u"export"_s);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/gdpr"_s).first().queryValue(u"userId"_s), u"5"_s);
        QCOMPARE(paneLabel(u"exportTitle"_s), u"Export — Bob Bauer"_s);
        QCOMPARE(paneLabel(u"exportedAt"_s), u"Exported at: "_s + exportedAt);
        QCOMPARE(shownText(), text);
        QVERIFY(tileSelected(5));

        // Clearing the clipboard first means the compared text can only have come from the copy
        // button.
        QApplication::clipboard()->clear();
        QTest::mouseClick(screen->pane()->findChild<QPushButton *>(u"copyJson"_s), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), text);
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"Copied to clipboard"_s);
        // The message bar after the copy uses the success colour.
        QCOMPARE(MessageBar::current(screen.get())->background(), MessageBar::successColor());
    }

    void peerExportInReplyOrder()
    {
        // Nothing is scripted here, so the peer's own export reply answers.
        open();
        QVERIFY(search(u"carla"_s));
        screen->exportUser(screen->results().read(0));
        QTRY_COMPARE(screen->paneName(), u"export"_s);
        const QString text = shownText();
        // Keys keep the reply's order rather than being sorted: exportedAt first, user before
        // tickets.
        QVERIFY(text.startsWith(u"{\n  \"exportedAt\": \""_s));
        QVERIFY(text.indexOf(u"\"user\""_s) < text.indexOf(u"\"tickets\""_s));
        QVERIFY(text.contains(u"customer@acme.test"_s));
        QCOMPARE(screen->exportText(), text);
        // One line of the view per line of the text, 1.6 times the 12-pixel font apart.
        auto *view = screen->pane()->findChild<GdprExportView *>(u"exportText"_s);
        // One line per newline plus one; a text with 2 newlines has 3 lines.
        QCOMPARE(view->lineCount(), int(text.count(u'\n')) + 1);
        QCOMPARE(view->font().pixelSize(), 12);
        // Ten steps of 12 × 1.6 must add up to exactly 192 pixels. A single step only has to be
        // within 1 pixel of 19.2.
        QCOMPARE(view->lineTop(10) - view->lineTop(0), 192.0);
        QVERIFY(std::abs(view->lineTop(1) - view->lineTop(0) - 19.2) <= 1.0);
    }

    // The text selects as a text view does: a drag, Ctrl+A and Ctrl+C copy exactly what is shown.
    void exportTextSelectsAndCopies()
    {
        peer.script(exportReply(R"({"user":{"email":"bob@acme.test","name":"Bob"},"n":[1,2]})"));
        open();
        QVERIFY(search(u"bob"_s));
        screen->exportUser(screen->results().read(0));
        QTRY_COMPARE(screen->paneName(), u"export"_s);
        auto *view = screen->pane()->findChild<GdprExportView *>(u"exportText"_s);
        // Waits until the view has a usable height, so the points computed below fall inside its
        // viewport.
        QTRY_VERIFY(view->isVisible() && view->viewport()->height() > 100);
        // Line 2 is `    "email": "bob@acme.test",`: a drag over its first word.
        const int y = int(view->lineTop(2) + view->linePitch() / 2);
        const QFontMetrics fm(view->font());
        // x0 is one pixel past the four-space indent and x1 one pixel before the end of `"email"`,
        // both offset by the view's inset. Each point therefore falls inside the first and last
        // character of that word.
        const int x0 = GdprExportView::inset + fm.horizontalAdvance(u"    "_s) + 1;
        const int x1 = GdprExportView::inset + fm.horizontalAdvance(u"    \"email\""_s) - 1;
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(x0, y));
        // The move is built by hand so that its buttons argument carries the held left button
        // between press and release.
        QMouseEvent move(QEvent::MouseMove, QPointF(x1, y), view->viewport()->mapToGlobal(QPointF(x1, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(x1, y));
        QCOMPARE(view->selectedText(), u"\"email\""_s);
        // Ctrl+C first copies only the selection. After Ctrl+A, it copies the whole export text.
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), u"\"email\""_s);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), screen->exportText());
    }

    // Window widths in the shell (the sidebar takes 240 pixels): the empty pane's hint, the
    // export's header and its text all show whole, side by side or, when narrow, stacked.
    void layoutAtWidths_data()
    {
        // Row names are window widths and the width column subtracts the 240-pixel sidebar; for
        // example, 1000 − 240 = 760. The screen switches to side by side somewhere between 560 and
        // 760.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("600") << 360 << false;
        QTest::newRow("800") << 560 << false;
        QTest::newRow("1000") << 760 << true;
        QTest::newRow("1440") << 1200 << true;
    }
    void layoutAtWidths()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        open();
        screen->resize(width, 700);
        // Polled, because the arrangement may only change once the resize has been handled.
        QTRY_COMPARE(screen->isSideBySide(), sideBySide);
        // Lets pending layout finish before any geometry is measured.
        QCoreApplication::processEvents();
        auto *hint = screen->pane()->findChild<QLabel *>(u"exportPlaceholder"_s);
        QTRY_VERIFY(hint && hint->isVisible());
        const QRect hintBox = hint->contentsRect();
        // Measures the hint's text wrapped and centred inside its contents rectangle. Both
        // dimensions must fit, or the message reports the needed and the available size.
        const QRect needed = hint->fontMetrics().boundingRect(hintBox, Qt::TextWordWrap | Qt::AlignHCenter, hint->text());
        QVERIFY2(needed.width() <= hintBox.width() && needed.height() <= hintBox.height(),
                 qPrintable(u"hint needs %1x%2 in %3x%4"_s.arg(needed.width()).arg(needed.height()).arg(hintBox.width()).arg(hintBox.height())));
        QVERIFY(search(u"bob"_s));
        screen->exportUser(screen->results().read(0));
        QTRY_COMPARE(screen->paneName(), u"export"_s);
        QTRY_VERIFY(screen->pane()->isVisible());
        QCoreApplication::processEvents();
        auto *title = screen->pane()->findChild<QLabel *>(u"exportTitle"_s);
        QCOMPARE(title->text(), u"Export — Bob Bauer"_s);
        // The exportedAt label must not end in "…", that is, it must not be shortened.
        QCOMPARE(screen->pane()->findChild<QLabel *>(u"exportedAt"_s)->text().endsWith(u"…"_s), false);
        auto *view = screen->pane()->findChild<GdprExportView *>(u"exportText"_s);
        QVERIFY(view->isVisible());
        QVERIFY2(view->viewport()->width() >= 300 && view->viewport()->height() >= 200,
                 qPrintable(u"text view %1x%2"_s.arg(view->viewport()->width()).arg(view->viewport()->height())));
        QVERIFY(screen->copyButton()->isVisible());
        // The copy button's right edge must lie inside the pane.
        QVERIFY(screen->copyButton()->geometry().right() < screen->pane()->width());
    }

    // A failed export leaves the focus in the screen, not on a control outside it (the shell's
    // sidebar) where Qt would send it when the pane that held it goes.
    void failedExportKeepsTheFocusInTheScreen()
    {
        QWidget window;
        auto *column = new QHBoxLayout(&window);
        // Stands for the shell's sidebar entry: a focusable control outside the screen.
        auto *sidebarEntry = new QPushButton(u"Ticket"_s, &window);
        column->addWidget(sidebarEntry);
        screen = std::make_unique<GdprScreen>(&window);
        column->addWidget(screen.get(), 1);
        // Disown is declared after the window, so its destructor runs first and releases the
        // pointer without deleting. The parent window then deletes the screen exactly once, and
        // the later screen.reset() in cleanup() has nothing left to delete.
        struct Disown {
            std::unique_ptr<GdprScreen> &owned;
            ~Disown() { (void)owned.release(); } // the window deletes it
        } disown{screen};
        window.resize(1400, 800);
        window.show();
        window.activateWindow();
        // Focus only really moves in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(search(u"acme"_s));
        screen->exportUser(screen->results().read(0));
        QTRY_COMPARE(screen->paneName(), u"export"_s);
        auto *view = screen->pane()->findChild<GdprExportView *>(u"exportText"_s);
        // Focus is placed in the export view, which goes away when the pane returns to the
        // placeholder.
        view->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(view->hasFocus());
        peer.script(testing::scripted(u"GET"_s, u"/api/gdpr"_s, R"({"error":"nope"})", 500));
        // With the 500 scripted, pressing the tile starts an export that fails.
        QVERIFY(pressTile(5, GdprResultsList::Tile));
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QCOMPARE(screen->paneName(), u"placeholder"_s);
        QWidget *focused = window.focusWidget();
        QVERIFY(focused != sidebarEntry);
        // The widget holding focus must be a descendant of the screen.
        QVERIFY(focused && screen->isAncestorOf(focused));
    }

    // The address of an erasure is shown whole, wrapped inside itself where it is wider than the
    // dialog: no character is cut or clipped.
    void eraseQuestionShowsTheWholeAddress()
    {
        open();
        // 28 characters repeated 14 times plus a 25-character domain gives 417 characters with no
        // space, so any wrapping must break inside the address.
        const QString email = u"amministrazione.contabilita."_s.repeated(14) + u"@esempio-molto-lungo.test"_s;
        // A user built from JSON with only an id and an e-mail.
        const User user = User::fromJson(json::parse((u"{\"id\":5,\"email\":\""_s + email + u"\"}"_s).toUtf8()));
        // erase only opens the confirm dialog; the test cancels it at the end.
        screen->erase(user);
        ConfirmDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = ConfirmDialog::current(screen.get())) != nullptr; }));
        QLabel *label = dialog->emphasisLabel();
        QCOMPARE(label->text(), email);
        QTRY_VERIFY(label->isVisible() && label->width() > 0);
        const QFontMetrics fm(label->font());
        // A height for the width of more than three font lines proves the address wraps. The
        // label's actual height must be at least that, so no line is cut.
        QVERIFY(label->heightForWidth(label->width()) > 3 * fm.height()); // several lines
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        // The label's right edge stays inside its parent.
        QVERIFY(label->geometry().right() < label->parentWidget()->width());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmDialog::current(screen.get()));
    }

    void latestExportWins()
    {
        // User 4's export answers after user 5's.
        peer.script(exportReply(R"({"user":{"email":"customer@acme.test"},"secret":"A"})", 700));
        peer.script(exportReply(R"({"user":{"email":"bob@acme.test"},"secret":"B"})"));
        open();
        QVERIFY(search(u"acme"_s));
        screen->exportUser(screen->results().read(0));
        // Waiting for the first request before sending the second fixes which request receives the
        // delayed reply (result 0, user 4).
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/gdpr"_s));
        screen->exportUser(screen->results().read(1));
        QTRY_COMPARE(screen->paneName(), u"export"_s);
        QCOMPARE(paneLabel(u"exportTitle"_s), u"Export — Bob Bauer"_s);
        // After both replies have arrived, the late one for user 4 must not have replaced the
        // pane, its text or the selection.
        QVERIFY(waitForReplies(u"GET"_s, u"/api/gdpr"_s, 2)); // user 4's reply came last
        QCOMPARE(paneLabel(u"exportTitle"_s), u"Export — Bob Bauer"_s);
        QVERIFY(shownText().contains(u"\"B\""_s));
        QVERIFY(!shownText().contains(u"\"A\""_s));
        QCOMPARE(screen->selectedUser()->id, 5);
    }

    void latestSearchWins()
    {
        // A one-user reply held back 700 ms, answering the first search.
        ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/users"_s, R"([{"id":1,"email":"old@x.it"}])");
        slow.delayMs = 700;
        peer.script(slow);
        open();
        screen->searchField()->setText(u"first"_s);
        // Calls search() directly and waits only for its request, not for its end, so a second
        // search overlaps it.
        screen->search();
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/users"_s));
        QVERIFY(search(u"acme"_s));
        QCOMPARE(screen->results().size(), 3);
        // After the stale reply has arrived, the results are still the three from "acme" and
        // isSearching stays clear.
        QVERIFY(waitForReplies(u"GET"_s, u"/api/users"_s, 2)); // the first search's reply came last
        QCOMPARE(screen->results().size(), 3);
        QVERIFY(!screen->isSearching());
    }

    void failedExportKeepsTheTileSelected()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/gdpr"_s, R"({"error":"nope"})", 500));
        open();
        QVERIFY(search(u"bob"_s));
        // Pressing the tile away from its buttons also requests an export.
        QVERIFY(pressTile(5, GdprResultsList::Tile));
        QTRY_VERIFY(MessageBar::current(screen.get()));
        // The error text from the failed reply is prefixed with "Export failed: ".
        QTRY_COMPARE(testing::messageText(screen.get()), u"Export failed: ApiException(500): nope"_s);
        QCOMPARE(MessageBar::current(screen.get())->background(), MessageBar::errorColor());
        // The pane falls back to the placeholder, but the tile keeps its selection.
        QCOMPARE(screen->paneName(), u"placeholder"_s);
        QVERIFY(tileSelected(5));
    }

    // Two ways to decline: the Cancel button, or a press at the dialog's point (4,4). Either must
    // close the dialog without sending a DELETE.
    void eraseQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << u"cancel"_s;
        QTest::newRow("dismissed") << u"outside"_s;
    }
    void eraseQuestion()
    {
        QFETCH(QString, answer);
        open();
        QVERIFY(search(u"bob"_s));
        // The tile's erase button opens the question for user 5.
        QVERIFY(pressTile(5, GdprResultsList::Erase));
        ConfirmDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = ConfirmDialog::current(screen.get())) != nullptr; }));
        QCOMPARE(dialog->title(), u"Erase user data"_s);
        // The text begins with a heading line, with the e-mail on its own line after it.
        QVERIFY(dialog->text().startsWith(u"You are about to permanently erase:\nbob@acme.test\n"_s));
        QVERIFY(dialog->text().endsWith(
            u"This action is irreversible. The account will be anonymised and all comments deleted."_s));
        QCOMPARE(dialog->cancelButton()->text(), u"Cancel"_s);
        QCOMPARE(dialog->confirmButton()->text(), u"Erase permanently"_s);
        // The e-mail in white bold, the warning in red accent 12-pixel text in its red box, on
        // the input fill.
        QCOMPARE(dialog->boxColor(), AppColors::inputFill);
        QVERIFY(dialog->emphasisLabel() && dialog->warningLabel());
        QCOMPARE(dialog->emphasisLabel()->text(), u"bob@acme.test"_s);
        QVERIFY(dialog->emphasisLabel()->font().bold());
        QCOMPARE(dialog->warningLabel()->font().pixelSize(), 12);
        QVERIFY(dialog->warningLabel()->styleSheet().contains(AppColors::css(AppColors::redAccent())));
        {
            QWidget *warningBox = dialog->warningLabel()->parentWidget();
            QTRY_VERIFY(warningBox->isVisible() && warningBox->width() > 0);
            // The warning box is grabbed as an image to check its pixels. The left-edge pixel must
            // be red at 0.3 opacity over the input fill, and the pixel at (4,4) red at 0.1.
            const QImage shot = warningBox->grab().toImage();
            const QColor red = AppColors::argb(0xFFF44336u);
            // Blends each channel as c·a + g·(1−a).
            auto over = [](const QColor &c, double a, const QColor &g) {
                return QColor::fromRgbF(float(c.redF() * a + g.redF() * (1 - a)), float(c.greenF() * a + g.greenF() * (1 - a)),
                                        float(c.blueF() * a + g.blueF() * (1 - a)));
            };
            // Allows each channel to differ by up to 2 levels, to absorb rounding in the blend.
            auto near = [](QColor a, QColor b) {
                return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
                    && std::abs(a.blue() - b.blue()) <= 2;
            };
            QVERIFY(near(QColor(shot.pixel(0, shot.height() / 2)), over(red, 0.3, AppColors::inputFill)));
            QVERIFY(near(QColor(shot.pixel(4, 4)), over(red, 0.1, AppColors::inputFill)));
        }
        if (answer == u"cancel")
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(!ConfirmDialog::current(screen.get()));
        // 80 ms with no DELETE proves none is sent late. The single result for "bob" is kept.
        testing::nothingMoreFor(80);
        QCOMPARE(peer.requests(u"DELETE"_s, u"/api/gdpr"_s).size(), 0);
        QCOMPARE(screen->results().size(), 1);
    }

    // A status of 0 leaves the DELETE unscripted, so the peer's own reply answers. reset says
    // whether the screen returns to its start.
    void eraseReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("reset");
        QTest::newRow("peer's own") << QByteArray() << QString() << 0 << u"User data erased successfully"_s << true;
        // A 200 status with a non-JSON body still fails with FormatException, so the status alone
        // is not enough for success.
        QTest::newRow("200 not JSON") << QByteArray("done") << u"text/plain"_s << 200
                                      << u"Erase failed: FormatException"_s << false;
        QTest::newRow("refused") << QByteArray(R"({"error":"locked"})") << u"application/json"_s << 409
                                 << u"Erase failed: ApiException(409): locked"_s << false;
    }
    void eraseReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, reset);
        if (status) {
            ScriptedReply r = testing::scripted(u"DELETE"_s, u"/api/gdpr"_s, body, status);
            r.contentType = contentType;
            peer.script(r);
        }
        open();
        QVERIFY(search(u"acme"_s));
        // Another user's export is shown; erasing user 5 still returns the screen to its start.
        screen->exportUser(screen->results().read(0));
        QTRY_COMPARE(screen->paneName(), u"export"_s);
        // Result 1 is user 5, as the query check below confirms. It is not the user whose export
        // is showing.
        screen->erase(screen->results().read(1));
        QTRY_VERIFY(ConfirmDialog::current(screen.get()));
        QTest::mouseClick(ConfirmDialog::current(screen.get())->confirmButton(), Qt::LeftButton);
        QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/gdpr"_s));
        QCOMPARE(peer.requests(u"DELETE"_s, u"/api/gdpr"_s).first().queryValue(u"userId"_s), u"5"_s);
        QTRY_VERIFY(MessageBar::current(screen.get()));
        // Checked with startsWith, so detail after the expected prefix is allowed. On failure the
        // whole message is printed.
        QVERIFY2(testing::messageText(screen.get()).startsWith(message),
                 qPrintable(testing::messageText(screen.get())));
        QCOMPARE(MessageBar::current(screen.get())->background(),
                 reset ? MessageBar::successColor() : MessageBar::errorColor());
        // On success the results and the search text are cleared and the pane returns to the
        // placeholder. On failure all of them are kept, including the export pane.
        QCOMPARE(screen->results().isEmpty(), reset);
        QCOMPARE(screen->searchField()->text().isEmpty(), reset);
        QCOMPARE(screen->paneName(), reset ? u"placeholder"_s : u"export"_s);
    }
};

// QTEST_MAIN creates the QApplication that the fonts, the theme and the clipboard need.
QTEST_MAIN(TestGdprScreen)
#include "tst_gdprscreen.moc"
