/*
 * Paints and measures the tenant cards of the record card list, one tenant per row. Rows past the
 * last tenant get the footer height and are left unpainted. Tenants are set as a whole list, and
 * setting them drops the cached reads and the per-row counts flags. The card boxes and the edit
 * and delete boxes come from RecordCardDelegate, so the icons sit where the list hit-tests them;
 * the dot and the text width are derived from those boxes.
 */
#include "screens/tenants/tenantcard.h"

#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "screens/tenants/tenantsdata.h"
#include "widgets/recordcardlist.h"
#include "widgets/rowlayout.h"

#include <QPainter>

namespace {
constexpr int tenantCardPadding = 12;

} // namespace

TenantCardDelegate::TenantCardDelegate(RecordCardList *list) : QStyledItemDelegate(list) {}

void TenantCardDelegate::setTenants(TenantList tenants)
{
    m_tenants = std::move(tenants);
    // Both caches describe rows of the old list, so they are reset before any card of the new list
    // is measured or painted.
    m_read.clear();
    m_hasCounts.reset(m_tenants.size());
}

bool TenantCardDelegate::hasCountsAt(int row) const
{
    // The flag is stored per row as 1 or 0, so each tenant is read for its height only the first
    // time that height is asked for.
    return m_hasCounts.at(row, [this](int r) { return tenantAt(r).counts ? 1 : 0; }) == 1;
}

QColor TenantCardDelegate::tenantColor(const Tenant &tenant)
{
    // The tenant's primary colour is kept as a hex string, which tenants::hexColor turns into a
    // colour.
    return tenant.primaryColor ? tenants::hexColor(*tenant.primaryColor) : AppColors::primary;
}

QRect TenantCardDelegate::avatarIn(const QRect &card)
{
    // The avatar is centred vertically and then moved down one pixel. With a card centre at y 50,
    // the 44-pixel avatar spans y 29 to 72.
    return {card.left() + tenantCardPadding, card.center().y() - avatarSize / 2 + 1, avatarSize, avatarSize};
}

QRect TenantCardDelegate::dotIn(const QRect &card)
{
    const QRect edit = RecordCardDelegate::editIn(card);
    // 4 pixels between the dot and the edit button's icon (the button is wider than its icon).
    const int iconLeft = edit.center().x() - 9;
    // For example, with the edit icon's left edge at x 300, the 14-pixel dot spans x 282 to 295,
    // which leaves 4 pixels before 300.
    return {iconLeft - 4 - dotSize, card.center().y() - dotSize / 2 + 1, dotSize, dotSize};
}

QSize TenantCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // When the option has no width yet, a width of 400 is used.
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    // Rows past the last tenant get RecordCardDelegate's footer height.
    if (index.row() >= m_tenants.size())
        return {width, RecordCardDelegate::footerHeight};
    const int name = QFontMetrics(AppFonts::pixelFont(14, QFont::DemiBold)).height();
    const int url = QFontMetrics(AppFonts::pixelFont(12, QFont::Normal)).height();
    // Only the counts line differs from row to row, and it is read through the cached flag; the
    // other line heights are the same for every card.
    const int counts = hasCountsAt(index.row()) ? QFontMetrics(AppFonts::pixelFont(11, QFont::Normal)).height() + 2 : 0;
    const int texts = name + 2 + url + counts;
    // A card is never shorter than the avatar. For example, with a 17-pixel name and a 15-pixel
    // slug and no counts, the text is 34 pixels tall, so the avatar's 44 is used, plus 24 of
    // padding and twice the gap.
    return {width, std::max(avatarSize, texts) + 2 * tenantCardPadding + 2 * RecordCardDelegate::gap};
}

void TenantCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Nothing is painted for the footer row.
    if (index.row() >= m_tenants.size())
        return;
    const Tenant &t = tenantAt(index.row());
    p->save();
    const QRect box = RecordCardDelegate::cardIn(option.rect);
    p->fillRect(box, AppColors::surface);
    p->setPen(QPen(AppColors::border, 1.0));
    p->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel border on whole pixels inside the card.
    p->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));

    const QColor colour = tenantColor(t);
    const QRect avatar = avatarIn(box);
    p->fillRect(avatar, AppColors::withOpacity(colour, 0.12));
    // When avatarText gives no letter, the tinted square is left empty.
    const QString letter = RecordCardList::avatarText(t.name);
    if (!letter.isEmpty()) {
        p->setFont(AppFonts::pixelFont(18, QFont::Bold));
        p->setPen(colour);
        p->drawText(avatar, Qt::AlignCenter, letter);
    }

    const QRect edit = RecordCardDelegate::editIn(box);
    const QRect dot = dotIn(box);
    const int textLeft = avatar.right() + 1 + 12;
    // The text stops 8 pixels before the dot when there is one, and before the edit button
    // otherwise. The width is clamped so it is never negative.
    const int textRight = (t.primaryColor ? dot.left() : edit.left()) - 8;
    const int textWidth = std::max(0, textRight - textLeft);
    const QFont nameFont = AppFonts::pixelFont(14, QFont::DemiBold);
    const QFont urlFont = AppFonts::pixelFont(12, QFont::Normal);
    const QFont countsFont = AppFonts::pixelFont(11, QFont::Normal);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int urlHeight = QFontMetrics(urlFont).height();
    const int countsHeight = QFontMetrics(countsFont).height();
    // This sum must match the one in sizeHint so the text block is centred in the height the card
    // was given. Here the counts are read from the tenant; there they come from the cached flag.
    const int textsHeight = nameHeight + 2 + urlHeight + (t.counts ? countsHeight + 2 : 0);
    int y = box.top() + (box.height() - textsHeight) / 2;
    p->setFont(nameFont);
    p->setPen(Qt::white);
    p->drawText(QRect(textLeft, y, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                rowlayout::elideLine(t.name, nameFont, textWidth));
    y += nameHeight + 2;
    p->setFont(urlFont);
    // The slug and the counts share this dimmed pen, which is why no pen is set again before the
    // counts.
    p->setPen(AppColors::white(0.54));
    p->drawText(QRect(textLeft, y, textWidth, urlHeight), Qt::AlignLeft | Qt::AlignVCenter,
                rowlayout::elideLine(t.url, urlFont, textWidth));
    y += urlHeight;
    if (t.counts) {
        y += 2;
        p->setFont(countsFont);
        p->drawText(QRect(textLeft, y, textWidth, countsHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(countsFont).elidedText(tenants::countsLine(*t.counts), Qt::ElideRight, textWidth));
    }

    if (t.primaryColor) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(colour);
        p->drawEllipse(QRectF(dot));
        p->setRenderHint(QPainter::Antialiasing, false);
    }

    const int icon = 18;
    auto iconRect = [icon](const QRect &b) {
        // The half pixel is added so the 18-pixel icon lines up on the pixel grid around the
        // button's centre.
        return QRectF(b.center().x() - icon / 2.0 + 0.5, b.center().y() - icon / 2.0 + 0.5, icon, icon);
    };
    Icons::paint(*p, iconRect(edit), QStringLiteral("edit"), AppColors::white(0.54));
    Icons::paint(*p, iconRect(RecordCardDelegate::deleteIn(box)), QStringLiteral("delete"), AppColors::redAccent());
    p->restore();
}
