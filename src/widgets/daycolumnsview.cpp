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

bool DayColumnsView::labelShown(int index) const { return index == m_hover || !labelRect(index).isEmpty(); }
bool DayColumnsView::valueShown(int index) const
{
    return index == m_hover || !valueRect(index).isEmpty();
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
    if (index < 0 || index >= m_days.size() || (m_valueMode == ValueMode::Thinned && index % m_valueStep != 0))
        return {};
    const QRectF column = columnRect(index);
    const QRectF block = blockRect(index);
    const qreal textW = textOf(index).valueWidth + 2;
    if (m_valueMode == ValueMode::Upright) {
        const qreal thick = QFontMetricsF(valueFont()).height();
        const qreal left = column.center().x() - thick / 2;
        if (valueInBlock(index))
            return QRectF(left, block.top() + 2, thick, textW);
        return QRectF(left, block.top() - dayValueGap - textW, thick, textW);
    }
    // Across: on its column; thinned: above the tallest block of the columns it spans, kept
    // inside the row.
    // Across, a value keeps half a pixel from each side of its column: neighbours never meet.
    const qreal w = m_valueMode == ValueMode::Across ? column.width() - 1 : textW;
    qreal left = std::clamp(column.center().x() - w / 2, 0.0, std::max(0.0, qreal(width()) - w));
    qreal top = block.top();
    if (m_valueMode == ValueMode::Thinned) {
        // Moved in from the row's end, a text may come too near the one before: it then gives way.
        const QRectF before = valueRect(index - m_valueStep);
        if (!before.isEmpty() && left < before.right() + dayTextSpacing / 2)
            return {};
        const int from = std::max(0, columnAt(QPoint(int(left), 0)));
        const int to = std::max(from, columnAt(QPoint(std::min(width() - 1, int(std::ceil(left + w))), 0)));
        for (int i = from; i <= to && i < m_days.size(); ++i)
            top = std::min(top, blockRect(i).top());
    }
    return QRectF(left, top - dayValueGap - dayValueLine, w, dayValueLine);
}

QRectF DayColumnsView::labelRect(int index) const
{
    if (index < 0 || index >= m_days.size() || index % m_labelStep != 0)
        return {};
    return labelRects()[index];
}

const QList<QRectF> &DayColumnsView::labelRects() const
{
    // Found in one pass, once per width and set of days: thinned, a label gives way when it would
    // come too near the one before it, which is shown or has given way in turn.
    if (m_labelRects.size() == m_days.size() && m_labelRectsWidth == width())
        return m_labelRects;
    m_labelRects = QList<QRectF>(m_days.size());
    m_labelRectsWidth = width();
    QRectF before;
    for (int i = 0; i < m_days.size(); i += m_labelStep) {
        const QRectF column = columnRect(i);
        const qreal w = std::max<qreal>(column.width() - 1, textOf(i).labelWidth + 2);
        const qreal left = std::clamp(column.center().x() - w / 2, 0.0, std::max(0.0, qreal(width()) - w));
        const bool givesWay = m_labelStep > 1 && !before.isEmpty() && left < before.right() + dayTextSpacing / 2;
        before = givesWay ? QRectF() : QRectF(left, rowHeight - dayLabelLine, w, dayLabelLine);
        m_labelRects[i] = before;
    }
    return m_labelRects;
}

QString DayColumnsView::toolTipFor(int index) const
{
    if (index < 0 || index >= m_days.size())
        return QString();
    return plaintooltip::plainToolTip(fullDate(m_days[index].day) + QStringLiteral(" · ") + activitysummary::formatDuration(m_days[index].value));
}

void DayColumnsView::measure()
{
    m_labelRects.clear();
    m_labelStep = m_valueStep = 1;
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
    m_valueStep = step(valueWidth);
    // A value that does not fit across its column stands upright when the column is as wide as
    // a line of the small type with a little room; only narrower columns thin the values out.
    if (m_valueStep == 1)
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
    for (int i = 0; i < m_days.size(); ++i) {
        if (i == m_hover)
            continue;
        const QRectF value = valueRect(i);
        if (!value.isEmpty() && value.intersects(dirty)) {
            p.setFont(vf);
            if (m_valueMode == ValueMode::Upright) {
                p.save();
                // Inside its block the text takes the colour that reads on the accent (dark on the
                // white default).
                p.setPen(valueInBlock(i) ? AppColors::onPrimary : dim);
                p.translate(value.left(), value.bottom());
                p.rotate(-90);
                p.drawText(QRectF(0, 0, value.height(), value.width()), Qt::AlignLeft | Qt::AlignVCenter, textOf(i).value);
                p.restore();
            } else {
                p.setPen(dim);
                p.drawText(value, Qt::AlignCenter, textOf(i).value);
            }
        }
        const QRectF label = labelRect(i);
        if (!label.isEmpty() && label.intersects(dirty)) {
            p.setFont(lf);
            p.setPen(dim);
            p.drawText(label, Qt::AlignCenter, textOf(i).label);
        }
    }
    if (m_hover >= 0 && m_hover < m_days.size()) {
        // The hovered column's texts, across and lifted on the surface, kept inside the row.
        const int i = m_hover;
        const QRectF column = columnRect(i);
        const QRectF block = blockRect(i);
        const QString &value = textOf(i).value;
        const QString &label = textOf(i).label;
        const qreal valueW = std::max<qreal>(column.width(), textOf(i).valueWidth + 4);
        const qreal labelW = std::max<qreal>(column.width(), textOf(i).labelWidth + 4);
        auto within = [this](qreal centre, qreal w) { return std::clamp(centre - w / 2, 0.0, std::max(0.0, width() - w)); };
        const QRectF valueRect(within(column.center().x(), valueW), std::max<qreal>(0, block.top() - dayValueGap - dayValueLine),
                               valueW, dayValueLine);
        const QRectF labelRect(within(column.center().x(), labelW), rowHeight - dayLabelLine, labelW, dayLabelLine);
        p.fillRect(valueRect, AppColors::surface);
        p.fillRect(labelRect, AppColors::surface);
        p.setPen(QColor(Qt::white));
        p.setFont(vf);
        p.drawText(valueRect, Qt::AlignCenter, value);
        p.setFont(lf);
        p.drawText(labelRect, Qt::AlignCenter, label);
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
