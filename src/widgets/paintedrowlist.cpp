/*
 * PaintedRowList shows `count` painted records through a QListView whose model has rows but no
 * data. Model row 0 is the space above the records, rows 1..count are the records, and the last
 * row is the space below, so record row r is always model index r+1. The delegate asks the list
 * for each row's height and painting. The mouse handlers pair a press and a release through RowTap
 * and emit zonePressed. RowKeys gets closures over the same row geometry, so keyboard actions,
 * hover repaints and mouse hits agree. Zones are never stored: they are rebuilt from rowRect each
 * time they are needed.
 */
#include "widgets/paintedrowlist.h"

#include "widgets/plaintooltip.h"
#include "widgets/recordcardlist.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

// A flat list: a valid parent has no children. The two extra rows are the leading and trailing
// spaces, so a count of 3 gives 5 model rows.
int PaintedRowModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count + 2; }

// The delegate paints from the list, never from model data.
QVariant PaintedRowModel::data(const QModelIndex &, int) const { return {}; }

void PaintedRowModel::setCount(int count)
{
    // A reset rather than insert or remove signals, so the view measures every row again; a
    // negative count becomes 0.
    beginResetModel();
    m_count = std::max(0, count);
    endResetModel();
}

PaintedRowList::PaintedRowList(QWidget *parent) : QListView(parent), m_model(new PaintedRowModel(this))
{
    setModel(m_model);
    setItemDelegate(new PaintedRowDelegate(this));
    recordcardlist::dressCardList(this);
    // Heights differ from row to row, and the spacer rows differ from the records, so each item is
    // measured on its own.
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setBatchSize(200);
    RowKeys::Rows rows;
    rows.count = [this] { return count(); };
    rows.id = [this](int row) { return rowId(row); };
    rows.rect = [this](int row) { return rowRect(row); };
    rows.rowAt = [this](const QPoint &pos) { return rowAt(pos); };
    rows.reveal = [this](int row) { scrollToRow(row); };
    rows.actions = [this](int row) { return rowActions(row); };
    // The action index is a position in zones(), the same order rowActions builds, so action i
    // runs zone i; an index out of range does nothing.
    rows.run = [this](int row, int action) {
        const QList<Zone> list = zones(rowRect(row), row);
        if (action >= 0 && action < list.size())
            Q_EMIT zonePressed(row, list[action].id);
    };
    rows.text = [this](int row) { return rowText(row); };
    m_keys = new RowKeys(this, this, std::move(rows));
    // Only the boxes of the old and the new hovered row are repainted; -1 stands for no row.
    connect(m_keys, &RowKeys::hoverChanged, this, [this](int old, int row) {
        if (old >= 0)
            viewport()->update(rowRect(old));
        if (row >= 0)
            viewport()->update(rowRect(row));
    });
}

// By default the current row follows the position, not a record, until a subclass returns real
// ids.
qint64 PaintedRowList::rowId(int row) const { return row; }

QString PaintedRowList::rowText(int row) const { return rowToolTip(row); }

QList<RowKeys::Action> PaintedRowList::rowActions(int row) const
{
    QList<RowKeys::Action> actions;
    for (const Zone &z : zones(rowRect(row), row))
        actions.append({z.toolTip.isEmpty() && actions.isEmpty() ? QStringLiteral("Open") : z.toolTip, z.key});
    return actions;
}

void PaintedRowList::setRowSpacing(int side, int top, int bottom, int gap)
{
    m_side = side;
    m_top = top;
    m_bottom = bottom;
    m_gap = gap;
    // sizeHint reads these fields, so every item must be measured again, on the next layout pass.
    scheduleDelayedItemsLayout();
}

void PaintedRowList::setBatched(bool batched) { setLayoutMode(batched ? QListView::Batched : QListView::SinglePass); }

void PaintedRowList::setCount(int count)
{
    // A pending tap refers to the old rows, so it is dropped before the reset.
    m_tap.clear();
    m_model->setCount(count);
}

QRect PaintedRowList::rowRect(int row) const
{
    if (row < 0 || row >= count())
        return {};
    // The +1 skips the leading space row.
    const QRect item = visualRect(m_model->index(row + 1));
    // The side margin is trimmed on both sides, and the gap from the bottom of every row but the
    // last, undoing what sizeHint added: an item 106 pixels tall with a gap of 6 gives a box 100
    // pixels tall.
    return item.adjusted(m_side, 0, -m_side, -(row + 1 < count() ? m_gap : 0));
}

QRect PaintedRowList::zoneRect(int row, int id) const
{
    if (row < 0 || row >= count())
        return {};
    const QRect box = rowRect(row);
    for (const Zone &z : zones(box, row))
        if (z.id == id)
            return z.rect;
    return {};
}

int PaintedRowList::rowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    // The -1 undoes the offset, so the leading spacer gives -1 and the trailing one gives count,
    // and both are rejected; a point in a side margin or a gap is on no row.
    const int row = index.isValid() ? index.row() - 1 : -1;
    if (row < 0 || row >= count() || !rowRect(row).contains(pos))
        return -1;
    return row;
}

void PaintedRowList::scrollToRow(int row)
{
    if (row >= 0 && row < count())
        scrollTo(m_model->index(row + 1));
}

QString PaintedRowList::rowToolTip(int) const { return {}; }

int PaintedRowList::zoneAt(int row, const QPoint &pos) const
{
    const QRect box = rowRect(row);
    // Later zones lie over earlier ones (a row's own zone comes first).
    const QList<Zone> list = zones(box, row);
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (!it->rect.isEmpty() && it->rect.contains(pos))
            return it->id;
    return -1;
}

void PaintedRowList::mousePressEvent(QMouseEvent *event)
{
    // Each press drops any earlier tap; a press off every zone, or with another button, leaves
    // nothing armed. The event is accepted so that the list view's own selection handling does not
    // run.
    m_tap.clear();
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    if (event->button() == Qt::LeftButton && row >= 0) {
        const int zone = zoneAt(row, pos);
        if (zone >= 0)
            m_tap.press(row, zone, pos);
    }
    event->accept();
}

// A double click counts as a fresh press, so a quick second click still taps.
void PaintedRowList::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

void PaintedRowList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = m_tap.row();
    const int zone = m_tap.zone();
    event->accept();
    // row is -1 when no press was armed; a release of another button also ends the tap.
    if (row < 0 || row >= count() || event->button() != Qt::LeftButton) {
        m_tap.clear();
        return;
    }
    const int over = rowAt(pos);
    // RowTap decides from the row and zone under the release point; the signal reports the zone of
    // the press.
    if (m_tap.release(over, over >= 0 ? zoneAt(over, pos) : -1, pos))
        Q_EMIT zonePressed(row, zone);
}

void PaintedRowList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos);
    const bool over = row >= 0 && zoneAt(row, pos) >= 0;
    viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // RowTap gets every move while a button may be held.
    m_tap.moved(pos);
    event->accept();
}

bool PaintedRowList::viewportEvent(QEvent *event)
{
    // A zone's tooltip is chosen with the topmost zone first, and the tooltip's area narrows to
    // that zone, so it hides once the pointer leaves the zone; otherwise the row's tooltip covers
    // the whole box. Returning true keeps the list view from showing model tooltips.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int row = rowAt(help->pos());
        if (row < 0) {
            QToolTip::hideText();
            return true;
        }
        QString tip;
        QRect area = rowRect(row);
        const QList<Zone> list = zones(area, row);
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            if (!it->rect.isEmpty() && it->rect.contains(help->pos()) && !it->toolTip.isEmpty()) {
                tip = it->toolTip;
                area = it->rect;
                break;
            }
        if (tip.isEmpty())
            tip = rowToolTip(row);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plaintooltip::plainToolTip(tip), viewport(), area);
        return true;
    }
    return QListView::viewportEvent(event);
}

PaintedRowDelegate::PaintedRowDelegate(PaintedRowList *list) : QStyledItemDelegate(list), m_list(list) {}

QSize PaintedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int viewportWidth = m_list->viewport()->width();
    // Falls back from the viewport width to the option's width, and to 400 before either has a
    // size.
    const int width = viewportWidth > 0 ? viewportWidth : (option.rect.width() > 0 ? option.rect.width() : 400);
    const int row = index.row() - 1;
    // The spacer rows stay at least one pixel tall, even when their spacing is 0.
    if (row < 0)
        return {width, std::max(1, m_list->m_top)};
    if (row >= m_list->count())
        return {width, std::max(1, m_list->m_bottom)};
    const int gap = row + 1 < m_list->count() ? m_list->m_gap : 0;
    // rowHeight gets the width without the side margins (a 400-pixel viewport with side 16 gives
    // 368), and the gap is added below every row but the last, matching rowRect.
    return {width, m_list->rowHeight(row, std::max(0, width - 2 * m_list->m_side)) + gap};
}

void PaintedRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row() - 1;
    if (row < 0 || row >= m_list->count())
        return;
    const int gap = row + 1 < m_list->count() ? m_list->m_gap : 0;
    // The same box as rowRect, built from the rectangle the view paints into.
    const QRect box = option.rect.adjusted(m_list->m_side, 0, -m_list->m_side, -gap);
    // Saved and restored so that whatever paintRow sets on the painter does not carry over to the
    // next item.
    p->save();
    m_list->paintRow(*p, box, row, row == m_list->hoveredRow());
    p->restore();
}
