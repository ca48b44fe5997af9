#include "widgets/daycolumnsview.h"

#include "core/theme/appcolors.h"
#include "models/activity_summary.h"
#include "platform/iso8601.h"
#include "widgets/plaintooltip.h"

#include <QDate>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
constexpr int dayValueLine = 12;  // the value text above the block
constexpr int dayValueGap = 2;
constexpr int dayLabelLine = 14;  // the label under the block
constexpr int dayLabelGap = 4;
constexpr int dayTextSpacing = 6; // the least room between two texts
} // namespace

DayColumnsView::DayColumnsView(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void DayColumnsView::setDays(QList<Day> days)
{
    m_days = std::move(days);
    m_texts.clear();
    m_hover = -1;
    measure();
    update();
}

void DayColumnsView::setFill(ColorFn fill)
{
    m_fill = std::move(fill);
    update();
}

QColor DayColumnsView::fillColor() const { return m_fill ? m_fill() : AppColors::withOpacity(AppColors::primary, 0.85); }

const DayColumnsView::DayText &DayColumnsView::textOf(int index) const
{
    // The texts and their widths are shaped once per set of days and font, not at every paint:
    // the positions of the thinned texts are worked out again and again from them.
    if (m_texts.size() != m_days.size()) {
        m_texts.clear();
        m_texts.reserve(m_days.size());
        const QFontMetricsF vm(valueFont());
        const QFontMetricsF lm(labelFont());
        for (const Day &d : m_days) {
            DayText t{activitysummary::formatDuration(d.value), labelOf(d.day), 0, 0};
            t.valueWidth = vm.horizontalAdvance(t.value);
            t.labelWidth = lm.horizontalAdvance(t.label);
            m_texts.append(std::move(t));
        }
    }
    return m_texts[index];
}

void DayColumnsView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_texts.clear();
        measure();
    }
    QWidget::changeEvent(event);
}

QFont DayColumnsView::valueFont() const
{
    QFont f = font();
    f.setPixelSize(9);
    return f;
}

QFont DayColumnsView::labelFont() const
{
    QFont f = font();
    f.setPixelSize(10);
    return f;
}

double DayColumnsView::scale() const
{
    if (m_days.isEmpty())
        return 1;
    qint64 largest = m_days.front().value;
    for (const Day &d : m_days)
        largest = std::max(largest, d.value);
    return double(largest);
}

double DayColumnsView::blockHeight(int index) const
{
    if (index < 0 || index >= m_days.size())
        return 0;
    const double s = scale();
    double f = s == 0 ? 0 : double(m_days[index].value) / s;
    if (!std::isfinite(f))
        f = 0;
    return std::clamp(f * maxBlock, double(minBlock), double(maxBlock));
}

QString DayColumnsView::labelOf(const QString &day) { return day.size() >= 10 ? day.mid(8, 2) : day; }

QString DayColumnsView::fullDate(const QString &day)
{
    const QDate date = QDate::fromString(day.left(10), Qt::ISODate);
    return date.isValid() && day.size() == 10 ? iso8601::dayText(date) : day;
}

QRectF DayColumnsView::columnRect(int index) const
{
    if (m_days.isEmpty())
        return {};
    const double w = double(width()) / double(m_days.size());
    return QRectF(index * w, 0, w, rowHeight);
}

QRectF DayColumnsView::blockRect(int index) const
{
    const QRectF column = columnRect(index);
    const qreal dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
    auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    // A gap of a fifth of the column (at most 6, at least one device pixel when there is room).
    const qreal gap = std::min<qreal>(6, column.width() * 0.2);
    const qreal left = snap(column.left() + gap / 2);
    const qreal right = std::max(left + 1 / dpr, snap(column.right() - gap / 2));
    const qreal bottom = rowHeight - dayLabelLine - dayLabelGap;
    const qreal top = snap(bottom - blockHeight(index));
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

int DayColumnsView::columnAt(const QPoint &pos) const
{
    if (m_days.isEmpty() || width() <= 0 || pos.x() < 0 || pos.x() >= width() || pos.y() < 0 || pos.y() >= height())
        return -1;
    return std::clamp(int(pos.x() * m_days.size() / width()), 0, int(m_days.size()) - 1);
}

bool DayColumnsView::labelShown(int index) const
{
    return index == m_hover || (!labelRect(index).isEmpty() && !givesWayToHover(labelRect(index)));
}

bool DayColumnsView::valueShown(int index) const
{
    return index == m_hover || (!valueRect(index).isEmpty() && !givesWayToHover(valueRect(index)));
}

bool DayColumnsView::valueInBlock(int index) const
{
    if (m_valueMode != ValueMode::Upright || index < 0 || index >= m_days.size())
        return false;
    const qreal length = textOf(index).valueWidth + 2;
    return blockRect(index).top() - dayValueGap < length;
}

QRectF DayColumnsView::valueRect(int index) const
{
    if (index < 0 || index >= m_days.size())
        return {};
    return restTexts().values[index];
}

QRectF DayColumnsView::labelRect(int index) const
{
    if (index < 0 || index >= m_days.size())
        return {};
    return restTexts().labels[index];
}

const DayColumnsView::RestTexts &DayColumnsView::restTexts() const
{
    if (m_rest.width == width() && m_rest.values.size() == m_days.size())
        return m_rest;
    m_rest.width = width();
    m_rest.values = QList<QRectF>(m_days.size());
    m_rest.labels = QList<QRectF>(m_days.size());
    if (width() <= 0)
        return m_rest;
    // Values: across or upright, each on its column; thinned, found in one pass of their own.
    if (m_valueMode == ValueMode::Thinned) {
        m_rest.values = thinnedValues();
    } else {
        for (int i = 0; i < m_days.size(); ++i) {
            const QRectF column = columnRect(i);
            const QRectF block = blockRect(i);
            if (m_valueMode == ValueMode::Upright) {
                const qreal textW = textOf(i).valueWidth + 2;
                const qreal thick = QFontMetricsF(valueFont()).height();
                const qreal left = block.center().x() - thick / 2;
                m_rest.values[i] = valueInBlock(i) ? QRectF(left, block.top() + 2, thick, textW)
                                                   : QRectF(left, block.top() - dayValueGap - textW, thick, textW);
            } else {
                // Across, a value keeps half a pixel from each side of its column: neighbours
                // never meet.
                const qreal w = column.width() - 1;
                m_rest.values[i] = QRectF(column.center().x() - w / 2, block.top() - dayValueGap - dayValueLine, w,
                                          dayValueLine);
            }
        }
    }
    // Labels: every n-th; thinned, a label gives way when it would come too near the one before
    // it, which is shown or has given way in turn. At the ends of the row a label is kept inside.
    QRectF before;
    for (int i = 0; i < m_days.size(); i += m_labelStep) {
        const QRectF column = columnRect(i);
        const qreal w = std::max<qreal>(column.width() - 1, textOf(i).labelWidth + 2);
        const qreal left = std::clamp(column.center().x() - w / 2, 0.0, std::max(0.0, qreal(width()) - w));
        const bool givesWay = m_labelStep > 1 && !before.isEmpty() && left < before.right() + dayTextSpacing / 2;
        before = givesWay ? QRectF() : QRectF(left, rowHeight - dayLabelLine, w, dayLabelLine);
        m_rest.labels[i] = before;
    }
    return m_rest;
}

QList<QRectF> DayColumnsView::thinnedValues() const
{
    // The tallest blocks first: each value is centred on its own block, just above it, and is
    // shown only where it stays inside the row, meets no other column's block (a taller
    // neighbour would make it read as that neighbour's) and keeps its distance from the values
    // already placed.
    QList<QRectF> out(m_days.size());
    QList<int> order(m_days.size());
    for (int i = 0; i < m_days.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return m_days[a].value > m_days[b].value; });
    QList<QRectF> placed;
    for (int i : order) {
        const QRectF block = blockRect(i);
        const qreal w = textOf(i).valueWidth + 2;
        const QRectF text(block.center().x() - w / 2, block.top() - dayValueGap - dayValueLine, w, dayValueLine);
        if (text.left() < 0 || text.right() > width() || text.top() < 0)
            continue;
        bool free = true;
        const int from = std::max(0, columnAt(QPoint(int(text.left()), 0)));
        const int to = std::max(from, columnAt(QPoint(std::min(width() - 1, int(std::ceil(text.right()))), 0)));
        for (int j = from; j <= to && free; ++j)
            free = j == i || !text.intersects(blockRect(j));
        const QRectF room = text.adjusted(-dayTextSpacing / 2.0, 0, dayTextSpacing / 2.0, 0);
        for (qsizetype k = 0; k < placed.size() && free; ++k)
            free = !room.intersects(placed[k]);
        if (!free)
            continue;
        out[i] = text;
        placed.append(text);
    }
    return out;
}

QRectF DayColumnsView::liftedValueRect() const
{
    if (m_hover < 0 || m_hover >= m_days.size())
        return {};
    const QRectF block = blockRect(m_hover);
    const qreal w = std::max<qreal>(columnRect(m_hover).width(), textOf(m_hover).valueWidth + 4);
    const qreal left = std::clamp(block.center().x() - w / 2, 0.0, std::max(0.0, width() - w));
    return QRectF(left, std::max<qreal>(0, block.top() - dayValueGap - dayValueLine), w, dayValueLine);
}

QRectF DayColumnsView::liftedLabelRect() const
{
    if (m_hover < 0 || m_hover >= m_days.size())
        return {};
    const QRectF column = columnRect(m_hover);
    const qreal w = std::max<qreal>(column.width(), textOf(m_hover).labelWidth + 4);
    const qreal left = std::clamp(column.center().x() - w / 2, 0.0, std::max(0.0, width() - w));
    return QRectF(left, rowHeight - dayLabelLine, w, dayLabelLine);
}

bool DayColumnsView::givesWayToHover(const QRectF &rect) const
{
    if (m_hover < 0 || m_hover >= m_days.size())
        return false;
    return rect.intersects(liftedValueRect()) || rect.intersects(liftedLabelRect());
}

QList<DayColumnsView::DrawnText> DayColumnsView::drawnTexts() const
{
    QList<DrawnText> out;
    const RestTexts &rest = restTexts();
    const QRectF liftedValue = liftedValueRect();
    const QRectF liftedLabel = liftedLabelRect();
    auto clear = [&](const QRectF &r) { return !r.intersects(liftedValue) && !r.intersects(liftedLabel); };
    for (int i = 0; i < m_days.size(); ++i) {
        if (i == m_hover)
            continue;
        if (!rest.values[i].isEmpty() && clear(rest.values[i]))
            out.append(DrawnText{i, true, rest.values[i], m_valueMode == ValueMode::Upright, valueInBlock(i), false});
        if (!rest.labels[i].isEmpty() && clear(rest.labels[i]))
            out.append(DrawnText{i, false, rest.labels[i], false, false, false});
    }
    if (!liftedValue.isEmpty()) {
        out.append(DrawnText{m_hover, true, liftedValue, false, false, true});
        out.append(DrawnText{m_hover, false, liftedLabel, false, false, true});
    }
    return out;
}

QString DayColumnsView::toolTipFor(int index) const
{
    if (index < 0 || index >= m_days.size())
        return QString();
    return plaintooltip::plainToolTip(fullDate(m_days[index].day) + QStringLiteral(" · ") + activitysummary::formatDuration(m_days[index].value));
}

void DayColumnsView::measure()
{
    m_rest = RestTexts();
    m_labelStep = 1;
    m_valueMode = ValueMode::Across;
    if (m_days.isEmpty() || width() <= 0)
        return;
    const double column = double(width()) / double(m_days.size());
    const QFontMetrics vm(valueFont());
    int labelWidth = 0;
    int valueWidth = 0;
    for (int i = 0; i < m_days.size(); ++i) {
        // Whole pixels, as the integer metrics give them.
        labelWidth = std::max(labelWidth, qRound(textOf(i).labelWidth));
        valueWidth = std::max(valueWidth, qRound(textOf(i).valueWidth));
    }
    auto step = [column](int textWidth) { return std::max(1, int(std::ceil((textWidth + dayTextSpacing) / column))); };
    m_labelStep = step(labelWidth);
    // A value that does not fit across its column stands upright when the column is as wide as
    // a line of the small type with a little room; only narrower columns thin the values out.
    if (step(valueWidth) == 1)
        m_valueMode = ValueMode::Across;
    else if (column >= vm.height() + 1)
        m_valueMode = ValueMode::Upright;
    else
        m_valueMode = ValueMode::Thinned;
}

void DayColumnsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    measure();
}

void DayColumnsView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QColor fill = fillColor();
    const QColor dim = AppColors::white(0.54);
    const QFont vf = valueFont();
    const QFont lf = labelFont();
    const QRectF dirty(event->rect());
    // Blocks first, texts over them: no block covers a text of its neighbour.
    for (int i = 0; i < m_days.size(); ++i)
        if (columnRect(i).intersects(dirty))
            p.fillRect(blockRect(i), fill);
    for (const DrawnText &t : drawnTexts()) {
        if (!t.rect.intersects(dirty))
            continue;
        const QString &text = t.isValue ? textOf(t.column).value : textOf(t.column).label;
        p.setFont(t.isValue ? vf : lf);
        if (t.lifted) {
            p.fillRect(t.rect, AppColors::surface);
            p.setPen(QColor(Qt::white));
            p.drawText(t.rect, Qt::AlignCenter, text);
        } else if (t.upright) {
            p.save();
            // Inside its block the text takes the colour that reads on the accent (dark on the
            // white default).
            p.setPen(t.inBlock ? AppColors::onPrimary : dim);
            p.translate(t.rect.left(), t.rect.bottom());
            p.rotate(-90);
            p.drawText(QRectF(0, 0, t.rect.height(), t.rect.width()), Qt::AlignLeft | Qt::AlignVCenter, text);
            p.restore();
        } else {
            p.setPen(dim);
            p.drawText(t.rect, Qt::AlignCenter, text);
        }
    }
}

void DayColumnsView::mouseMoveEvent(QMouseEvent *event)
{
    const int column = columnAt(event->position().toPoint());
    if (column != m_hover) {
        m_hover = column;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void DayColumnsView::keyPressEvent(QKeyEvent *event)
{
    // The keyboard's way to every column: Left and Right (Home, End) move the column whose texts
    // show, as the pointer does, so a day the width leaves unlabelled can still be read.
    if (m_days.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = int(m_days.size()) - 1;
    int next = m_hover;
    switch (event->key()) {
    case Qt::Key_Left:
        next = m_hover < 0 ? last : std::max(0, m_hover - 1);
        break;
    case Qt::Key_Right:
        next = m_hover < 0 ? 0 : std::min(last, m_hover + 1);
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = last;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (next != m_hover) {
        m_hover = next;
        setAccessibleDescription(fullDate(m_days[next].day) + QStringLiteral(" · ") + activitysummary::formatDuration(m_days[next].value));
        update();
    }
}

void DayColumnsView::focusOutEvent(QFocusEvent *event)
{
    if (m_hover != -1 && !underMouse()) {
        m_hover = -1;
        update();
    }
    QWidget::focusOutEvent(event);
}

void DayColumnsView::leaveEvent(QEvent *event)
{
    if (m_hover != -1) {
        m_hover = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

bool DayColumnsView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int column = columnAt(help->pos());
        if (column < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), toolTipFor(column), this, columnRect(column).toAlignedRect());
        }
        return true;
    }
    return QWidget::event(event);
}
