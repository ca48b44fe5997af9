/*
 * Lays out and paints the labelled bars, one row at a time, from the same row geometry that
 * sizing, hit tests and tooltips use. `setBars`, `setMaxBars` and `setValueText` rebuild the
 * accessible description and the size, since each changes what is drawn or read. Each fraction
 * divides a bar's value by the largest value. `event` turns tooltip events into per-row tooltips
 * through `rowAt`.
 */
#include "widgets/barlistview.h"

#include "core/theme/appcolors.h"
#include "models/activity_summary.h"
#include "widgets/fractionbar.h"
#include "widgets/plaintooltip.h"
#include "widgets/rowlayout.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {
QFont barListFont(int px, QFont::Weight weight, const QFont &base)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}
// One row is 18 + 4 + 6 = 28 pixels: the label line, the gap and the bar.
constexpr int barListRowHeight = BarListView::labelHeight + BarListView::labelGap + BarListView::barHeight;
} // namespace

BarListView::BarListView(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
}

void BarListView::setBars(QList<Bar> bars)
{
    m_bars = std::move(bars);
    // The description depends on the bars, the visible count and the value text, so every setter
    // that changes one of these calls this. `setFill` changes only colour and does not.
    describe();
    updateGeometry();
    update();
}

void BarListView::describe()
{
    // What assistive technology reads: every bar drawn, its label and its value, one a line.
    QStringList lines;
    for (int i = 0, n = visibleCount(); i < n; ++i)
        lines.append(m_bars.at(i).label + QStringLiteral(" · ") + valueText(m_bars.at(i).value));
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
}

void BarListView::setMaxBars(int count)
{
    // Negative counts become 0, which hides every row and makes the height 0.
    m_maxBars = std::max(0, count);
    describe();
    updateGeometry();
    update();
}

void BarListView::setFill(ColorFn fill)
{
    m_fill = std::move(fill);
    update();
}

QColor BarListView::fillColor() const { return m_fill ? m_fill() : AppColors::primary; }

void BarListView::setValueText(TextFn text)
{
    m_text = std::move(text);
    describe();
    update();
}

QString BarListView::valueText(qint64 value) const { return m_text ? m_text(value) : activitysummary::formatDuration(value); }

int BarListView::visibleCount() const { return std::min(int(m_bars.size()), m_maxBars); }

double BarListView::scale() const
{
    if (m_bars.isEmpty())
        return 1;
    qint64 largest = m_bars.front().value;
    for (const Bar &b : m_bars)
        largest = std::max(largest, b.value);
    // Taken over all bars, not only the visible ones, so hiding rows never rescales the rest. For
    // values 30, 60 and 120 the scale is 120.
    return double(largest);
}

double BarListView::fraction(int index) const
{
    if (index < 0 || index >= m_bars.size())
        return 0;
    const double s = scale();
    // When the largest value is 0, every fraction is 0 instead of a division by zero.
    if (s == 0)
        return 0;
    // With scale 120, a value of 30 gives 0.25 and 120 gives 1. Negative values clamp to 0.
    return FractionBar::clampFraction(double(m_bars[index].value) / s);
}

QRect BarListView::rowRect(int index) const
{
    // Row i starts at i × (28 + 12), so row 2 spans y 80 to 107.
    return QRect(0, index * (barListRowHeight + rowGap), width(), barListRowHeight);
}

QRectF BarListView::barRect(int index) const
{
    const QRect row = rowRect(index);
    // The bar sits under the label line and its gap, 22 pixels below the row top, across the full
    // width.
    return QRectF(0, row.top() + labelHeight + labelGap, width(), barHeight);
}

int BarListView::rowAt(const QPoint &pos) const
{
    for (int i = 0; i < visibleCount(); ++i)
        if (rowRect(i).contains(pos))
            return i;
    return -1;
}

QString BarListView::toolTipFor(int index) const
{
    if (index < 0 || index >= m_bars.size())
        return QString();
    return plaintooltip::plainToolTip(m_bars[index].label + QStringLiteral(" · ") + valueText(m_bars[index].value));
}

int BarListView::heightForWidth(int) const
{
    const int n = visibleCount();
    // The last row has no gap after it. Three rows give 3 × 28 + 2 × 12 = 108.
    return n == 0 ? 0 : n * barListRowHeight + (n - 1) * rowGap;
}

QSize BarListView::sizeHint() const { return {240, heightForWidth(240)}; }
QSize BarListView::minimumSizeHint() const { return {60, heightForWidth(60)}; }

void BarListView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QFont labelFont = barListFont(13, QFont::Normal, font());
    const QFont valueFont = barListFont(13, QFont::DemiBold, font());
    const QFontMetrics valueMetrics(valueFont);
    const QColor fill = fillColor();
    const QColor track = AppColors::inputFill;
    const QColor labelColor = AppColors::white(0.62);
    const qreal dpr = devicePixelRatioF();
    const QRect dirty = event->rect();
    for (int i = 0; i < visibleCount(); ++i) {
        const QRect row = rowRect(i);
        // Rows outside the repainted area are skipped.
        if (!row.intersects(dirty))
            continue;
        const QString value = valueText(m_bars[i].value);
        const int valueWidth = valueMetrics.horizontalAdvance(value);
        const QRect textRow(0, row.top(), width(), labelHeight);
        p.setFont(valueFont);
        p.setPen(Qt::white);
        p.drawText(textRow, Qt::AlignRight | Qt::AlignVCenter, value);
        // The value is right-aligned over the full width first. The label then gets what is left
        // minus a 12-pixel gap, never below 0, and is elided to fit.
        const int labelWidth = std::max(0, width() - valueWidth - 12);
        p.setFont(labelFont);
        p.setPen(labelColor);
        p.drawText(QRect(0, row.top(), labelWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   rowlayout::elideLine(m_bars[i].label, labelFont, labelWidth));
        FractionBar::paint(p, barRect(i), fraction(i), fill, track, dpr);
    }
}

bool BarListView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos());
        // The event counts as handled even off the rows. Any tooltip is hidden so a stale one from
        // a row does not linger over the gaps.
        if (row < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Passing the row rectangle makes Qt hide the tooltip once the pointer leaves that
            // row.
            QToolTip::showText(help->globalPos(), toolTipFor(row), this, rowRect(row));
        }
        return true;
    }
    return QWidget::event(event);
}
