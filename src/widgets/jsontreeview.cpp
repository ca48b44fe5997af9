/*
 * Paints a JsonTreeModel's rows itself in a vertically scrolled, transparent area and wraps their
 * text to the viewport width. Each row's height starts as an estimate with one line of content.
 * Heights are kept in m_heights and in a binary indexed tree (m_tree) that maps rows to offsets
 * and offsets to rows. measureInView runs before painting and hit tests and replaces the estimates
 * of rows in view with exact heights taken from geometryOf, the same geometry paintRow draws with.
 * A model reset or a width change lays every row out again.
 */
#include "widgets/jsontreeview.h"

#include "core/theme/appcolors.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <cmath>

namespace {

// Pixel sizes of the text and badge fonts, the fixed label column of Field rows, and the gap
// between a Member's key and value.
constexpr int jsonTreeTextPx = 13;
constexpr int jsonTreeBadgePx = 11;
constexpr int jsonTreeFieldLabelWidth = 110;
constexpr int jsonTreeMemberGap = 10;

// Room a frame takes above its first row, as border plus padding. It matches jsonTreeBottomExtra
// and the content offsets set in JsonTreeModel::openFrame.
int jsonTreeTopExtra(JsonTreeModel::Frame::Type type)
{
    switch (type) {
    case JsonTreeModel::Frame::Section: return 1 + 14;
    case JsonTreeModel::Frame::Box: return 1 + 8;
    case JsonTreeModel::Frame::Indent: return 0;
    }
    return 0;
}

int jsonTreeBottomExtra(JsonTreeModel::Frame::Type type)
{
    switch (type) {
    case JsonTreeModel::Frame::Section: return 14 + 1;
    case JsonTreeModel::Frame::Box: return 4 + 1;
    case JsonTreeModel::Frame::Indent: return 0;
    }
    return 0;
}

QTextOption jsonTreeWrapOption()
{
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}

// Lays `text` out in lines of `width`; returns the height used.
qreal jsonTreeLayout(QTextLayout &layout, int width)
{
    // A long token with no break point is still split, anywhere if it must be.
    layout.setTextOption(jsonTreeWrapOption());
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Lines get at least 1 of width even in a zero-width viewport.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int jsonTreeTextHeight(const QString &text, const QFont &font, const QFontMetrics &fm, int width)
{
    // Text on one line that fits is measured from the metrics alone, without a QTextLayout. Any
    // text is at least one line high.
    if (!text.contains(QChar::LineSeparator) && fm.horizontalAdvance(text) <= width)
        return fm.height();
    QTextLayout layout(text, font);
    return std::max(fm.height(), int(std::ceil(jsonTreeLayout(layout, width))));
}

int jsonTreeTextWidth(const QString &text, const QFontMetrics &fm, int width)
{
    // The width the text really takes: its advance when it fits on one line, or else the full
    // width, which wrapped lines fill.
    if (!text.contains(QChar::LineSeparator)) {
        const int advance = fm.horizontalAdvance(text);
        if (advance <= width)
            return advance;
    }
    return width;
}

void jsonTreeDrawText(QPainter &p, const QString &text, const QFont &font, const QFontMetrics &fm, const QColor &color,
                      int x, int y, int width)
{
    p.setPen(color);
    p.setFont(font);
    // Uses the same fits-on-one-line test as jsonTreeTextHeight, so drawn and measured heights
    // agree. One line is drawn at its baseline, and a layout from its top.
    if (!text.contains(QChar::LineSeparator) && fm.horizontalAdvance(text) <= width) {
        p.drawText(QPointF(x, y + fm.ascent()), text);
        return;
    }
    QTextLayout layout(text, font);
    jsonTreeLayout(layout, width);
    layout.draw(&p, QPointF(x, y));
}

// Text height, plus 1 of padding and a 1-pixel border above and below.
int jsonTreeBadgeHeight(const QFontMetrics &fm) { return fm.height() + 2 * 1 + 2; }

// A rectangle with its edges on device pixels, at least one device pixel across.
QRectF jsonTreeSnapped(const QRectF &r, qreal dpr)
{
    // At a ratio of 1.5, the edge 10.2 becomes round(15.3) / 1.5 = 10.0. The minimum of 1 / dpr
    // keeps 1-pixel borders visible.
    auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    const qreal l = snap(r.left()), t = snap(r.top());
    const qreal w = std::max(snap(r.right()) - l, 1.0 / dpr);
    const qreal h = std::max(snap(r.bottom()) - t, 1.0 / dpr);
    return QRectF(l, t, w, h);
}

} // namespace

// ---- view -----------------------------------------------------------------------------------

JsonTreeView::JsonTreeView(QWidget *parent) : QAbstractScrollArea(parent), m_model(new JsonTreeModel(this))
{
    setObjectName(QStringLiteral("jsonTreeView"));
    setFrameShape(QFrame::NoFrame);
    // Rows wrap to the viewport width, so nothing scrolls sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    makeFonts();
    // New rows are laid out from estimates and shown from the top.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        relayout();
        verticalScrollBar()->setValue(0);
        viewport()->update();
    });
}

void JsonTreeView::makeFonts()
{
    // Sizes are set on the widget's own font. The metrics are made once here and reused by every
    // measure and paint.
    QFont text = font();
    text.setPixelSize(jsonTreeTextPx);
    text.setWeight(QFont::Normal);
    QFont heading = font();
    heading.setPixelSize(12);
    heading.setWeight(QFont::Bold);
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    QFont nested = text;
    nested.setWeight(QFont::DemiBold);
    QFont badge = font();
    badge.setPixelSize(jsonTreeBadgePx);
    badge.setWeight(QFont::Normal);
    m_fonts.emplace(Fonts{text, heading, nested, badge, QFontMetrics(text), QFontMetrics(heading), QFontMetrics(nested),
                          QFontMetrics(badge)});
}

void JsonTreeView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        makeFonts();
        // Cached heights belong to the old fonts. Clearing each row's cached width makes them be
        // measured again.
        for (const auto &r : m_model->rows())
            r.cachedWidth = -1;
        relayout();
        viewport()->update();
    }
}

QFont JsonTreeView::textFont() const { return fonts().text; }
QFont JsonTreeView::headingFont() const { return fonts().heading; }
QFont JsonTreeView::nestedFont() const { return fonts().nested; }
QFont JsonTreeView::badgeFont() const { return fonts().badge; }

int JsonTreeView::layoutWidth() const { return std::max(1, viewport()->width()); }

int JsonTreeView::estimatedHeight(int rowIndex, int width) const
{
    // One line of text in place of the content; frames and gaps as they are.
    const auto &rows = m_model->rows();
    const auto &frames = m_model->frames();
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    // A row already measured exactly at this width keeps its exact height.
    if (row.cachedWidth == width)
        return row.cachedHeight;
    using K = JsonTreeModel::Kind;
    const Fonts &f = fonts();
    int content = 0;
    switch (row.kind) {
    case K::Space: content = row.height; break;
    case K::Heading: content = f.headingMetrics.height(); break;
    case K::NestedLabel: content = f.nestedMetrics.height(); break;
    // An Element row is at least as tall as its badge, which is drawn 1 below the content top.
    case K::Element: content = std::max(jsonTreeBadgeHeight(f.badgeMetrics) + 1, f.textMetrics.height()); break;
    default: content = f.textMetrics.height(); break;
    }
    int y = content + row.gapAfter;
    // The frame of this row and each ancestor whose first row is this one add their top room. The
    // frames closing here add their bottom room and their gap.
    for (int fr = row.frame; fr >= 0 && frames[size_t(fr)].firstRow == rowIndex; fr = frames[size_t(fr)].parent)
        y += jsonTreeTopExtra(frames[size_t(fr)].type);
    for (int fr = row.frame; fr >= 0 && frames[size_t(fr)].lastRow == rowIndex; fr = frames[size_t(fr)].parent)
        y += jsonTreeBottomExtra(frames[size_t(fr)].type) + frames[size_t(fr)].gapAfter;
    return y;
}

// Sums the heights of rows 0 to count - 1 from the tree, which is indexed from 1, dropping the
// lowest set bit at each step. prefix(6) adds m_tree[6] (rows 4 and 5) and m_tree[4] (rows 0 to
// 3).
qint64 JsonTreeView::prefix(int count) const
{
    qint64 sum = 0;
    for (int i = count; i > 0; i -= i & -i)
        sum += m_tree[size_t(i)];
    return sum;
}

void JsonTreeView::addHeight(int row, int delta)
{
    // Updates the row and every tree node covering it, found by adding the lowest set bit.
    m_heights[size_t(row)] += delta;
    for (int i = row + 1; i < int(m_tree.size()); i += i & -i)
        m_tree[size_t(i)] += delta;
}

int JsonTreeView::rowAtOffset(qint64 y) const
{
    // The last row whose top is at or above y.
    const int n = int(m_heights.size());
    if (n == 0)
        return -1;
    // Descends from the largest power of two, taking each step whose sum still fits in the rest of
    // y. With heights 20, 30 and 10, and y = 25: step 2 covers 50, which is too much. Step 1
    // covers 20, so pos becomes 1 with 5 left, and row 1 (20 to 50) is returned.
    int pos = 0;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    qint64 rest = y;
    for (; step > 0; step /= 2) {
        const int next = pos + step;
        if (next <= n && m_tree[size_t(next)] <= rest) {
            pos = next;
            rest -= m_tree[size_t(next)];
        }
    }
    // An offset at or past the total height gives the last row.
    return std::min(pos, n - 1);
}

void JsonTreeView::relayout()
{
    const int width = layoutWidth();
    m_layoutWidth = width;
    const int n = int(m_model->rows().size());
    // Every row becomes an estimate again, to be measured when it comes into view.
    m_heights.assign(size_t(n), 0);
    m_measured.assign(size_t(n), 0);
    m_tree.assign(size_t(n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        const int h = estimatedHeight(i, width);
        m_heights[size_t(i)] = h;
        m_tree[size_t(i) + 1] += h;
        // Builds the tree in one pass. Lower nodes are finished first, and each adds its sum to
        // the next node covering it: its index plus its lowest set bit.
        const int parent = (i + 1) + ((i + 1) & -(i + 1));
        if (parent <= n)
            m_tree[size_t(parent)] += m_tree[size_t(i) + 1];
    }
    updateScrollRange();
}

void JsonTreeView::measureInView()
{
    // A width change makes every height wrong, so all rows are laid out again first.
    if (m_layoutWidth != layoutWidth())
        relayout();
    const int n = int(m_heights.size());
    if (n == 0)
        return;
    const int bottom = viewport()->height();
    qint64 top = verticalScrollBar()->value();
    bool changed = false;

    // Rows that came into view from above, not measured yet: measured first, and the content
    // below them (already measured, as it was on screen) keeps its place, so scrolling up into
    // estimated rows does not make the view jump. At the very top nothing is kept in place.
    int row = rowAtOffset(top);
    qint64 y = prefix(row) - top;
    int shift = 0;
    for (; row < n && !m_measured[size_t(row)] && y < bottom; ++row) {
        const int estimated = m_heights[size_t(row)];
        const int exact = rowHeight(row);
        if (exact != estimated) {
            addHeight(row, exact - estimated);
            shift += exact - estimated;
            changed = true;
        }
        m_measured[size_t(row)] = 1;
        // Advances by the old estimate, so the rows measured are the ones that were in view by the
        // estimates.
        y += estimated;
    }
    if (changed)
        updateScrollRange();
    // Moving the position by the total change keeps the already measured row below at its place on
    // screen. Blocked signals keep the move from reaching scrollContentsBy. The value is read back
    // because setValue clamps it to the range.
    if (shift && top > 0 && row < n && m_measured[size_t(row)]) {
        top += shift;
        const QSignalBlocker blocker(verticalScrollBar());
        verticalScrollBar()->setValue(int(top));
        top = verticalScrollBar()->value();
    }

    // Then every row in view.
    row = rowAtOffset(top);
    y = prefix(row) - top;
    changed = false;
    // Measures any row still estimated at the adjusted position. Rows further down are then
    // reached by their new heights.
    for (; row < n && y < bottom; ++row) {
        if (!m_measured[size_t(row)]) {
            const int exact = rowHeight(row);
            if (exact != m_heights[size_t(row)]) {
                addHeight(row, exact - m_heights[size_t(row)]);
                changed = true;
            }
            m_measured[size_t(row)] = 1;
        }
        y += m_heights[size_t(row)];
    }
    if (changed)
        updateScrollRange();
}

void JsonTreeView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const qint64 total = totalHeight();
    const int page = viewport()->height();
    bar->setPageStep(page);
    // The range ends one page before the total height, clamped to int since heights are summed in
    // 64 bits.
    bar->setRange(0, int(std::clamp<qint64>(total - page, 0, std::numeric_limits<int>::max())));
}

int JsonTreeView::rowAt(int y)
{
    // Measures first, so the row found is the one painted at y. Below the last row this returns
    // -1, though rowAtOffset alone would give the last row.
    measureInView();
    if (m_heights.empty() || y < 0)
        return -1;
    const qint64 at = verticalScrollBar()->value() + y;
    if (at >= totalHeight())
        return -1;
    return rowAtOffset(at);
}

void JsonTreeView::scrollToTop() { verticalScrollBar()->setValue(0); }

void JsonTreeView::scrollToBottom()
{
    // Measure from the end upwards until a screenful is exact, so the last rows sit at the bottom.
    const int n = int(m_heights.size());
    int covered = 0;
    // Walks up from the last row until measured rows fill a viewport height. The maximum after
    // updateScrollRange then puts exact rows at the bottom.
    for (int row = n - 1; row >= 0 && covered < viewport()->height(); --row) {
        if (!m_measured[size_t(row)]) {
            addHeight(row, rowHeight(row) - m_heights[size_t(row)]);
            m_measured[size_t(row)] = 1;
        }
        covered += m_heights[size_t(row)];
    }
    updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void JsonTreeView::paintEvent(QPaintEvent *)
{
    measureInView();
    QPainter p(viewport());
    const int n = int(m_heights.size());
    if (n == 0)
        return;
    const qint64 top = verticalScrollBar()->value();
    int row = rowAtOffset(top);
    qint64 y = prefix(row) - top;
    const int width = layoutWidth();
    const int bottom = viewport()->height();
    for (; row < n && y < bottom; ++row) {
        const int h = m_heights[size_t(row)];
        // paintRow changes pens and fonts, so each row starts from the same painter state.
        p.save();
        paintRow(p, QRect(0, int(y), width, h), row);
        p.restore();
        y += h;
    }
}

void JsonTreeView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A change of height only alters the page step and range, not row heights.
    if (m_layoutWidth != layoutWidth())
        relayout();
    else
        updateScrollRange();
}

// The whole viewport is repainted instead of scrolling its pixels, because painting may measure
// rows and move the ones below.
void JsonTreeView::scrollContentsBy(int, int) { viewport()->update(); }


// Uses the same widths paintRow draws each kind with, so measured heights match drawn ones.
int JsonTreeView::contentHeight(const JsonTreeModel::Row &row, int width) const
{
    using K = JsonTreeModel::Kind;
    const Fonts &f = fonts();
    const QString label = m_model->labelOf(row);
    const QString value = m_model->valueOf(row);
    switch (row.kind) {
    case K::Space: return row.height;
    case K::Heading: return jsonTreeTextHeight(label, f.heading, f.headingMetrics, width);
    case K::NestedLabel: return jsonTreeTextHeight(label, f.nested, f.nestedMetrics, width);
    case K::Text: return jsonTreeTextHeight(value, f.text, f.textMetrics, width);
    case K::Field:
        return std::max(jsonTreeTextHeight(label, f.text, f.textMetrics, jsonTreeFieldLabelWidth),
                        jsonTreeTextHeight(value, f.text, f.textMetrics, std::max(1, width - jsonTreeFieldLabelWidth)));
    case K::Member: {
        // A Member splits the width left after its gap 2 : 3 between key and value. At 510, free
        // is 500, which gives 200 and 300.
        const int free = std::max(2, width - jsonTreeMemberGap);
        return std::max(jsonTreeTextHeight(label, f.text, f.textMetrics, free * 2 / 5),
                        jsonTreeTextHeight(value, f.text, f.textMetrics, free * 3 / 5));
    }
    case K::Element: {
        const int badge = JsonTreeModel::badgeWidth(f.badgeMetrics, row.badge);
        return std::max(jsonTreeBadgeHeight(f.badgeMetrics) + 1,
                        jsonTreeTextHeight(value, f.text, f.textMetrics, std::max(1, width - badge - JsonTreeModel::badgeGap)));
    }
    }
    return 0;
}

JsonTreeView::RowGeometry JsonTreeView::geometryOf(int rowIndex, int width) const
{
    RowGeometry g;
    const auto &rows = m_model->rows();
    const auto &frames = m_model->frames();
    if (rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return g;
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    // The content starts below the top room of every frame opening on this row.
    int y = 0;
    for (int f = row.frame; f >= 0 && frames[size_t(f)].firstRow == rowIndex; f = frames[size_t(f)].parent)
        y += jsonTreeTopExtra(frames[size_t(f)].type);
    g.contentTop = y;
    // Rows outside any frame span the whole width from 0. Others sit between their frame's content
    // edges and are at least 1 wide.
    if (row.frame >= 0) {
        g.contentLeft = frames[size_t(row.frame)].contentLeft;
        g.contentWidth = std::max(1, width - g.contentLeft - frames[size_t(row.frame)].contentRightInset);
    } else {
        g.contentLeft = 0;
        g.contentWidth = width;
    }
    g.contentHeight = contentHeight(row, g.contentWidth);
    y += g.contentHeight + row.gapAfter;
    for (int f = row.frame; f >= 0 && frames[size_t(f)].lastRow == rowIndex; f = frames[size_t(f)].parent)
        y += jsonTreeBottomExtra(frames[size_t(f)].type) + frames[size_t(f)].gapAfter;
    g.height = y;
    return g;
}

int JsonTreeView::rowHeight(int rowIndex) const
{
    const auto &rows = m_model->rows();
    if (rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return 0;
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    const int width = layoutWidth();
    // Kept in the row's own mutable fields, so each row is measured once per width.
    if (row.cachedWidth != width) {
        row.cachedHeight = geometryOf(rowIndex, width).height;
        row.cachedWidth = width;
    }
    return row.cachedHeight;
}

void JsonTreeView::paintRow(QPainter &p, const QRect &rect, int rowIndex) const
{
    const auto &rows = m_model->rows();
    const auto &frames = m_model->frames();
    if (rowIndex < 0 || size_t(rowIndex) >= rows.size())
        return;
    const JsonTreeModel::Row &row = rows[size_t(rowIndex)];
    const int width = rect.width();
    const RowGeometry g = geometryOf(rowIndex, width);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int x0 = rect.left();
    const int y0 = rect.top();

    // The frames around the row, outermost first, and where each begins and ends in it.
    QVarLengthArray<int, 32> chain;
    for (int f = row.frame; f >= 0; f = frames[size_t(f)].parent)
        chain.append(f);
    std::reverse(chain.begin(), chain.end());
    const qsizetype n = chain.size();
    QVarLengthArray<int, 32> top(n), bottom(n);
    QVarLengthArray<bool, 32> opens(n), closes(n);
    // A frame that neither opens nor closes here spans the whole row, so its slices in consecutive
    // rows join into one box.
    for (qsizetype j = 0; j < n; ++j) {
        const auto &f = frames[size_t(chain[j])];
        opens[j] = f.firstRow == rowIndex;
        closes[j] = f.lastRow == rowIndex;
        top[j] = 0;
        bottom[j] = g.height;
    }
    int y = 0;
    // Opening frames stack their top room, outermost first.
    for (qsizetype j = 0; j < n; ++j)
        if (opens[j]) {
            top[j] = y;
            y += jsonTreeTopExtra(frames[size_t(chain[j])].type);
        }
    // Frames end from the innermost outwards, each after its own bottom room. Its gap lies outside
    // it but inside the frames around it. If a Box inside a Section closes where content ends at
    // Y, the Box ends at Y + 5, the gap runs to Y + 13, and the Section ends at Y + 28.
    y = g.contentTop + g.contentHeight + row.gapAfter;
    for (qsizetype j = n - 1; j >= 0; --j)
        if (closes[j]) {
            const auto &f = frames[size_t(chain[j])];
            y += jsonTreeBottomExtra(f.type);
            bottom[j] = y;
            y += f.gapAfter;
        }

    // Nothing is drawn for an empty or negative size.
    auto fill = [&](qreal x, qreal yy, qreal w, qreal h, const QColor &c) {
        if (w > 0 && h > 0)
            p.fillRect(jsonTreeSnapped(QRectF(x0 + x, y0 + yy, w, h), dpr), c);
    };
    const Fonts &ft = fonts();
    const QFontMetrics &bm = ft.badgeMetrics;
    // A filled rectangle with a 1-pixel border line on each side and the number centred in it.
    auto drawBadge = [&](int left, int yy, int number) {
        const int w = JsonTreeModel::badgeWidth(bm, number);
        const int h = jsonTreeBadgeHeight(bm);
        fill(left, yy, w, h, AppColors::inputFill);
        fill(left, yy, w, 1, AppColors::border);
        fill(left, yy + h - 1, w, 1, AppColors::border);
        fill(left, yy, 1, h, AppColors::border);
        fill(left + w - 1, yy, 1, h, AppColors::border);
        p.setFont(ft.badge);
        p.setPen(AppColors::white(0.54));
        p.drawText(QRectF(x0 + left, y0 + yy, w, h), Qt::AlignCenter, QString::number(number));
    };

    for (qsizetype j = 0; j < n; ++j) {
        const auto &f = frames[size_t(chain[j])];
        const int left = f.left;
        const int right = width - f.rightInset;
        const int t = top[j];
        const int b = bottom[j];
        // An Indent is only a 2-pixel line at 4 from its left, inside the room openFrame leaves
        // before its content.
        if (f.type == JsonTreeModel::Frame::Indent) {
            fill(left + 4, t, 2, b - t, AppColors::border);
            continue;
        }
        // Side borders are drawn on every row of a frame, but the top and bottom borders only on
        // the rows where it opens and closes.
        fill(left, t, right - left, b - t, f.type == JsonTreeModel::Frame::Section ? AppColors::surface : AppColors::surfaceAlt);
        fill(left, t, 1, b - t, AppColors::border);
        fill(right - 1, t, 1, b - t, AppColors::border);
        if (opens[j])
            fill(left, t, right - left, 1, AppColors::border);
        if (closes[j])
            fill(left, b - 1, right - left, 1, AppColors::border);
        // The badge goes in the room openFrame reserved to the Box's left, on its first row.
        if (f.type == JsonTreeModel::Frame::Box && opens[j])
            drawBadge(left - JsonTreeModel::badgeGap - f.badgeWidth, t + 1, f.badge);
    }

    const int cx = x0 + g.contentLeft;
    const int cy = y0 + g.contentTop;
    const int cw = g.contentWidth;
    const QString label = m_model->labelOf(row);
    const QString value = m_model->valueOf(row);
    using K = JsonTreeModel::Kind;
    switch (row.kind) {
    case K::Space: break;
    case K::Heading:
        jsonTreeDrawText(p, label, ft.heading, ft.headingMetrics, AppColors::white(0.62), cx, cy, cw);
        break;
    case K::NestedLabel:
        jsonTreeDrawText(p, label, ft.nested, ft.nestedMetrics, AppColors::primaryLight, cx, cy, cw);
        break;
    case K::Text:
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, row.dim ? AppColors::white(0.54) : AppColors::white(), cx, cy, cw);
        break;
    case K::Field:
        // Labels take the fixed column and values the rest.
        jsonTreeDrawText(p, label, ft.text, ft.textMetrics, AppColors::white(0.54), cx, cy, jsonTreeFieldLabelWidth);
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, AppColors::white(), cx + jsonTreeFieldLabelWidth, cy,
                         std::max(1, cw - jsonTreeFieldLabelWidth));
        break;
    // The value starts after the label's real width plus the gap, so a short key leaves no empty
    // column, but it still wraps within 3/5.
    case K::Member: {
        const int free = std::max(2, cw - jsonTreeMemberGap);
        const int labelWidth = jsonTreeTextWidth(label, ft.textMetrics, free * 2 / 5);
        jsonTreeDrawText(p, label, ft.text, ft.textMetrics, AppColors::white(0.54), cx, cy, free * 2 / 5);
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, AppColors::white(), cx + labelWidth + jsonTreeMemberGap, cy,
                         free * 3 / 5);
        break;
    }
    case K::Element: {
        // The badge sits 1 below the content top, which is the extra pixel in the Element row's
        // height.
        drawBadge(g.contentLeft, g.contentTop + 1, row.badge);
        const int badge = JsonTreeModel::badgeWidth(bm, row.badge) + JsonTreeModel::badgeGap;
        jsonTreeDrawText(p, value, ft.text, ft.textMetrics, AppColors::white(), cx + badge, cy, std::max(1, cw - badge));
        break;
    }
    }
}
