#pragma once
// A list of painted rows: only the rows in view are drawn, and a row is a box with pressable
// zones (buttons, check boxes, the row itself). A press and a release inside the same zone of the
// same row reports it; a tooltip names the zone under the pointer, or the row's own tooltip.
// Space above the first and below the last row scrolls with the rows. The keyboard reaches the
// rows as in an item view (RowKeys): the current row follows its record's id, Return or Space
// runs the row's first zone, a zone's own key (Delete) runs that zone.
#include "widgets/rowkeys.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

class PaintedRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Rows: a leading space, `count` records, a trailing space.
    void setCount(int count);
    int count() const { return m_count; }

private:
    int m_count = 0;
};

class PaintedRowList : public QListView {
    Q_OBJECT
public:
    struct Zone {
        int id = 0;
        QRect rect;
        QString toolTip; // plain text; empty for none
        int key = 0;     // the key that runs the zone from the keyboard (Qt::Key), 0 for none
    };

    explicit PaintedRowList(QWidget *parent = nullptr);

    int count() const { return m_model->count(); }
    // The space around the rows: at the sides of every row, above the first, below the last,
    // and between two rows.
    void setRowSpacing(int side, int top, int bottom, int gap);
    // Lays out the rows in batches while the event loop runs (for rows whose height costs a
    // measure).
    void setBatched(bool batched);
    // The row's box at `row` in viewport coordinates (empty for a row out of range), and one
    // of its zones (empty when the row has none of that id).
    QRect rowRect(int row) const;
    QRect zoneRect(int row, int id) const;
    // The record row under a viewport point, or -1.
    int rowAt(const QPoint &pos) const;
    // Scrolls so that the record row is in view.
    void scrollToRow(int row);

    // What the delegate measures and paints, for a box of the given width or rectangle.
    virtual int rowHeight(int row, int width) const = 0;
    virtual void paintRow(QPainter &p, const QRect &box, int row, bool hovered) const = 0;
    virtual QList<Zone> zones(const QRect &box, int row) const = 0;
    virtual QString rowToolTip(int row) const;
    // The record's id at `row` (what the current row is tied to); the row itself unless given.
    virtual qint64 rowId(int row) const;
    // What assistive technology reads for the row (its tooltip unless given).
    virtual QString rowText(int row) const;
    // The row's actions for the keyboard, one per zone in order, named by the zone's tooltip
    // ("Open" for the row's own zone without one); running one reports the zone as a tap does.
    virtual QList<RowKeys::Action> rowActions(int row) const;

    RowKeys *keys() const { return m_keys; }
    int hoveredRow() const { return m_keys->hovered(); }
    int sideMargin() const { return m_side; }
    int gap() const { return m_gap; }

Q_SIGNALS:
    void zonePressed(int row, int zone);

protected:
    void setCount(int count);
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    bool viewportEvent(QEvent *) override;

private:
    friend class PaintedRowDelegate;
    int zoneAt(int row, const QPoint &pos) const;
    PaintedRowModel *m_model;
    int m_side = 16;
    int m_top = 0;
    int m_bottom = 0;
    int m_gap = 6;
    RowKeys *m_keys;
    RowTap m_tap;
};

class PaintedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PaintedRowDelegate(PaintedRowList *list);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    PaintedRowList *m_list;
};
