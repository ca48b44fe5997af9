#pragma once
// A list of painted cards with pressable zones: one row per card and a last row of space under
// the last card. A left press and a release inside the same zone of the same card reports it;
// the pointer is a hand over any zone. Long lists are laid out a slice at a time.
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
    int m_pressRow = -1;
    int m_pressZone = -1;
    bool m_leftReleaseOnly = false;
};
