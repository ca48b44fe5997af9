#include "widgets/ticketcard.h"

#include "core/controls/badges.h"
#include "core/theme/appcolors.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"
#include "widgets/rowlayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr int stripeWidth = 3;
constexpr int padLeft = 14;
constexpr int padRight = 14;
constexpr int padTop = 12;
constexpr int padBottom = 12;
constexpr int badgeLine = 18;
constexpr int metaLine = 16;
constexpr int metaIcon = 14;

QEasingCurve easeOutCubic() { return curves::cubic(0.215, 0.61, 0.355, 1.0); }

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    auto ch = [t](int x, int y) { return int(std::round(x + (y - x) * t)); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

QVariantAnimation *makeAnimation(QObject *owner, int ms, const QEasingCurve &curve, std::function<void(qreal)> apply)
{
    auto *anim = new QVariantAnimation(owner);
    anim->setDuration(ms);
    anim->setEasingCurve(curve);
    QObject::connect(anim, &QVariantAnimation::valueChanged, owner,
                     [apply = std::move(apply)](const QVariant &v) { apply(v.toReal()); });
    return anim;
}

void runTo(QVariantAnimation *anim, qreal from, qreal to)
{
    anim->stop();
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->start();
}

} // namespace

QString relativeTimeText(const QDateTime &then, const QDateTime &now)
{
    // Elapsed time in seconds with millisecond precision; a moment in the future reads "a moment".
    const double seconds = std::max<double>(0.0, double(then.msecsTo(now)) / 1000.0);
    const double minutes = seconds / 60.0;
    const double hours = minutes / 60.0;
    const double days = hours / 24.0;
    const double months = days / 30.0;
    const double years = days / 365.0;
    QString phrase;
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

struct TicketCard::Fonts {
    QFont badgeStatus;
    QFont badgePriority;
    QFont number;
    QFont title;
    QFont description;
    QFont meta;
};

const TicketCard::Fonts &TicketCard::fonts()
{
    // Built on first use from the application font, so the theme's family applies.
    static const Fonts f = [] {
        Fonts out;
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

TicketCard::TicketCard(Ticket ticket, OnTap onTap, int index, QWidget *parent)
    : QWidget(parent), m_ticket(std::move(ticket)), m_onTap(std::move(onTap)), m_index(index)
{
    setObjectName(QStringLiteral("ticketCard"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_lookAnim = makeAnimation(this, 150, easeOutCubic(), [this](qreal v) { m_look = v; update(); });
    m_pressAnim = makeAnimation(this, 150, easeOutCubic(), [this](qreal v) { m_press = v; update(); });
    m_stripeAnim = makeAnimation(this, 150, QEasingCurve::Linear, [this](qreal v) { m_stripe = v; update(); });
    m_entryAnim = makeAnimation(this, 300, QEasingCurve::Linear, [this](qreal v) { m_entry = v; update(); });
    m_entryDelay = new QTimer(this);
    m_entryDelay->setSingleShot(true);
    connect(m_entryDelay, &QTimer::timeout, this, [this] { runTo(m_entryAnim, 0.0, 1.0); });
}

void TicketCard::setTicket(Ticket ticket)
{
    m_ticket = std::move(ticket);
    updateGeometry();
    update();
}

void TicketCard::showEvent(QShowEvent *)
{
    if (m_entryStarted)
        return;
    m_entryStarted = true;
    if (entryDelayMs() > 0)
        m_entryDelay->start(entryDelayMs());
    else
        runTo(m_entryAnim, 0.0, 1.0);
}

QString TicketCard::numberText() const { return QStringLiteral("#%1").arg(m_ticket.id); }

QString TicketCard::descriptionLine() const
{
    if (!m_ticket.description || m_ticket.description->isEmpty())
        return {};
    return m_ticket.description->section(QLatin1Char('\n'), 0, 0);
}

QString TicketCard::openerText() const
{
    return m_ticket.openedBy ? m_ticket.openedBy->displayName() : QStringLiteral("\u2014");
}

QString TicketCard::assigneeText() const
{
    return m_ticket.assignee ? m_ticket.assignee->displayName() : QString();
}

QString TicketCard::commentText() const
{
    return m_ticket.commentCount > 0 ? QString::number(m_ticket.commentCount) : QString();
}

QString TicketCard::timeText() const { return relativeTimeText(m_ticket.createdAt); }

qreal TicketCard::scale() const { return 1.0 - 0.015 * m_press; }
QColor TicketCard::fillColor() const { return mix(AppColors::surface, AppColors::surfaceHover, m_look); }
QColor TicketCard::borderColor() const { return mix(AppColors::borderSubtle, AppColors::border, m_look); }
qreal TicketCard::stripeOpacity() const { return 0.38 + (0.75 - 0.38) * m_stripe; }
QColor TicketCard::titleColor() const { return m_hover ? QColor(Qt::white) : AppColors::argb(0xFFE2E0F0u); }

void TicketCard::setHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    runTo(m_lookAnim, m_look, hover ? 1.0 : 0.0);
    runTo(m_stripeAnim, m_stripe, hover ? 1.0 : 0.0);
    update();
}

void TicketCard::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    runTo(m_pressAnim, m_press, pressed ? 1.0 : 0.0);
}

void TicketCard::enterEvent(QEnterEvent *) { setHover(true); }
void TicketCard::leaveEvent(QEvent *) { setHover(false); }

void TicketCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setPressed(true);
}

void TicketCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    setPressed(false);
    // A release away from the card cancels the tap.
    if (rect().contains(event->position().toPoint()) && m_onTap) {
        auto onTap = m_onTap;
        onTap();
    }
}

int TicketCard::contentWidth(int width) const { return std::max(40, width - stripeWidth - padLeft - padRight); }

QStringList TicketCard::titleLines(int width) const
{
    // Only what two lines can show is laid out, whatever the title's length.
    QStringList lines = rowlayout::elideLines(m_ticket.title, fonts().title, width, 2);
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

int TicketCard::heightForWidth(int width) const
{
    const Fonts &f = fonts();
    const int titleLine = QFontMetrics(f.title).lineSpacing();
    int h = padTop + badgeLine + 8 + titleLine * int(titleLines(contentWidth(width)).size());
    if (!descriptionLine().isEmpty())
        h += 4 + QFontMetrics(f.description).lineSpacing();
    h += 10 + metaLine + padBottom;
    return h;
}

QSize TicketCard::sizeHint() const
{
    const int w = width() > 0 ? width() : 360;
    return {w, heightForWidth(w)};
}

QSize TicketCard::minimumSizeHint() const { return {200, heightForWidth(std::max(width(), 200))}; }

void TicketCard::paintEvent(QPaintEvent *)
{
    const Fonts &f = fonts();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Entry: fade in while sliding up from 5 % of the height below.
    const qreal slide = (1.0 - easeOutCubic().valueForProgress(m_entry)) * 0.05 * height();
    p.setOpacity(m_entry);
    p.translate(0, slide);
    // Press: drawn at the current scale around the centre.
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.scale(scale(), scale());
    p.translate(-centre);

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), fillColor());
    p.setPen(QPen(borderColor(), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    p.fillRect(QRectF(0, 0, stripeWidth, height()),
               AppColors::withOpacity(AppColors::statusColor(m_ticket.status), stripeOpacity()));

    const int left = stripeWidth + padLeft;
    const int right = width() - padRight;
    const int cw = contentWidth(width());
    int y = padTop;

    // Badges and the number.
    auto drawBadge = [&p](int x, int top, const QString &icon, const QColor &color, const QString &text,
                          const QFont &font, int gap) {
        Icons::paint(p, QRectF(x, top + (badgeLine - 13) / 2.0, 13, 13), icon, color);
        x += 13 + gap;
        p.setFont(font);
        p.setPen(color);
        const int w = QFontMetrics(font).horizontalAdvance(text);
        p.drawText(QRect(x, top, w + 2, badgeLine), Qt::AlignVCenter | Qt::AlignLeft, text);
        return x + w;
    };
    int x = drawBadge(left, y, AppStatusBadge::iconName(m_ticket.status), AppColors::statusColor(m_ticket.status),
                      AppStatusBadge::displayText(m_ticket.status), f.badgeStatus, 5);
    x += 12;
    drawBadge(x, y, AppPriorityBadge::iconName(m_ticket.priority), AppColors::priorityColor(m_ticket.priority),
              m_ticket.priority, f.badgePriority, 4);
    p.setFont(f.number);
    p.setPen(AppColors::white(0.38));
    p.drawText(QRect(left, y, cw, badgeLine), Qt::AlignVCenter | Qt::AlignRight, numberText());
    y += badgeLine + 8;

    // Title.
    p.setFont(f.title);
    p.setPen(titleColor());
    const int titleLine = QFontMetrics(f.title).lineSpacing();
    for (const QString &line : titleLines(cw)) {
        p.drawText(QRect(left, y, cw, titleLine), Qt::AlignVCenter | Qt::AlignLeft, line);
        y += titleLine;
    }

    // Description.
    const QString desc = descriptionLine();
    if (!desc.isEmpty()) {
        y += 4;
        const int dl = QFontMetrics(f.description).lineSpacing();
        p.setFont(f.description);
        p.setPen(AppColors::white(0.54));
        p.drawText(QRect(left, y, cw, dl), Qt::AlignVCenter | Qt::AlignLeft,
                   rowlayout::elideLine(desc, f.description, cw));
        y += dl;
    }
    y += 10;

    // Bottom line: people on the left, comments and age on the right.
    const QColor metaColor = AppColors::white(0.45);
    const QFontMetrics mfm(f.meta);
    p.setFont(f.meta);
    const QString time = timeText();
    int rightX = right - mfm.horizontalAdvance(time);
    p.setPen(metaColor);
    p.drawText(QRect(rightX, y, right - rightX, metaLine), Qt::AlignVCenter | Qt::AlignLeft, time);
    const QString comments = commentText();
    if (!comments.isEmpty()) {
        const int cwText = mfm.horizontalAdvance(comments);
        rightX -= 12 + cwText;
        p.drawText(QRect(rightX, y, cwText + 1, metaLine), Qt::AlignVCenter | Qt::AlignLeft, comments);
        rightX -= 4 + metaIcon;
        Icons::paint(p, QRectF(rightX, y + (metaLine - metaIcon) / 2.0, metaIcon, metaIcon),
                     QStringLiteral("chat_bubble_outline"), metaColor);
    }
    const int peopleRoom = rightX - 12 - left;
    auto drawChip = [&](int at, const QString &icon, const QString &text, int room) {
        if (room <= metaIcon + 4)
            return at;
        Icons::paint(p, QRectF(at, y + (metaLine - metaIcon) / 2.0, metaIcon, metaIcon), icon, metaColor);
        const QString shown = rowlayout::elideLine(text, f.meta, room - metaIcon - 4);
        p.setPen(metaColor);
        p.drawText(QRect(at + metaIcon + 4, y, room - metaIcon - 4, metaLine), Qt::AlignVCenter | Qt::AlignLeft,
                   shown);
        return at + metaIcon + 4 + mfm.horizontalAdvance(shown);
    };
    const QString assignee = assigneeText();
    const int openerRoom = assignee.isEmpty() ? peopleRoom : peopleRoom / 2;
    x = drawChip(left, QStringLiteral("person"), openerText(), openerRoom);
    if (!assignee.isEmpty())
        drawChip(x + 14, QStringLiteral("assignment_ind"), assignee, left + peopleRoom - x - 14);
}
