#pragma once
// The tickets of the narrow ticket list as cards painted on demand: a stripe in the status colour
// at the left, the status and priority badges with the ticket's number, the title on at most two
// lines, the first line of the description, and a bottom line with the opener, the assignee, the
// comment count and how long ago the ticket was opened. A card lights up while hovered, shrinks a
// little while pressed and fades and slides into place when the list is first shown, `row` × 40 ms
// after the first. Only the cards in view are painted, and only what they show of a text is laid
// out.
#include "models/ticket.h"
#include "widgets/paintedrowlist.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>

class QTimer;

namespace ticketcard {

// An English phrase of how long ago `then` was ("a moment ago", "5 minutes ago", "about an hour
// ago", "3 days ago", "about a year ago", ...).
QString relativeTimeText(const QDateTime &then, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace ticketcard

class TicketCardList : public PaintedRowList {
    Q_OBJECT
public:
    // The one pressable zone of a card: the card itself.
    enum Zone { Card = 0 };

    explicit TicketCardList(QWidget *parent = nullptr);

    // Shows `tickets`; a list of as many tickets as before keeps its hover and entry state.
    void setTickets(TicketList tickets);
    const TicketList &tickets() const { return m_tickets; }
    // The ticket of card `row` as the card shows it (see KeptRecords::shown), read once for as
    // long as its card is among the last ones asked for; valid until another row is asked for.
    const Ticket &shownTicket(int row) const;

    // What card `row` shows.
    QString numberText(int row) const;
    QString titleText(int row) const { return shownTicket(row).title; }
    // The description's first line; empty when there is none.
    QString descriptionLine(int row) const;
    QString openerText(int row) const;
    // Empty when the ticket has no assignee (the item is not shown).
    QString assigneeText(int row) const;
    // Empty when the ticket has no comments (the item is not shown).
    QString commentText(int row) const;
    QString timeText(int row) const;
    // The title as painted in a card of `width`: two lines at most, the second cut by "…".
    QStringList titleLines(int row, int width) const;
    // The title's lines as card `row` paints them at its present width.
    QStringList shownTitleLines(int row) const;

    // View state of card `row`.
    bool isHovered(int row) const;
    bool isPressed(int row) const;
    // The drawing scale of this frame (1 at rest, 0.985 pressed).
    qreal scale(int row) const;
    QColor fillColor(int row) const;
    QColor borderColor(int row) const;
    qreal stripeOpacity(int row) const;
    QColor titleColor(int row) const;
    // The wait before the card's entry animation starts, and its progress (0 hidden .. 1 in place).
    static int entryDelayMs(int row) { return row * 40; }
    qreal entryProgress(int row) const;

    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &p, const QRect &box, int row, bool hovered) const override;
    QList<PaintedRowList::Zone> zones(const QRect &box, int row) const override;
    qint64 rowId(int row) const override { return shownTicket(row).id; }
    QString rowText(int row) const override;

Q_SIGNALS:
    // A press and release on the card of ticket `id`.
    void ticketTapped(qint64 id);

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    bool viewportEvent(QEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    // A value running from `from` to `to` over `ms` from `start` on the list's clock.
    struct Tween {
        qreal from = 0.0;
        qreal to = 0.0;
        qint64 start = 0;
        int ms = 150;
        bool eased = true;
        qreal at(qint64 now) const;
        bool running(qint64 now) const { return now < start + ms && from != to; }
    };
    // The look of a card away from rest: hovered, pressed, or easing back.
    struct Look {
        bool hover = false;
        bool pressed = false;
        Tween look;   // 0 at rest, 1 hovered (eased)
        Tween press;  // 0 at rest, 1 pressed (eased)
        Tween stripe; // 0 at rest, 1 hovered (linear)
    };
    static void runTo(Tween &tween, qint64 now, qreal to);
    qint64 now() const;
    void setHover(int row);
    void setPressed(int row, bool pressed);
    // Keeps the frames coming while a card in view moves.
    void ensureTicking() const;
    void tick();
    bool animatingInView() const;
    qreal lookValue(int row) const;

    TicketList m_tickets;
    // The tickets read last, by row, the oldest first.
    json::RecentlyShown<Ticket> m_read;
    QHash<int, Look> m_looks;
    int m_hoverRow = -1;
    int m_pressRow = -1;
    QElapsedTimer m_clock;
    qint64 m_shownAt = -1; // when the list was first shown, on m_clock
    QTimer *m_tick;
};
