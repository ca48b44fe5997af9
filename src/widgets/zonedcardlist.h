#pragma once
// A list of painted cards with pressable zones: one row per card and a last row of space under
// the last card. A left press and a release inside the same zone of the same card reports it;
// the pointer is a hand over any zone. Long lists are laid out a slice at a time. The keyboard
// reaches the cards as in an item view (RowKeys): Return or Space runs a card's first key zone,
// a zone's own key (Delete) runs that zone.
#include "widgets/rowkeys.h"

#include <QAbstractListModel>
#include <QListView>

// The rows of a card list: `count` cards and the space under the last one.
class CardCountModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setCount(int count);
    int count() const { return m_count; }
    bool isFooter(int row) const { return row == m_count; }

private:
    int m_count = 0;
};

class ZonedCardList : public QListView {
    Q_OBJECT
public:
    explicit ZonedCardList(QWidget *parent = nullptr);
    int count() const { return m_model->count(); }
    RowKeys *keys() const { return m_keys; }

    // A zone as the keyboard and assistive technology reach it.
    struct KeyZone {
        int zone = 0;
        QString name;
        int key = 0; // Qt::Key, 0 for none
    };
    // The record's id of the card at `row` (what the current card is tied to), the row itself
    // unless given; the card's box in viewport coordinates; its zones for the keyboard, the
    // main one first; what assistive technology reads for it.
    virtual qint64 cardId(int row) const;
    virtual QRect cardBox(int row) const;
    virtual QList<KeyZone> keyZones(int row) const;
    virtual QString cardText(int row) const;

protected:
    void setCount(int count) { m_model->setCount(count); }
    // The item of the card at `row`.
    QModelIndex indexOfRow(int row) const { return m_model->index(row); }
    // Whether only a release of the left button completes a press.
    void setLeftReleaseOnly(bool on) { m_leftReleaseOnly = on; }

    // The zone under `pos` (viewport coordinates) of the card at `row`, or -1.
    virtual int zoneAt(int row, const QPoint &pos) const = 0;
    // A press and a release inside `zone` of the card at `row`.
    virtual void zoneClicked(int row, int zone) = 0;

    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;

private:
    CardCountModel *m_model;
    // The card under a viewport point, or -1.
    int cardRowAt(const QPoint &pos) const;
    RowKeys *m_keys;
    RowTap m_tap;
    bool m_leftReleaseOnly = false;
};
