#pragma once
// The painted record lists of the project screens (work logs, work reports): a list model over
// plain records, a row delegate with an action square and a delete square at the row's end, the
// list view they are shown in, and the bar over such a list.
#include "widgets/recordaction.h"
#include "widgets/rowkeys.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>

// The records of a painted list, one row each. Subclasses say what a row's display text is.
template <typename Record>
class RecordRowModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRecords(QList<Record> records)
    {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }
    const QList<Record> &records() const { return m_records; }
    const Record *recordAt(int row) const { return row >= 0 && row < m_records.size() ? &m_records[row] : nullptr; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_records.size()); }

private:
    QList<Record> m_records;
};

// A row with two pressable squares at its end: the record's own action (edit, a paid toggle) and
// delete. A left press and its release on the same square tell which row; a tooltip names the
// square under the pointer, or elsewhere what the row gives (none hides the tooltip). Made for a
// list view (its parent), it gives the list's keyboard the same two actions: Return or Space
// runs the row's own action, Delete deletes.
class RecordRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RecordRowDelegate(QObject *parent = nullptr);

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void actionPressed(int row);
    void deletePressed(int row);

protected:
    // The two squares, in the row's own rectangle.
    virtual QRect actionSquare(const QRect &row) const = 0;
    virtual QRect deleteSquare(const QRect &row) const = 0;
    // The tooltip at `pos` of the row, or nullopt when the row holds no record.
    virtual std::optional<QString> toolTipAt(int row, const QRect &rowRect, const QPoint &pos) const = 0;
    // The record's id at `row` (what the list's current row is tied to), the name of the row's
    // own action, and what assistive technology reads for the row (its display text unless given).
    virtual qint64 rowId(int row) const = 0;
    virtual QString actionName(int row) const = 0;
    virtual QString rowText(int row) const;

private:
    RowTap m_tap;
    QAbstractItemView *m_view = nullptr;
};

// The list view of the painted record rows, named for assistive technology.
class RecordRowsView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
};

namespace recordrows {

// A list row's own rectangle: the item's rectangle without the gap under it, kept inside the
// view's viewport.
QRect rowRect(const QStyleOptionViewItem &option);

// The list view of painted rows: no frame, no selection, hover tracked, scrolled by the pixel, on
// a see-through ground with room around the rows.
QListView *listView(QAbstractItemModel *model, const QString &objectName);

// Asks `title` with `text`, "Cancel" and a red "Delete"; a yes runs `request` (a failure shows on
// the red bar). `then` runs once the deletion went through, while `anchor` is still there.
void startDelete(QWidget *anchor, const QString &title, const QString &text, recordaction::Request request,
                 std::function<void()> then);

// Runs a form `open` shows over `anchor` (true after a save); `then` runs after a save, while
// `anchor` is still there.
void startForm(QWidget *anchor, std::function<QCoro::Task<bool>(QWidget *anchor)> open, std::function<void()> then);

} // namespace recordrows

// The bar over a record list: a fill with a one-pixel border under it, both read at paint time.
class RecordBar;
class AppTextField;
class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace recordrows {

// The bar over a record list on the page background: the search field ("searchField", with
// `hint`) first, taking the room the controls added to `row` after it leave.
struct SearchBar {
    RecordBar *bar;
    QHBoxLayout *row;
    AppTextField *search;
};
SearchBar searchBar(const QString &hint);

// The filled button that adds a record: the add icon before `text`.
QPushButton *addButton(const QString &text, const QString &objectName);

// A flat 20-pixel icon button of a title bar (refresh, edit, delete) with its tooltip.
QToolButton *barButton(const QString &icon, const QString &tip, const QString &objectName);

} // namespace recordrows

class RecordBar : public QWidget {
public:
    // `fill`: the colour token the bar is filled with (a page background or a raised surface).
    explicit RecordBar(const QColor *fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const QColor *m_fill;
};
