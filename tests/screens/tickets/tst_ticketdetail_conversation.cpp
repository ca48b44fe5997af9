// The ticket detail's conversation against the local back-end peer: sending comments with the
// reopen prompt, editing and deleting them, carbon copies, agent notes and attachments.
#include "core/controls/apptextfield.h"
#include "screens/tickets/ticketdetail/attachments.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "support/quiet.h"
#include "ticketdetailfixture.h"
#include "widgets/imageviewer.h"
#include "widgets/longtextview.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace fixture;
using ticketdetail::CcChip;
using ticketdetail::CommentInput;
using ticketdetail::CommentTile;

// Shares the same fixture pattern as the detail's frame tests: one DetailFixture for the run,
// reset by f.fresh() before each test and each data row.
class TestTicketDetailConversation : public QObject {
    Q_OBJECT

    DetailFixture f;

    // The comment field and Send button are reached through the screen's comment input, which
    // stays the same widget across reloads.
    AppTextField *field() const { return f.screen->commentInput()->field(); }
    QPushButton *sendButton() const { return f.screen->commentInput()->sendButton(); }
    // Empty when no layout, or no label, is shown.
    QString commentsLabel() const
    {
        auto *l = f.inLayout<QLabel>(u"commentsLabel"_s);
        return l ? l->text() : QString();
    }
    // Searches the current layout for the tile of one comment id, giving null while no layout
    // exists or the comment is absent.
    CommentTile *tile(qint64 commentId) const
    {
        QWidget *l = f.layout();
        if (!l)
            return nullptr;
        for (CommentTile *t : l->findChildren<CommentTile *>())
            if (t->commentId() == commentId)
                return t;
        return nullptr;
    }
    // Chip labels in the order findChildren yields them; the comparisons below depend on that
    // order.
    QStringList chips() const
    {
        QStringList out;
        if (QWidget *l = f.layout())
            for (CcChip *c : l->findChildren<CcChip *>())
                out.append(c->label());
        return out;
    }
    // Types into the field and presses Send, as a user would.
    void send(const QString &text)
    {
        field()->setText(text);
        QTest::mouseClick(sendButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase() { f.start(); }
    void init() { f.fresh(); }
    void cleanupTestCase() { f.stop(); }

    // ---- comments ----------------------------------------------------------------------------

    void showsTheColumnInOrder()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // The description shows the ticket's body text.
        QCOMPARE(f.inLayout<LongTextView>(u"description"_s)->text().contains(u"errore 502"_s), true);
        // The count in the label matches the number of comment tiles.
        QCOMPARE(commentsLabel(), u"Comments (2)"_s);
        QVERIFY(tile(1) && tile(2));
        QCOMPARE(tile(1)->findChild<ticketdetail::ElidedLabel *>(u"commentAuthor"_s)->text(), u"Carla Cliente"_s);
        // Staff see the carbon copy section and the agent notes on ticket 1.
        QVERIFY(f.shows(u"ccSection"_s));
        QVERIFY(f.inLayout(u"agentNotes"_s));
        QVERIFY(!f.inLayout(u"noComments"_s));
    }

    void emptyConversationAndImportedComment()
    {
        f.signIn(staff);
        // Ticket 7 has no comments, which shows a count of 0 and the empty-conversation text.
        QVERIFY(f.open(7));
        QCOMPARE(commentsLabel(), u"Comments (0)"_s);
        QCOMPARE(f.inLayout<QLabel>(u"noComments"_s)->text(), u"No comments yet"_s);
        // Opening another ticket on the same fixture replaces what is shown.
        QVERIFY(f.open(3));
        // A comment without a user record shows the back end's author text.
        QCOMPARE(tile(5)->findChild<ticketdetail::ElidedLabel *>(u"commentAuthor"_s)->text(), u"Supporto via e-mail"_s);
    }

    void addCommentSendsTheTrimmedText()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        send(u"  Hello there  "_s);
        QVERIFY(f.peer->waitForRequests(u"POST"_s, u"/api/tickets/1/comments"_s));
        // The body is trimmed of surrounding blanks before sending.
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/1/comments"_s).first().body, u"{\"body\":\"Hello there\"}"_s);
        QTRY_COMPARE(f.message(), u"Comment added"_s);
        QVERIFY(!f.messageIsError());
        // A sent comment clears the field; the count reaches 3 only after the ticket reloads.
        QCOMPARE(field()->text(), QString());
        QTRY_COMPARE(commentsLabel(), u"Comments (3)"_s);
        QVERIFY(sendButton()->isEnabled());
    }

    void blankCommentSendsNothing()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // A text of only spaces and a newline counts as blank and sends nothing.
        send(u"   \n  "_s);
        testing::nothingMoreFor(150);
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/1/comments"_s).size(), 0);
        QCOMPARE(f.message(), QString());
    }

    void sendButtonWaitsForTheReply()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        ScriptedReply slow = reply(u"POST"_s, u"/api/tickets/1/comments"_s, R"({"reopened":false})", 201);
        // A 400 ms delay keeps the POST in flight long enough to check the sending state.
        slow.delayMs = 400;
        f.peer->script(slow);
        send(u"Slow one"_s);
        // Send is disabled while the comment is on its way, which blocks a second POST; the field
        // stays editable meanwhile.
        QVERIFY(!sendButton()->isEnabled());
        QVERIFY(f.screen->isSending());
        QVERIFY(field()->textEdit()->isEnabled()); // the field stays editable
        QTRY_VERIFY(sendButton()->isEnabled());
        // Exactly one POST for the one press.
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/1/comments"_s).size(), 1);
    }

    void textTypedWhileSendingIsKept()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        ScriptedReply slow = reply(u"POST"_s, u"/api/tickets/1/comments"_s, R"({"reopened":false})", 201);
        slow.delayMs = 400;
        f.peer->script(slow);
        send(u"First"_s);
        QVERIFY(f.screen->isSending());
        // New text typed while the first comment is in flight must survive its success.
        field()->setText(u"Second, typed while the first was on its way"_s);
        QTRY_COMPARE(f.message(), u"Comment added"_s);
        // Only the text that was sent is cleared: the field keeps the newer text, and the body
        // still holds the first.
        QCOMPARE(field()->text(), u"Second, typed while the first was on its way"_s);
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/1/comments"_s).first().body, u"{\"body\":\"First\"}"_s);
    }

    void reopenActionsStackWhenTheyDoNotFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        // At 1280 pixels the three buttons fit in one row; at 340 they stack.
        QTest::newRow("wide") << 1280 << false;
        QTest::newRow("narrow") << 340 << true;
    }
    void reopenActionsStackWhenTheyDoNotFit()
    {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        f.signIn(carla);
        // Ticket 9 is closed, so sending raises the reopen prompt instead of posting at once.
        QVERIFY(f.open(9, width));
        send(u"Again"_s);
        QTRY_VERIFY(f.dialog(u"reopenPrompt"_s));
        QWidget *d = f.dialog(u"reopenPrompt"_s);
        auto *cancel = d->findChild<QPushButton *>(u"cancelButton"_s);
        auto *post = d->findChild<QPushButton *>(u"postButton"_s);
        auto *reopen = d->findChild<QPushButton *>(u"reopenButton"_s);
        QCOMPARE(post->text(), u"Post without reopening"_s);
        QCOMPARE(reopen->text(), u"Reopen && post"_s); // shown as "Reopen & post"
        QTRY_VERIFY(reopen->isVisible());
        if (stacked) {
            // Stacked, the buttons sit in the order Cancel, Post, Reopen, with 6-pixel gaps
            // between them.
            QCOMPARE(post->y() - (cancel->y() + cancel->height()), 6);
            QCOMPARE(reopen->y() - (post->y() + post->height()), 6);
        } else {
            // In a row they share one top edge and run left to right in the same order.
            QCOMPARE(cancel->y(), post->y());
            QCOMPARE(post->y(), reopen->y());
            QVERIFY(cancel->x() < post->x() && post->x() < reopen->x());
        }
        // Cancelled so that nothing is posted.
        QVERIFY(f.press(u"reopenPrompt"_s, u"cancelButton"_s));
    }

    void reopenPrompt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        // Each choice sends its own body: reopening adds reopen true, and the message says so.
        QTest::newRow("post without reopening") << u"postButton"_s << u"{\"body\":\"Still broken\"}"_s << u"Comment added"_s;
        QTest::newRow("reopen & post") << u"reopenButton"_s << u"{\"body\":\"Still broken\",\"reopen\":true}"_s
                                       << u"Ticket reopened and comment added"_s;
    }
    void reopenPrompt()
    {
        QFETCH(QString, button);
        f.signIn(carla);
        QVERIFY(f.open(9)); // CLOSED, opened by carla
        send(u"Still broken"_s);
        QTRY_VERIFY(f.dialog(u"reopenPrompt"_s));
        QCOMPARE(f.dialog(u"reopenPrompt"_s)->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"This ticket is closed"_s);
        // A press outside does not close it.
        QTest::mouseClick(f.dialog(u"reopenPrompt"_s), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(f.dialog(u"reopenPrompt"_s));
        QVERIFY(f.press(u"reopenPrompt"_s, button));
        QVERIFY(f.peer->waitForRequests(u"POST"_s, u"/api/tickets/9/comments"_s));
        // The body checked against the row's expected JSON.
        QTEST(f.peer->requests(u"POST"_s, u"/api/tickets/9/comments"_s).first().body, "body");
        QTRY_VERIFY(!f.message().isEmpty());
        // Waits for any message before comparing, so the check does not race with the reply.
        QTEST(f.message(), "message");
    }

    void reopenPromptCancelKeepsTheText()
    {
        f.signIn(carla);
        QVERIFY(f.open(9));
        send(u"Keep me"_s);
        QTRY_VERIFY(f.dialog(u"reopenPrompt"_s));
        QVERIFY(f.press(u"reopenPrompt"_s, u"cancelButton"_s));
        QTRY_VERIFY(!f.dialog(u"reopenPrompt"_s));
        testing::nothingMoreFor(100);
        // Cancelling sends no POST, keeps the typed text and leaves Send enabled.
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/9/comments"_s).size(), 0);
        QCOMPARE(field()->text(), u"Keep me"_s);
        QVERIFY(sendButton()->isEnabled());
    }

    void messageFollowsTheReplyNotTheChoice()
    {
        f.signIn(staff);
        QVERIFY(f.open(4)); // RESOLVED
        // The reply's reopened is the string "true", not a JSON boolean.
        f.peer->script(reply(u"POST"_s, u"/api/tickets/4/comments"_s, R"({"reopened":"true"})", 201));
        send(u"Reopen it"_s);
        QTRY_VERIFY(f.dialog(u"reopenPrompt"_s));
        QVERIFY(f.press(u"reopenPrompt"_s, u"reopenButton"_s));
        // The message is picked from the reply, not from the button pressed, so the string above
        // yields the plain added message.
        QTRY_COMPARE(f.message(), u"Comment added"_s);
    }

    void failedCommentKeepsTheText()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // A 400 for the POST.
        f.peer->script(reply(u"POST"_s, u"/api/tickets/1/comments"_s, R"({"error":"Too long"})", 400));
        send(u"Won't go"_s);
        // Comment failures show the bare ApiException text, with no prefix.
        QTRY_COMPARE(f.message(), u"ApiException(400): Too long"_s);
        QVERIFY(f.messageIsError());
        // A failed comment keeps its text and re-enables Send for a retry.
        QCOMPARE(field()->text(), u"Won't go"_s);
        QVERIFY(sendButton()->isEnabled());
    }

    void commentMenuOnlyOnOwnCommentsForCustomers()
    {
        f.signIn(carla);
        // A customer gets the actions button only on their own comment; staff get it on both.
        QVERIFY(f.open(1)); // comment 1 is carla's, comment 2 the staff's
        QVERIFY(tile(1)->menuButton());
        QCOMPARE(tile(1)->menuButton()->toolTip(), u"Comment actions"_s);
        QVERIFY(!tile(2)->menuButton());
        // Destroyed before signing in again, so the second user's screen is built fresh.
        f.screen.reset();
        f.signIn(staff);
        QVERIFY(f.open(1));
        QVERIFY(tile(1)->menuButton() && tile(2)->menuButton());
    }

    void editComment_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<qint64>("comment");
        QTest::addColumn<QString>("before");
        // Staff edit anyone's comment; a customer edits their own.
        QTest::newRow("staff, own") << staff << qint64(2) << u"Stiamo verificando, vi aggiorniamo a breve."_s;
        QTest::newRow("staff, a customer's") << staff << qint64(1) << u"Vi allego la schermata dell'errore."_s;
        QTest::newRow("customer, own") << carla << qint64(1) << u"Vi allego la schermata dell'errore."_s;
    }
    void editComment()
    {
        QFETCH(QString, email);
        QFETCH(qint64, comment);
        f.signIn(email);
        QVERIFY(f.open(1));
        QVERIFY(DetailFixture::choose(tile(comment)->menuButton(), u"commentMenu"_s, u"edit"_s));
        QTRY_VERIFY(f.dialog(u"promptDialog"_s));
        QCOMPARE(f.dialog(u"promptDialog"_s)->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Edit comment"_s);
        auto *prompt = f.dialog(u"promptDialog"_s)->findChild<AppTextField *>(u"promptField"_s);
        QTEST(prompt->text(), "before");
        // The edit field grows up to six lines and takes Enter as a new line rather than as save.
        QCOMPARE(prompt->maxLines(), 6);
        QVERIFY(prompt->entersNewLines());
        // The field gets keyboard focus once the dialog is shown.
        QTRY_COMPARE(prompt->window()->focusWidget(), prompt->textEdit());
        // The field is as high as its text, up to six lines, and the card grows with it.
        const int lineHeight = prompt->textEdit()->fontMetrics().lineSpacing();
        QCOMPARE(prompt->textEdit()->height(), lineHeight + 4);
        auto *card = f.dialog(u"promptDialog"_s)->findChild<QWidget *>(u"dialogCard"_s);
        prompt->setText(u"1\n2\n3"_s);
        QTRY_COMPARE(prompt->textEdit()->height(), 3 * lineHeight + 4);
        prompt->setText(u"1\n2\n3\n4\n5\n6\n7\n8"_s);
        // Eight lines are capped at six lines' height.
        QTRY_COMPARE(prompt->textEdit()->height(), 6 * lineHeight + 4);
        // The card grows with the field, so the field's bottom stays inside it and Save stays
        // below the field.
        QTRY_VERIFY(prompt->mapTo(card, QPoint(0, prompt->height())).y() <= card->height());
        QTRY_VERIFY(f.dialog(u"promptDialog"_s)->findChild<QPushButton *>(u"saveButton"_s)->mapTo(card, QPoint(0, 0)).y()
                    > prompt->mapTo(card, QPoint(0, prompt->height())).y());
        prompt->setText(u"  Risolto.\nGrazie  "_s);
        QVERIFY(f.press(u"promptDialog"_s, u"saveButton"_s));
        const QString path = u"/api/tickets/1/comments/%1"_s.arg(comment);
        QVERIFY(f.peer->waitForRequests(u"PATCH"_s, path));
        // Trimmed at both ends, with the inner newline kept and escaped in the JSON body.
        QCOMPARE(f.peer->requests(u"PATCH"_s, path).first().body, u"{\"body\":\"Risolto.\\nGrazie\"}"_s);
        QTRY_COMPARE(f.message(), u"Comment updated"_s);
        QVERIFY(!f.messageIsError());
        // The tile shows the new text after the reload.
        QTRY_VERIFY(tile(comment) && tile(comment)->findChild<LongTextView *>(u"commentBody"_s)->text().contains(u"Grazie"_s));
    }

    void editToTheSameTextOrBlanksSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        // The first row is comment 2's current text; the second trims to nothing.
        QTest::newRow("same") << u"Stiamo verificando, vi aggiorniamo a breve."_s;
        QTest::newRow("blanks") << u"  \n "_s;
    }
    void editToTheSameTextOrBlanksSendsNothing()
    {
        QFETCH(QString, text);
        f.signIn(staff);
        QVERIFY(f.open(1));
        QVERIFY(DetailFixture::choose(tile(2)->menuButton(), u"commentMenu"_s, u"edit"_s));
        QTRY_VERIFY(f.dialog(u"promptDialog"_s));
        f.dialog(u"promptDialog"_s)->findChild<AppTextField *>(u"promptField"_s)->setText(text);
        QVERIFY(f.press(u"promptDialog"_s, u"saveButton"_s));
        // Neither row sends a PATCH; 150 ms gives a late one time to arrive.
        testing::nothingMoreFor(150);
        QCOMPARE(f.peer->requests(u"PATCH"_s, u"/api/tickets/1/comments/2"_s).size(), 0);
    }

    void deleteComment()
    {
        // carla deletes her own comment, after a confirmation with its own wording.
        f.signIn(carla);
        QVERIFY(f.open(1));
        QVERIFY(DetailFixture::choose(tile(1)->menuButton(), u"commentMenu"_s, u"delete"_s));
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QCOMPARE(f.dialog(u"confirmDialog"_s)->findChild<QLabel *>(u"dialogMessage"_s)->text(),
                 u"Delete this comment? This cannot be undone."_s);
        QVERIFY(f.press(u"confirmDialog"_s, u"confirmButton"_s));
        QVERIFY(f.peer->waitForRequests(u"DELETE"_s, u"/api/tickets/1/comments/1"_s));
        QTRY_COMPARE(f.message(), u"Comment deleted"_s);
        // The count drops to 1 once the ticket reloads.
        QTRY_COMPARE(commentsLabel(), u"Comments (1)"_s);
    }

    void failedCommentDeleteSaysSo()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        f.peer->script(reply(u"DELETE"_s, u"/api/tickets/1/comments/2"_s, R"({"error":"Forbidden"})", 403));
        QVERIFY(DetailFixture::choose(tile(2)->menuButton(), u"commentMenu"_s, u"delete"_s));
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QVERIFY(f.press(u"confirmDialog"_s, u"confirmButton"_s));
        QTRY_COMPARE(f.message(), u"ApiException(403): Forbidden"_s);
        // On failure the count is unchanged.
        QCOMPARE(commentsLabel(), u"Comments (2)"_s);
    }

    void failuresShowTheErrorAndReloadNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("edit a comment") << u"edit"_s << u"PATCH"_s << u"/api/tickets/1/comments/2"_s;
        // Each row names the action taken and the request that fails, scripted with a 422 after
        // the opening.
        QTest::newRow("add a carbon copy") << u"addCc"_s << u"POST"_s << u"/api/tickets/1/cc"_s;
        QTest::newRow("remove a carbon copy") << u"removeCc"_s << u"DELETE"_s << u"/api/tickets/1/cc"_s;
    }
    void failuresShowTheErrorAndReloadNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, path);
        f.signIn(staff);
        QVERIFY(f.open(1));
        // The chooser shows only after the users load, and the add row needs it.
        QTRY_VERIFY(f.inLayout<QComboBox>(u"ccCombo"_s));
        f.peer->script(reply(method, path, R"({"error":"Nope"})", 422));
        // Cleared so that a reload after the failure would be counted below.
        f.peer->clearRequests();
        if (operation == u"edit") {
            QVERIFY(DetailFixture::choose(tile(2)->menuButton(), u"commentMenu"_s, u"edit"_s));
            QTRY_VERIFY(f.dialog(u"promptDialog"_s));
            f.dialog(u"promptDialog"_s)->findChild<AppTextField *>(u"promptField"_s)->setText(u"Changed"_s);
            QVERIFY(f.press(u"promptDialog"_s, u"saveButton"_s));
        } else if (operation == u"addCc") {
            QComboBox *c = f.inLayout<QComboBox>(u"ccCombo"_s);
            Q_EMIT c->activated(c->findText(u"Anna Verdi"_s));
        } else {
            // Ticket 1 copies a single user, so the one remove button is that user's.
            QTest::mouseClick(f.inLayout<ticketdetail::IconBtn>(u"ccRemove"_s), Qt::LeftButton);
        }
        QTRY_COMPARE(f.message(), u"ApiException(422): Nope"_s);
        QVERIFY(f.messageIsError());
        // A failure shows its error, reloads nothing, and leaves the copied users as they were.
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/tickets/1"_s).size(), 0);
        QCOMPARE(chips(), QStringList{u"Bob Bauer"_s});
    }

    void avatarShowsTheFirstCharacter()
    {
        // Three comments: one with neither author nor user, one with only an author, and one whose
        // user's name starts with a character outside the Basic Multilingual Plane.
        f.peer->script(reply(u"GET"_s, u"/api/tickets/77"_s, R"({"id":77,"title":"A","createdAt":"2025-01-02T03:04:05Z",
            "comments":[{"id":1,"body":"a","createdAt":"2025-01-02T03:04:05Z"},
                        {"id":2,"body":"b","author":"élodie","createdAt":"2025-01-02T03:04:05Z"},
                        {"id":3,"body":"c","author":"x","createdAt":"2025-01-02T03:04:05Z",
                         "user":{"id":9,"name":"\ud83d\ude00 Smile","email":"s@x.test"}}]})"));
        f.signIn(staff);
        QVERIFY(f.open(77));
        QStringList letters;
        for (qint64 id : {1, 2, 3})
            letters.append(tile(id)->findChild<QWidget *>(u"avatar"_s)->accessibleName());
        // With no name the avatar shows a question mark; a letter is upper-cased; a character
        // beyond the Basic Multilingual Plane is kept whole, both UTF-16 units of it, not half.
        QCOMPARE(letters, (QStringList{u"?"_s, u"É"_s, u"\U0001F600"_s}));
        // No author line for a comment that has no name.
        QCOMPARE(tile(1)->findChild<ticketdetail::ElidedLabel *>(u"commentAuthor"_s)->text(), QString());
        // The user record's name is preferred over the comment's author text.
        QCOMPARE(tile(3)->findChild<ticketdetail::ElidedLabel *>(u"commentAuthor"_s)->text(), u"\U0001F600 Smile"_s);
    }

    // ---- carbon copies -----------------------------------------------------------------------

    void ccCandidatesAndAdding()
    {
        f.signIn(staff);
        QVERIFY(f.open(1)); // opened by carla (4), nobody assigned, bob (5) copied
        QCOMPARE(chips(), QStringList{u"Bob Bauer"_s});
        QTRY_VERIFY(f.inLayout<QComboBox>(u"ccCombo"_s));
        QComboBox *c = f.inLayout<QComboBox>(u"ccCombo"_s);
        QStringList offered;
        for (int i = 0; i < c->count(); ++i)
            offered.append(c->itemText(i));
        // After the hint, the offered users exclude the ticket's opener and the users already
        // copied.
        QCOMPARE(offered, (QStringList{u"Add user to CC…"_s, u"Ada Admin"_s, u"Marco Rossi"_s, u"Giulia Bianchi"_s,
                                       u"Anna Verdi"_s, u"luca"_s}));
        // The hint entry sends nothing; the POST count of 1 below covers that.
        Q_EMIT c->activated(0); // the hint item does nothing
        Q_EMIT c->activated(c->findText(u"Anna Verdi"_s));
        QVERIFY(f.peer->waitForRequests(u"POST"_s, u"/api/tickets/1/cc"_s));
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/1/cc"_s).size(), 1);
        // The body carries the chosen user's id.
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/1/cc"_s).first().body, u"{\"userId\":6}"_s);
        QTRY_COMPARE(f.message(), u"User added to CC"_s);
        // The new chip is added after the existing one.
        QTRY_COMPARE(chips(), (QStringList{u"Bob Bauer"_s, u"Anna Verdi"_s}));
    }

    void removingACcAsksNothing()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        auto *remove = f.inLayout<ticketdetail::IconBtn>(u"ccRemove"_s);
        QVERIFY(remove);
        QTest::mouseClick(remove, Qt::LeftButton);
        QVERIFY(f.peer->waitForRequests(u"DELETE"_s, u"/api/tickets/1/cc"_s));
        // The user to remove travels as a userId query value, not in a body, and no confirmation
        // is asked first.
        QCOMPARE(f.peer->requests(u"DELETE"_s, u"/api/tickets/1/cc"_s).first().queryValue(u"userId"_s), u"5"_s);
        QVERIFY(!f.dialog(u"confirmDialog"_s));
        QTRY_COMPARE(f.message(), u"User removed from CC"_s);
        // With the last copy removed, the section shows its empty text.
        QTRY_VERIFY(f.inLayout(u"noCcUsers"_s));
    }

    void ccBlockPerUser()
    {
        // Ticket 2: opened by carla, assigned to Marco, no carbon copies; bob shares the tenant.
        f.signIn(bob);
        QVERIFY(f.open(2));
        // A user who is neither the opener, the assignee nor copied does not see the section.
        QVERIFY(!f.shows(u"ccSection"_s));
        f.screen.reset();
        f.signIn(carla);
        QVERIFY(f.open(2));
        QVERIFY(f.shows(u"ccSection"_s));
        QCOMPARE(f.inLayout<QLabel>(u"noCcUsers"_s)->text(), u"No CC users"_s);
        QTRY_VERIFY(f.inLayout<QComboBox>(u"ccCombo"_s));
        // Carla sees the staff and her tenant; neither herself (opener) nor Marco (assignee).
        QComboBox *c = f.inLayout<QComboBox>(u"ccCombo"_s);
        // Four entries: the hint and three users.
        QCOMPARE(c->count(), 4); // hint, Ada, Giulia, Bob
        QCOMPARE(c->findText(u"Marco Rossi"_s), -1);
        QCOMPARE(c->findText(u"Carla Cliente"_s), -1);
    }

    void copiedUserWhoMayNotManageSeesChipsWithoutMarks()
    {
        f.signIn(bob);
        QVERIFY(f.open(1)); // bob is copied on ticket 1 but neither opener nor assignee
        QCOMPARE(chips(), QStringList{u"Bob Bauer"_s});
        // A copied user sees the chips but gets neither the remove buttons nor the add chooser.
        QVERIFY(!f.inLayout(u"ccRemove"_s));
        QVERIFY(!f.inLayout(u"ccAdd"_s));
    }

    void usersFailingHidesTheChooserOnly()
    {
        f.peer->script(reply(u"GET"_s, u"/api/users"_s, R"({"error":"x"})", 500));
        f.signIn(staff);
        QVERIFY(f.open(1));
        QTRY_VERIFY(f.inLayout(u"usersError"_s));
        // Only the add chooser depends on the users list; the remove buttons on the chips stay.
        QVERIFY(!f.inLayout<QComboBox>(u"ccCombo"_s));
        QVERIFY(f.inLayout(u"ccRemove"_s));
    }

    // ---- agent notes -------------------------------------------------------------------------

    void agentNotesForStaff()
    {
        f.signIn(staff);
        QVERIFY(f.open(1));
        // The notes arrive in their own request after the ticket, hence QTRY.
        QTRY_COMPARE(f.inLayout(u"agentNotes"_s)->findChildren<LongTextView *>(u"noteBody"_s).size(), 2);
        const auto dots = f.inLayout(u"agentNotes"_s)->findChildren<QWidget *>(u"noteDot"_s);
        // Each note's dot colour depends on its kind, stored in the kindColor property and
        // compared as ARGB values.
        QCOMPARE(dots[0]->property("kindColor").value<QColor>().rgba(), 0xFFF59E0Bu);
        QCOMPARE(dots[1]->property("kindColor").value<QColor>().rgba(), 0xFF3B82F6u);
        QVERIFY(f.open(3));
        // Ticket 3 has no notes, which shows the empty text.
        QTRY_VERIFY(f.inLayout(u"noAgentNotes"_s));
        QCOMPARE(f.inLayout<QLabel>(u"noAgentNotes"_s)->text(), u"No agent notes for this ticket"_s);
    }

    void agentNotesFailingShowNothing()
    {
        f.peer->script(reply(u"GET"_s, u"/api/tickets/1/agent-notes"_s, R"({"error":"x"})", 500));
        f.signIn(staff);
        QVERIFY(f.open(1));
        QVERIFY(f.peer->waitForRequests(u"GET"_s, u"/api/tickets/1/agent-notes"_s));
        QVERIFY(f.inLayout(u"agentNotes"_s));
        // The failed answer ends the loading, and leaves no text behind.
        QTRY_VERIFY(!f.inLayout(u"agentNotes"_s)->findChild<QWidget *>(u"linearProgress"_s));
        QVERIFY(!f.inLayout(u"agentNotes"_s)->findChild<QLabel *>());
    }

    void customersGetNoAgentNotes()
    {
        f.signIn(carla);
        QVERIFY(f.open(1));
        // For customers the section is not built and the notes are never requested.
        QVERIFY(!f.inLayout(u"agentNotes"_s));
        testing::nothingMoreFor(100);
        QCOMPARE(f.peer->requests(u"GET"_s, u"/api/tickets/1/agent-notes"_s).size(), 0);
    }

    // ---- attachments -------------------------------------------------------------------------

    void imageTapOpensTheViewerAmongImagesOnly()
    {
        f.signIn(staff);
        QVERIFY(f.open(5)); // duplicati.png, export.pdf, schermata.png (image by its extension)
        QWidget *ticketMedia = f.inLayout(u"attachments"_s);
        const auto thumbs = ticketMedia->findChildren<ticketdetail::ImageThumb *>();
        // Of three attachments, the two images get thumbnails and the PDF a file chip.
        QCOMPARE(thumbs.size(), 2);
        QCOMPARE(ticketMedia->findChildren<ticketdetail::FileChip *>().size(), 1);
        // A thumbnail's index counts images only: the third attachment is image number 1.
        QCOMPARE(thumbs[1]->imageIndex(), 1);
        // Waits for the picture to load before tapping.
        QTRY_COMPARE(thumbs[1]->status(), NetworkImage::Status::Ready);
        QTest::mouseClick(thumbs[1], Qt::LeftButton);
        QTRY_VERIFY(f.screen->findChild<ImageLightbox *>());
        auto *box = f.screen->findChild<ImageLightbox *>();
        // The viewer pages only through the ticket's images, opening at the tapped one.
        QCOMPARE(box->urls(), (QStringList{f.peer->baseUrl() + u"/media/duplicati.png"_s,
                                            f.peer->baseUrl() + u"/media/schermata.png"_s}));
        QCOMPARE(box->index(), 1);
        QCOMPARE(box->counterText(), u"2/2"_s);
    }

    void commentImagesArePagedAmongThemselves()
    {
        f.signIn(staff);
        QVERIFY(f.open(8)); // comment 11: grafico-sessioni.png and analisi.pdf
        auto *thumb = tile(11)->findChild<ticketdetail::ImageThumb *>();
        QVERIFY(thumb);
        // A comment's thumbnails page only among that comment's images, not the ticket's.
        QCOMPARE(thumb->images(), QStringList{f.peer->baseUrl() + u"/media/grafico-sessioni.png"_s});
        QCOMPARE(thumb->imageIndex(), 0);
    }

    void fileChipAndLongPressCopyTheAddress()
    {
        f.signIn(staff);
        QVERIFY(f.open(5));
        QGuiApplication::clipboard()->clear();
        auto *chip = f.inLayout<ticketdetail::FileChip>(u"fileChip"_s);
        QTest::mouseClick(chip, Qt::LeftButton);
        // Tapping a file chip copies its address rather than opening it.
        QCOMPARE(QGuiApplication::clipboard()->text(), f.peer->baseUrl() + u"/media/export.pdf"_s);
        QCOMPARE(f.message(), u"Attachment link copied to clipboard"_s);

        QGuiApplication::clipboard()->clear();
        auto *thumb = f.inLayout<ticketdetail::ImageThumb>(u"imageThumb"_s);
        // A held press on a thumbnail copies its address once the hold lasts long enough.
        QTest::mousePress(thumb, Qt::LeftButton);
        // Held until the hold copies the link.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), f.peer->baseUrl() + u"/media/duplicati.png"_s);
        QTest::mouseRelease(thumb, Qt::LeftButton);
        QCOMPARE(f.message(), u"Attachment link copied to clipboard"_s);
        testing::nothingMoreFor(50);
        // Releasing after the hold opens no viewer.
        QVERIFY(!f.screen->findChild<ImageLightbox *>()); // a long press opens nothing
    }

    void thumbnailsTravelWithoutTheToken()
    {
        const QString shot = f.peer->baseUrl() + u"/api/shots/one.png"_s;
        // Two images: one served by a scripted reply, one at an address nothing answers.
        const QByteArray ticket = QStringLiteral(R"({"id":77,"title":"Shots","createdAt":"2025-01-02T03:04:05Z",
            "media":[{"id":1,"name":"one.png","url":"%1","type":"image/png"},
                     {"id":2,"name":"gone.png","url":"%2","type":"image/png"}]})")
                                      .arg(shot, f.peer->baseUrl() + u"/media/gone.gif"_s)
                                      .toUtf8();
        f.peer->script(reply(u"GET"_s, u"/api/tickets/77"_s, ticket));
        QImage img(8, 8, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        QByteArray png;
        // Encodes an 8×8 picture to PNG in memory to serve as the first image.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        ScriptedReply image = reply(u"GET"_s, u"/api/shots/one.png"_s, png);
        // Served as image/png, so it loads as a picture.
        image.contentType = u"image/png"_s;
        f.peer->script(image);
        f.signIn(staff);
        QVERIFY(f.open(77));
        const auto thumbs = f.inLayout(u"attachments"_s)->findChildren<ticketdetail::ImageThumb *>();
        QCOMPARE(thumbs.size(), 2);
        QTRY_COMPARE(thumbs[0]->status(), NetworkImage::Status::Ready);
        // The unanswered image ends Failed, yet its thumbnail still opens the viewer.
        QTRY_COMPARE(thumbs[1]->status(), NetworkImage::Status::Failed); // broken image, still opens
        const auto sent = f.peer->requests(u"GET"_s, u"/api/shots/one.png"_s);
        QCOMPARE(sent.size(), 1);
        // The image request goes without the Authorization header, while the ticket request
        // carries it.
        QVERIFY(!sent[0].hasHeader(u"Authorization"_s));
        QVERIFY(f.peer->requests(u"GET"_s, u"/api/tickets/77"_s).first().hasHeader(u"Authorization"_s));
        QTest::mouseClick(thumbs[1], Qt::LeftButton);
        QTRY_VERIFY(f.screen->findChild<ImageLightbox *>());
    }
};

QTEST_MAIN(TestTicketDetailConversation)
#include "tst_ticketdetail_conversation.moc"
