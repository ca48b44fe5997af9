#pragma once
// The painted cards of the quotes list: only the cards in view are drawn, each laid out from its
// fixed parts (the bin, the status chip) inwards, so a long title or client line is cut with "…"
// and never pushes the chip or the bin out of the card.
#include "models/quote.h"
#include "screens/quotes/quoteviews.h"

#include "widgets/zonedcardlist.h"

#include <QStyledItemDelegate>

// Where the parts of one card lie and the texts it shows, as painted.
struct QuoteCardLayout {
    QRect card;
    QRect title;
    QRect chip;
    QRect bin;
    QList<QRect> tagRects;
    QList<QuoteTag> tags;
    QRect client;
    QRect validUntil;
    QString titleText;
    QString chipText;
    QColor chipColor;
    QStringList tagTexts;
    QString clientText;
    QString validText;
};

class QuoteCardList : public ZonedCardList {
    Q_OBJECT
public:
    enum Zone { Card = 0, Chip = 1, Bin = 2 };
    static constexpr int sideMargin = 16;
    static constexpr int gap = 5;
    static constexpr int padding = 14;
    static constexpr int footerHeight = 100;

    explicit QuoteCardList(QWidget *parent = nullptr);
    void setQuotes(QuoteList quotes);
    const QuoteList &quotes() const { return m_quotes; }
    // The quote at `row` as its card shows it (see KeptRecords::shown), read once for as long as
    // its card is among the last ones asked for.
    json::ShownRecord<Quote> quoteAt(int row) const;
    // The height of the card at `row` for a card `width` wide (kept per row for the last width).
    int cardHeightAt(int row, int width) const;
    // The row of the quote with `id`, or -1.
    int rowOf(qint64 id) const;

    // The card at `row` in viewport coordinates, one of its zones, and its whole layout.
    QRect cardRect(int row) const;
    QRect zoneRect(int row, Zone zone) const;
    QuoteCardLayout layoutOf(int row) const;

    // The full texts of a quote's card in order: title, chip, tags..., client line (when a client
    // is known), validity line (when present).
    static QStringList texts(const Quote &quote);
    static QString clientText(const Quote &quote);
    // A card's layout inside `card` and its height for a card `width` wide.
    static QuoteCardLayout layoutIn(const Quote &quote, const QRect &card);
    static int cardHeight(const Quote &quote, int width);
    static void paintCard(QPainter &p, const QuoteCardLayout &layout);

    qint64 cardId(int row) const override { return quoteAt(row)->id; }
    QRect cardBox(int row) const override { return cardRect(row); }
    QList<KeyZone> keyZones(int row) const override;
    QString cardText(int row) const override { return texts(quoteAt(row).cut()).join(QStringLiteral(", ")); }

Q_SIGNALS:
    void opened(int row);
    void statusPressed(int row);
    void deletePressed(int row);

private:
    int zoneAt(int row, const QPoint &pos) const override;
    void zoneClicked(int row, int zone) override;
    QuoteList m_quotes;
    // The quotes read last, by row, the oldest first: the cards in view and a little more.
    json::RecentlyShown<Quote> m_read;
    mutable QList<int> m_heights; // 0: not worked out yet
    mutable int m_heightsWidth = -1;
};

class QuoteCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit QuoteCardDelegate(QuoteCardList *list);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QuoteCardList *m_list;
};
