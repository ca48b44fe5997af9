#pragma once
// The card list of the address-book screens: one card per record on the surface colour with an
// outline, an avatar square with the name's first character, the name and up to two lines under
// it, and an edit and a delete button at the end. Cards are painted by a delegate and made only
// when a view asks for them, so only those in view cost anything; a long list is laid out a slice
// at a time. 16 pixels of space at the sides and 100 below the last card.
#include "widgets/rowfacts.h"
#include "widgets/rowkeys.h"

#include <QAbstractListModel>
#include <QColor>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>

struct RecordCardData {
    qint64 id = 0;
    QString name;
    // The lines under the name, in order (an empty text gives an empty line).
    QStringList lines;
};

class RecordCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Makes the card of a row (inside the list); must not throw.
    using CardReader = std::function<RecordCardData(int row)>;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // `count` cards, each made by `read` when it is asked for.
    void setCards(int count, CardReader read);
    // Cards made already.
    void setCards(QList<RecordCardData> cards);
    int count() const { return m_count; }
    // The card at `row`; an empty one outside the list.
    RecordCardData cardAt(int row) const;
    // How many lines the card at `row` has under its name (what its height depends on), kept
    // for every row once its card was made.
    int lineCountAt(int row) const;
    // The last row is the space under the last card.
    bool isFooter(int row) const { return row == m_count; }

private:
    int m_count = 0;
    CardReader m_read;
    RowFacts m_lineCounts;
};

namespace recordcardlist {

// Dresses a list of painted cards: no frame, selection or focus, scrolling by pixels, no
// sideways scroll bar, hover tracked, on the page's own background.
void dressCardList(QListView *view);

// Fills `box` with `fill` inside a one-pixel outline of `outline`, both opaque: the card and its
// outline drawn as plain copies of pixels.
void fillOutlined(QPainter *painter, const QRect &box, const QColor &fill, const QColor &outline);

} // namespace recordcardlist

class RecordCardList : public QListView {
    Q_OBJECT
public:
    // `avatarFill` is read at paint time (the accent or its light tone at 12 %).
    explicit RecordCardList(std::function<QColor()> avatarFill, QWidget *parent = nullptr);

    void setCards(QList<RecordCardData> cards);
    void setCards(int count, RecordCardModel::CardReader read);
    int count() const { return m_model->count(); }
    RecordCardData cardAt(int row) const { return m_model->cardAt(row); }

    // The avatar's text for a name: its first code point upper-cased; empty for an empty name.
    static QString avatarText(const QString &name);
    // Where a card's parts lie, for the card at `row` (in viewport coordinates).
    QRect cardRect(int row) const;
    QRect editButtonRect(int row) const;
    QRect deleteButtonRect(int row) const;
    QColor avatarFill() const { return m_avatarFill(); }
    // The keyboard of the cards: Return or Space edits the current card, Delete deletes it.
    RowKeys *keys() const { return m_keys; }
    // The card under a viewport point, or -1.
    int cardRowAt(const QPoint &pos) const;

Q_SIGNALS:
    void editRequested(int row);
    void deleteRequested(int row);

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;

private:
    RecordCardModel *m_model;
    std::function<QColor()> m_avatarFill;
    RowKeys *m_keys;
    RowTap m_tap;
};

class RecordCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RecordCardDelegate(RecordCardList *list);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int sideMargin = 16;
    static constexpr int gap = 5;
    static constexpr int footerHeight = 100;
    static constexpr int buttonSize = 36;
    // The card inside an item rectangle, and its buttons.
    static QRect cardIn(const QRect &item);
    static QRect editIn(const QRect &card);
    static QRect deleteIn(const QRect &card);

private:
    RecordCardList *m_list;
};
