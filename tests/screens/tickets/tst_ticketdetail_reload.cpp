// The ticket detail over time and at the widths people use, against the local back-end peer: a
// reload takes the new ticket in place (scroll position, focus and typed text stay; a comment
// just added comes into view), long texts of any kind keep every control inside the window, and
// a comment of any length shows with the window answering and memory bounded by its text.
#include "core/controls/apptextfield.h"
#include "core/providers/ticket_providers.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/detaillayouts.h"
#include "screens/tickets/ticketdetail/infopanel.h"
#include "support/responsiveness.h"
#include "support/stillness.h"
#include "ticketdetailfixture.h"
#include "widgets/longtextview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace fixture;
using ticketdetail::CcChip;
using ticketdetail::CommentTile;
using ticketdetail::ConversationView;

namespace {

QJsonObject person(int id, const QString &name)
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"email"_s, u"u%1@example.test"_s.arg(id)}};
}

// A text of about `length` characters: words, or one unbroken run, with markup that must show
// as written.
QString longText(int length, bool spaces)
{
    const QString unit = spaces ? u"parola <b>x</b> &amp; altro "_s : u"Parola<b>x</b>&amp;Senza"_s;
    QString out;
    out.reserve(length + unit.size());
    while (out.size() < length)
        out += unit;
    out.truncate(length);
    return out;
}

// Counts the paints of a widget from its making on.
struct PaintCount : QObject {
    explicit PaintCount(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

// What a step costs, counted from its making: its longest stall, and how far the peak rose over
// what the process held as it began, resident and on the heap.
class CostCount {
public:
    qint64 stall() const { return m_watch.longestStallMs(); }
    qint64 rise() const { return testing::peakMemory() - m_start; }
    qint64 heapRise() const { return testing::heapPeakBytes() - m_heapStart; }

private:
    static qint64 started()
    {
        testing::startPeakMemory();
        return testing::residentMemory();
    }
    qint64 m_start = started();
    qint64 m_heapStart = testing::heapBytes();
    testing::StallWatch m_watch;
};
struct Cost {
    qint64 stall = 0;
    qint64 rise = 0;
    qint64 heapRise = 0;
};

} // namespace

class TestTicketDetailReload : public QObject {
    Q_OBJECT

    DetailFixture f;
    QString m_shots;

    AppTextField *field() const { return f.screen->commentInput()->field(); }
    ConversationView *conversation() const { return f.screen->conversation(); }
    QString commentsLabel() const
    {
        auto *l = f.inLayout<QLabel>(u"commentsLabel"_s);
        return l ? l->text() : QString();
    }
    // Comments on ticket 7 (it has none of its own), oldest first.
    void seedComments(int count, int firstId = 1000)
    {
        QJsonArray rows;
        for (int i = 0; i < count; ++i)
            rows.append(QJsonObject{{u"id"_s, firstId + i},
                                    {u"ticketId"_s, 7},
                                    {u"userId"_s, 4},
                                    {u"author"_s, u"Carla Cliente"_s},
                                    {u"body"_s, u"Commento numero %1, con qualche parola in più per occupare una riga."_s.arg(i)},
                                    {u"createdAt"_s, u"2025-01-01T10:%1:00Z"_s.arg(i % 60, 2, 10, QLatin1Char('0'))},
                                    {u"media"_s, QJsonArray()}});
        f.peer->hook("POST", u"seed"_s, {{u"collection"_s, u"comments"_s}, {u"rows"_s, rows}});
    }
    static bool inView(QScrollArea *area, QWidget *w)
    {
        const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return r.intersects(area->viewport()->rect());
    }

private slots:
    void initTestCase()
    {
        m_shots = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (!m_shots.isEmpty()) {
            QVERIFY(QDir().mkpath(m_shots));
            AppFonts::registerAll();
            AppTheme::apply(*qApp, u"space_grotesk"_s);
        }
        f.start();
    }
    void init() { f.fresh(); }
    void cleanupTestCase() { f.stop(); }

    // ---- in place -----------------------------------------------------------------------------

    void reloadKeepsPlaceFocusAndText_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("refresh") << u"refresh"_s;
        QTest::newRow("carbon copy added") << u"cc"_s;
        QTest::newRow("status changed") << u"status"_s;
    }
    void reloadKeepsPlaceFocusAndText()
    {
        QFETCH(QString, change);
        f.signIn(staff);
        seedComments(30);
        QVERIFY(f.open(7, 1280, 700));
        ConversationView *conv = conversation();
        QVERIFY(conv);
        QTRY_VERIFY(conv->verticalScrollBar()->maximum() > 600);
        conv->verticalScrollBar()->setValue(500);
        field()->setText(u"Mezza risposta"_s);
        field()->textEdit()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(field()->textEdit()->hasFocus());

        // Something new on the ticket, and the reload that shows it.
        seedComments(1, 2000);
        if (change == u"refresh"_s) {
            QTest::mouseClick(f.find(u"refreshButton"_s), Qt::LeftButton);
        } else if (change == u"cc"_s) {
            QComboBox *combo = nullptr;
            QTRY_VERIFY((combo = f.inLayout<QComboBox>(u"ccCombo"_s)) && combo->count() > 1);
            Q_EMIT combo->activated(1);
            QTRY_COMPARE(f.message(), u"User added to CC"_s);
        } else {
            auto *status = f.inLayout<ticketdetail::ColorDropdown>(u"statusDropdown"_s);
            Q_EMIT status->combo()->activated(1); // IN_PROGRESS
            QTRY_COMPARE(f.inLayout<ticketdetail::ColorDropdown>(u"statusDropdown"_s)->current(), u"IN_PROGRESS"_s);
        }
        QTRY_COMPARE(commentsLabel(), u"Comments (31)"_s);
        QApplication::processEvents();
        QCOMPARE(conversation(), conv); // the same view took the new ticket
        QCOMPARE(conv->verticalScrollBar()->value(), 500);
        QVERIFY(field()->textEdit()->hasFocus());
        QCOMPARE(field()->text(), u"Mezza risposta"_s);
    }

    void addedCommentComesIntoView()
    {
        f.signIn(staff);
        seedComments(30);
        QVERIFY(f.open(7, 1280, 700));
        ConversationView *conv = conversation();
        QTRY_VERIFY(conv->verticalScrollBar()->maximum() > 600);
        conv->verticalScrollBar()->setValue(0);
        field()->setText(u"L'ultimo arrivato"_s);
        QTest::mouseClick(f.screen->commentInput()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(f.message(), u"Comment added"_s);
        QTRY_COMPARE(commentsLabel(), u"Comments (31)"_s);
        const qint64 newest = conv->commentIds().last();
        CommentTile *tile = conv->tile(newest);
        QVERIFY(tile);
        QCOMPARE(tile->findChild<LongTextView *>(u"commentBody"_s)->text(), u"L'ultimo arrivato"_s);
        QTRY_VERIFY(inView(conv, tile));
        // Its end is in view, not just its first pixel.
        const QRect r(tile->mapTo(conv->viewport(), QPoint(0, 0)), tile->size());
        QVERIFY(r.bottom() <= conv->viewport()->height());
    }

    // ---- widths and long texts ----------------------------------------------------------------

    void longTextsStayInsideTheWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("spaces");
        for (int w : {600, 800, 1000, 1440})
            for (bool spaces : {true, false})
                QTest::newRow(qPrintable(u"%1 %2"_s.arg(w).arg(spaces ? u"words"_s : u"no spaces"_s))) << w << spaces;
    }
    void longTextsStayInsideTheWindow()
    {
        QFETCH(int, window);
        QFETCH(bool, spaces);
        const QString name = longText(228, spaces);
        QJsonObject ticket{{u"id"_s, 7},
                           {u"title"_s, longText(220, spaces)},
                           {u"description"_s, longText(600, spaces)},
                           {u"status"_s, u"OPEN"_s},
                           {u"priority"_s, u"LOW"_s},
                           {u"createdAt"_s, u"2025-01-02T03:04:05Z"_s},
                           {u"updatedAt"_s, u"2025-01-02T03:04:05Z"_s},
                           {u"openedById"_s, 4},
                           {u"openedBy"_s, person(4, longText(210, spaces))},
                           {u"ccUsers"_s, QJsonArray{QJsonObject{{u"userId"_s, 50}, {u"user"_s, person(50, name)}}}},
                           {u"comments"_s, QJsonArray{QJsonObject{{u"id"_s, 1},
                                                                   {u"body"_s, longText(900, spaces)},
                                                                   {u"author"_s, longText(230, spaces)},
                                                                   {u"createdAt"_s, u"2025-01-02T04:00:00Z"_s},
                                                                   {u"userId"_s, 4}}}}};
        f.peer->script(always(u"GET"_s, u"/api/tickets/7"_s, QJsonDocument(ticket).toJson(QJsonDocument::Compact)));
        const QJsonArray notes{QJsonObject{{u"id"_s, 1},
                                           {u"kind"_s, u"warning"_s},
                                           {u"body"_s, longText(400, spaces)},
                                           {u"createdAt"_s, u"2025-01-02T05:00:00Z"_s}}};
        f.peer->script(always(u"GET"_s, u"/api/tickets/7/agent-notes"_s, QJsonDocument(notes).toJson(QJsonDocument::Compact)));
        f.signIn(staff);
        QVERIFY(f.open(7, window - 241, 800));

        // Beside a sidebar as wide as the expanded one.
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *sidebar = new QWidget(&host);
        sidebar->setFixedWidth(241);
        row->addWidget(sidebar);
        row->addWidget(f.screen.get(), 1);
        host.resize(window, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_VERIFY(f.layout() && f.layout()->isVisible());
        QTRY_VERIFY(f.inLayout(u"ccCombo"_s) && f.inLayout(u"noteBody"_s));
        QVERIFY(testing::waitUntilStill(&host));

        QWidget *screen = f.screen.get();
        const QRect page = screen->rect();
        const auto inside = [&](QWidget *w) {
            const QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
            return r.left() >= 0 && r.right() <= page.right();
        };
        // Every control and text of the page keeps to its width.
        ConversationView *conv = conversation();
        QVERIFY(conv->widget()->width() <= conv->viewport()->width());
        for (const QString &n : {u"description"_s, u"ccCombo"_s, u"noteBody"_s, u"commentBody"_s, u"commentAuthor"_s,
                                 u"commentMenuButton"_s, u"openedBy"_s, u"statusDropdown"_s, u"assigneeCombo"_s})
            for (QWidget *w : f.layout()->findChildren<QWidget *>(n))
                if (w->isVisible())
                    QVERIFY2(inside(w), qPrintable(n));
        for (CcChip *chip : f.layout()->findChildren<CcChip *>()) {
            QVERIFY(inside(chip));
            QVERIFY(inside(chip->findChild<QWidget *>(u"ccRemove"_s)));
            auto *label = chip->findChild<ticketdetail::ElidedLabel *>(u"ccLabel"_s);
            QCOMPARE(label->text(), name);
            QVERIFY(label->toolTip().contains(name.left(40).toHtmlEscaped()));
        }
        for (QScrollBar *bar : f.layout()->findChildren<QScrollBar *>())
            if (bar->orientation() == Qt::Horizontal)
                QVERIFY(!bar->isVisible());
        // The conversation has room to read, and the comment field with Send stays in view.
        QVERIFY2(conv->viewport()->width() >= 300, qPrintable(QString::number(conv->viewport()->width())));
        QVERIFY(conv->viewport()->height() >= 300);
        QPushButton *send = f.screen->commentInput()->sendButton();
        const QRect s(send->mapTo(screen, QPoint(0, 0)), send->size());
        QVERIFY(page.contains(s));
        QVERIFY(field()->width() >= 150);
        const bool stacked = window - 241 < ticketdetail::DesktopLayout::stackBelow;
        QCOMPARE(static_cast<ticketdetail::DesktopLayout *>(f.layout())->isStacked(), stacked);
        // The texts show as written, markup included.
        QCOMPARE(f.inLayout<LongTextView>(u"description"_s)->text(), longText(600, spaces));
        if (!m_shots.isEmpty())
            QVERIFY(host.grab().save(QDir(m_shots).filePath(
                u"ticketdetail-long-%1-%2.png"_s.arg(window).arg(spaces ? u"words"_s : u"nospaces"_s))));
        row->removeWidget(f.screen.get());
        f.screen->setParent(nullptr);
    }

    // ---- a comment of any length --------------------------------------------------------------

    // Sends a comment of `text` from the field and waits until the conversation shows all of it,
    // in view; gives what that cost over what the process held with the text in the field.
    void sendAndMeasure(const QString &text, Cost *cost)
    {
        QVERIFY(f.open(7, 1280, 800));
        const int before = int(conversation()->commentIds().size());
        // The field shows the text before the count starts, as it has long shown what a user typed
        // by the time they send it: its first paint of the text is no part of sending.
        PaintCount painted(field()->textEdit()->viewport());
        field()->setText(text);
        QTRY_VERIFY(painted.count > 0);
        QApplication::processEvents();
        const CostCount count;
        QTest::mouseClick(f.screen->commentInput()->sendButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(int(conversation()->commentIds().size()), before + 1, 30000);
        ConversationView *conv = conversation();
        CommentTile *tile = conv->tile(conv->commentIds().last());
        auto *body = tile->findChild<LongTextView *>(u"commentBody"_s);
        QCOMPARE(body->text(), text.trimmed());
        QTRY_VERIFY_WITH_TIMEOUT(body->isMeasured(), 30000);
        QTRY_VERIFY(inView(conv, tile));
        f.screen->grab();
        *cost = {count.stall(), count.rise(), count.heapRise()};
        // The whole text stays readable and selectable.
        body->selectAll();
        QCOMPARE(body->selectedText(), text.trimmed());
        f.screen.reset();
        QApplication::processEvents();
    }
    // Opens ticket 7 with nothing cached, as another user would, shows its last comment whole,
    // scrolled through; gives what that cost.
    void openAndMeasure(Cost *cost)
    {
        f.services->container().discardSessionData();
        f.signIn(staff);
        // Opened inside a window already shown, as the shell shows it.
        QWidget host;
        auto *col = new QVBoxLayout(&host);
        col->setContentsMargins(0, 0, 0, 0);
        host.resize(1280, 800);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QApplication::processEvents();
        const CostCount count;
        f.screen = std::make_unique<TicketDetailScreen>(7);
        col->addWidget(f.screen.get());
        QTRY_VERIFY_WITH_TIMEOUT(conversation() && !conversation()->commentIds().isEmpty(), 30000);
        ConversationView *conv = conversation();
        auto *body = conv->tile(conv->commentIds().last())->findChild<LongTextView *>(u"commentBody"_s);
        QTRY_VERIFY_WITH_TIMEOUT(body->isMeasured(), 30000);
        conv->verticalScrollBar()->setValue(conv->verticalScrollBar()->maximum());
        f.screen->grab();
        conv->verticalScrollBar()->setValue(0);
        f.screen->grab();
        *cost = {count.stall(), count.rise(), count.heapRise()};
        f.screen.reset();
        QApplication::processEvents();
    }

    void longCommentStaysResponsive_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("spaces");
        // The most the peak may rise, in multiples of the text. Resident memory moves in the
        // allocator's steps, which at a tenth of a megabyte are near the size of the text itself;
        // the heap's own count has no such steps, but it counts the whole process: what other
        // threads hold at the moment it is read moves it by some hundreds of KiB from one run to
        // the next. Against the 195 KiB of a 100 KB text that is 0.9 to 4 times the text, so
        // that row bounds the heap not at all (0) and is held by its stall and resident bounds;
        // at a megabyte the noise is a fraction of the text and the bound holds.
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("heapBound");
        QTest::newRow("100 KB") << 100 * 1000 << true << 8 << 0;
        QTest::newRow("1 MB") << 1000 * 1000 << true << 3 << 3;
        QTest::newRow("1 MB without a blank") << 1000 * 1000 << false << 3 << 3;
    }
    void longCommentStaysResponsive()
    {
        QFETCH(int, length);
        QFETCH(bool, spaces);
        QFETCH(int, bound);
        QFETCH(int, heapBound);
        f.signIn(staff);
        // Each figure is taken against the same steps with a short comment, so that what the
        // screen costs anyway (its views, the pictures grabbed) cancels out.
        Cost shortSend, shortOpen;
        sendAndMeasure(u"Un commento breve."_s, &shortSend);
        openAndMeasure(&shortOpen);
        f.peer->reset();
        f.services->container().discardSessionData();
        f.signIn(staff);

        Cost send, open;
        for (int attempt = 1;; ++attempt) {
            sendAndMeasure(longText(length, spaces), &send);
            openAndMeasure(&open);
            if (QTest::currentTestFailed())
                return;
            if (!testing::boundsApply || (send.stall <= 250 && open.stall <= 250) || attempt == testing::stallTries())
                break;
            qInfo("longest stalls %lld ms sending, %lld ms opening: measured again (Wine, try %d of %d)", send.stall,
                  open.stall, attempt + 1, testing::stallTries());
            f.peer->reset();
            f.services->container().discardSessionData();
            f.signIn(staff);
        }

        // The text as the program holds it (two bytes a character).
        const qint64 textBytes = length * qint64(sizeof(QChar));
        const auto times = [textBytes](qint64 bytes) { return u"%1x"_s.arg(double(bytes) / textBytes, 0, 'f', 2); };
        const auto figures = [&](const Cost &c, const Cost &base) {
            return u"longest stall %1 ms, peak +%2 KiB (%3 the text), heap +%4 KiB (%5)"_s.arg(c.stall)
                .arg((c.rise - base.rise) / 1024)
                .arg(times(c.rise - base.rise))
                .arg((c.heapRise - base.heapRise) / 1024)
                .arg(times(c.heapRise - base.heapRise));
        };
        qInfo().noquote() << u"%1-character comment: sending: %2; opening: %3"_s.arg(length).arg(figures(send, shortSend),
                                                                                              figures(open, shortOpen));
        if (testing::boundsApply) {
            QVERIFY2(send.stall <= 250, qPrintable(u"sending stalled the window for %1 ms"_s.arg(send.stall)));
            QVERIFY2(open.stall <= 250, qPrintable(u"opening stalled the window for %1 ms"_s.arg(open.stall)));
            // A view holds the text and a few bytes per line; what the peak shows beyond that is
            // the text's passage, each form of it let go before the next is made: on sending, the
            // field's text and the request's body, then the reply that echoes it (its long texts
            // left unread) and the reloaded ticket; on opening, the reply, the text read from it
            // and the value made of that. A widget that laid out the whole text came to some
            // thirty-five times the text.
            for (const auto &[step, c, base] : {std::tuple{"sending", send, shortSend}, std::tuple{"opening", open, shortOpen}}) {
                QVERIFY2(c.rise - base.rise <= bound * textBytes,
                         qPrintable(u"%1 took %2 KiB"_s.arg(QLatin1StringView(step)).arg((c.rise - base.rise) / 1024)));
                // What the heap itself holds, free of the allocator's steps.
                QVERIFY2(heapBound == 0 || c.heapRise - base.heapRise <= heapBound * textBytes,
                         qPrintable(u"%1 took %2 KiB of the heap"_s.arg(QLatin1StringView(step)).arg((c.heapRise - base.heapRise) / 1024)));
            }
        }
    }
};

QTEST_MAIN(TestTicketDetailReload)
#include "tst_ticketdetail_reload.moc"
