// What every sidebar screen, the ticket and project detail pages, the quote editor and every
// form must show, at 600, 800, 1000 and 1440 pixels, is painted: per (screen, item) of the table
// (contentsweeptable.h), the widget or painted row showing the item's text is visible, lies
// inside the window and inside each scroll area on its way once scrolled to, has a size and its
// text, and is not the bare background in a picture of the window (support/paintcheck.h). The
// client runs signed in as staff in one window against the local back end and ActivityWatch
// peers with their sample data; the items are the screens' titles, actions, captions and the
// first rows of that data. A screen that does not finish loading fails all its rows.
#include "app/mainwindow.h"
#include "core/activity/activitysynccontroller.h"
#include "core/providers/activity_sync_provider.h"
#include "core/services.h"
#include "core/theme/fonts.h"
#include "screens/activity/breakdownview.h"
#include "screens/admin/settingsviews.h"
#include "screens/dashboard/dashboardlists.h"
#include "screens/medialibrary/mediagrid.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "screens/tickets/createticket_widgets.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "screens/tickets/ticketsscreen_views.h"
#include "contentsweeptable.h"
#include "support/appwindow.h"
#include "support/awpeer.h"
#include "support/paintcheck.h"
#include "widgets/barlistview.h"
#include "widgets/dialogframe.h"
#include "widgets/elidedtextlabel.h"
#include "widgets/longtextview.h"
#include "widgets/rowkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QList<int> sweepWidths{600, 800, 1000, 1440};

using namespace contentsweep;

// Where a text was found: a widget, or a part of one (a painted row, a tab), in its coordinates.
struct Found {
    QPointer<QWidget> widget;
    QRect part;
    QString what;
};

// Whether a text as shown stands for `text`: the same, or its start for Match::Start.
bool shows(const QString &shown, const QString &text, Match match)
{
    return !shown.isEmpty() && (shown == text || (match == Match::Start && shown.startsWith(text)));
}

// Whether a label that keeps no whole text shows `text` cut with "…": what it shows is a start of
// the text and "…", and the whole text would not fit its width.
bool showsCut(const QWidget *w, const QString &shown, const QString &text)
{
    auto *label = qobject_cast<const QLabel *>(w);
    if (!label || !shown.endsWith(u'…'))
        return false;
    const QString kept = shown.chopped(1).trimmed();
    return !kept.isEmpty() && text.startsWith(kept) &&
           label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width();
}

// The whole text of the labels that cut theirs with "…", and the text of the views that paint
// one text of their own without a label.
QString paintedText(QWidget *w)
{
    if (auto *label = dynamic_cast<tickets::ElidedLabel *>(w))
        return label->fullText();
    if (auto *label = dynamic_cast<ElidedTextLabel *>(w))
        return label->fullText();
    if (auto *chip = dynamic_cast<tickets::Chip *>(w))
        return chip->text();
    if (auto *box = qobject_cast<tickets::PickerBox *>(w))
        return box->label();
    if (auto *label = qobject_cast<ticketdetail::ElidedLabel *>(w))
        return label->text();
    if (auto *view = qobject_cast<LongTextView *>(w))
        return view->text();
    if (auto *row = qobject_cast<SettingsColorRow *>(w))
        return row->label();
    if (auto *chip = qobject_cast<SettingsFontChip *>(w))
        return chip->label();
    return {};
}

// The record list whose keys reach the rows of `host` (the host itself for a list view).
QAbstractScrollArea *rowArea(QWidget *host)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(host);
    return area ? area : host->findChild<QAbstractScrollArea *>();
}

// A painted row of a list that the keyboard reaches, brought into view by its list.
Found rowFound(QWidget *host, int row)
{
    const RowKeys::Rows &rows = RowKeys::of(host)->rows();
    QAbstractScrollArea *area = rowArea(host);
    if (rows.reveal)
        rows.reveal(row);
    else if (auto *view = qobject_cast<QAbstractItemView *>(area))
        view->scrollTo(view->model()->index(row, 0));
    else if (area)
        testing::scrollIntoView(area, rows.rect(row));
    return {area ? area->viewport() : host, rows.rect(row), u"row %1 of %2"_s.arg(row).arg(testing::describe(host))};
}

// The places in `w` itself showing `text`: the widget, one of its tabs, bars or painted rows.
QList<Found> findIn(QWidget *w, const QString &text, Match match)
{
    QList<Found> found;
    const QString shown = testing::shownText(w).simplified();
    const QString whole = paintedText(w);
    if (shows(shown, text, match) || shows(whole, text, match) || (whole.isEmpty() && showsCut(w, shown, text)))
        found.append({w, {}, testing::describe(w)});
    if (auto *tabs = qobject_cast<QTabBar *>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (shows(tabs->tabText(i), text, match))
                found.append({tabs, tabs->tabRect(i), u"tab %1"_s.arg(i)});
    }
    if (auto *bars = qobject_cast<BarListView *>(w)) {
        for (int i = 0; i < bars->visibleCount(); ++i)
            if (bars->bars().at(i).label == text)
                found.append({bars, bars->rowRect(i), u"bar %1 of %2"_s.arg(i).arg(testing::describe(bars))});
    }
    if (auto *apps = qobject_cast<activity::BreakdownView *>(w)) {
        for (qsizetype i = 0; i < apps->apps().size(); ++i)
            if (apps->apps().read(i).app == text)
                found.append({apps, apps->rowRect(int(i)), u"application %1"_s.arg(i)});
    }
    if (auto *list = qobject_cast<DashboardRowList *>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            const DashboardRowList::RowLayout row = list->layoutOf(i);
            if (list->fullTitle(i) == text)
                found.append({list, row.title, u"title of dashboard row %1"_s.arg(i)});
            for (qsizetype c = 0; c < row.chipTexts.size() && c < row.chipRects.size(); ++c)
                if (row.chipTexts.at(c) == text)
                    found.append({list, row.chipRects.at(c), u"chip of dashboard row %1"_s.arg(i)});
        }
    }
    if (auto *audits = qobject_cast<AuditCardList *>(w)) {
        for (int i = 0; i < audits->count(); ++i)
            if (audits->audits().read(i).title == text) {
                audits->scrollTo(audits->model()->index(i, 0));
                found.append({audits->viewport(), audits->cardRect(i), u"audit card %1"_s.arg(i)});
                break;
            }
    }
    if (auto *grid = qobject_cast<MediaGrid *>(w)) {
        for (qsizetype i = 0; i < grid->items().size(); ++i)
            if (grid->items().read(i).name == text) {
                testing::scrollIntoView(grid, grid->viewRect(int(i)));
                found.append({grid->viewport(), grid->viewRect(int(i)), u"media card %1"_s.arg(i)});
                break;
            }
    }
    if (RowKeys *keys = RowKeys::of(w)) {
        const RowKeys::Rows &rows = keys->rows();
        for (int i = 0, n = rows.count ? rows.count() : 0; i < n; ++i)
            if (rows.text && rows.text(i).contains(text)) {
                found.append(rowFound(w, i));
                break;
            }
    }
    return found;
}

} // namespace

class ContentSweep : public QObject {
    Q_OBJECT

    testing::AppWindow m_app;
    std::unique_ptr<AwPeer> m_aw;
    QString m_screen;   // the screen open now ("" before the first)
    int m_width = 0;    // the width the window has now
    QString m_openFail; // why the screen open now could not be shown, if it could not

    // Where the items of the screen open now are looked for: its form, or the shell's page.
    QWidget *scope() const
    {
        const Screen *s = screenNamed(m_screen);
        if (s && *s->opener && s->opens == Opens::Form) {
            DialogFrame *dialog = m_app.openDialog();
            return dialog ? dialog->box() : nullptr;
        }
        return m_app.page();
    }

    // Why `text` is not painted on the screen open now; empty when it is. Every place showing
    // it is tried (a hidden one among them, to say why); one painted place is enough.
    QString notPainted(const QString &text, Match match) const
    {
        QWidget *root = scope();
        if (!root)
            return u"no page or form to look in"_s;
        QList<Found> found = findIn(root, text, match);
        for (QWidget *w : root->findChildren<QWidget *>())
            found += findIn(w, text, match);
        if (found.isEmpty())
            return u"shown nowhere"_s;
        QStringList why;
        for (const Found &f : std::as_const(found)) {
            if (!f.widget)
                continue;
            const QStringList problems = testing::unpainted(f.widget, f.part);
            if (problems.isEmpty())
                return {};
            why << u"%1: %2"_s.arg(f.what, problems.join(u"; "_s));
        }
        return why.join(u" | "_s);
    }

    // Shows the screen at the width, unless it shows already; notes why when it cannot.
    void show(const QString &name, int width)
    {
        if (name == m_screen && width == m_width)
            return;
        if (name == m_screen) {
            m_width = width;
            m_app.resizeTo(width);
            if (m_openFail.isEmpty())
                (void)loaded();
            return;
        }
        m_screen = name;
        m_width = width;
        m_openFail.clear();
        if (DialogFrame *dialog = m_app.openDialog()) {
            dialog->done(DialogFrame::NoAnswer);
            if (!QTest::qWaitFor([this] { return !m_app.openDialog(); }, 2000)) {
                m_openFail = u"the form before stayed open"_s;
                return;
            }
        }
        m_app.resizeTo(width);
        const Screen *s = screenNamed(name);
        m_app.go(QString::fromLatin1(s->location));
        if (!loaded())
            return;
        if (s->tab >= 0) {
            QTabBar *tabs = nullptr;
            for (QTabBar *t : m_app.page()->findChildren<QTabBar *>())
                if (t->isVisibleTo(m_app.window()) && t->count() > s->tab)
                    tabs = t;
            if (!tabs) {
                m_openFail = u"no tab bar with a tab %1"_s.arg(s->tab);
                return;
            }
            tabs->setCurrentIndex(s->tab);
            if (!loaded())
                return;
        }
        if (*s->opener)
            open(*s);
    }

    // Opens the screen's form or page from the page shown.
    void open(const Screen &s)
    {
        const QString label = QString::fromLatin1(s.opener);
        QWidget *before = m_app.page();
        if (s.row) {
            if (!runRowAction(QString::fromUtf16(s.row), label))
                return;
        } else {
            QAbstractButton *button = nullptr;
            for (QAbstractButton *b : before->findChildren<QAbstractButton *>())
                if (b->isVisibleTo(m_app.window()) && (testing::shownText(b) == label || b->toolTip() == label))
                    button = b;
            if (!button) {
                m_openFail = u"no button \"%1\" to open it"_s.arg(label);
                return;
            }
            button->click();
        }
        const bool opened = s.opens == Opens::Form
                                ? QTest::qWaitFor([this] { return m_app.openDialog() != nullptr; }, 3000)
                                : QTest::qWaitFor([this, before] { return m_app.page() && m_app.page() != before; }, 3000);
        if (!opened) {
            m_openFail = u"\"%1\" opened nothing"_s.arg(label);
            return;
        }
        (void)loaded();
    }

    // Runs the action `name` of the first painted row of the page whose text holds `row`.
    bool runRowAction(const QString &row, const QString &name)
    {
        for (QWidget *w : m_app.page()->findChildren<QWidget *>()) {
            RowKeys *keys = RowKeys::of(w);
            if (!keys || !w->isVisibleTo(m_app.window()) || !keys->rows().text || !keys->rows().actions)
                continue;
            for (int i = 0, n = keys->rows().count(); i < n; ++i) {
                if (!keys->rows().text(i).contains(row))
                    continue;
                const QList<RowKeys::Action> actions = keys->rows().actions(i);
                for (qsizetype a = 0; a < actions.size(); ++a)
                    if (actions.at(a).name == name) {
                        keys->setCurrent(i, false);
                        keys->runAction(int(a));
                        return true;
                    }
                m_openFail = u"the row \"%1\" has no action \"%2\""_s.arg(row, name);
                return false;
            }
        }
        m_openFail = u"no row \"%1\""_s.arg(row);
        return false;
    }

    // Waits for the screen to finish loading; notes it when it does not.
    bool loaded()
    {
        if (!m_app.page()) {
            m_openFail = u"the shell shows no page"_s;
            return false;
        }
        if (!m_app.waitLoaded(8000)) {
            m_openFail = u"still loading after 8 s"_s;
            return false;
        }
        if (m_screen == u"activity") {
            // The card tells the state of tracking once a pass has read ActivityWatch.
            const auto settled = [this] {
                const ActivitySyncState &s = m_app.services().container().notifier(activitySyncProvider).state();
                return s.available && !s.syncing && s.lastSyncAt.has_value();
            };
            if (!QTest::qWaitFor(settled, 8000)) {
                m_openFail = u"tracking did not reach ActivityWatch"_s;
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        AppFonts::registerAll();
        m_aw = std::make_unique<AwPeer>(true);
        QVERIFY(m_aw->isRunning());
        QVERIFY(m_app.backend().isRunning());
        testing::AppWindow::Options options;
        options.activityWatchUrl = m_aw->baseUrl();
        QVERIFY(m_app.start(options));
    }
    void cleanupTestCase() { m_app.stop(); }

    // Every item belongs to a screen of the list (a misspelt screen would check nothing).
    void everyItemHasItsScreen()
    {
        for (const Item &item : items)
            QVERIFY2(screenNamed(QString::fromLatin1(item.screen)), item.screen);
    }
    // One row per (screen, item, width): the screens in the order above, each at every width.
    void painted_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("match");
        QTest::addColumn<int>("width");
        for (const Screen &s : screens)
            for (int width : sweepWidths)
                for (const Item &item : items) {
                    if (qstrcmp(item.screen, s.name) != 0 || (item.from && width < item.from) ||
                        (item.to && width > item.to))
                        continue;
                    const QString text = QString::fromUtf16(item.text);
                    QTest::addRow("%s | %s @%d", s.name, qPrintable(text), width)
                        << QString::fromLatin1(s.name) << text << int(item.match) << width;
                }
    }
    void painted()
    {
        QFETCH(QString, screen);
        QFETCH(QString, text);
        QFETCH(int, match);
        QFETCH(int, width);
        show(screen, width);
        QVERIFY2(m_openFail.isEmpty(), qPrintable(u"the screen did not show: "_s + m_openFail));
        // A view that is fading in or laid out again after the resize gets a moment.
        QString why;
        const bool painted = QTest::qWaitFor([&] {
            why = notPainted(text, Match(match));
            return why.isEmpty();
        }, 1500);
        QVERIFY2(painted, qPrintable(why));
    }

};

QTEST_MAIN(ContentSweep)
#include "tst_contentsweep.moc"
