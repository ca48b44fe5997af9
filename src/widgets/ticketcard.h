#pragma once
// One ticket as a card of the narrow ticket list: a stripe in the status colour at the left, the
// status and priority badges with the ticket's number, the title on at most two lines, the first
// line of the description, and a bottom line with the opener, the assignee, the comment count and
// how long ago the ticket was opened. The card lights up while hovered, shrinks a little while
// pressed and fades and slides into place when it is first shown, `index` × 40 ms after the first.
#include "models/ticket.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>
#include <functional>

class QVariantAnimation;
class QTimer;

// An English phrase of how long ago `then` was ("a moment ago", "5 minutes ago", "about an hour
// ago", "3 days ago", "about a year ago", ...).
QString relativeTimeText(const QDateTime &then, const QDateTime &now = QDateTime::currentDateTimeUtc());

class TicketCard : public QWidget {
    Q_OBJECT
public:
    using OnTap = std::function<void()>;

    TicketCard(Ticket ticket, OnTap onTap, int index, QWidget *parent = nullptr);

    const Ticket &ticket() const { return m_ticket; }
    // Shows another ticket in the same card (no entry animation).
    void setTicket(Ticket ticket);
    void setOnTap(OnTap onTap) { m_onTap = std::move(onTap); }
    int index() const { return m_index; }

    // What the card shows.
    QString numberText() const;
    QString titleText() const { return m_ticket.title; }
    // The description's first line; empty when there is none.
    QString descriptionLine() const;
    QString openerText() const;
    // Empty when the ticket has no assignee (the item is not shown).
    QString assigneeText() const;
    // Empty when the ticket has no comments (the item is not shown).
    QString commentText() const;
    QString timeText() const;

    // View state.
    bool isHovered() const { return m_hover; }
    bool isPressed() const { return m_pressed; }
    // The drawing scale of this frame (1 at rest, 0.985 pressed).
    qreal scale() const;
    QColor fillColor() const;
    QColor borderColor() const;
    qreal stripeOpacity() const;
    QColor titleColor() const;
    // The wait before the entry animation starts, and its progress (0 hidden .. 1 in place).
    int entryDelayMs() const { return m_index * 40; }
    qreal entryProgress() const { return m_entry; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    struct Fonts;
    static const Fonts &fonts();
    void setHover(bool hover);
    void setPressed(bool pressed);
    // Two lines of title at most, the second cut by an ellipsis.
    QStringList titleLines(int width) const;
    int contentWidth(int width) const;

    Ticket m_ticket;
    OnTap m_onTap;
    int m_index;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_entryStarted = false;
    qreal m_entry = 0.0;
    qreal m_look = 0.0;   // 0 at rest, 1 hovered (eased)
    qreal m_press = 0.0;  // 0 at rest, 1 pressed (eased)
    qreal m_stripe = 0.0; // 0 at rest, 1 hovered (linear)
    QVariantAnimation *m_lookAnim;
    QVariantAnimation *m_pressAnim;
    QVariantAnimation *m_stripeAnim;
    QVariantAnimation *m_entryAnim;
    QTimer *m_entryDelay;
};
