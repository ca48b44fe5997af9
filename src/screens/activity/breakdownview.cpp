/*
 * Paints the application breakdown as one custom-drawn list: a row per application with its
 * duration and a bar, and, under each expanded application, a row per window title. layoutRows()
 * flattens the visible rows into m_rows with their tops and heights, and m_appRow maps each
 * application to its row; painting, presses, cursor and tooltips all find rows there by binary
 * search on y. Collapsed rows read their data through m_read, while each expanded application
 * keeps its own copy in m_open, which toggle() adds or drops. A press on a link icon emits
 * linkRequested with the full name or title; any other press on a row toggles its application.
 */
#include "screens/activity/breakdownview.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "models/activity_summary.h"
#include "widgets/fractionbar.h"
#include "widgets/plaintooltip.h"
#include "widgets/rowlayout.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace activity {

namespace {
// Each block holds the text line, the bar under it and the gap before the next row: a 6 px bar and
// 10 px gap for applications, a 4 px bar and 8 px gap for titles.
constexpr int breakdownAppBlock = BreakdownView::appRowHeight + 6 + 10;  // row, bar, gap
constexpr int breakdownTitleBlock = BreakdownView::titleRowHeight + 4 + 8; // row, bar, gap
constexpr int breakdownRight = 8;
constexpr int breakdownLinkSize = 18;
} // namespace

BreakdownView::BreakdownView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("breakdownView"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// New data collapses every application and drops earlier reads. m_largest starts at 1 so scale()
// is never zero; if every application has 0 seconds all bars are empty, otherwise the largest gets
// a full bar.
void BreakdownView::setApps(AppBreakdownList apps)
{
    m_apps = std::move(apps);
    m_open.clear();
    m_read.clear();
    m_largest = 1;
    for (qsizetype a = 0; a < m_apps.size(); ++a)
        m_largest = std::max(m_largest, m_apps.note(a).seconds);
    layoutRows();
}

// Expanded applications answer from their stored copy, so title rows index into the same list that
// layoutRows() counted.
const AppBreakdown &BreakdownView::shownApp(int app) const
{
    const auto open = m_open.find(app);
    if (open != m_open.end())
        return open->second;
    return m_read.get(m_apps.records(), app).cut();
}

// Reads the record afresh through tryRead instead of shownApp; a failed read or a title past the
// end gives an empty string, and a negative title gives the application's name.
QString BreakdownView::wholeText(int app, int title) const
{
    const std::optional<AppBreakdown> read = m_apps.tryRead(app);
    if (!read)
        return QString();
    const AppBreakdown &whole = *read;
    if (title < 0)
        return whole.app;
    return title < whole.titles.size() ? whole.titles.at(title).title : QString();
}

// Rows are appended in y order without gaps, which rowIndexAt's binary search relies on. Example:
// two applications, the first expanded with three titles, give tops 0, A, A+T, A+2T, A+3T and a
// height of 2A+3T, where A and T are the application and title block heights.
void BreakdownView::layoutRows()
{
    m_rows.clear();
    m_rows.reserve(size_t(m_apps.size()));
    m_appRow.assign(size_t(m_apps.size()), 0);
    int y = 0;
    for (int a = 0; a < m_apps.size(); ++a) {
        m_appRow[size_t(a)] = int(m_rows.size());
        m_rows.push_back(Row{a, -1, y, breakdownAppBlock});
        y += breakdownAppBlock;
        if (const auto open = m_open.find(a); open != m_open.end()) {
            for (int t = 0; t < open->second.titles.size(); ++t) {
                m_rows.push_back(Row{a, t, y, breakdownTitleBlock});
                y += breakdownTitleBlock;
            }
        }
    }
    m_total = y;
    // The fixed height makes the enclosing layout give the view exactly its rows; updateGeometry
    // reports the changed hint.
    setFixedHeight(m_total);
    updateGeometry();
    update();
}

QSize BreakdownView::sizeHint() const { return {400, m_total}; }

double BreakdownView::scale() const { return double(m_largest); }

double BreakdownView::appFraction(int app) const
{
    if (app < 0 || app >= m_apps.size())
        return 0;
    return FractionBar::clampFraction(double(m_apps.note(app).seconds) / scale());
}

// Title bars are relative to the first title in the list, not to the application: a first title of
// 600 s and a title of 150 s give 0.25. The index is checked against the noted title count and
// against the stored list; a first title of 0 seconds gives 0.
double BreakdownView::titleFraction(int app, int title) const
{
    if (app < 0 || app >= m_apps.size() || title < 0 || title >= m_apps.note(app).titles)
        return 0;
    const QList<TitleTime> &titles = shownApp(app).titles;
    if (title >= titles.size() || titles.front().seconds == 0)
        return 0;
    return FractionBar::clampFraction(double(titles.at(title).seconds) / double(titles.front().seconds));
}

// Applications without titles never expand. erase() returning 0 means the application was
// collapsed, so it opens with a copy of its read record.
void BreakdownView::toggle(int app)
{
    if (app < 0 || app >= m_apps.size() || m_apps.note(app).titles == 0)
        return;
    if (m_open.erase(app) == 0)
        m_open.emplace(app, m_read.get(m_apps.records(), app).cut());
    layoutRows();
}

// Title rows follow their application's row directly, so title t of an expanded application sits
// at first + 1 + t; a collapsed application or a title past its list gives -1.
int BreakdownView::rowIndexOf(int app, int title) const
{
    if (app < 0 || app >= m_apps.size())
        return -1;
    const int first = m_appRow[size_t(app)];
    if (title < 0)
        return first;
    const auto open = m_open.find(app);
    if (open == m_open.end() || title >= open->second.titles.size())
        return -1;
    return first + 1 + title;
}

QRect BreakdownView::rowRect(int app, int title) const
{
    const int i = rowIndexOf(app, title);
    if (i < 0)
        return {};
    const Row &r = m_rows[size_t(i)];
    return QRect(0, r.top, width(), r.height);
}

// Example for an application row: size 18 gives a press square 26 px wide starting 30 px from the
// right edge; paintEvent shrinks it by 4 on each side, so the icon ends at the 8 px right margin.
QRect BreakdownView::linkIconRect(int app, int title) const
{
    const QRect row = rowRect(app, title);
    if (row.isNull())
        return {};
    // The icon is centred in the text line only, not in the bar below it.
    const int lineHeight = title < 0 ? appRowHeight : titleRowHeight;
    const int size = title < 0 ? breakdownLinkSize : breakdownLinkSize - 2;
    // The press area is a little larger than the drawing.
    return QRect(width() - breakdownRight - size - 4, row.top() + (lineHeight - size) / 2 - 4, size + 8, size + 8);
}

// upper_bound finds the first row starting below y, so the row before it is the only candidate; y
// above the first row or past the last row's bottom gives -1.
int BreakdownView::rowIndexAt(int y) const
{
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), y, [](int v, const Row &r) { return v < r.top; });
    if (it == m_rows.begin())
        return -1;
    --it;
    if (y >= it->top + it->height)
        return -1;
    return int(it - m_rows.begin());
}

void BreakdownView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect dirty = event->rect();
    const qreal dpr = devicePixelRatioF();
    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    QFont durationFont = font();
    durationFont.setPixelSize(13);
    QFont titleFont = font();
    titleFont.setPixelSize(12);
    const QFontMetrics durationMetrics(durationFont);
    const QFontMetrics titleMetrics(titleFont);
    const QColor accent = AppColors::primary;
    const QColor titleFill = AppColors::primaryLight;
    const QColor track = AppColors::inputFill;
    const QColor dim = AppColors::white(0.62);
    const QColor line = AppColors::borderSubtle;

    // Painting starts at the row under the dirty rectangle's top and stops at the first row
    // starting below its bottom; m_painted counts the rows drawn in this pass.
    int first = rowIndexAt(std::max(0, dirty.top()));
    if (first < 0)
        first = 0;
    m_painted = 0;
    for (size_t i = size_t(first); i < m_rows.size(); ++i) {
        const Row &r = m_rows[i];
        if (r.top > dirty.bottom())
            break;
        ++m_painted;
        const AppBreakdown &app = shownApp(r.app);
        const QRect link = linkIconRect(r.app, r.title).adjusted(4, 4, -4, -4);
        if (r.title < 0) {
            // A line one device pixel thick separates each application from the one above it; the
            // first has none.
            if (r.app > 0)
                p.fillRect(QRectF(0, r.top, width(), 1.0 / dpr), line);
            const QRect iconRect(12, r.top + (appRowHeight - 18) / 2, 18, 18);
            const QString sign = app.titles.isEmpty() ? QStringLiteral("remove")
                : isExpanded(r.app)                   ? QStringLiteral("expand_less")
                                                      : QStringLiteral("expand_more");
            Icons::paint(p, iconRect, sign, dim);
            const QString duration = activitysummary::formatDuration(app.seconds);
            const int durationWidth = durationMetrics.horizontalAdvance(duration);
            // The duration ends 10 px left of the link icon, and the name takes what is left after
            // a 12 px gap and the indent, elided to fit; in a very narrow view the name gets width
            // 0.
            const int durationRight = link.left() - 10;
            p.setFont(durationFont);
            p.setPen(dim);
            p.drawText(QRect(durationRight - durationWidth, r.top, durationWidth, appRowHeight), Qt::AlignVCenter, duration);
            const int nameWidth = std::max(0, durationRight - durationWidth - 12 - indent);
            p.setFont(nameFont);
            p.setPen(Qt::white);
            p.drawText(QRect(indent, r.top, nameWidth, appRowHeight), Qt::AlignVCenter,
                       rowlayout::elideLine(app.app, nameFont, nameWidth));
            Icons::paint(p, link, QStringLiteral("link"), accent);
            FractionBar::paint(p, QRectF(indent, r.top + appRowHeight, width() - indent - breakdownRight, 6),
                               appFraction(r.app), accent, track, dpr);
        } else {
            // Title rows exist only for expanded applications, so app is the stored copy here and
            // r.title lies within its titles.
            const TitleTime &t = app.titles[r.title];
            const QString duration = activitysummary::formatDuration(t.seconds);
            const int durationWidth = titleMetrics.horizontalAdvance(duration);
            const int durationRight = link.left() - 10;
            p.setFont(titleFont);
            p.setPen(dim);
            p.drawText(QRect(durationRight - durationWidth, r.top, durationWidth, titleRowHeight), Qt::AlignVCenter, duration);
            const int titleWidth = std::max(0, durationRight - durationWidth - 12 - indent);
            p.drawText(QRect(indent, r.top, titleWidth, titleRowHeight), Qt::AlignVCenter,
                       rowlayout::elideLine(t.title, titleFont, titleWidth));
            Icons::paint(p, link, QStringLiteral("link"), accent);
            FractionBar::paint(p, QRectF(indent, r.top + titleRowHeight, width() - indent - breakdownRight, 4),
                               titleFraction(r.app, r.title), titleFill, track, dpr);
        }
    }
}

// The link icon is tested before the row, so a press on it links without toggling; a press on a
// title row collapses its application.
void BreakdownView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int i = rowIndexAt(pos.y());
    if (i < 0)
        return;
    const Row r = m_rows[size_t(i)];
    event->accept();
    if (linkIconRect(r.app, r.title).contains(pos)) {
        Q_EMIT linkRequested(wholeText(r.app, r.title));
        return;
    }
    toggle(r.app);
}

void BreakdownView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int i = rowIndexAt(pos.y());
    bool hand = false;
    if (i >= 0) {
        const Row &r = m_rows[size_t(i)];
        // The hand shows over a link icon or over any row of an application that can expand.
        hand = linkIconRect(r.app, r.title).contains(pos) || m_apps.note(r.app).titles > 0;
    }
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

bool BreakdownView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = rowIndexAt(help->pos().y());
        // Outside every row, any shown tip is hidden and the event is marked ignored.
        if (i < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const Row &r = m_rows[size_t(i)];
        const QRect link = linkIconRect(r.app, r.title);
        QString tip;
        QRect area;
        if (link.contains(help->pos())) {
            tip = QStringLiteral("Collega a progetto");
            area = link;
        } else {
            const AppBreakdown &app = shownApp(r.app);
            const QString text = r.title < 0 ? app.app : app.titles[r.title].title;
            const qint64 seconds = r.title < 0 ? app.seconds : app.titles[r.title].seconds;
            // Names and window titles come from outside: never read as markup.
            tip = plaintooltip::plainToolTip(text + QStringLiteral(" · ") + activitysummary::formatDuration(seconds));
            // The area ties the tip to this row, so moving onto another row hides it.
            area = QRect(0, r.top, width(), r.height);
        }
        QToolTip::showText(help->globalPos(), tip, this, area);
        return true;
    }
    return QWidget::event(event);
}

} // namespace activity
