// The list screens under replies a well-behaved back end would never send: 20,000 well-formed
// records in one page, and a page of records whose texts are 100,000 characters long. Each screen
// must show them with its memory bounded by the reply and a window that keeps answering. Then the
// rows at the widths people use, with long texts: every action stays in view and cut texts end
// with "…".
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/dashboard/dashboardlists.h"
#include "screens/dashboard/dashboardscreen.h"
#include "screens/maintenance/jobstab.h"
#include "screens/maintenance/maintenancecards.h"
#include "screens/maintenance/maintenancescreen.h"
#include "screens/quotes/quotecards.h"
#include "screens/quotes/quotesscreen.h"
#include "screens/tickets/ticketsscreen.h"
#include "screens/tickets/ticketsscreen_views.h"
#include "support/responsiveness.h"
#include "support/screenfixture.h"
#include "widgets/ticketcard.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString ellipsis(QChar(0x2026));

// A JSON string literal holding `text`.
QByteArray lrQuoted(const QString &text)
{
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// A text of `length` characters in words, with markup that must stay plain text.
QString lrLongText(qsizetype length, const QString &seed)
{
    QString out = u"<b>"_s + seed + u"</b> "_s;
    static const QString words = u"Società Rossi & Figli <i>consulenze</i> informatiche integrate "_s;
    while (out.size() < length)
        out += words;
    out.truncate(length);
    return out;
}

// What one screen needs from the test: the path it asks, a reply of `count` records with texts
// of `length` characters, and how to open it and tell what it shows.
struct ListScreen {
    QString path;
    std::function<QByteArray(int count, qsizetype length)> reply;
};

QByteArray lrQuotes(int count, qsizetype length)
{
    QByteArray out = "{\"quotes\": [";
    for (int i = 0; i < count; ++i) {
        const QString title = length ? lrLongText(length, u"Quote %1"_s.arg(i)) : u"Sito vetrina %1"_s.arg(i);
        const QString company = length ? lrLongText(length, u"Company %1"_s.arg(i)) : u"Studio Legale Neri"_s;
        out += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(i + 1) + ", \"title\": " + lrQuoted(title)
               + ", \"status\": \"SENT\", \"quoteType\": \"WEB_DEVELOPMENT\", \"language\": \"IT\","
                 " \"createdAt\": \"2025-01-01T00:00:00Z\", \"validUntil\": \"2025-03-01T00:00:00Z\","
                 " \"quoteNumber\": \"2025-014\", \"clientName\": \"Anna Rossi\", \"clientCompany\": "
               + lrQuoted(company) + "}";
    }
    return out + "]}";
}

QByteArray lrTicket(int id, qsizetype length, const char *extra)
{
    const QString title = length ? lrLongText(length, u"Ticket %1"_s.arg(id)) : u"Stampante ferma %1"_s.arg(id);
    const QString description = length ? lrLongText(length, u"Descrizione"_s) : u"Non stampa"_s;
    return "{\"id\": " + QByteArray::number(id) + ", \"title\": " + lrQuoted(title) + ", \"description\": "
           + lrQuoted(description) + ", \"createdAt\": \"2026-01-01T00:00:00Z\"" + extra + "}";
}

QByteArray lrTickets(int count, qsizetype length)
{
    QByteArray out = "{\"tickets\": [";
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + lrTicket(i + 1, length, ", \"status\": \"OPEN\", \"priority\": \"HIGH\"");
    return out + "]}";
}

QByteArray lrDashboard(int count, qsizetype length)
{
    QByteArray out = "{\"openTickets\": 3, \"needsAttention\": [";
    for (int i = 0; i < count / 2; ++i)
        out += (i ? "," : "") + lrTicket(i + 1, length, ", \"reasons\": [\"high\", \"unassigned\", \"stale\"]");
    out += "], \"recentTickets\": [";
    for (int i = 0; i < count - count / 2; ++i)
        out += (i ? "," : "") + lrTicket(100000 + i, length, ", \"status\": \"IN_PROGRESS\"");
    return out + "]}";
}

QByteArray lrJobs(int count, qsizetype length)
{
    QByteArray out = "{\"jobs\": [";
    for (int i = 0; i < count; ++i) {
        const QString title = length ? lrLongText(length, u"Job %1"_s.arg(i)) : u"Rinnovo certificato %1"_s.arg(i);
        const QString asset = length ? lrLongText(length, u"Asset"_s) : u"Server di posta"_s;
        const QString person = length ? lrLongText(length, u"Person"_s) : u"Marta Bianchi"_s;
        out += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(i + 1) + ", \"title\": " + lrQuoted(title)
               + ", \"status\": \"SCHEDULED\", \"priority\": \"HIGH\", \"tenantId\": 1,"
                 " \"scheduledFor\": \"2026-02-01T09:00:00Z\", \"createdAt\": \"2026-01-01T00:00:00Z\","
                 " \"asset\": {\"id\": 1, \"name\": "
               + lrQuoted(asset) + ", \"type\": \"SERVER\"}, \"assignee\": {\"id\": 2, \"name\": " + lrQuoted(person)
               + ", \"email\": \"marta.bianchi.amministrazione@example-company-long-domain.test\"}}";
    }
    return out + "]}";
}

} // namespace

class TestListReplies : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    QString m_shots;

    // Opens `screen` in a window of `width` and returns how many records it shows (-1 while it
    // has not shown its list), and the scrolling view of its rows.
    struct Opened {
        std::function<int()> shown;
        std::function<QAbstractScrollArea *()> scroller;
        QWidget *screen = nullptr;
    };
    Opened open(const QString &screen, int width)
    {
        if (screen == u"ticket cards")
            width = std::min(width, 700);
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        Opened o;
        if (screen == u"quotes") {
            auto *s = new QuotesScreen(window.get());
            o.screen = s;
            o.shown = [s] { return s->stateName() == u"data" ? s->cardList()->count() : s->stateName() == u"empty" ? 0 : -1; };
        } else if (screen == u"dashboard") {
            auto *s = new DashboardScreen(window.get());
            o.screen = s;
            o.shown = [s] {
                if (s->stateName() != u"data")
                    return -1;
                int n = 0;
                for (DashboardRowList *l : s->body()->findChildren<DashboardRowList *>())
                    n += l->count();
                return n;
            };
        } else if (screen == u"tickets" || screen == u"ticket cards") {
            auto *s = new TicketsScreen(u"all"_s, window.get());
            o.screen = s;
            o.shown = [s] {
                const QString id = s->contentIdentity();
                if (id == u"empty")
                    return 0;
                return id.startsWith(u"table:") || id.startsWith(u"cards:") ? id.mid(6).toInt() : -1;
            };
        } else {
            auto *s = new MaintenanceScreen(window.get());
            o.screen = s;
            s->tabBar()->setCurrentIndex(1);
            o.shown = [s] {
                const QString state = s->jobsTab()->stateName();
                return state == u"data" ? int(s->jobsTab()->jobs().size()) : state == u"empty" ? 0 : -1;
            };
        }
        o.screen->resize(width, 800);
        window->show();
        return o;
    }

    static ListScreen listScreen(const QString &name)
    {
        if (name == u"quotes")
            return {u"/api/quotes"_s, lrQuotes};
        if (name == u"dashboard")
            return {u"/api/dashboard"_s, lrDashboard};
        if (name == u"tickets" || name == u"ticket cards")
            return {u"/api/tickets"_s, lrTickets};
        return {u"/api/maintenance/jobs"_s, lrJobs};
    }

    void savePicture(const QString &name)
    {
        const QString path = QDir(m_shots).filePath(name + u".png"_s);
        QVERIFY2(window->grab().save(path), qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
        m_shots = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_shots.isEmpty())
            m_shots = QDir::temp().filePath(u"velgrun-list-rows"_s);
        QVERIFY(QDir().mkpath(m_shots));
    }

    void init()
    {
        fresh();
        std::vector<Route> routes;
        routes.push_back(Route{u"/x"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/x"_s);
        signIn(u"admin@velgrun.test"_s);
    }

    void cleanup()
    {
        window.reset();
        clear();
    }

    void bigReplies_data()
    {
        QTest::addColumn<QString>("screen");
        // How many times the reply's size the screen may add to its peak, and the longest the
        // window may leave an input unanswered. The ticket screen shows a table in a wide window
        // and cards in a narrow one (opened at 700 pixels). The quote, dashboard and ticket lists
        // keep each record as the text it came in, so what their peak holds is this test's own
        // copy of the reply, the reply's bytes the screen keeps, and pictures of the window that
        // do not grow with the reply: its backing store and each grab here (about 4 MB each at
        // 1280 by 800), and the ticket screen's cross-fade (about 3 MB), which weigh the more the
        // smaller the reply (about 2.9 MB for the dashboard and the tickets, 5.4 MB for the
        // quotes). The jobs are still held as records read whole, several times the bytes of
        // their text in the reply.
        QTest::addColumn<int>("memoryFactor");
        QTest::addColumn<int>("stallMs");
        QTest::newRow("quotes") << u"quotes"_s << 4 << 250;
        QTest::newRow("dashboard") << u"dashboard"_s << 6 << 250;
        QTest::newRow("tickets") << u"tickets"_s << 7 << 250;
        QTest::newRow("ticket cards") << u"ticket cards"_s << 5 << 250;
        QTest::newRow("maintenance jobs") << u"jobs"_s << 8 << 250;
    }
    void bigReplies()
    {
        QFETCH(QString, screen);
        QFETCH(int, memoryFactor);
        QFETCH(int, stallMs);
        const ListScreen list = listScreen(screen);

        // The empty screen's peak is the base the big reply is measured against.
        peer.script(testing::scripted(u"GET"_s, list.path, list.reply(0, 0)));
        testing::resetPeakMemory();
        {
            Opened empty = open(screen, 1280);
            QTRY_COMPARE_WITH_TIMEOUT(empty.shown(), 0, 20000);
            QApplication::processEvents();
        }
        const qint64 emptyPeak = testing::peakMemory();
        window.reset();
        QApplication::processEvents();
        clear();
        init();

        // 20,000 records in one page.
        const QByteArray many = list.reply(20000, 0);
        peer.script(testing::scripted(u"GET"_s, list.path, many));
        testing::resetPeakMemory();
        testing::StallWatch watch;
        Opened big = open(screen, 1280);
        QTRY_COMPARE_WITH_TIMEOUT(big.shown(), 20000, 60000);
        // Shown, scrolled to the end and back: the rows paint on demand.
        window->grab();
        for (QScrollBar *bar : big.screen->findChildren<QScrollBar *>())
            if (bar->orientation() == Qt::Vertical && bar->maximum() > 0) {
                bar->setValue(bar->maximum());
                window->grab();
                bar->setValue(0);
            }
        window->grab();
        // No widget per record: the rows are painted, or made only for the part in view.
        const qsizetype widgets = big.screen->findChildren<QWidget *>().size();
        QVERIFY2(widgets < 2000, qPrintable(QString::number(widgets)));
        const qint64 peak = testing::peakMemory();
        const qint64 stall = watch.longestStallMs();
        qInfo().noquote() << screen << "20000 records:" << many.size() / 1024 << "KiB reply, peak"
                          << (peak - emptyPeak) / 1024 << "KiB over the empty screen's, longest stall" << stall << "ms";
        // Bounded by the reply: its bytes and the records, never a decoded tree of the whole list
        // (about three times the reply's bytes) nor a widget per record (which cost hundreds of
        // times the reply).
        if (testing::boundsApply) {
            QVERIFY2(peak <= emptyPeak + memoryFactor * many.size(),
                     qPrintable(u"peak %1 KiB over an empty screen's %2 KiB for a %3 KiB reply"_s.arg((peak - emptyPeak) / 1024)
                                    .arg(emptyPeak / 1024)
                                    .arg(many.size() / 1024)));
            QVERIFY2(stall <= stallMs, qPrintable(u"the window stopped answering for %1 ms"_s.arg(stall)));
        }
        window.reset();
        QApplication::processEvents();
        clear();
        init();

        // A page of records whose texts are 100,000 characters long.
        peer.script(testing::scripted(u"GET"_s, list.path, list.reply(20, 100000)));
        watch.restart();
        Opened longTexts = open(screen, 1280);
        QTRY_COMPARE_WITH_TIMEOUT(longTexts.shown(), 20, 30000);
        window->grab();
        window->resize(600, 800);
        longTexts.screen->resize(600, 800);
        QApplication::processEvents();
        window->grab();
        const qint64 longStall = watch.longestStallMs();
        qInfo().noquote() << screen << "100,000-character texts: longest stall" << longStall << "ms";
        if (testing::boundsApply) {
            QVERIFY2(longStall <= stallMs, qPrintable(u"the window stopped answering for %1 ms"_s.arg(longStall)));
        }
    }

    // Long texts with markup at the widths people use: each row's actions lie inside the view,
    // and a text cut to its room ends with "…".
    void rowsKeepTheirActions_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        for (const QString &s : {u"quotes"_s, u"dashboard"_s, u"tickets"_s, u"jobs"_s})
            for (int w : {600, 800, 1000, 1440})
                QTest::addRow("%s at %d", qPrintable(s), w) << s << w;
    }
    void rowsKeepTheirActions()
    {
        QFETCH(QString, screen);
        QFETCH(int, width);
        const ListScreen list = listScreen(screen);
        // A 115-character company or title, as real customers have; the text repeats to 300.
        peer.script(testing::scripted(u"GET"_s, list.path, list.reply(6, 300)));
        Opened o = open(screen, width);
        QTRY_COMPARE_WITH_TIMEOUT(o.shown(), 6, 20000);
        QApplication::processEvents();
        // Inside the view from side to side (a card cut by the view's bottom edge is scrolled to).
        auto inside = [](const QRect &r, const QRect &view) {
            return !r.isEmpty() && r.left() >= view.left() && r.right() <= view.right();
        };
        if (screen == u"quotes") {
            auto *cards = static_cast<QuotesScreen *>(o.screen)->cardList();
            const QRect view = cards->viewport()->rect();
            for (int row = 0; row < cards->count(); ++row) {
                const QuoteCardLayout l = cards->layoutOf(row);
                if (!l.card.intersects(view))
                    continue;
                QVERIFY2(inside(l.chip, view), qPrintable(u"chip of %1"_s.arg(row)));
                QVERIFY2(inside(l.bin, view), qPrintable(u"bin of %1"_s.arg(row)));
                QVERIFY(!l.title.intersects(l.chip) && !l.title.intersects(l.bin));
                QVERIFY2(l.titleText.endsWith(ellipsis), qPrintable(l.titleText));
                QVERIFY2(l.clientText.endsWith(ellipsis), qPrintable(l.clientText));
                QVERIFY(l.titleText.startsWith(u"<b>Quote"_s));
            }
        } else if (screen == u"dashboard") {
            const auto lists = o.screen->findChildren<DashboardRowList *>();
            QCOMPARE(lists.size(), 2);
            for (DashboardRowList *l : lists) {
                QWidget *viewport = l->parentWidget()->parentWidget();
                const QRect view = viewport->rect();
                QVERIFY(l->mapTo(viewport, QPoint(l->width(), 0)).x() <= view.width());
                for (int row = 0; row < l->count(); ++row) {
                    const DashboardRowList::RowLayout r = l->layoutOf(row);
                    const QRect chevron(l->mapTo(viewport, r.chevron.topLeft()), r.chevron.size());
                    QVERIFY2(chevron.left() >= 0 && chevron.right() < view.width(), qPrintable(u"chevron of %1"_s.arg(row)));
                    QVERIFY(!r.title.intersects(r.chevron) && !r.title.intersects(r.status));
                    QVERIFY2(r.titleText.endsWith(ellipsis), qPrintable(r.titleText));
                    for (const QRect &chip : r.chipRects)
                        QVERIFY(chip.right() < r.chevron.left());
                }
            }
            // Every counter card lies inside the page.
            QWidget *page = o.screen->findChild<QWidget *>(u"dashboardBody"_s);
            for (QWidget *card : page->findChildren<QWidget *>(u"statCard"_s))
                QVERIFY2(card->mapTo(page, QPoint(card->width(), 0)).x() <= page->width(),
                         qPrintable(card->property("label").toString()));
        } else if (screen == u"tickets") {
            auto *s = static_cast<TicketsScreen *>(o.screen);
            if (auto *table = dynamic_cast<ticketsscreen::TicketTable *>(s->content())) {
                QAbstractScrollArea *area = table->scrollArea();
                QVERIFY(!area->horizontalScrollBar()->isVisible());
                for (ticketsscreen::TicketRow *r : table->rows()) {
                    QWidget *del = r->deleteCell();
                    const QPoint end = del->mapTo(area->viewport(), QPoint(del->width(), 0));
                    QVERIFY2(end.x() <= area->viewport()->width(), qPrintable(u"%1 > %2"_s.arg(end.x()).arg(area->viewport()->width())));
                    QVERIFY2(r->titleLabel()->text().endsWith(ellipsis), qPrintable(r->titleLabel()->text()));
                }
            } else {
                auto *list = dynamic_cast<ticketsscreen::TicketList *>(s->content());
                QVERIFY(list);
                TicketCardList *cards = list->cards();
                QTRY_VERIFY(!cards->rowRect(0).isEmpty());
                const QRect view = cards->viewport()->rect();
                for (int row = 0; row < cards->count(); ++row) {
                    const QRect card = cards->rowRect(row);
                    if (!card.intersects(view))
                        continue;
                    QVERIFY2(inside(card, view), qPrintable(u"card %1"_s.arg(row)));
                    const QStringList title = cards->shownTitleLines(row);
                    QCOMPARE(title.size(), 2);
                    QVERIFY2(title.last().endsWith(ellipsis), qPrintable(title.last()));
                    QVERIFY(title.first().startsWith(u"<b>Ticket"_s));
                }
            }
        } else {
            JobCardList *cards = static_cast<MaintenanceScreen *>(o.screen)->jobsTab()->cardList();
            const QRect view = cards->viewport()->rect();
            for (int row = 0; row < cards->count(); ++row) {
                if (!cards->cardRect(row).intersects(view))
                    continue;
                for (auto a : {MaintenanceCardList::Status, MaintenanceCardList::Edit, MaintenanceCardList::Delete})
                    QVERIFY2(inside(cards->zoneRect(row, a), view), qPrintable(u"zone %1 of %2"_s.arg(int(a)).arg(row)));
            }
        }
        QTest::qWait(800); // the table's rows fade in
        savePicture(u"%1-%2"_s.arg(screen).arg(width));
    }
};

QTEST_MAIN(TestListReplies)
#include "tst_listreplies.moc"
