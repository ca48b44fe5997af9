// The ticket detail by keyboard alone, against the local back-end peer: Tab reaches every action
// of the page in reading order; Space, Return and the Menu key work the header, the comment
// menus, the carbon-copy chips and the attachments; the image viewer pages with Left and Right;
// the comment field sends on Ctrl+Return and keeps the focus after a send.
#include "core/controls/apptextfield.h"
#include "core/controls/focusring.h"
#include "screens/tickets/ticketdetail/attachments.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "ticketdetailfixture.h"
#include "widgets/imageviewer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QWidgetAction>

using namespace Qt::StringLiterals;
using namespace fixture;
using ticketdetail::CommentTile;

namespace {

// What a control is called in a Tab walk: its name (or the name of the view it is part of), and
// the comment it belongs to.
QString stopName(const QWidget *w)
{
    QString name = w->objectName();
    for (const QWidget *p = w->parentWidget(); p && name.isEmpty(); p = p->parentWidget())
        name = p->objectName();
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *tile = qobject_cast<const CommentTile *>(p)) {
            name += u"@"_s + QString::number(tile->commentId());
            break;
        }
    return name;
}

} // namespace

class TestTicketDetailKeys : public QObject {
    Q_OBJECT

    DetailFixture f;

    AppTextField *field() const { return f.screen->commentInput()->field(); }
    QPlainTextEdit *editor() const { return field()->textEdit(); }
    CommentTile *tile(qint64 commentId) const
    {
        QWidget *l = f.layout();
        if (!l)
            return nullptr;
        for (CommentTile *t : l->findChildren<CommentTile *>())
            if (t->commentId() == commentId && !t->isHidden())
                return t;
        return nullptr;
    }
    // Whether the parts of the page that come after its first show (the staff's menu, the
    // assignee and carbon-copy choosers, which wait for the users) are in place.
    bool settled() const
    {
        const auto shown = [this](const QString &name) {
            const QList<QWidget *> all = f.findAll(name);
            return std::any_of(all.cbegin(), all.cend(), [](const QWidget *w) { return w->isVisible(); });
        };
        if (!shown(u"moreButton"_s) || !shown(u"assigneeCombo"_s) || !shown(u"ccCombo"_s))
            return false;
        QCoreApplication::processEvents(); // the Tab order follows the new parts on the next turn
        return true;
    }
    // Opens ticket `id` for the staff and waits until the page is whole.
    bool openWhole(qint64 id)
    {
        f.signIn(staff);
        if (!f.open(id))
            return false;
        return QTest::qWaitFor([this] { return settled(); });
    }
    // Presses Tab until the focus is on a control named `name` (of comment `comment` when not
    // -1); null when a whole round of the page does not reach it.
    QWidget *tabTo(const QString &name, qint64 comment = -1)
    {
        const QString wanted = comment < 0 ? name : u"%1@%2"_s.arg(name).arg(comment);
        for (int i = 0; i < 60; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (focus && stopName(focus) == wanted)
                return focus;
            QTest::keyClick(focus ? focus : f.screen.get(), Qt::Key_Tab);
        }
        return nullptr;
    }
    // The Tab stops of the page in order, from the back button round to it again.
    QStringList tabWalk()
    {
        QStringList stops;
        QWidget *first = f.find(u"backButton"_s);
        first->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 60; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (i > 0 && focus == first))
                break;
            stops << stopName(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        return stops;
    }
    // The offscreen platform leaves no window active once a menu has closed, where a desktop gives
    // the page's window its activation back: so does this.
    bool windowBackAfterMenu()
    {
        f.screen->activateWindow();
        return QTest::qWaitForWindowActive(f.screen.get());
    }
    static QWidgetAction *activeEntry(QMenu *menu) { return qobject_cast<QWidgetAction *>(menu->activeAction()); }

private slots:
    void initTestCase()
    {
        FocusRing::install(*qApp);
        f.start();
    }
    void init() { f.fresh(); }
    void cleanup() { QApplication::clipboard()->clear(); }
    void cleanupTestCase() { f.stop(); }

    // Ticket 1 for staff: an image attached to the ticket, bob copied, carla's comment with an
    // image and the staff's own comment.
    void tabReachesEveryActionInReadingOrder()
    {
        QVERIFY(openWhole(1));
        const QStringList stops = tabWalk();
        const QStringList expected{u"backButton"_s,        u"refreshButton"_s,       u"moreButton"_s,
                                   u"statusDropdown"_s,    u"priorityDropdown"_s,    u"assigneeCombo"_s,
                                   u"agentSwitch"_s,       u"imageThumb"_s,          u"ccRemove"_s,
                                   u"ccCombo"_s,           u"commentMenuButton@1"_s, u"imageThumb@1"_s,
                                   u"commentMenuButton@2"_s, u"commentField"_s,      u"sendButton"_s};
        // Read-only texts (the description, the comments) may take the focus between them to
        // select by keyboard; the actions come in this order.
        QStringList actions;
        for (const QString &s : stops)
            if (expected.contains(s))
                actions << s;
        QCOMPARE(actions, expected);
    }

    void headerButtonsWorkByKeyboard()
    {
        QVERIFY(openWhole(1));
        const int loads = f.peer->requests(u"GET"_s, u"/api/tickets/1"_s).size();
        QWidget *refresh = tabTo(u"refreshButton"_s);
        QVERIFY(refresh);
        QTest::keyClick(refresh, Qt::Key_Space);
        QVERIFY(f.peer->waitForRequests(u"GET"_s, u"/api/tickets/1"_s, loads + 1));
        QCOMPARE(FocusRing::target(), refresh);

        // The menu key and Return open the menu at its first entry; Down and Return choose.
        QWidget *more = tabTo(u"moreButton"_s);
        QVERIFY(more);
        auto *menu = more->findChild<QMenu *>(u"moreMenu"_s);
        QTest::keyClick(more, Qt::Key_Menu);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(activeEntry(menu));
        QCOMPARE(activeEntry(menu)->objectName(), u"rename"_s);
        QVERIFY(activeEntry(menu)->defaultWidget()->property("active").toBool()); // drawn as reached
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QTest::keyClick(more, Qt::Key_Return);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(activeEntry(menu)->objectName(), u"delete"_s);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
    }

    void commentMenuEditsAndDeletesByKeyboard()
    {
        QVERIFY(openWhole(1));
        QWidget *button = tabTo(u"commentMenuButton"_s, 2);
        QVERIFY(button);
        auto *menu = button->findChild<QMenu *>(u"commentMenu"_s);
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(activeEntry(menu)->objectName(), u"edit"_s);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(windowBackAfterMenu());
        QTRY_VERIFY(f.dialog(u"promptDialog"_s));
        QTRY_VERIFY(qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()));
        auto *edit = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, u" Fatto."_s);
        // Ctrl+Return saves the multi-line prompt as "Save" does.
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        const auto patched = f.peer->waitForRequest(u"PATCH"_s, u"/api/tickets/1/comments/2"_s);
        QVERIFY(patched);
        QVERIFY(patched->body.contains(u"Fatto."_s));
        QTRY_COMPARE(f.message(), u"Comment updated"_s);
        // The edited comment's tile is made anew; its menu button has the focus again.
        QTRY_VERIFY(tile(2) && tile(2)->menuButton() && tile(2)->menuButton()->hasFocus());

        button = tile(2)->menuButton();
        menu = button->findChild<QMenu *>(u"commentMenu"_s);
        QTest::keyClick(button, Qt::Key_Menu);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(windowBackAfterMenu());
        QTRY_VERIFY(f.dialog(u"confirmDialog"_s));
        QVERIFY(f.press(u"confirmDialog"_s, u"confirmButton"_s));
        QVERIFY(f.peer->waitForRequest(u"DELETE"_s, u"/api/tickets/1/comments/2"_s));
        QTRY_COMPARE(f.message(), u"Comment deleted"_s);
        QTRY_VERIFY(!tile(2));
        // The focus goes to the comment that takes its place (here the one before it).
        QTRY_VERIFY(tile(1) && tile(1)->menuButton()->hasFocus());
    }

    void carbonCopyIsRemovedByKeyboard()
    {
        QVERIFY(openWhole(8)); // carla (4) and marco (2) copied
        QWidget *remove = tabTo(u"ccRemove"_s);
        QVERIFY(remove);
        QVERIFY(!remove->accessibleName().isEmpty());
        QTest::keyClick(remove, Qt::Key_Space);
        const auto removed = f.peer->waitForRequest(u"DELETE"_s, u"/api/tickets/8/cc"_s);
        QVERIFY(removed);
        QTRY_COMPARE(f.message(), u"User removed from CC"_s);
        // The remove mark of the chip left in its place has the focus, outlined.
        const auto chipsShown = [this] {
            int n = 0;
            for (const ticketdetail::CcChip *chip : f.layout()->findChildren<ticketdetail::CcChip *>())
                n += chip->isVisible() ? 1 : 0;
            return n;
        };
        QTRY_COMPARE(chipsShown(), 1);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == u"ccRemove"_s &&
                    QApplication::focusWidget()->isVisible());
        QCOMPARE(FocusRing::target(), QApplication::focusWidget());
    }

    void attachmentsOpenAndCopyByKeyboard()
    {
        QVERIFY(openWhole(5)); // duplicati.png, export.pdf, schermata.png
        auto *chip = qobject_cast<ticketdetail::FileChip *>(tabTo(u"fileChip"_s));
        QVERIFY(chip);
        QCOMPARE(chip->accessibleName(), u"export.pdf"_s);
        QTest::keyClick(chip, Qt::Key_Space);
        QCOMPARE(QApplication::clipboard()->text(), f.peer->baseUrl() + u"/media/export.pdf"_s);
        QCOMPARE(f.message(), u"Attachment link copied to clipboard"_s);

        auto *thumb = qobject_cast<ticketdetail::ImageThumb *>(QApplication::focusWidget());
        QTest::keyClick(chip, Qt::Key_Tab);
        thumb = qobject_cast<ticketdetail::ImageThumb *>(QApplication::focusWidget());
        QVERIFY(thumb);
        QCOMPARE(thumb->accessibleName(), u"schermata.png"_s);
        QTest::keyClick(thumb, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), f.peer->baseUrl() + u"/media/schermata.png"_s);
        QVERIFY(!f.screen->findChild<ImageLightbox *>());

        // Return opens the viewer at this image; Left pages back to the first; Escape closes it
        // and gives the focus back to the thumbnail.
        QTest::keyClick(thumb, Qt::Key_Return);
        QTRY_VERIFY(f.screen->findChild<ImageLightbox *>());
        ImageLightbox *box = f.screen->findChild<ImageLightbox *>();
        QCOMPARE(box->counterText(), u"2/2"_s);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Left);
        QCOMPARE(box->counterText(), u"1/2"_s);
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!f.screen->findChild<ImageLightbox *>() || !f.screen->findChild<ImageLightbox *>()->isVisible());
        QTRY_VERIFY(thumb->hasFocus());

        // Space opens it too.
        QTest::keyClick(thumb, Qt::Key_Space);
        QTRY_VERIFY(f.screen->findChild<ImageLightbox *>() && f.screen->findChild<ImageLightbox *>()->isVisible());
    }

    void returnStartsALineAndCtrlReturnSends()
    {
        QVERIFY(openWhole(1));
        QWidget *input = tabTo(u"commentField"_s);
        QVERIFY(input);
        QCOMPARE(input, static_cast<QWidget *>(editor()));
        QTest::keyClicks(editor(), u"Prima riga"_s);
        QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), u"seconda riga"_s);
        QCOMPARE(field()->text(), u"Prima riga\nseconda riga"_s);
        QTest::qWait(100);
        QCOMPARE(f.peer->requests(u"POST"_s, u"/api/tickets/1/comments"_s).size(), 0);
        QTest::keyClick(editor(), Qt::Key_Return, Qt::ControlModifier);
        const auto posted = f.peer->waitForRequest(u"POST"_s, u"/api/tickets/1/comments"_s);
        QVERIFY(posted);
        QVERIFY(posted->body.contains(u"Prima riga\\nseconda riga"_s));
        QTRY_COMPARE(f.message(), u"Comment added"_s);
        QTRY_COMPARE(field()->text(), QString());
        QVERIFY(editor()->hasFocus());
        // The keypad's Enter with Ctrl sends as well.
        QTest::keyClicks(editor(), u"Ancora"_s);
        QTest::keyClick(editor(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(f.peer->waitForRequests(u"POST"_s, u"/api/tickets/1/comments"_s, 2));
    }

    void sendByPointerOrButtonKeepsTheFocusInTheField()
    {
        QVERIFY(openWhole(1));
        editor()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(editor(), u"Col mouse"_s);
        QPushButton *send = f.screen->commentInput()->sendButton();
        QTest::mouseClick(send, Qt::LeftButton);
        QVERIFY(f.peer->waitForRequest(u"POST"_s, u"/api/tickets/1/comments"_s));
        QVERIFY(editor()->hasFocus());
        QTRY_COMPARE(f.message(), u"Comment added"_s);
        QVERIFY(editor()->hasFocus());

        // Tab to the button and Space: the comment is sent and the focus is back in the field.
        QTest::keyClicks(editor(), u"Con la tastiera"_s);
        QTest::keyClick(editor(), Qt::Key_Tab);
        QTRY_VERIFY(send->hasFocus());
        QTest::keyClick(send, Qt::Key_Space);
        QVERIFY(f.peer->waitForRequests(u"POST"_s, u"/api/tickets/1/comments"_s, 2));
        QVERIFY(editor()->hasFocus());
    }
};

QTEST_MAIN(TestTicketDetailKeys)
#include "tst_ticketdetail_keys.moc"
