#include "widgets/zonedcardlist.h"

#include "widgets/recordcardlist.h"

#include <QMouseEvent>
#include <utility>

int CardCountModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count + 1; }

QVariant CardCountModel::data(const QModelIndex &, int) const { return {}; }

void CardCountModel::setCount(int count)
{
    beginResetModel();
    m_count = count;
    endResetModel();
}

ZonedCardList::ZonedCardList(QWidget *parent) : QListView(parent), m_model(new CardCountModel(this))
{
    setModel(m_model);
    dressCardList(this);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // Long lists are laid out a slice at a time, so the window keeps answering meanwhile.
    setLayoutMode(QListView::Batched);
    setBatchSize(50);
}

void ZonedCardList::mousePressEvent(QMouseEvent *event)
{
    m_pressRow = -1;
    m_pressZone = -1;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid() && !m_model->isFooter(index.row())) {
        m_pressZone = zoneAt(index.row(), pos);
        if (m_pressZone >= 0)
            m_pressRow = index.row();
    }
    event->accept();
}

void ZonedCardList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = std::exchange(m_pressRow, -1);
    const int zone = std::exchange(m_pressZone, -1);
    event->accept();
    if (row < 0 || row >= count() || zone < 0)
        return;
    if (m_leftReleaseOnly && event->button() != Qt::LeftButton)
        return;
    if (zoneAt(row, pos) == zone)
        zoneClicked(row, zone);
}

void ZonedCardList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool over = index.isValid() && !m_model->isFooter(index.row()) && zoneAt(index.row(), pos) >= 0;
    viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}
