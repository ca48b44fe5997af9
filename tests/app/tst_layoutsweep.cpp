// Every sidebar screen and every form, with long texts in the back end's data, at 600, 800, 1000
// and 1440 pixels: each visible control lies inside the window, or inside a scroll area that can
// reach it; no two controls overlap; a text that does not fit wraps or ends with "…". Painted
// rows are left to their own geometry tests. A picture of each screen at each width is written
// for a look by eye into sweep under VELGRUN_SHOTS_DIR, else into shots/sweep of the build folder.
#include "app/mainwindow.h"
#include "core/theme/fonts.h"
#include "screens/shell/appshell.h"
#include "support/appwindow.h"
#include "support/stillness.h"
#include "widgets/contactseditor.h"
#include "widgets/dialogframe.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// sweep() walks these widths in this order, so each screen's sweep ends at 1440, while the
// contacts check in screens() uses first(), 600, as the narrowest.
const QList<int> sweepWidths{600, 800, 1000, 1440};

// Long texts as a new user types them: words, one unbroken run, markup and entities.
QString longWords(const QString &lead)
{
    // The old value stays as the lead, then the phrase (47 characters) is added until the text
    // holds at least 220: "Walk Co" plus the 16-character markup run gives 23, and five phrases
    // bring it to 258.
    QString s = lead + u" <b>x</b> &amp; "_s;
    while (s.size() < 220)
        s += u"Manutenzione straordinaria del portale clienti "_s;
    return s;
}
// Builds a text with no space to break on: the 18-character run is added to the lead until it
// reaches 210, so an empty lead grows to 216 characters.
QString longRun(const QString &lead)
{
    QString s = lead;
    while (s.size() < 210)
        s += u"Portaleclientiacme"_s;
    return s;
}
// Lowercases an unbroken run and adds a domain: lead "x0" gets twelve runs (218 characters) before
// the domain, 231 in all.
QString longEmail(const QString &lead) { return longRun(lead).toLower() + u"@example.test"_s; }

// The fields of a collection's first two rows made long: the first with words, the second in one run.
struct LongField {
    const char *collection;
    // Row 0 gets longWords and row 1 gets longRun of its old value.
    QList<const char *> words;
    // These keys are overwritten with longEmail whatever they held, so the old address is lost.
    QList<const char *> emails;
};
// seedLongTexts goes through these in order; a collection with fewer than two rows changes only
// the rows it has.
const LongField longFields[] = {
    {"users", {"name"}, {"email"}},
    {"tenants", {"name"}, {}},
    {"tickets", {"title", "description"}, {}},
    {"comments", {"body"}, {}},
    {"projects", {"name", "description"}, {}},
    {"worklogs", {"note"}, {}},
    {"workReports", {"title", "clientName", "clientLocation", "technicianName", "descriptionText"}, {}},
    {"customers", {"name", "location", "description"}, {"email"}},
    {"suppliers", {"name", "category"}, {"email"}},
    {"quotes", {"title", "clientName", "clientCompany"}, {}},
    {"assets", {"name", "notes"}, {}},
    {"jobs", {"title", "description"}, {}},
    {"securityAudits", {"title", "clientName"}, {"clientEmail"}},
    {"featureRequests", {"title", "description"}, {}},
    {"mediaLibrary", {"description"}, {}},
    {"templates", {"name", "subject"}, {}},
    {"savedRecipients", {"name"}, {"email"}},
    {"activity", {"title"}, {}},
};

// What a control is for these checks: a label with text, a button, a text input or a choice.
bool isControl(QWidget *w)
{
    // Qt gives the widgets it builds inside its own controls names starting with qt_, and these
    // are never treated as controls.
    if (w->objectName().startsWith(u"qt_"_s))
        return false;
    // A part inside a combo box, spin box, scroll bar, calendar or line edit, such as a spin box's
    // own line edit, is left out; only the outer control is checked.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QScrollBar *>(p) ||
            qobject_cast<QCalendarWidget *>(p) || qobject_cast<QLineEdit *>(p))
            return false;
    // A label with no text, such as one showing only a picture, is not a control.
    if (auto *l = qobject_cast<QLabel *>(w))
        return !l->text().isEmpty();
    // Anything not of these classes, such as a frame or plain container, is never checked itself,
    // only its controls.
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
           qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w);
}

// Gives every problem message its readable name: class, object name and the shown text, tooltip or
// hint.
QString nameOf(const QWidget *w)
{
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text().isEmpty() ? b->toolTip() : b->text();
    else if (auto *e = qobject_cast<const QLineEdit *>(w))
        text = e->placeholderText();
    // Keeps the long seeded texts from flooding the log: a 258-character label shows its first 40
    // characters and "…".
    if (text.size() > 40)
        text = text.left(40) + u"…"_s;
    return u"%1 %2 \"%3\""_s.arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// top must be w or one of its ancestors, since the position comes from QWidget::mapTo.
QRect rectIn(const QWidget *w, const QWidget *top) { return {w->mapTo(top, QPoint(0, 0)), w->size()}; }

struct Placed {
    QWidget *widget;
    // Empty when the control is scrolled out of its viewport; such entries are never stored.
    QRect visible; // the part of it on screen, in the coordinates of the checked root
};

// Builds its problem list in m_problems, so each check needs a fresh instance: sweep makes a new
// one at every width.
class LayoutCheck {
public:
    explicit LayoutCheck(QWidget *root) : m_root(root) {}

    QStringList run()
    {
        QList<Placed> placed;
        // All descendants at any depth, reused by sideways() to find scroll areas.
        const QList<QWidget *> all = m_root->findChildren<QWidget *>();
        for (QWidget *w : all) {
            // Controls hidden within the root or of zero size can neither be cut nor overlap, so
            // they are skipped.
            if (!w->isVisibleTo(m_root) || !isControl(w) || w->width() <= 0 || w->height() <= 0)
                continue;
            // A control cut by a parent is reported once in place() and, getting nullopt, stays
            // out of the overlap check; fits() still runs for it, even when it is scrolled out of
            // view.
            const std::optional<QRect> visible = place(w);
            if (visible && !visible->isEmpty())
                placed.append({w, *visible});
            fits(w);
        }
        // Per-control problems come first in the list, then sideways scrolling, then overlaps.
        sideways(all);
        overlaps(placed);
        return m_problems;
    }

private:
    // The control's visible part, after noting a cut by a parent that cannot scroll to it.
    std::optional<QRect> place(QWidget *w)
    {
        // own stays whole for the reach test, while visible shrinks with each ancestor it is
        // clipped to.
        const QRect own = rectIn(w, m_root);
        QRect visible = own;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect pr = rectIn(p, m_root);
            // p is a viewport when its parent is a scroll area whose viewport() is p; this covers
            // text edits and item views as well as QScrollArea.
            auto *area = p->parentWidget() ? qobject_cast<QAbstractScrollArea *>(p->parentWidget()) : nullptr;
            if (area && area->viewport() == p) {
                // Beyond a viewport only what it shows is held to the parents above it.
                reach(w, own, pr, area);
            } else if (!pr.adjusted(-1, -1, 1, 1).contains(visible) && !isScrolledContent(p)) {
                m_problems << u"%1 cut by %2"_s.arg(nameOf(w), nameOf(p));
                // Returning here keeps the higher ancestors from reporting the same cut again.
                return std::nullopt;
            }
            // Clipping at each step means every higher ancestor is compared only against the part
            // the lower ones show.
            visible &= pr;
            if (visible.isEmpty())
                return visible; // scrolled out of view
            // Ancestors above the root are never mapped or checked: for a dialog's box, the window
            // around it plays no part.
            if (p == m_root)
                break;
        }
        return visible;
    }

    // True for the widget a QScrollArea scrolls, whose parent is that area's viewport.
    static bool isScrolledContent(const QWidget *p)
    {
        const QWidget *viewport = p->parentWidget();
        auto *area = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
        return area && area->widget() == p;
    }

    // A control beyond a viewport's edge must be reachable by that area's scroll bars.
    void reach(QWidget *w, const QRect &own, const QRect &viewport, QAbstractScrollArea *area)
    {
        // before and after are the pixels the control sticks out past the viewport's start and
        // end; up to 1 px either way passes.
        const auto short_ = [](const QScrollBar *bar, Qt::ScrollBarPolicy policy, int before, int after) {
            if (before <= 1 && after <= 1)
                return false;
            // A bar that is turned off or missing cannot bring the control in, so any overhang
            // counts.
            if (policy == Qt::ScrollBarAlwaysOff || !bar)
                return true;
            // The bar must have room to scroll by the overhang less 1: a control 50 px above the
            // top needs value minus minimum of at least 49, so a bar at 30 of 0 fails.
            return (before > 1 && bar->value() - bar->minimum() < before - 1) ||
                   (after > 1 && bar->maximum() - bar->value() < after - 1);
        };
        // Sideways, before is positive when the control starts left of the viewport and after when
        // it ends right of it.
        if (short_(area->horizontalScrollBar(), area->horizontalScrollBarPolicy(), viewport.left() - own.left(),
                   own.right() - viewport.right()))
            m_problems << u"%1 out of sideways reach"_s.arg(nameOf(w));
        if (short_(area->verticalScrollBar(), area->verticalScrollBarPolicy(), viewport.top() - own.top(),
                   own.bottom() - viewport.bottom()))
            m_problems << u"%1 out of reach"_s.arg(nameOf(w));
    }

    // Nothing of a page slides sideways: no scroll area of it is wider inside than out.
    void sideways(const QList<QWidget *> &all)
    {
        // Covers only QScrollArea, not other scroll areas such as text edits.
        for (QWidget *w : all) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (!area || !area->isVisibleTo(m_root) || !area->widget())
                continue;
            // A strip made to scroll sideways shows its bar when it has to.
            if (area->property("scrollsSideways").toBool() && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                (area->horizontalScrollBar()->maximum() == 0 || area->horizontalScrollBar()->isVisibleTo(m_root)))
                continue;
            // The bar's maximum is how many pixels the content is wider than the viewport, and
            // that number goes into the message.
            if (area->horizontalScrollBar()->maximum() > 0)
                m_problems << u"%1 scrolls sideways by %2"_s.arg(nameOf(area)).arg(area->horizontalScrollBar()->maximum());
        }
    }

    // A text that does not fit its control wraps or ends with "…".
    void fits(QWidget *w)
    {
        // Both the single "…" sign and three dots count as elided.
        const auto elided = [](const QString &t) { return t.endsWith(u'…') || t.endsWith(u"..."_s); };
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // Rich text is skipped, since measuring the raw string would count its tags.
            if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
                return;
            // The frame and the label's margin on all four sides are taken off, leaving the space
            // the text is laid out in.
            const QRect cr = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
            const QFontMetrics fm(l->font());
            if (l->wordWrap()) {
                // The height the text wraps to at the label's width, with the height left
                // unbounded; 2 px of slack are allowed, so 60 needed in 57 is reported.
                const QRect need = fm.boundingRect(QRect(0, 0, cr.width(), 100000), Qt::TextWordWrap, l->text());
                if (need.height() > cr.height() + 2)
                    m_problems << u"%1 wraps taller (%2) than it stands (%3)"_s.arg(nameOf(l)).arg(need.height()).arg(cr.height());
                return;
            }
            // On one line the width is checked first, so a label both too narrow and too short is
            // reported only as cut without "…".
            const QRect need = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, l->text());
            if (need.width() > cr.width() + 1 && !elided(l->text()))
                m_problems << u"%1 cut without … (%2 of %3)"_s.arg(nameOf(l)).arg(cr.width()).arg(need.width());
            else if (fm.height() > cr.height() + 3)
                m_problems << u"%1 cut below (%2 of %3)"_s.arg(nameOf(l)).arg(cr.height()).arg(fm.height());
            return;
        }
        if (auto *b = qobject_cast<QPushButton *>(w)) {
            // Only buttons with text are checked, comparing the size hint's width with the width
            // they got, with 1 px slack.
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width() + 1 && !elided(b->text()))
                m_problems << u"%1 cut (%2 of %3)"_s.arg(nameOf(b)).arg(b->width()).arg(b->sizeHint().width());
            return;
        }
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // Only a hint shown in an empty field is checked; typed text scrolls inside the field.
            if (!e->text().isEmpty() || e->placeholderText().isEmpty())
                return;
            // The style option is filled as the line edit paints itself, so the style returns the
            // same contents rectangle the hint is drawn in.
            QStyleOptionFrame opt;
            opt.initFrom(e);
            opt.rect = e->rect();
            opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
            const QRect field = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
            const int need = QFontMetrics(e->font()).horizontalAdvance(e->placeholderText());
            // The hint may take the field width less 4, plus 1 px of slack: a 120 px field passes
            // a hint up to 117 px wide.
            if (need > field.width() - 4 + 1 && !elided(e->placeholderText()))
                m_problems << u"%1 hint cut (%2 of %3)"_s.arg(nameOf(e)).arg(field.width() - 4).arg(need);
        }
    }

    void overlaps(const QList<Placed> &placed)
    {
        // Each pair is compared once.
        for (int i = 0; i < placed.size(); ++i)
            for (int j = i + 1; j < placed.size(); ++j) {
                const Placed &a = placed[i];
                const Placed &b = placed[j];
                // A control nested in another, such as a label inside a button, lies within it and
                // does not count.
                if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                    continue;
                // A field's hint lies over its input on purpose, letting the presses through.
                if (a.widget->testAttribute(Qt::WA_TransparentForMouseEvents) ||
                    b.widget->testAttribute(Qt::WA_TransparentForMouseEvents))
                    continue;
                const QRect both = a.visible & b.visible;
                // Only a shared area over 2 px both ways counts, so controls that touch or share a
                // border line pass.
                if (both.width() > 2 && both.height() > 2)
                    m_problems << u"%1 overlaps %2"_s.arg(nameOf(a.widget), nameOf(b.widget));
            }
    }

    // Not owned; the root belongs to the window under test.
    QWidget *m_root;
    QStringList m_problems;
};

} // namespace

// Watches one widget for a resize to exactly m_size; resizeTo makes one on the stack before
// resizing, so the event cannot slip past before the wait.
class ResizeSeen : public QObject {
public:
    ResizeSeen(QWidget *widget, QSize size) : m_size(size) { widget->installEventFilter(this); }
    bool seen = false;

protected:
    // The watched object is not checked, since only one widget is ever watched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && static_cast<QResizeEvent *>(event)->size() == m_size)
            seen = true;
        // Returning false lets every event through to the window.
        return false;
    }

private:
    QSize m_size;
};

class LayoutSweep : public QObject {
    Q_OBJECT

    testing::AppWindow m_app;
    // Set in initTestCase; a QPointer so it reads null if the window goes away.
    QPointer<MainWindow> m_window;
    // The folder every picture of this run is saved in.
    QString m_out;

    // Runs in initTestCase before the app starts, so the app loads the long texts from its first
    // request: each collection's rows are read, the first two rewritten and the whole set posted
    // back.
    void seedLongTexts()
    {
        for (const LongField &f : longFields) {
            const QString collection = QString::fromLatin1(f.collection);
            QJsonArray rows = m_app.backend().hook("GET", u"data?collection="_s + collection).array();
            // Row 0 gets words that can wrap and row 1 one unbroken run, so both ways of fitting
            // are tried.
            for (int i = 0; i < rows.size() && i < 2; ++i) {
                QJsonObject row = rows[i].toObject();
                for (const char *key : f.words) {
                    const QString k = QString::fromLatin1(key);
                    // The old value becomes the lead, so a name "Acme" in row 0 turns into "Acme
                    // <b>x</b> &amp; Manutenzione…".
                    row[k] = i == 0 ? longWords(row.value(k).toString()) : longRun(row.value(k).toString());
                }
                for (const char *key : f.emails)
                    row[QString::fromLatin1(key)] = longEmail(u"x"_s + QString::number(i));
                // Only the first contact of a customer or supplier is made long, and only when it
                // has contacts.
                if (collection == u"customers" || collection == u"suppliers") {
                    QJsonArray contacts = row.value(u"contacts"_s).toArray();
                    if (!contacts.isEmpty()) {
                        QJsonObject c = contacts[0].toObject();
                        c[u"name"_s] = longWords(u"Contatto"_s);
                        c[u"email"_s] = longEmail(u"c"_s + QString::number(i));
                        // The JSON values are modified copies, so each is written back from inside
                        // out: contact into array, array into row, and row into rows at 321.
                        contacts[0] = c;
                        row[u"contacts"_s] = contacts;
                    }
                }
                rows[i] = row;
            }
            // The users keep the sign-in address of the one who signs in.
            if (collection == u"users" && !rows.isEmpty()) {
                // Runs after the row loop and so undoes the long address written into the first
                // user.
                QJsonObject admin = rows[0].toObject();
                admin[u"email"_s] = u"admin@velgrun.test"_s;
                rows[0] = admin;
            }
            // One call per collection, with all of its rows.
            m_app.backend().hook("POST", u"seed"_s,
                                 {{u"collection"_s, collection}, {u"rows"_s, rows}, {u"replace"_s, true}});
        }
    }

    // Waits until the page at `path` is shown, has loaded what it shows and is still: false (with
    // the reason) when it does not come to that.
    bool settle(const QString &path, QString *why)
    {
        // The location is compared whole, query included: "/tickets?scope=all" must show as just
        // that.
        auto *shell = m_window->findChild<AppShell *>();
        // With no shell the || stops before qWaitFor, and the message names "no shell".
        if (!shell || !QTest::qWaitFor([&] { return shell->location() == path && m_app.page(); }, 5000)) {
            *why = u"the shell did not show %1 (it shows %2)"_s.arg(path, shell ? shell->location() : u"no shell"_s);
            return false;
        }
        if (!testing::waitUntilStill(m_window)) {
            *why = u"%1 did not come to rest"_s.arg(path);
            return false;
        }
        return true;
    }

    // Resizes the window and waits until it has taken the new size in.
    bool resizeTo(int width)
    {
        // Only the width changes; the height stays as it is.
        const QSize size(width, m_window->height());
        // A window already at the size gets no resize event, so waiting for one would only run
        // into the timeout.
        if (m_window->size() == size)
            return true;
        ResizeSeen seen(m_window, size);
        m_app.resizeTo(width);
        const bool took = QTest::qWaitFor([&] { return seen.seen; }, 5000);
        // Laid out even when the wait timed out; the caller decides from the result.
        testing::layOut();
        return took;
    }

    void save(const QString &name)
    {
        const QString path = QDir(m_out).filePath(name + u".png"_s);
        // As a QVERIFY2 inside a void helper, a failed save fails the test and returns from save
        // alone.
        QVERIFY2(m_window->grab().save(path), qPrintable(path));
    }

    // Both pass through to the app window helper, which finds the open dialog or a button by its
    // text.
    DialogFrame *openDialog() const { return m_app.openDialog(); }
    QAbstractButton *buttonNamed(const QString &text) const { return m_app.buttonNamed(text); }

    // Problems at every width: a list per width, empty when all is well.
    QStringList sweep(const QString &name, QWidget *root)
    {
        // A width that fails to settle is recorded and the loop goes on, so one run reports every
        // width: each line reads "name @width: problem".
        QStringList all;
        for (int width : sweepWidths) {
            if (!resizeTo(width)) {
                all << u"%1 @%2: the window did not take the width"_s.arg(name).arg(width);
                continue;
            }
            // A page that changes its layout at this width cross-fades into it.
            if (!QTest::qWaitFor([this] { return !testing::isMoving(m_window); }, 5000)) {
                all << u"%1 @%2: still moving after 5 s"_s.arg(name).arg(width);
                continue;
            }
            testing::layOut();
            // A fresh check for each width, since LayoutCheck keeps its problems.
            const QStringList problems = LayoutCheck(root).run();

            for (const QString &p : problems)
                all << u"%1 @%2: %3"_s.arg(name).arg(width).arg(p);
            // Saved even when problems were found, e.g. customers-800.png.
            save(u"%1-%2"_s.arg(name).arg(width));
        }
        return all;
    }

private slots:
    void initTestCase()
    {
        // The pictures go beside the other programs' when a folder is named, else into the
        // folder the program runs in (the build folder, under ctest).
        const QString shots = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        // A set VELGRUN_SHOTS_DIR wins over the program's working folder.
        m_out = shots.isEmpty() ? QDir::current().filePath(u"shots/sweep"_s)
                                : QDir(shots).filePath(u"sweep"_s);
        QVERIFY(QDir().mkpath(m_out));
        // Fonts are registered before the window exists, so the text measures match what is
        // painted.
        AppFonts::registerAll();
        QVERIFY(m_app.backend().isRunning());
        seedLongTexts();
        testing::AppWindow::Options options;
        // The company name is made long with longWords too, so wherever it shows it is long.
        options.companyName = longWords(u"Walk Co"_s);
        QVERIFY(m_app.start(options));
        m_window = m_app.window();
    }
    void cleanupTestCase() { m_app.stop(); }

    void screens_data()
    {
        // Each row names a page, optionally a tab on it and a button that opens a form there.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("tab");        // the tab to turn to first, or -1
        QTest::addColumn<QString>("opener"); // the button that opens the screen's form, or ""
        QTest::newRow("dashboard") << u"/dashboard"_s << -1 << QString();
        QTest::newRow("activity") << u"/activity"_s << -1 << QString();
        QTest::newRow("tickets") << u"/tickets?scope=all"_s << -1 << u"New ticket"_s;
        QTest::newRow("ticket detail") << u"/tickets/1"_s << -1 << QString();
        QTest::newRow("customers") << u"/customers"_s << -1 << u"Add"_s;
        QTest::newRow("suppliers") << u"/suppliers"_s << -1 << u"Add"_s;
        QTest::newRow("projects") << u"/projects"_s << -1 << u"New"_s;
        QTest::newRow("project detail") << u"/projects/1"_s << -1 << QString();
        // Same page as the row above, checked again on its second tab.
        QTest::newRow("project work logs") << u"/projects/1"_s << 1 << u"Log Hours"_s;
        QTest::newRow("quotes") << u"/quotes"_s << -1 << u"New"_s;
        QTest::newRow("maintenance") << u"/maintenance"_s << -1 << u"Add Asset"_s;
        QTest::newRow("maintenance jobs") << u"/maintenance"_s << 1 << u"New Job"_s;
        QTest::newRow("tenants") << u"/tenants"_s << -1 << u"New Tenant"_s;
        QTest::newRow("media library") << u"/media-library"_s << -1 << QString();
        QTest::newRow("work reports") << u"/workreports"_s << -1 << u"Add"_s;
        QTest::newRow("security audits") << u"/security-audits"_s << -1 << QString();
        QTest::newRow("notifications") << u"/notifications"_s << -1 << QString();
        QTest::newRow("feature requests") << u"/feature-requests"_s << -1 << QString();
        QTest::newRow("users") << u"/admin/users"_s << -1 << u"New user"_s;
        QTest::newRow("gdpr") << u"/admin/gdpr"_s << -1 << QString();
        QTest::newRow("appearance") << u"/admin/settings"_s << -1 << QString();
    }
    void screens()
    {
        QFETCH(QString, path);
        QFETCH(int, tab);
        QFETCH(QString, opener);
        // Spaces become dashes for the picture names: "project work logs" gives
        // project-work-logs-600.png.
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QString why;
        // Each row starts wide, since the contacts check of an earlier row leaves the window at
        // 600.
        QVERIFY(resizeTo(1440));
        m_app.go(path);
        QVERIFY2(settle(path, &why), qPrintable(why));
        if (tab >= 0) {
            QTabBar *tabs = nullptr;
            // The last visible tab bar with enough tabs wins, since the loop keeps overwriting
            // tabs.
            for (QTabBar *t : m_window->findChildren<QTabBar *>())
                if (t->isVisibleTo(m_window) && t->count() > tab)
                    tabs = t;
            QVERIFY(tabs);
            tabs->setCurrentIndex(tab);
            QVERIFY2(settle(path, &why), qPrintable(why));
        }
        // The whole window is the root, so the sidebar is checked along with the page.
        QStringList problems = sweep(name, m_window);
        if (!opener.isEmpty()) {
            // A sweep ends at 1440 when that width took, and then resizeTo returns at once.
            QVERIFY(resizeTo(1440));
            QAbstractButton *button = buttonNamed(opener);
            QVERIFY2(button, qPrintable(opener));
            button->click();
            QVERIFY(QTest::qWaitFor([this] { return openDialog() != nullptr; }, 3000));
            // The form opens over the same location, so settling on the page's path also waits for
            // the form to be still.
            QVERIFY2(settle(path, &why), qPrintable(why));
            QPointer<DialogFrame> dialog = openDialog();
            // The form's box is the root, so only the form is held to the rules and not the page
            // beneath it.
            problems += sweep(name + u"-form"_s, dialog->box());
            if (auto *contacts = dialog->findChild<ContactsEditor *>()) {
                // "Add contact" brings each new contact into view, at the narrowest width too.
                QVERIFY(resizeTo(sweepWidths.first()));
                // Three contacts are added, each checked by itself.
                for (int i = 0; i < 3; ++i) {
                    QTest::mouseClick(contacts->addButton(), Qt::LeftButton);
                    // The newly added contact is the last row.
                    ContactRowView *row = contacts->rows().last();
                    // The nearest QScrollArea above the row, searched upward when it is not the
                    // row's parent.
                    auto *area = qobject_cast<QScrollArea *>(row->parentWidget());
                    for (QWidget *p = row->parentWidget(); p && !area; p = p->parentWidget())
                        area = qobject_cast<QScrollArea *>(p);
                    QVERIFY(area);
                    // A row counts as shown when it lies wholly in the viewport, or when it is
                    // taller than the viewport and covers its top line: 400 px at -20 in a 300 px
                    // viewport passes.
                    const auto shown = [area, row] {
                        const QRect r(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
                        return area->viewport()->rect().contains(r) ||
                               (r.height() > area->viewport()->height() && r.top() <= 0 && r.bottom() >= 0);
                    };
                    // Polled for up to a second; a miss is recorded with the row count and the
                    // loop goes on.
                    if (!QTest::qWaitFor(shown, 1000))
                        problems << u"%1: contact %2 added out of view"_s.arg(name).arg(contacts->rows().size());
                }
                save(name + u"-form-contacts"_s);
            }
            // The QPointer reads null if the dialog has already gone.
            if (dialog)
                dialog->done(DialogFrame::NoAnswer);
            // Waits until the form is closed, so the next row starts with no dialog.
            QTRY_VERIFY(!openDialog());
        }
        // Every problem goes to the log first, then the test fails once with the count.
        for (const QString &p : std::as_const(problems))
            qInfo().noquote() << p;
        QVERIFY2(problems.isEmpty(), qPrintable(u"%1 problems"_s.arg(problems.size())));
    }
};

QTEST_MAIN(LayoutSweep)
#include "tst_layoutsweep.moc"
