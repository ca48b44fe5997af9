/*
 * Measures and paints the card lists of the maintenance tabs. The delegate asks the list for each
 * row's height and drawing, and each list supplies its card's layout and zones. Heights come from
 * each row's note, so measuring reads no record; painting, the job's status zone and the job's id
 * and text read a row through shownAt. Each cardHeight adds the same steps its paintCard draws, so
 * a spacing change in one must be made in the other. setAssets and setJobs replace the rows, drop
 * the cached reads and reset the count.
 */
#include "screens/maintenance/maintenancecards.h"

#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "widgets/recordcardlist.h"
#include "widgets/rowlayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// Sizes in pixels: the asset card's icon tile, the asset card's square edit and delete buttons,
// and the height of a job card's text buttons.
constexpr int maintenanceCardTile = 40;
constexpr int maintenanceCardButton = 36;
constexpr int maintenanceJobButtonHeight = 28;

// A text's width rounded up, with a pixel to spare: eliding against the rounded-down advance
// would cut texts that fit.
int maintenanceTextWidth(const QFont &font, const QString &text)
{
    return rowlayout::textWidth(text, font, 4096);
}

// Every text row is as tall as its font's height, so the heights added in cardHeight match the
// rows drawn in paintCard.
int maintenanceLineHeight(int pixels, QFont::Weight weight = QFont::Normal)
{
    return QFontMetrics(AppFonts::pixelFont(pixels, weight)).height();
}

void maintenanceDrawText(QPainter &p, const QRect &r, const QFont &font, const QColor &color, const QString &text,
                         int flags = Qt::AlignLeft | Qt::AlignVCenter)
{
    p.setFont(font);
    p.setPen(color);
    // A negative width, such as a name rect pushed past its tag, is clamped to 0 and so draws
    // nothing.
    p.drawText(r, flags | Qt::TextSingleLine, rowlayout::elideLine(text, font, std::max(0, r.width())));
}

QString maintenanceCountsText(const MaintenanceAsset &a)
{
    // A jobCount of 3 and a planCount of 2 give "3 jobs • 2 plans".
    return QStringLiteral("%1 jobs \u2022 %2 plans").arg(a.jobCount).arg(a.planCount);
}

// The status tag's size for its label: 11-pixel semi-bold text padded 8 by 3.
QSize maintenanceTagSize(const QString &text)
{
    const QFont font = AppFonts::pixelFont(11, QFont::DemiBold);
    // The height does not depend on the label, which is why JobCardList::cardHeight can measure
    // the tag with "X" without reading the job.
    return {maintenanceTextWidth(font, text) + 16, QFontMetrics(font).height() + 6};
}

// A text button of a job card: the icon, 4 pixels, the label, padded 8 at each side.
int maintenanceJobButtonWidth(const QString &label)
{
    // The fixed parts add up to 36, which is what paintCard takes back from the zone's width, so
    // the label gets exactly its measured width.
    return 8 + 16 + 4 + maintenanceTextWidth(AppFonts::pixelFont(12, QFont::Medium), label) + 8;
}

} // namespace

// ---- model and list --------------------------------------------------------------------------------

MaintenanceCardList::MaintenanceCardList(QWidget *parent) : ZonedCardList(parent)
{
    // The delegate reaches cardHeight and paintCard through this list, so each subclass lays out
    // its own cards.
    setItemDelegate(new MaintenanceCardDelegate(this));
}

QRect MaintenanceCardList::cardRect(int row) const
{
    // The card is inset from the row by the same margins the delegate paints with, so the zones
    // line up with the drawn box.
    return visualRect(indexOfRow(row)).adjusted(sideMargin, gap, -sideMargin, -gap);
}

QRect MaintenanceCardList::zoneRect(int row, Action action) const
{
    // A row outside the cards, such as the footer row at count(), has no zones.
    if (row < 0 || row >= count())
        return {};
    // The card rect is in viewport coordinates, so the zones can be compared directly with a press
    // position.
    return zoneIn(cardRect(row), row, action);
}

int MaintenanceCardList::zoneAt(int row, const QPoint &pos) const
{
    // Zones are tested in this order and the first hit wins; the Action value returned is what
    // zoneClicked emits as the action.
    for (Action a : {Status, Edit, Delete}) {
        const QRect r = zoneRect(row, a);
        if (!r.isEmpty() && r.contains(pos))
            return a;
    }
    // A press outside every zone gives -1.
    return -1;
}

QList<ZonedCardList::KeyZone> MaintenanceCardList::keyZones(int row) const
{
    QList<KeyZone> zones{{Edit, QStringLiteral("Edit"), 0}};
    // The status zone only where the card has one.
    if (!zoneIn(QRect(0, 0, 600, 400), row, Status).isEmpty())
        zones.append({Status, QStringLiteral("Change status"), 0});
    zones.append({Delete, QStringLiteral("Delete"), Qt::Key_Delete});
    return zones;
}

// The id comes from the note, so no asset is read; a row outside the list gives -1.
qint64 AssetCardList::cardId(int row) const { return row >= 0 && row < m_assets.size() ? m_assets.note(row).id : -1; }

QString AssetCardList::cardText(int row) const
{
    const std::optional<MaintenanceAsset> asset = m_assets.tryRead(row);
    // A row whose asset cannot be read gives an empty text.
    return asset ? texts(*asset).join(QStringLiteral(", ")) : QString();
}

// Unlike the asset list, this reads the job itself to get its id.
qint64 JobCardList::cardId(int row) const { return row >= 0 && row < count() ? shownAt(row).id : -1; }

QString JobCardList::cardText(int row) const
{
    return row >= 0 && row < count() ? texts(shownAt(row)).join(QStringLiteral(", ")) : QString();
}

MaintenanceCardDelegate::MaintenanceCardDelegate(MaintenanceCardList *list) : QStyledItemDelegate(list), m_list(list) {}

QSize MaintenanceCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Before the view has laid out the row, the option's rect can be empty, so the viewport's
    // width is used instead.
    const int width = option.rect.width() > 0 ? option.rect.width() : m_list->viewport()->width();
    // A row at or past count() is the footer, a fixed 100 pixels tall.
    if (index.row() >= m_list->count())
        return {width, MaintenanceCardList::footerHeight};
    // With a 400-pixel row, the card is 368 wide; both lists here ignore the width, so their
    // height depends only on the row.
    const int cardWidth = width - 2 * MaintenanceCardList::sideMargin;
    // A card measured at 80 takes a row of 90, with the gap of 5 above and below.
    return {width, m_list->cardHeight(index.row(), cardWidth) + 2 * MaintenanceCardList::gap};
}

void MaintenanceCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() >= m_list->count())
        return;
    const QRect box = option.rect.adjusted(MaintenanceCardList::sideMargin, MaintenanceCardList::gap,
                                           -MaintenanceCardList::sideMargin, -MaintenanceCardList::gap);
    painter->save();
    // With antialiasing off and the rect inset by half a pixel, the 1-pixel border falls on whole
    // pixels inside the box.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(box, AppColors::surface);
    painter->setPen(QPen(AppColors::border, 1.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    // The card is drawn inside the bordered box, and the restore below keeps the card's pens,
    // brushes and hints from reaching other rows.
    m_list->paintCard(*painter, box, index.row());
    painter->restore();
}

// ---- assets --------------------------------------------------------------------------------------

void AssetCardList::setAssets(MaintenanceAssetRows assets)
{
    m_assets = std::move(assets);
    // Cached reads are dropped so that a row index never returns an asset from the previous list.
    m_read.clear();
    setCount(int(m_assets.size()));
}

QStringList AssetCardList::texts(const MaintenanceAsset &a)
{
    QStringList out{a.name, maintenance::assetKindLabel(a.type)};
    if (a.url)
        out << *a.url;
    out << maintenanceCountsText(a);
    if (a.tenant)
        out << QStringLiteral("Tenant: ") + a.tenant->name;
    return out;
}

int AssetCardList::cardHeight(int row, int) const
{
    // Measured for every row: the note taken as the asset came, not the asset itself.
    const MaintenanceAssetNote a = m_assets.note(row);
    // Say the 14-pixel bold line is 17 high and the 12-pixel line is 15: name plus counts gives
    // 34, the tile raises that to 40, and padding makes the card 64.
    int texts = maintenanceLineHeight(14, QFont::DemiBold);
    if (a.url)
        texts += 2 + maintenanceLineHeight(11);
    texts += 2 + maintenanceLineHeight(12);
    if (a.tenant)
        texts += 2 + maintenanceLineHeight(12);
    return std::max(maintenanceCardTile, texts) + 2 * padding;
}

QRect AssetCardList::zoneIn(const QRect &card, int, Action action) const
{
    // Delete is a 36-pixel square, vertically centred, with its right edge 9 pixels in from the
    // card's; Edit sits directly to its left, and there is no status zone.
    const QRect del(card.right() - padding + 4 - maintenanceCardButton, card.center().y() - maintenanceCardButton / 2,
                    maintenanceCardButton, maintenanceCardButton);
    if (action == Delete)
        return del;
    if (action == Edit)
        return del.translated(-maintenanceCardButton, 0);
    return {};
}

void AssetCardList::paintCard(QPainter &p, const QRect &card, int row) const
{
    const MaintenanceAsset &a = shownAt(row);
    const QRect tile(card.left() + padding, card.top() + padding, maintenanceCardTile, maintenanceCardTile);
    p.fillRect(tile, AppColors::withOpacity(AppColors::primary, 0.12));
    Icons::paint(p, QRectF(tile.center().x() - 11.5, tile.center().y() - 11.5, 24, 24), QStringLiteral("memory"),
                 AppColors::primary);

    const QRect edit = zoneIn(card, row, Edit);
    const QRect del = zoneIn(card, row, Delete);
    Icons::paint(p, QRectF(edit.center().x() - 9.5, edit.center().y() - 9.5, 20, 20), QStringLiteral("edit"),
                 AppColors::white(0.54));
    Icons::paint(p, QRectF(del.center().x() - 9.5, del.center().y() - 9.5, 20, 20), QStringLiteral("delete"),
                 AppColors::redAccent());

    // The text column runs from 12 pixels past the tile to 8 pixels before the edit button.
    const int left = tile.right() + 1 + 12;
    const int right = edit.left() - 8;
    int y = card.top() + padding;
    const QFont nameFont = AppFonts::pixelFont(14, QFont::DemiBold);
    const int nameH = maintenanceLineHeight(14, QFont::DemiBold);
    // The kind's tag at the end of the name's row.
    const QString kind = maintenance::assetKindLabel(a.type);
    const QFont tagFont = AppFonts::pixelFont(10, QFont::Medium);
    const QFontMetrics tagFm(tagFont);
    // The tag takes at most half the column: in a 200-pixel column, a tag wanting 130 gets 100 and
    // its label is elided.
    const int tagW = std::min(maintenanceTextWidth(tagFont, kind) + 12, std::max(0, (right - left) / 2));
    const int tagH = tagFm.height() + 4;
    // The tag is right-aligned in the column and vertically centred on the name row.
    const QRect tag(right - tagW, y + (nameH - tagH) / 2, tagW, tagH);
    p.fillRect(tag, AppColors::withOpacity(AppColors::primary, 0.15));
    maintenanceDrawText(p, tag.adjusted(6, 0, -6, 0), tagFont, AppColors::primaryLight, kind, Qt::AlignCenter);
    maintenanceDrawText(p, QRect(left, y, tag.left() - 8 - left, nameH), nameFont, AppColors::white(), a.name);
    y += nameH;
    // The optional address and tenant rows use the same 2-pixel steps that cardHeight adds for
    // them.
    if (a.url) {
        y += 2;
        const int h = maintenanceLineHeight(11);
        maintenanceDrawText(p, QRect(left, y, right - left, h), AppFonts::pixelFont(11), AppColors::white(0.54), *a.url);
        y += h;
    }
    const int lineH = maintenanceLineHeight(12);
    y += 2;
    maintenanceDrawText(p, QRect(left, y, right - left, lineH), AppFonts::pixelFont(12), AppColors::white(0.54),
                        maintenanceCountsText(a));
    y += lineH;
    if (a.tenant) {
        y += 2;
        maintenanceDrawText(p, QRect(left, y, right - left, lineH), AppFonts::pixelFont(12), AppColors::white(0.54),
                            QStringLiteral("Tenant: ") + a.tenant->name);
    }
}

// ---- jobs ----------------------------------------------------------------------------------------

void JobCardList::setJobs(MaintenanceJobRows jobs)
{
    m_jobs = std::move(jobs);
    // Cached reads are dropped so that a row index never returns a job from the previous list.
    m_read.clear();
    setCount(int(m_jobs.size()));
}

QString JobCardList::scheduledText(const iso8601::Instant &when)
{
    return QStringLiteral("Scheduled: ") + iso8601::dayText(iso8601::calendarDate(when));
}

QStringList JobCardList::texts(const MaintenanceJob &j)
{
    QStringList out{j.title, maintenance::jobStatusLabel(j.status), maintenance::jobPriorityLabel(j.priority)};
    if (j.asset)
        out << j.asset->name;
    if (j.assignee)
        out << j.assignee->displayName();
    if (j.scheduledFor)
        out << scheduledText(*j.scheduledFor);
    // The button labels are part of the texts, so cardText names them too.
    out << QStringLiteral("Edit") << QStringLiteral("Delete");
    return out;
}

int JobCardList::cardHeight(int row, int) const
{
    // Measured for every row: the note taken as the job came, not the job itself.
    const int lineH = maintenanceLineHeight(12);
    // The title row is as tall as the taller of the title line and a status tag.
    int h = padding + std::max(maintenanceLineHeight(14, QFont::DemiBold), maintenanceTagSize(QStringLiteral("X")).height());
    h += 6 + lineH;
    // Whether there is a scheduled line comes from the note, so measuring a row does not read the
    // job.
    if (m_jobs.note(row).scheduled)
        h += 4 + lineH;
    // The buttons end 4 pixels into the bottom padding (see zoneIn), hence the minus 4.
    h += 6 + maintenanceJobButtonHeight + padding - 4;
    return h;
}

QRect JobCardList::zoneIn(const QRect &card, int row, Action action) const
{
    if (action == Status) {
        // This zone reads the job to size the tag to its status label, capped at half the card's
        // width, at the card's top-right corner.
        const QSize s = maintenanceTagSize(maintenance::jobStatusLabel(shownAt(row).status));
        const int w = std::min(s.width(), card.width() / 2);
        return {card.right() - padding + 1 - w, card.top() + padding, w, s.height()};
    }
    // The button row's bottom is 8 pixels above the card's bottom edge, 4 pixels into the padding.
    const int bottom = card.bottom() - padding + 4;
    const int delW = maintenanceJobButtonWidth(QStringLiteral("Delete"));
    const QRect del(card.right() - padding + 5 - delW, bottom - maintenanceJobButtonHeight + 1, delW,
                    maintenanceJobButtonHeight);
    if (action == Delete)
        return del;
    const int editW = maintenanceJobButtonWidth(QStringLiteral("Edit"));
    // Any action other than Status or Delete gets the Edit button, 4 pixels left of Delete on the
    // same row.
    return {del.left() - 4 - editW, del.top(), editW, maintenanceJobButtonHeight};
}

void JobCardList::paintCard(QPainter &p, const QRect &card, int row) const
{
    // Read once: the zones asked for below read the same row again from the cards read last.
    const MaintenanceJob &j = shownAt(row);
    const int left = card.left() + padding;
    // This is an exclusive right edge, one pixel past the content's last column.
    const int right = card.right() - padding + 1;
    int y = card.top() + padding;

    const QRect tag = zoneIn(card, row, Status);
    p.fillRect(tag, AppColors::withOpacity(AppColors::primary, 0.15));
    maintenanceDrawText(p, tag.adjusted(8, 0, -8, 0), AppFonts::pixelFont(11, QFont::DemiBold), AppColors::primaryLight,
                        maintenance::jobStatusLabel(j.status), Qt::AlignCenter);
    // The title row's height matches the one cardHeight uses.
    const int titleH = std::max(maintenanceLineHeight(14, QFont::DemiBold), tag.height());
    maintenanceDrawText(p, QRect(left, y, tag.left() - 8 - left, titleH), AppFonts::pixelFont(14, QFont::DemiBold),
                        AppColors::white(), j.title);
    y += titleH + 6;

    const QFont small = AppFonts::pixelFont(12);
    const QFontMetrics fm(small);
    const int lineH = fm.height();
    int x = left;
    const QColor prioColor = maintenance::jobPriorityColor(j.priority);
    // Antialiasing is turned on only for the priority dot, then off again for the text and fills.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(prioColor);
    p.drawEllipse(QRectF(x, y + lineH / 2.0 - 4, 8, 8));
    p.setRenderHint(QPainter::Antialiasing, false);
    x += 8 + 6;
    const QString prio = maintenance::jobPriorityLabel(j.priority);
    // The priority label keeps its own width, but never more than what remains of the row.
    const int prioW = std::min(maintenanceTextWidth(small, prio), std::max(0, right - x));
    maintenanceDrawText(p, QRect(x, y, prioW, lineH), small, prioColor, prio);
    x += prioW + 12;
    // The asset and the assignee share what is left: each keeps its own width when both fit,
    // else the asset gives up room first, down to half, so the assignee always shows.
    const int iconW = 14 + 4;
    const int room = std::max(0, right - x);
    const int assetW = j.asset ? iconW + rowlayout::textWidth(j.asset->name, small, room) : 0;
    const int assigneeW = j.assignee ? iconW + rowlayout::textWidth(j.assignee->displayName(), small, room) : 0;
    int assetShare = assetW;
    if (j.asset && j.assignee && assetW + 12 + assigneeW > room)
        assetShare = std::max(std::min(assetW, room - 12 - assigneeW), std::min(assetW, (room - 12) / 2));
    auto iconAndText = [&](const QString &icon, const QString &text, int width) {
        width = std::min(width, right - x);
        // A width too narrow to hold more than the icon draws nothing and leaves x unchanged.
        if (width <= iconW)
            return;
        Icons::paint(p, QRectF(x, y + (lineH - 14) / 2.0, 14, 14), icon, AppColors::white(0.54));
        maintenanceDrawText(p, QRect(x + iconW, y, width - iconW, lineH), small, AppColors::white(0.54), text);
        x += width + 12;
    };
    if (j.asset)
        iconAndText(QStringLiteral("memory"), j.asset->name, j.assignee ? assetShare : room);
    if (j.assignee)
        iconAndText(QStringLiteral("person"), j.assignee->displayName(), right - x);
    y += lineH;
    // This row and its 4-pixel step match what cardHeight adds for a noted scheduled day.
    if (j.scheduledFor) {
        y += 4;
        maintenanceDrawText(p, QRect(left, y, right - left, lineH), small, AppColors::white(0.54),
                            scheduledText(*j.scheduledFor));
    }

    const QFont buttonFont = AppFonts::pixelFont(12, QFont::Medium);
    auto button = [&](Action action, const QString &icon, const QString &label, const QColor &color) {
        const QRect r = zoneIn(card, row, action);
        Icons::paint(p, QRectF(r.left() + 8, r.center().y() - 7.5, 16, 16), icon, color);
        // The label starts after the padding, icon and spacing (28 pixels), and the remaining 8
        // pixels are the right padding, so width minus 36 is the label's own width.
        maintenanceDrawText(p, QRect(r.left() + 8 + 16 + 4, r.top(), r.width() - 36, r.height()), buttonFont, color,
                            label);
    };
    button(Edit, QStringLiteral("edit"), QStringLiteral("Edit"), AppColors::primary);
    button(Delete, QStringLiteral("delete"), QStringLiteral("Delete"), AppColors::redAccent());
}
