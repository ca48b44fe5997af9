// The message bar over the ticket page, in the shell's page host: after a comment is posted the
// bar covers neither the comment box the user works in nor the comment just added, which stays
// in view (rectangles compared in window coordinates).
#include "core/controls/apptextfield.h"
#include "screens/shell/pagehost.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "ticketdetailfixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>

using namespace fixture;
using namespace Qt::StringLiterals;

namespace {

QRect inWindow(const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QString str(const QRect &r) { return u"(%1,%2 %3x%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

} // namespace

class TestTicketDetailMessageBar : public QObject {
    Q_OBJECT

    DetailFixture f;
    std::unique_ptr<QWidget> m_window;
    QPointer<TicketDetailScreen> m_screen;

    // The ticket page as the shell shows it: beside the navigation, inside the page host.
    bool open(qint64 id, QSize size)
    {
        m_window = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(m_window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *navigation = new QWidget(m_window.get());
        navigation->setFixedWidth(size.width() >= 1000 ? 240 : 0);
        row->addWidget(navigation);
        auto *host = new shell::PageHost(m_window.get());
        row->addWidget(host, 1);
        m_screen = new TicketDetailScreen(id);
        host->setPage(m_screen);
        m_window->resize(size);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return false;
        return QTest::qWaitFor([this] { return conversation() && field(); });
    }

    template<class T>
    T *shown(const QString &name) const
    {
        if (!m_screen)
            return nullptr;
        for (T *w : m_screen->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    ticketdetail::ConversationView *conversation() const { return shown<ticketdetail::ConversationView>(u"conversation"_s); }
    AppTextField *field() const { return shown<AppTextField>(u"commentField"_s); }
    QWidget *commentBox() const { return shown<QWidget>(u"commentInput"_s); }

private Q_SLOTS:
    void initTestCase() { f.start(); }
    void init() { f.fresh(); }
    void cleanup()
    {
        m_window.reset();
    }
    void cleanupTestCase() { f.stop(); }

    void barLeavesTheCommentBoxAndTheNewCommentInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1280, 800);
        QTest::newRow("narrow") << QSize(600, 700);
    }
    void barLeavesTheCommentBoxAndTheNewCommentInView()
    {
        QFETCH(QSize, size);
        f.signIn(staff);
        QVERIFY(open(1, size));
        const QList<qint64> before = conversation()->commentIds();
        field()->setFocus(Qt::TabFocusReason);
        field()->setText(u"Verificato: il certificato è stato rinnovato, il portale risponde di nuovo."_s);
        QTest::mouseClick(shown<QPushButton>(u"sendButton"_s), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(m_window.get()) && MessageBar::current(m_window.get())->text() == u"Comment added"_s);
        QTRY_COMPARE(conversation()->commentIds().size(), before.size() + 1);
        qint64 added = -1;
        for (qint64 id : conversation()->commentIds())
            if (!before.contains(id))
                added = id;
        QVERIFY(added >= 0);

        // Once the page has settled around the bar: the bar, the comment box, the new comment
        // and the visible part of the conversation, all in window coordinates.
        QString why;
        const auto clear = [&] {
            MessageBar *bar = MessageBar::current(m_window.get());
            ticketdetail::ConversationView *view = conversation();
            ticketdetail::CommentTile *tile = view ? view->tile(added) : nullptr;
            QWidget *box = commentBox();
            if (!bar || !bar->isVisible() || !tile || !box) {
                if (!why.endsWith(u"gone"_s))
                    why += u"; then the bar, the comment or the box was gone"_s;
                return false;
            }
            const QRect barRect = inWindow(bar);
            const QRect boxRect = inWindow(box);
            const QRect tileRect = inWindow(tile);
            const QRect viewRect = inWindow(view->viewport());
            why = u"bar %1 box %2 comment %3 view %4"_s.arg(str(barRect), str(boxRect), str(tileRect), str(viewRect));
            QWidget *focus = QApplication::focusWidget();
            return !barRect.intersects(boxRect) && !barRect.intersects(tileRect) && viewRect.contains(tileRect) &&
                   !barRect.intersects(viewRect.intersected(tileRect)) &&
                   !(focus && m_window->isAncestorOf(focus) && barRect.intersects(inWindow(focus)));
        };
        QTRY_VERIFY2(clear(), qPrintable(why));
        // And it stays so while the bar shows.
        QTest::qWait(300);
        QVERIFY2(clear(), qPrintable(why));
    }
};

QTEST_MAIN(TestTicketDetailMessageBar)
#include "tst_ticketdetail_messagebar.moc"
