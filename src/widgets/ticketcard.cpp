/*
 * Paints tickets as cards in a PaintedRowList and animates their hover, press and first entry. The
 * text helpers read each ticket through m_read, which keeps only recently read rows. rowHeight and
 * paintRow lay out the same parts (a badge line, up to two title lines, an optional description
 * line and a meta line), so measured heights match painted ones. Hover and press changes are
 * Tweens on the list's own clock, kept per row in m_looks; the mouse and viewport events feed
 * setHover and setPressed, which restart the Tweens and start a 16 ms timer. Each tick drops
 * settled looks and stops the timer once nothing in view still moves, including the entry
 * staggered by entryDelayMs.
 */
#include "widgets/ticketcard.h"

#include "core/controls/badges.h"
#include "core/theme/appcolors.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"
#include "widgets/rowlayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {

// Card geometry in pixels, shared by rowHeight and paintRow so that a card's height matches what
// is painted.
constexpr int ticketCardStripe = 3;
constexpr int ticketCardPadLeft = 14;
constexpr int ticketCardPadRight = 14;
constexpr int ticketCardPadTop = 12;
constexpr int ticketCardPadBottom = 12;
constexpr int ticketCardBadgeLine = 18;
constexpr int ticketCardMetaLine = 16;
constexpr int ticketCardMetaIcon = 14;
// Length of one card's entry fade and slide, after its own delay.
constexpr int ticketCardEntryMs = 300;

// The one curve for the eased Tweens and for the entry slide.
QEasingCurve ticketCardEase() { return curves::cubic(0.215, 0.61, 0.355, 1.0); }

QColor ticketCardMix(const QColor &a, const QColor &b, qreal t)
{
    // Each channel is interpolated and rounded: red 100 to 200 at t = 0.25 gives 125; t = 0 gives
    // a, t = 1 gives b.
    auto ch = [t](int x, int y) { return int(std::round(x + (y - x) * t)); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

// `color` at `opacity` laid once over the opaque `under`.
QColor ticketCardOver(const QColor &under, const QColor &color, qreal opacity)
{
    // The colour's own alpha is folded into the mix so the result keeps under's alpha: white at
    // alpha 0.5 laid at opacity 0.5 mixes a quarter of the way to white.
    QColor top = color;
    top.setAlpha(255);
    return ticketCardMix(under, top, opacity * color.alphaF());
}

struct TicketCardFonts {
    QFont badgeStatus;
    QFont badgePriority;
    QFont number;
    QFont title;
    QFont description;
    QFont meta;
};

const TicketCardFonts &ticketCardFonts()
{
    // Built on first use from the application font, so the theme's family applies.
    static const TicketCardFonts f = [] {
        TicketCardFonts out;
        auto make = [](int px, QFont::Weight w, qreal spacing = 0.0) {
            QFont font;
            font.setPixelSize(px);
            font.setWeight(w);
            if (spacing != 0.0)
                font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
            return font;
        };
        out.badgeStatus = make(11, QFont::DemiBold, 0.3);
        out.badgePriority = make(11, QFont::Medium);
        out.number = make(12, QFont::Normal);
        out.title = make(15, QFont::DemiBold);
        out.description = make(13, QFont::Normal);
        out.meta = make(12, QFont::Normal);
        return out;
    }();
    return f;
}

int ticketCardContentWidth(int width)
{
    // Card width less the stripe and both paddings, never under 40 px: a 300 px card gives 269.
    return std::max(40, width - ticketCardStripe - ticketCardPadLeft - ticketCardPadRight);
}

// The description's first line as far as a line of `width` in `font` could show it (a character
// more, so that a cut still shows "…").
QString ticketCardFirstLineShown(const QString &description, const QFont &font, int width)
{
    const qsizetype room = rowlayout::showableLength(font, width, 1) + 1;
    const QStringView head = QStringView(description).left(room);
    // Only the head is searched, so a long description is never scanned whole; a newline inside it
    // ends the line early.
    const qsizetype nl = head.indexOf(u'\n');
    return (nl >= 0 ? head.left(nl) : head).toString();
}

} // namespace

QString ticketcard::relativeTimeText(const QDateTime &then, const QDateTime &now)
{
    // Elapsed time in seconds with millisecond precision; a moment in the future reads "a moment".
    const double seconds = std::max<double>(0.0, double(then.msecsTo(now)) / 1000.0);
    const double minutes = seconds / 60.0;
    const double hours = minutes / 60.0;
    const double days = hours / 24.0;
    const double months = days / 30.0;
    const double years = days / 365.0;
    QString phrase;
    // Each band uses the unit of its lower bound: 100 minutes passes "minutes < 90" and gives
    // lround(1.67) = "2 hours ago"; 200 days gives lround(6.67) = "7 months ago".
    if (seconds < 45)
        phrase = QStringLiteral("a moment");
    else if (seconds < 90)
        phrase = QStringLiteral("a minute");
    else if (minutes < 45)
        phrase = QStringLiteral("%1 minutes").arg(std::lround(minutes));
    else if (minutes < 90)
        phrase = QStringLiteral("about an hour");
    else if (hours < 24)
        phrase = QStringLiteral("%1 hours").arg(std::lround(hours));
    else if (hours < 48)
        phrase = QStringLiteral("a day");
    else if (days < 30)
        phrase = QStringLiteral("%1 days").arg(std::lround(days));
    else if (days < 60)
        phrase = QStringLiteral("about a month");
    else if (days < 365)
        phrase = QStringLiteral("%1 months").arg(std::lround(months));
    else if (years < 2)
        phrase = QStringLiteral("about a year");
    else
        phrase = QStringLiteral("%1 years").arg(std::lround(years));
    return phrase + QStringLiteral(" ago");
}

qreal TicketCardList::Tween::at(qint64 now) const
{
    // A zero length or a finished run gives the target; a time before start clamps to 0 and gives
    // from.
    if (ms <= 0 || now >= start + ms)
        return to;
    const qreal t = std::clamp(qreal(now - start) / ms, 0.0, 1.0);
    return from + (to - from) * (eased ? ticketCardEase().valueForProgress(t) : t);
}

void TicketCardList::runTo(Tween &tween, qint64 now, qreal to)
{
    // Starting from the present value lets a reversal mid-way continue smoothly: a hover at 0.6
    // that ends runs from 0.6 back to 0 over the full length.
    tween.from = tween.at(now);
    tween.to = to;
    tween.start = now;
}

TicketCardList::TicketCardList(QWidget *parent) : PaintedRowList(parent), m_tick(new QTimer(this))
{
    setObjectName(QStringLiteral("ticketCards"));
    setRowSpacing(16, 4, 100, 8);
    // A card's height depends on its title's lines: measured in batches while the loop runs.
    setBatched(true);
    // now() reads this clock, so it must run before any Tween or entry is timed.
    m_clock.start();
    m_tick->setInterval(16);
    connect(m_tick, &QTimer::timeout, this, &TicketCardList::tick);
    connect(this, &PaintedRowList::zonePressed, this, [this](int row, int) {
        // The shown form carries the id: a long ticket is not read whole for it.
        if (const auto shown = m_tickets.tryShown(row))
            Q_EMIT ticketTapped((*shown)->id);
    });
    // The cards move under a still pointer (a scroll, a reload): the hover look follows.
    connect(keys(), &RowKeys::hoverChanged, this, [this](int, int row) { setHover(row); });
}

QString TicketCardList::rowText(int row) const
{
    return numberText(row) + QStringLiteral(" ") + titleText(row);
}

void TicketCardList::setTickets(TicketList tickets)
{
    // Only the count is compared, so a reload with as many different tickets also keeps the hover
    // and entry state.
    const bool same = tickets.size() == m_tickets.size();
    m_tickets = std::move(tickets);
    // Cleared in both cases so no ticket read from the old list is shown.
    m_read.clear();
    if (same) {
        // The same cards with new contents: heights may change, hover and entry stay.
        scheduleDelayedItemsLayout();
        viewport()->update();
        return;
    }
    // A new count drops all per-row animation state; m_shownAt stays, so the entry does not
    // replay.
    m_looks.clear();
    m_hoverRow = -1;
    m_pressRow = -1;
    setCount(int(m_tickets.size()));
}

qint64 TicketCardList::now() const { return m_clock.elapsed(); }

const Ticket &TicketCardList::shownTicket(int row) const
{
    return m_read.get(m_tickets, row).cut();
}

QString TicketCardList::numberText(int row) const { return QStringLiteral("#%1").arg(shownTicket(row).id); }

QString TicketCardList::descriptionLine(int row) const
{
    const Ticket &t = shownTicket(row);
    // No description, or an empty one, gives an empty line.
    if (!t.description || t.description->isEmpty())
        return {};
    return t.description->section(QLatin1Char('\n'), 0, 0);
}

QString TicketCardList::openerText(int row) const
{
    const Ticket &t = shownTicket(row);
    return t.openedBy ? t.openedBy->displayName() : QStringLiteral("\u2014");
}

QString TicketCardList::assigneeText(int row) const
{
    const Ticket &t = shownTicket(row);
    return t.assignee ? t.assignee->displayName() : QString();
}

QString TicketCardList::commentText(int row) const
{
    const Ticket &t = shownTicket(row);
    return t.commentCount > 0 ? QString::number(t.commentCount) : QString();
}

QString TicketCardList::timeText(int row) const { return ticketcard::relativeTimeText(shownTicket(row).createdAt); }

QStringList TicketCardList::titleLines(int row, int width) const
{
    // Only what two lines can show is laid out, whatever the title's length.
    QStringList lines = rowlayout::elideLines(shownTicket(row).title, ticketCardFonts().title, width, 2);
    // At least one line, so the card's height always counts one title line, even for an empty
    // title.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

QStringList TicketCardList::shownTitleLines(int row) const
{
    return titleLines(row, ticketCardContentWidth(rowRect(row).width()));
}

// Both fields hold -1 when unset, which the row >= 0 test never matches.
bool TicketCardList::isHovered(int row) const { return row >= 0 && row == m_hoverRow; }
bool TicketCardList::isPressed(int row) const { return row >= 0 && row == m_pressRow; }

qreal TicketCardList::lookValue(int row) const
{
    const auto it = m_looks.constFind(row);
    return it == m_looks.cend() ? 0.0 : it->look.at(now());
}

qreal TicketCardList::scale(int row) const
{
    const auto it = m_looks.constFind(row);
    // press runs 0 to 1, so the scale runs from 1 down to 0.985.
    return 1.0 - 0.015 * (it == m_looks.cend() ? 0.0 : it->press.at(now()));
}

QColor TicketCardList::fillColor(int row) const
{
    return ticketCardMix(AppColors::surface, AppColors::surfaceHover, lookValue(row));
}

QColor TicketCardList::borderColor(int row) const
{
    return ticketCardMix(AppColors::borderSubtle, AppColors::border, lookValue(row));
}

qreal TicketCardList::stripeOpacity(int row) const
{
    const auto it = m_looks.constFind(row);
    const qreal stripe = it == m_looks.cend() ? 0.0 : it->stripe.at(now());
    // From 0.38 at rest to 0.75 hovered; halfway gives 0.565.
    return 0.38 + (0.75 - 0.38) * stripe;
}

QColor TicketCardList::titleColor(int row) const
{
    return isHovered(row) ? QColor(Qt::white) : AppColors::argb(0xFFE2E0F0u);
}

qreal TicketCardList::entryProgress(int row) const
{
    // Before the first show no card has entered, so paintRow draws nothing.
    if (m_shownAt < 0)
        return 0.0;
    // Row 3 waits 120 ms: 270 ms after the first show it is (270 − 120) / 300 = 0.5 in.
    return std::clamp(qreal(now() - m_shownAt - entryDelayMs(row)) / ticketCardEntryMs, 0.0, 1.0);
}

void TicketCardList::showEvent(QShowEvent *event)
{
    PaintedRowList::showEvent(event);
    // Only the first show is timed, so the entry runs once in the widget's life.
    if (m_shownAt < 0) {
        m_shownAt = now();
        ensureTicking();
    }
}

void TicketCardList::setHover(int row)
{
    // An unchanged row returns early, so moving within a card does not restart its Tweens.
    if (row == m_hoverRow)
        return;
    const qint64 t = now();
    // Sets row r's hover flag and runs its look (eased) and stripe (linear) Tweens toward 1 or 0;
    // m_looks[r] adds an entry when the row had none.
    auto leave = [this, t](int r, bool hover) {
        if (r < 0)
            return;
        Look &look = m_looks[r];
        look.hover = hover;
        runTo(look.look, t, hover ? 1.0 : 0.0);
        look.stripe.eased = false;
        runTo(look.stripe, t, hover ? 1.0 : 0.0);
        viewport()->update(rowRect(r));
    };
    // The old row, taken out by exchange, fades out before the new one fades in; a row of -1 on
    // either side is skipped.
    leave(std::exchange(m_hoverRow, row), false);
    leave(row, true);
    ensureTicking();
}

void TicketCardList::setPressed(int row, bool pressed)
{
    if (row < 0 || isPressed(row) == pressed)
        return;
    // Only one row is pressed at a time.
    m_pressRow = pressed ? row : -1;
    Look &look = m_looks[row];
    look.pressed = pressed;
    runTo(look.press, now(), pressed ? 1.0 : 0.0);
    viewport()->update(rowRect(row));
    ensureTicking();
}

void TicketCardList::mouseMoveEvent(QMouseEvent *event)
{
    PaintedRowList::mouseMoveEvent(event);
    setHover(rowAt(event->position().toPoint()));
}

void TicketCardList::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored and not passed on, so they neither press a card nor reach the base
    // class.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    PaintedRowList::mousePressEvent(event);
    setPressed(rowAt(event->position().toPoint()), true);
}

void TicketCardList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A release away from the pressed card cancels the tap.
    setPressed(m_pressRow, false);
    PaintedRowList::mouseReleaseEvent(event);
}

bool TicketCardList::viewportEvent(QEvent *event)
{
    // Mouse moves stop once the pointer leaves the viewport, so hover is cleared here.
    if (event->type() == QEvent::Leave)
        setHover(-1);
    return PaintedRowList::viewportEvent(event);
}

void TicketCardList::ensureTicking() const
{
    if (!m_tick->isActive())
        m_tick->start();
}

bool TicketCardList::animatingInView() const
{
    const qint64 t = now();
    const QRect view = viewport()->rect();
    for (auto it = m_looks.cbegin(); it != m_looks.cend(); ++it)
        if ((it->look.running(t) || it->press.running(t) || it->stripe.running(t)) && rowRect(it.key()).intersects(view))
            return true;
    if (m_shownAt < 0 || count() == 0)
        return false;
    // The last card in view still entering.
    const QModelIndex bottom = indexAt(QPoint(view.width() / 2, view.bottom()));
    // indexAt finds the card at the view's lower edge and the one above it is checked; with no
    // card there, the last card is checked. Later rows have longer delays, so row 8 entering (320
    // ms delay) is what keeps the timer going.
    const int last = bottom.isValid() ? std::min(bottom.row() - 1, count() - 1) : count() - 1;
    // The max keeps a bottom card at row 0 from giving -1.
    return entryProgress(std::max(0, last)) < 1.0;
}

void TicketCardList::tick()
{
    const qint64 t = now();
    for (auto it = m_looks.begin(); it != m_looks.end();) {
        const Look &l = *it;
        // A look is dropped only when not hovered, not pressed and no Tween runs, so m_looks holds
        // just cards away from rest; missing rows read as rest.
        const bool rest = !l.hover && !l.pressed && !l.look.running(t) && !l.press.running(t) && !l.stripe.running(t);
        it = rest ? m_looks.erase(it) : std::next(it);
    }
    // Once stopped, the timer starts again from paintRow when it draws a card still entering or
    // with a look.
    if (!animatingInView())
        m_tick->stop();
    viewport()->update();
}

int TicketCardList::rowHeight(int row, int width) const
{
    const TicketCardFonts &f = ticketCardFonts();
    const int titleLine = QFontMetrics(f.title).lineSpacing();
    // With title lines of 20 px, two of them, and a 17 px description line: 12 + 18 + 8 + 40 + 4 +
    // 17 + 10 + 16 + 12 = 137.
    int h = ticketCardPadTop + ticketCardBadgeLine + 8
            + titleLine * int(titleLines(row, ticketCardContentWidth(width)).size());
    const Ticket &t = shownTicket(row);
    // The same test as in paintRow: a description starting with a newline shows no line and adds
    // no height.
    if (t.description && !t.description->isEmpty() && !t.description->startsWith(u'\n'))
        h += 4 + QFontMetrics(f.description).lineSpacing();
    h += 10 + ticketCardMetaLine + ticketCardPadBottom;
    return h;
}

QList<PaintedRowList::Zone> TicketCardList::zones(const QRect &box, int) const { return {{Card, box, {}}}; }

void TicketCardList::paintRow(QPainter &p, const QRect &rect, int row, bool) const
{
    const TicketCardFonts &f = ticketCardFonts();
    // A copy, as the reference from shownTicket is valid only until another row is read.
    const Ticket ticket = shownTicket(row);
    const qreal entry = entryProgress(row);
    // Painting keeps the timer running for cards still entering or away from rest, even after a
    // tick stopped it.
    if (entry < 1.0 || m_looks.contains(row))
        ensureTicking();
    // A card whose delay has not passed is not drawn at all.
    if (entry <= 0.0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect);
    p.translate(rect.topLeft());
    const int width = rect.width();
    const int height = rect.height();

    // Entry: fade in while sliding up from 5 % of the height below.
    const qreal slide = (1.0 - ticketCardEase().valueForProgress(entry)) * 0.05 * height;
    p.setOpacity(entry);
    p.translate(0, slide);
    // Press: drawn at the current scale around the centre.
    const qreal s = scale(row);
    const QPointF centre = QRectF(0, 0, width, height).center();
    p.translate(centre);
    p.scale(s, s);
    p.translate(-centre);

    const QColor fill = fillColor(row);
    const QRectF box = QRectF(0, 0, width, height).adjusted(0.5, 0.5, -0.5, -0.5);
    // The border and the stripe blended once onto the card's fill: the stripe lies over the
    // border where they meet.
    const QColor border = ticketCardOver(fill, borderColor(row), 1.0);
    const QColor status = AppColors::statusColor(ticket.status);
    p.fillRect(QRect(0, 0, width, height), fill);
    p.setPen(QPen(border, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    // The stripe is drawn full height over the border colour, then its inner part over the fill,
    // so each part matches what lies beneath it.
    p.fillRect(QRect(0, 0, ticketCardStripe, height), ticketCardOver(border, status, stripeOpacity(row)));
    p.fillRect(QRect(1, 1, ticketCardStripe - 1, height - 2), ticketCardOver(fill, status, stripeOpacity(row)));

    const int left = ticketCardStripe + ticketCardPadLeft;
    const int right = width - ticketCardPadRight;
    const int cw = ticketCardContentWidth(width);
    int y = ticketCardPadTop;

    // Badges and the number.
    auto drawBadge = [&p](int x, int top, const QString &icon, const QColor &color, const QString &text,
                          const QFont &font, int gap) {
        Icons::paint(p, QRectF(x, top + (ticketCardBadgeLine - 13) / 2.0, 13, 13), icon, color);
        x += 13 + gap;
        p.setFont(font);
        p.setPen(color);
        // A value of the back end's may run long: measured only as far as the card could show it.
        const QString shown = text.size() > 40 ? rowlayout::elideLine(text, font, 320) : text;
        const int w = QFontMetrics(font).horizontalAdvance(shown);
        p.drawText(QRect(x, top, w + 2, ticketCardBadgeLine), Qt::AlignVCenter | Qt::AlignLeft, shown);
        return x + w;
    };
    int x = drawBadge(left, y, AppStatusBadge::iconName(ticket.status), AppColors::statusColor(ticket.status),
                      AppStatusBadge::displayText(ticket.status), f.badgeStatus, 5);
    // 12 px between the status badge's text and the priority icon.
    x += 12;
    drawBadge(x, y, AppPriorityBadge::iconName(ticket.priority), AppColors::priorityColor(ticket.priority),
              ticket.priority, f.badgePriority, 4);
    p.setFont(f.number);
    p.setPen(ticketCardOver(fill, QColor(255, 255, 255), 0.38));
    // The number is right-aligned across the whole content width, at the badge line's height.
    p.drawText(QRect(left, y, cw, ticketCardBadgeLine), Qt::AlignVCenter | Qt::AlignRight, numberText(row));
    y += ticketCardBadgeLine + 8;

    // Title.
    p.setFont(f.title);
    p.setPen(titleColor(row));
    const int titleLine = QFontMetrics(f.title).lineSpacing();
    // The same lines rowHeight counted, so the title fills exactly the height measured for it.
    for (const QString &line : titleLines(row, cw)) {
        p.drawText(QRect(left, y, cw, titleLine), Qt::AlignVCenter | Qt::AlignLeft, line);
        y += titleLine;
    }

    // Description.
    if (ticket.description && !ticket.description->isEmpty() && !ticket.description->startsWith(u'\n')) {
        y += 4;
        const int dl = QFontMetrics(f.description).lineSpacing();
        p.setFont(f.description);
        p.setPen(ticketCardOver(fill, QColor(255, 255, 255), 0.54));
        // Cut to the description's first line first, then shortened with "…" to the content width.
        const QString desc = ticketCardFirstLineShown(*ticket.description, f.description, cw);
        p.drawText(QRect(left, y, cw, dl), Qt::AlignVCenter | Qt::AlignLeft,
                   rowlayout::elideLine(desc, f.description, cw));
        y += dl;
    }
    y += 10;

    // Bottom line: people on the left, comments and age on the right.
    const QColor metaColor = ticketCardOver(fill, QColor(255, 255, 255), 0.45);
    const QFontMetrics mfm(f.meta);
    p.setFont(f.meta);
    const QString time = timeText(row);
    // The age sits against the right edge; the comment count and its icon are placed leftward from
    // it, 12 px before the age and 4 px between icon and count.
    int rightX = right - mfm.horizontalAdvance(time);
    p.setPen(metaColor);
    p.drawText(QRect(rightX, y, right - rightX, ticketCardMetaLine), Qt::AlignVCenter | Qt::AlignLeft, time);
    const QString comments = commentText(row);
    if (!comments.isEmpty()) {
        const int cwText = mfm.horizontalAdvance(comments);
        rightX -= 12 + cwText;
        p.drawText(QRect(rightX, y, cwText + 1, ticketCardMetaLine), Qt::AlignVCenter | Qt::AlignLeft, comments);
        rightX -= 4 + ticketCardMetaIcon;
        Icons::paint(p, QRectF(rightX, y + (ticketCardMetaLine - ticketCardMetaIcon) / 2.0, ticketCardMetaIcon,
                               ticketCardMetaIcon),
                     QStringLiteral("chat_bubble_outline"), metaColor);
    }
    // The people get what is left from the left edge to 12 px before the leftmost item on the
    // right.
    const int peopleRoom = rightX - 12 - left;
    auto drawChip = [&](int at, const QString &icon, const QString &text, int room) {
        // With no room for the icon and its 4 px gap the chip is skipped, and the x it was given
        // is returned.
        if (room <= ticketCardMetaIcon + 4)
            return at;
        Icons::paint(p, QRectF(at, y + (ticketCardMetaLine - ticketCardMetaIcon) / 2.0, ticketCardMetaIcon,
                               ticketCardMetaIcon),
                     icon, metaColor);
        const QString shown = rowlayout::elideLine(text, f.meta, room - ticketCardMetaIcon - 4);
        p.setPen(metaColor);
        p.drawText(QRect(at + ticketCardMetaIcon + 4, y, room - ticketCardMetaIcon - 4, ticketCardMetaLine),
                   Qt::AlignVCenter | Qt::AlignLeft, shown);
        return at + ticketCardMetaIcon + 4 + mfm.horizontalAdvance(shown);
    };
    const QString assignee = assigneeText(row);
    // With an assignee the opener gets half the room; the assignee gets the rest after the
    // opener's drawn width and a 14 px gap: room 200 and an opener ending 90 px in leave 96.
    const int openerRoom = assignee.isEmpty() ? peopleRoom : peopleRoom / 2;
    x = drawChip(left, QStringLiteral("person"), openerText(row), openerRoom);
    if (!assignee.isEmpty())
        drawChip(x + 14, QStringLiteral("assignment_ind"), assignee, left + peopleRoom - x - 14);
}
