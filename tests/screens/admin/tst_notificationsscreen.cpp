// The notification e-mails against the local back-end peer: typed and picked recipients, the
// template, the send body, the messages per reply, and sends that overlap with editing.
#include "core/controls/appprimarybutton.h"
#include "core/controls/apptextfield.h"
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/notifications/notificationsscreen.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/liststateviews.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns the recipients' chip labels in order, so a test can compare the whole recipient list in
// one step.
QStringList chipLabels(const NotificationsScreen *screen)
{
    QStringList out;
    for (const NotificationRecipient &r : screen->recipients())
        out << r.chipLabel();
    return out;
}

} // namespace

// Each test opens a fresh NotificationsScreen. The fixture supplies the peer, the sign-in and the
// reset, and init empties the request log so every request count starts at zero.
class TestNotificationsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<NotificationsScreen> screen;

    // Assigning replaces any earlier screen, which the unique_ptr destroys.
    NotificationsScreen *open()
    {
        screen = std::make_unique<NotificationsScreen>();
        screen->resize(1000, 900);
        screen->show();
        return screen.get();
    }
    // Waits until the options load leaves "loading" for "data" or "error". Tests call it before
    // typing or picking.
    bool settled()
    {
        return QTest::qWaitFor([this] { return screen->stateName() != u"loading"; });
    }
    // Return is pressed in the field's inner line edit, which is where an address is added.
    void type(const QString &address)
    {
        screen->addressField()->setText(address);
        QTest::keyClick(screen->addressField()->lineEdit(), Qt::Key_Return);
    }
    // Returns an empty string when no message bar is shown.
    QString message() const
    {
        MessageBar *bar = MessageBar::current(screen.get());
        return bar ? bar->text() : QString();
    }
    void fill(const QString &subject, const QString &body)
    {
        screen->subjectField()->setText(subject);
        screen->messageField()->setText(body);
    }
    // Scripts the next POST /api/notifications reply. delayMs keeps a send outstanding while the
    // test edits or presses again.
    ScriptedReply sendReply(const QByteArray &body, int delayMs = 0)
    {
        ScriptedReply r = testing::scripted(u"POST"_s, u"/api/notifications"_s, body);
        r.delayMs = delayMs;
        return r;
    }

private Q_SLOTS:
    // Fonts and theme are applied once for the run, so compared colours and sizes are the themed
    // ones. The peer must already be running.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }

    // Requests are cleared after the sign-in, so its traffic is never counted.
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
        peer.clearRequests();
    }

    void cleanup()
    {
        screen.reset();
        clear();
    }

    void selectionText()
    {
        // Zero has its own wording and only 1 takes the singular.
        QCOMPARE(notifications::selectionText(0), u"No recipients selected"_s);
        QCOMPARE(notifications::selectionText(1), u"1 recipient selected"_s);
        QCOMPARE(notifications::selectionText(2), u"2 recipients selected"_s);
    }

    void typedAddresses()
    {
        open();
        QVERIFY(settled());
        QCOMPARE(screen->selectionLabel()->text(), u"No recipients selected"_s);
        // The surrounding spaces are trimmed, but the case is kept as typed.
        type(u"  Mario.Rossi@Example.COM "_s);
        QCOMPARE(chipLabels(screen.get()), QStringList{u"Mario.Rossi@Example.COM"_s});
        QCOMPARE(screen->addressField()->text(), QString());
        QCOMPARE(screen->chips().size(), 1);
        QCOMPARE(screen->selectionLabel()->text(), u"1 recipient selected"_s);

        // The same address in another case adds nothing, and clears the input.
        type(u"mario.rossi@example.com"_s);
        // Duplicates are found regardless of case. The input is still cleared.
        QCOMPARE(screen->recipients().size(), 1);
        QCOMPARE(screen->addressField()->text(), QString());

        // "@" without "." is refused; the input keeps its text.
        type(u"nobody@localhost"_s);
        // A refused address shows its message in the dark error colour.
        QCOMPARE(message(), u"Enter a valid email address"_s);
        QCOMPARE(MessageBar::current(screen.get())->background(), MessageBar::errorDarkColor());
        QCOMPARE(screen->addressField()->text(), u"nobody@localhost"_s);
        QCOMPARE(screen->recipients().size(), 1);

        // Both characters anywhere, in any order.
        type(u".x@y"_s);
        QCOMPARE(screen->recipients().size(), 2);
        QCOMPARE(screen->selectionLabel()->text(), u"2 recipients selected"_s);

        // Blank: nothing, no message.
        MessageBar::show(screen.get(), u"sentinel"_s);
        type(u"   "_s);
        QCOMPARE(message(), u"sentinel"_s);
        QCOMPARE(screen->recipients().size(), 2);

        // The chip's close icon removes that recipient.
        QTest::mouseClick(screen->chips().first()->findChild<QWidget *>(u"removeChip"_s), Qt::LeftButton);
        QCOMPARE(chipLabels(screen.get()), QStringList{u".x@y"_s});
    }

    void pickerCountsAndAddsOnly()
    {
        open();
        QVERIFY(settled());
        QCOMPARE(screen->pickerButton()->text(), u"Pick from users && customers"_s); // "&&" shows one "&"
        type(u"LAURA.NERI@partner.test"_s);
        type(u"bob@acme.test"_s);
        // The picker opens with the already chosen recipients ticked.
        QTest::mouseClick(screen->pickerButton(), Qt::LeftButton);
        QTRY_VERIFY(screen->picker() && screen->picker()->isVisible());
        RecipientPickerDialog *picker = screen->picker();
        // Add counts chosen addresses, not ticked rows. The two typed addresses give 2, although
        // Laura's two rows and Bob's row are all ticked.
        QCOMPARE(picker->addButton()->text(), u"Add (2)"_s);

        // Both saved addresses of Laura count as the typed one: ticked together.
        picker->searchField()->setText(u"laura"_s);
        QCOMPARE(picker->list()->count(), 2);
        QVERIFY(picker->list()->isTicked(0));
        QVERIFY(picker->list()->isTicked(1));
        // A press on the second row unticks both.
        QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, picker->list()->rowRect(1).center());
        QVERIFY(!picker->list()->isTicked(0));
        QVERIFY(!picker->list()->isTicked(1));
        QCOMPARE(picker->addButton()->text(), u"Add (1)"_s);

        // With no match the list is hidden and the "noMatches" label is shown instead.
        picker->searchField()->setText(u"zzz-nobody"_s);
        QVERIFY(picker->findChild<QLabel *>(u"noMatches"_s)->isVisible());
        QVERIFY(!picker->list()->isVisible());

        // A saved recipient without name shows its address; the sample's one with neither key
        // identifies no one and is not listed: no row is blank.
        picker->searchField()->setText(u"noname"_s);
        QCOMPARE(picker->list()->count(), 1);
        QCOMPARE(picker->list()->title(0), u"noname@partner.test"_s);
        QCOMPARE(picker->list()->subtitle(0), u"noname@partner.test  ·  partner"_s);
        picker->searchField()->setText(QString());
        // An empty search lists every saved recipient. No title is empty and no subtitle starts
        // with the separator, so no row lacks its first part.
        QVERIFY(picker->list()->count() > 1);
        for (int i = 0; i < picker->list()->count(); ++i) {
            QVERIFY2(!picker->list()->title(i).isEmpty(), qPrintable(QString::number(i)));
            QVERIFY(!picker->list()->subtitle(i).startsWith(u"  ·  "_s));
        }

        picker->searchField()->setText(u"anna"_s);
        // Ticking Anna's row brings the count back to 2: Bob and Anna.
        picker->toggle(0);
        QCOMPARE(picker->addButton()->text(), u"Add (2)"_s);
        QTest::mouseClick(picker->addButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->picker());
        // Unticking a chosen recipient in the picker leaves it chosen.
        QCOMPARE(chipLabels(screen.get()),
                 (QStringList{u"LAURA.NERI@partner.test"_s, u"bob@acme.test"_s, u"Anna Verdi <anna@bellavista.test>"_s}));
    }

    // On the white default accent a ticked box still shows its tick: dark on the white fill.
    void tickReadsOnTheAccent()
    {
        open();
        QVERIFY(settled());
        // A precondition: the default accent is white, the case where a white tick would not show.
        QCOMPARE(AppColors::primary, QColor(Qt::white));
        type(u"LAURA.NERI@partner.test"_s);
        QTest::mouseClick(screen->pickerButton(), Qt::LeftButton);
        QTRY_VERIFY(screen->picker() && screen->picker()->isVisible());
        RecipientPickList *list = screen->picker()->list();
        screen->picker()->searchField()->setText(u"laura"_s);
        QVERIFY(list->count() >= 1 && list->isTicked(0));
        // Paints row 0 into an offscreen image the size of the row, so its pixels can be read
        // directly.
        QImage row(list->rowRect(0).size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&row);
        const QRect box(QPoint(0, 0), row.size());
        list->paintRow(p, box, 0, false);
        p.end();
        // The box is shrunk by 2 pixels so its border is not counted. Pixels with grey below 128
        // count as dark, and more than 4 must be found.
        const QRect tick = list->parts(box, 0).box.adjusted(2, 2, -2, -2);
        int dark = 0;
        for (int y = tick.top(); y <= tick.bottom(); ++y)
            for (int x = tick.left(); x <= tick.right(); ++x)
                dark += qGray(row.pixel(x, y)) < 128;
        QVERIFY2(dark > 4, qPrintable(QString::number(dark)));
    }

    // A recipient chip wider than the page ends its label with "…" and keeps its close icon.
    void longChipElides()
    {
        open();
        QVERIFY(settled());
        // A 193-character address with no break point, wider than the page.
        const QString address = QString(u"a"_s).repeated(180) + u"@example.test"_s;
        type(address);
        QCOMPARE(screen->chips().size(), 1);
        QWidget *chip = screen->chips().first();
        QTRY_VERIFY(chip->width() > 0);
        auto *label = chip->findChild<QLabel *>();
        QVERIFY(label->text().endsWith(u"…"_s));
        auto *close = chip->findChild<QWidget *>(u"removeChip"_s);
        // The close icon's rectangle, mapped into chip coordinates, must lie wholly inside the
        // chip.
        QVERIFY(chip->rect().contains(QRect(close->mapTo(chip, QPoint(0, 0)), close->size())));
        QVERIFY(chip->width() <= chip->parentWidget()->width());
    }

    // Tab goes search, list, Cancel, Add; in the list the arrows move and Space or Return ticks.
    void pickerByKeyboard()
    {
        open();
        QVERIFY(settled());
        QTest::mouseClick(screen->pickerButton(), Qt::LeftButton);
        QTRY_VERIFY(screen->picker() && screen->picker()->isVisible());
        RecipientPickerDialog *picker = screen->picker();
        // Keyboard focus only moves in an active window.
        screen->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen->window()));
        picker->searchField()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(picker->searchField(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), picker->list());
        // After Tab the focus frame is on row 0, but focusing alone does not tick it.
        QVERIFY(picker->list()->keys()->frameShown());
        QCOMPARE(picker->list()->keys()->current(), 0);
        QVERIFY(!picker->list()->isTicked(0));
        QTest::keyClick(picker->list(), Qt::Key_Space);
        QVERIFY(picker->list()->isTicked(0));
        QTest::keyClick(picker->list(), Qt::Key_Down);
        QTest::keyClick(picker->list(), Qt::Key_Return);
        QVERIFY(picker->list()->isTicked(1));
        QCOMPARE(picker->addButton()->text(), u"Add (2)"_s);
        // The current row stays on its recipient when the search narrows the list.
        const QString second = picker->list()->title(1);
        picker->searchField()->setText(second);
        // After narrowing, the current row is still the recipient that was second.
        QCOMPARE(picker->list()->title(picker->list()->keys()->current()), second);
        QTest::keyClick(picker->list(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), picker->cancelButton());
        QTest::keyClick(picker->cancelButton(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), picker->addButton());
    }

    void pickerWithNothingAddsNothing()
    {
        open();
        QVERIFY(settled());
        // Add stays enabled at zero, and pressing it closes the picker without adding anything.
        screen->openPicker();
        QTRY_VERIFY(screen->picker());
        QCOMPARE(screen->picker()->addButton()->text(), u"Add (0)"_s);
        QVERIFY(screen->picker()->addButton()->isEnabled());
        QTest::mouseClick(screen->picker()->addButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->picker());
        QVERIFY(screen->recipients().isEmpty());

        screen->openPicker();
        QTRY_VERIFY(screen->picker());
        // A tick followed by Cancel is discarded.
        screen->picker()->toggle(0);
        QTest::mouseClick(screen->picker()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->picker());
        QVERIFY(screen->recipients().isEmpty());
    }

    // The checks run in order: recipients, subject, message. Only the first that fails is shown,
    // and whitespace alone counts as empty. No POST is sent while any check fails.
    void checksInOrder()
    {
        open();
        QVERIFY(settled());
        fill(u"  "_s, u"  "_s);
        screen->send();
        QCOMPARE(message(), u"Select at least one recipient"_s);
        type(u"a@b.it"_s);
        screen->send();
        QCOMPARE(message(), u"Subject is required"_s);
        fill(u"Oggetto"_s, u" \n "_s);
        screen->send();
        QCOMPARE(message(), u"Message is required"_s);
        QCOMPARE(MessageBar::current(screen.get())->background(), MessageBar::errorDarkColor());
        testing::nothingMoreFor(50);
        QCOMPARE(peer.requests(u"POST"_s, u"/api/notifications"_s).size(), 0);
    }

    void sendBody()
    {
        open();
        QVERIFY(settled());
        // A typed address is sent with its name equal to the address.
        type(u"Mario@Example.com"_s);
        screen->openPicker();
        QTRY_VERIFY(screen->picker());
        screen->picker()->searchField()->setText(u"carla"_s);
        screen->picker()->toggle(0);
        QTest::mouseClick(screen->picker()->addButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->picker());
        // The subject and the body are trimmed at both ends, inner spaces and newlines are kept,
        // and the markup is sent as typed. With no template chosen, emailTemplateId is null.
        fill(u"  Avviso  "_s, u"\n <b>Ciao</b>\n riga due \n"_s);
        screen->send();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/notifications"_s));
        QCOMPARE(json::dump(json::parse(peer.requests(u"POST"_s, u"/api/notifications"_s).first().bodyBytes)),
                 uR"({"recipients":[{"email":"Mario@Example.com","name":"Mario@Example.com"},)"
                 uR"({"email":"customer@acme.test","name":"Carla Cliente"}],"subject":"Avviso",)"
                 uR"("body":"<b>Ciao</b>\n riga due","emailTemplateId":null})"_s);
        QTRY_VERIFY(!screen->isSending());

        // With a template chosen its id goes.
        QComboBox *box = screen->templateBox();
        QVERIFY(box);
        QCOMPARE(box->itemText(0), u"No template (plain)"_s);
        QCOMPARE(box->itemText(1), u"Standard (default)"_s);
        QCOMPARE(box->currentIndex(), 0);
        // setCurrentIndex does not emit activated, which Qt reserves for user choices, so the test
        // emits it as a user's pick would.
        box->setCurrentIndex(2);
        Q_EMIT box->activated(2);
        QCOMPARE(screen->templateId(), std::optional<qint64>(2));
        type(u"x@y.it"_s);
        fill(u"S"_s, u"B"_s);
        screen->send();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/notifications"_s, 2));
        // The second send carries template id 2 as its last key.
        QVERIFY(peer.requests(u"POST"_s, u"/api/notifications"_s)[1].body.endsWith(u"\"emailTemplateId\":2}"_s));
        QTRY_VERIFY(!screen->isSending());
        // After the send the template choice returns to none.
        QVERIFY(!screen->templateId());
    }

    // A colour of 0 means the default, an invalid QColor. Fractions are cut (2.9 gives 2; 0.5
    // gives 0, so nothing failed). Any failure keeps the form, and the error colour appears only
    // when nothing was sent. A text count gives a TypeError, and 1e30 is clamped to the largest
    // qint64.
    void messagesPerReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("colour"); // 0 default, 1 error
        QTest::addColumn<bool>("clears");
        QTest::newRow("empty object") << QByteArray("{}") << u"Sent to 0 recipients"_s << 0 << true;
        QTest::newRow("3, no failed") << QByteArray(R"({"sent":3})") << u"Sent to 3 recipients"_s << 0 << true;
        QTest::newRow("1 and 0") << QByteArray(R"({"sent":1,"failed":0})") << u"Sent to 1 recipient"_s << 0 << true;
        QTest::newRow("fractions cut") << QByteArray(R"({"sent":2.9,"failed":0.5})") << u"Sent to 2 recipients"_s << 0
                                       << true;
        QTest::newRow("0 and 2") << QByteArray(R"({"sent":0,"failed":2})") << u"Sent 0, 2 failed"_s << 1 << false;
        QTest::newRow("2 and 1") << QByteArray(R"({"sent":2,"failed":1})") << u"Sent 2, 1 failed"_s << 0 << false;
        QTest::newRow("sent as text") << QByteArray(R"({"sent":"3"})") << u"Error: TypeError: "_s << 1 << false;
        QTest::newRow("huge") << QByteArray(R"({"sent":1e30})") << u"Sent to 9223372036854775807 recipients"_s << 0
                              << true;
    }
    void messagesPerReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, colour);
        QFETCH(bool, clears);
        peer.script(sendReply(reply));
        open();
        QVERIFY(settled());
        type(u"a@b.it"_s);
        fill(u"Oggetto"_s, u"Testo"_s);
        screen->send();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/notifications"_s));
        QTRY_VERIFY(!screen->isSending());
        // Checked with startsWith, since the TypeError message goes on after its prefix.
        QVERIFY2(this->message().startsWith(message), qPrintable(this->message()));
        QCOMPARE(MessageBar::current(screen.get())->background(), colour ? MessageBar::errorDarkColor() : QColor());
        QCOMPARE(screen->recipients().isEmpty(), clears);
        QCOMPARE(screen->subjectField()->text().isEmpty(), clears);
        QCOMPARE(screen->messageField()->text().isEmpty(), clears);
        // The send button is active again after every kind of reply.
        QVERIFY(screen->sendButton()->isActive());
    }

    void secondPressWhileSendingSendsNothing()
    {
        peer.script(sendReply(R"({"sent":1})", 400));
        open();
        QVERIFY(settled());
        type(u"a@b.it"_s);
        fill(u"Oggetto"_s, u"Testo"_s);
        // The 400 ms delay keeps the first send outstanding. Meanwhile a direct send() call and a
        // click on the inactive button add no request.
        screen->send();
        QVERIFY(screen->isSending());
        QVERIFY(!screen->sendButton()->isActive());
        screen->send();
        QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!screen->isSending());
        testing::nothingMoreFor(50);
        QCOMPARE(peer.requests(u"POST"_s, u"/api/notifications"_s).size(), 1);
    }

    void editsWhileSendingStay()
    {
        peer.script(sendReply(R"({"sent":1})", 500));
        open();
        QVERIFY(settled());
        type(u"first@b.it"_s);
        fill(u"Oggetto"_s, u"Testo"_s);
        screen->send();
        QVERIFY(peer.waitForRequests(u"POST"_s, u"/api/notifications"_s));
        // Added and retyped while the request is out.
        type(u"later@b.it"_s);
        screen->subjectField()->setText(u"Nuovo oggetto"_s);
        QTRY_VERIFY(!screen->isSending());
        QCOMPARE(message(), u"Sent to 1 recipient"_s);
        QCOMPARE(chipLabels(screen.get()), QStringList{u"later@b.it"_s});
        QCOMPARE(screen->subjectField()->text(), u"Nuovo oggetto"_s);
        QCOMPARE(screen->messageField()->text(), QString());
    }

    // A template without an id, or with a non-boolean isDefault, makes the whole load an error.
    // Missing lists count as empty. The template box exists only with at least one template, and
    // the picker is enabled only with an addressed recipient.
    void optionsStates_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<bool>("picker");
        QTest::newRow("template without id") << QByteArray(R"({"templates":[{"name":"T"}]})") << u"error"_s << false
                                             << false;
        QTest::newRow("isDefault as text") << QByteArray(R"({"templates":[{"id":1,"isDefault":"yes"}]})") << u"error"_s
                                           << false << false;
        QTest::newRow("nothing saved") << QByteArray("{}") << u"data"_s << false << false;
        QTest::newRow("empty lists") << QByteArray(R"({"recipients":[],"templates":[]})") << u"data"_s << false << false;
        QTest::newRow("one of each") << QByteArray(R"({"recipients":[{"email":"a@b.it"}],"templates":[{"id":1}]})")
                                     << u"data"_s << true << true;
        // Recipients with no address to send to are none to pick.
        QTest::newRow("none addressed") << QByteArray(R"({"recipients":[{},{"name":"Solo nome"},{"email":" "}]})")
                                        << u"data"_s << false << false;
    }
    void optionsStates()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, state);
        QFETCH(bool, templates);
        QFETCH(bool, picker);
        peer.script(testing::scripted(u"GET"_s, u"/api/notifications"_s, reply));
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), state);
        if (state == u"error") {
            // In the error state the body is a ListErrorView, and nothing else is checked.
            QVERIFY(qobject_cast<ListErrorView *>(screen->body()));
            return;
        }
        QCOMPARE(bool(screen->templateBox()), templates);
        QCOMPARE(screen->pickerButton()->isEnabled(), picker);
        QCOMPARE(screen->pickerButton()->text(),
                 picker ? u"Pick from users && customers"_s : u"No saved recipients"_s);
    }

    void optionsLoadOncePerRun()
    {
        open();
        QVERIFY(settled());
        type(u"a@b.it"_s);
        screen.reset();
        // The second screen is "data" at once, without settling, and only one GET is made across
        // both screens. The options load once per run, while the recipients start empty again.
        open();
        QCOMPARE(screen->stateName(), u"data"_s);
        // The screen starts empty again.
        QVERIFY(screen->recipients().isEmpty());
        testing::nothingMoreFor(50);
        QCOMPARE(peer.requests(u"GET"_s, u"/api/notifications"_s).size(), 1);
    }
};

// QTEST_MAIN creates the QApplication that the fonts, the theme and the widgets need.
QTEST_MAIN(TestNotificationsScreen)
#include "tst_notificationsscreen.moc"
