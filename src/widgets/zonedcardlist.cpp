/*
 * A list view whose model holds only a count. Rows 0 to count−1 are cards, and one extra row is
 * the footer. Subclasses give zoneAt and zoneClicked. The mouse handlers arm a RowTap on press and
 * call zoneClicked with the pressed zone once RowTap accepts the release. The constructor gives
 * RowKeys callbacks over the same rows, so the keyboard and accessibility run zones through
 * keyZones and zoneClicked as well.
 */
#include "widgets/zonedcardlist.h"

#include "widgets/recordcardlist.h"

#include <QMouseEvent>
#include <utility>

// One row more than the count: a count of 3 gives cards in rows 0–2 and the footer in row 3. A
// valid parent has no rows, so the list stays flat.
int CardCountModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_count + 1; }

QVariant CardCountModel::data(const QModelIndex &, int) const { return {}; }

void CardCountModel::setCount(int count)
{
    // A reset makes the view throw away every laid-out row and lay the list out again at the new
    // count.
    beginResetModel();
    m_count = count;
    endResetModel();
}

ZonedCardList::ZonedCardList(QWidget *parent) : QListView(parent), m_model(new CardCountModel(this))
{
    setModel(m_model);
    recordcardlist::dressCardList(this);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // Long lists are laid out a slice at a time, so the window keeps answering meanwhile.
    setLayoutMode(QListView::Batched);
    setBatchSize(50);
    RowKeys::Rows rows;
    rows.count = [this] { return count(); };
    rows.id = [this](int row) { return cardId(row); };
    // The footer and any out-of-range row get an empty rect.
    rows.rect = [this](int row) { return row >= 0 && row < count() ? cardBox(row) : QRect(); };
    rows.rowAt = [this](const QPoint &pos) { return cardRowAt(pos); };
    rows.reveal = [this](int row) { scrollTo(m_model->index(row)); };
    rows.actions = [this](int row) {
        QList<RowKeys::Action> actions;
        for (const KeyZone &z : keyZones(row))
            actions.append({z.name, z.key});
        return actions;
    };
    // An action index picks the zone at the same position in keyZones, which is also the order
    // `actions` lists them. An index out of range does nothing.
    rows.run = [this](int row, int action) {
        const QList<KeyZone> zones = keyZones(row);
        if (action >= 0 && action < zones.size())
            zoneClicked(row, zones[action].zone);
    };
    rows.text = [this](int row) { return cardText(row); };
    m_keys = new RowKeys(this, this, std::move(rows));
}

// The defaults: the id is the row itself, there are no key zones, and there is no text.
qint64 ZonedCardList::cardId(int row) const { return row; }

QRect ZonedCardList::cardBox(int row) const { return visualRect(m_model->index(row)); }

QList<ZonedCardList::KeyZone> ZonedCardList::keyZones(int) const { return {}; }

QString ZonedCardList::cardText(int) const { return {}; }

int ZonedCardList::cardRowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    // Returns -1 for empty space, for the footer, and for a point inside a row's item but outside
    // its card box.
    if (!index.isValid() || m_model->isFooter(index.row()) || !cardBox(index.row()).contains(pos))
        return -1;
    return index.row();
}

void ZonedCardList::mousePressEvent(QMouseEvent *event)
{
    // Any earlier press is cleared. Only a left press on a card zone arms the tap. QListView never
    // gets the event, so its own selection handling does not run.
    m_tap.clear();
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid() && !m_model->isFooter(index.row())) {
        const int zone = zoneAt(index.row(), pos);
        if (zone >= 0)
            m_tap.press(index.row(), zone, pos);
    }
    event->accept();
}

void ZonedCardList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int row = m_tap.row();
    const int zone = m_tap.zone();
    event->accept();
    // The release is dropped when no press was armed, when the pressed row has fallen out of range
    // because the count shrank, or when only the left button counts and another one was released.
    if (row < 0 || row >= count() || (m_leftReleaseOnly && event->button() != Qt::LeftButton)) {
        m_tap.clear();
        return;
    }
    const QModelIndex index = indexAt(pos);
    const bool sameRow = index.isValid() && index.row() == row;
    // A release over a different row hands RowTap -1 for both row and zone. zoneClicked gets the
    // zone from the press, not from the release.
    if (m_tap.release(sameRow ? row : -1, sameRow ? zoneAt(row, pos) : -1, pos))
        zoneClicked(row, zone);
}

void ZonedCardList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The pointer is a hand only over a zone of a card, never over the footer or empty space.
    const bool over = index.isValid() && !m_model->isFooter(index.row()) && zoneAt(index.row(), pos) >= 0;
    viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_tap.moved(pos);
    event->accept();
}
