/*
 * Draws the quote tags, the status chips and the painted quote cards. quotes::tags derives a
 * quote's tags, and quotes::tagRects wraps them into rows for a given width; QuoteTagsView and the
 * card layout both use it. QuoteCardList holds the quotes, caches card heights for one width, and
 * turns a row into a QuoteCardLayout through layoutIn. paintCard, zoneRect and zoneAt all read
 * that layout, so what is drawn and what is hit agree. QuoteCardDelegate asks the list for each
 * row's height and paints the card inside the row less sideMargin and gap; a row at or past
 * count() is a footer.
 */
#include "screens/quotes/quoteviews.h"

#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "screens/quotes/quotecards.h"
#include "widgets/recordcardlist.h"
#include "widgets/rowlayout.h"

#include <QPainter>

namespace {

QFont quoteTagFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(10);
    f.setWeight(QFont::Medium);
    return f;
}

} // namespace

// Tags come in a fixed order: "#" and the number when there is one, the type label, the language,
// and "v" with the version in the primary colour only from version 2 on. For example, number "7"
// at version 3 gives "#7", type, language and "v3".
QList<QuoteTag> quotes::tags(const Quote &quote)
{
    const QColor muted = AppColors::white(0.54);
    QList<QuoteTag> out;
    if (quote.quoteNumber)
        out.append({QLatin1Char('#') + *quote.quoteNumber, muted});
    out.append({quotes::typeLabel(quote.quoteType), muted});
    out.append({quote.language, muted});
    if (quote.version > 1)
        out.append({QLatin1Char('v') + QString::number(quote.version), AppColors::primary});
    return out;
}

// Height-for-width is enabled because the tags wrap, so the height depends on the width the layout
// gives.
QuoteTagsView::QuoteTagsView(QList<QuoteTag> tags, int hGap, int vGap, QWidget *parent)
    : QWidget(parent), m_tags(std::move(tags)), m_hGap(hGap), m_vGap(vGap)
{
    setObjectName(QStringLiteral("quoteTags"));
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QStringList QuoteTagsView::texts() const
{
    QStringList out;
    for (const auto &t : m_tags)
        out << t.text;
    return out;
}

// Each tag is one font height plus 4 high and its text width plus 15 wide, capped at the width,
// which is at least 16. A tag wraps only when it is not first on its row and would overrun: at
// width 100 with 40-wide tags and a gap of 8, tags sit at x 0 and 48, and the third, ending at
// 136, moves to x 0 one row lower.
QList<QRect> quotes::tagRects(const QList<QuoteTag> &tags, const QFont &font, int width, int hGap, int vGap)
{
    const QFontMetrics fm(font);
    const int h = fm.height() + 4;
    QList<QRect> out;
    int x = 0;
    int y = 0;
    for (const auto &t : tags) {
        // A little slack over the advance: the painter's text may measure wider than the metrics.
        const int w = std::min(rowlayout::textWidth(t.text, font, std::max(16, width)) + 15, std::max(16, width));
        if (x > 0 && x + w > width) {
            x = 0;
            y += h + vGap;
        }
        out.append(QRect(x, y, w, h));
        x += w + hGap;
    }
    return out;
}

QString quotes::tagShown(const QuoteTag &tag, const QFont &font, const QRect &rect)
{
    // The text is elided to the tag's width less 12 pixels, so a tag capped at the full width
    // shows its text cut with an ellipsis.
    return rowlayout::elideLine(tag.text, font, rect.width() - 12);
}

QList<QRect> QuoteTagsView::layoutFor(int width) const
{
    return quotes::tagRects(m_tags, quoteTagFont(font()), width, m_hGap, m_vGap);
}

int QuoteTagsView::heightForWidth(int width) const
{
    const auto rects = layoutFor(width);
    // The height is the bottom edge of the last tag, which is on the lowest row; no tags give 0.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

QSize QuoteTagsView::sizeHint() const
{
    // Laying out at a very large width keeps every tag on one line, so the hint is that line's
    // length and a single row's height.
    const auto rects = layoutFor(100000);
    return rects.isEmpty() ? QSize(0, 0) : QSize(rects.last().right() + 1, rects.last().bottom() + 1);
}

// The minimum height is the wrapped height at the current width, at least 1, so the tags are not
// cut vertically.
QSize QuoteTagsView::minimumSizeHint() const { return QSize(0, heightForWidth(std::max(width(), 1))); }

void QuoteTagsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont f = quoteTagFont(font());
    p.setFont(f);
    // Painting uses the same layoutFor as the size hints, so the tags fill exactly the height the
    // layout reserved.
    const auto rects = layoutFor(width());
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QuoteTag &t = m_tags[i];
        p.fillRect(rects[i], AppColors::withOpacity(t.color, 0.10));
        p.setPen(t.color);
        p.drawText(rects[i], Qt::AlignCenter | Qt::TextSingleLine, quotes::tagShown(t, f, rects[i]));
    }
}

// The label and colour are derived from the status once, in the constructor; the chip does not
// follow later changes of status.
QuoteStatusChip::QuoteStatusChip(const QString &status, int pixelSize, QFont::Weight weight, QMargins padding,
                                 QWidget *parent)
    : Clickable(parent), m_text(quotes::statusLabel(status)), m_color(quotes::statusColor(status)), m_padding(padding)
{
    setObjectName(QStringLiteral("quoteStatusChip"));
    setAccessibleName(m_text);
    // Without an action it is a plain chip: no Tab stop, no hand.
    setFocusPolicy(Qt::NoFocus);
    unsetCursor();
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// An empty function makes the chip plain again, with no Tab stop and an arrow cursor; a real one
// makes it a Tab stop with a hand cursor.
void QuoteStatusChip::setOnPressed(std::function<void()> onPressed)
{
    const bool pressable = bool(onPressed);
    setOnClicked(std::move(onPressed));
    setFocusPolicy(pressable ? Qt::TabFocus : Qt::NoFocus);
    setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize QuoteStatusChip::sizeHint() const
{
    const QFontMetrics fm(font());
    // The chip is sized to its text advance plus the padding on each side, which matches the fixed
    // size policy set in the constructor.
    return QSize(fm.horizontalAdvance(m_text) + m_padding.left() + m_padding.right(),
                 fm.height() + m_padding.top() + m_padding.bottom());
}

void QuoteStatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::withOpacity(m_color, 0.12));
    p.setPen(m_color);
    p.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter, m_text);
}

namespace {

// The delete icon's square side in pixels; it also sets the minimum height of a card's top row.
constexpr int quoteCardBin = 18;

QFont quoteCardTitleFont() { return AppFonts::pixelFont(14, QFont::DemiBold); }
QFont quoteCardChipFont() { return AppFonts::pixelFont(11, QFont::DemiBold); }
QFont quoteCardTagFont() { return AppFonts::pixelFont(10, QFont::Medium); }
QFont quoteCardClientFont() { return AppFonts::pixelFont(12); }
QFont quoteCardValidFont() { return AppFonts::pixelFont(11); }

int quoteCardLineHeight(const QFont &font) { return QFontMetrics(font).height(); }

QString quoteCardValidText(const Quote &q)
{
    // Without a validity date the text is empty; layoutIn and texts then leave the line out.
    return q.validUntil ? QStringLiteral("Valid until: ") + quotes::dateText(*q.validUntil) : QString();
}

// A see-through colour blended once onto the card's opaque surface.
QColor quoteCardOnSurface(const QColor &top)
{
    const QColor base = AppColors::surface;
    // Each channel is top × alpha + surface × (1 − alpha): at alpha 0.12 the result is 12% of the
    // status colour and 88% of the surface, painted as one opaque colour.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)), float(top.greenF() * a + base.greenF() * (1 - a)),
                            float(top.blueF() * a + base.blueF() * (1 - a)));
}

bool quoteCardHasClient(const Quote &q) { return q.clientName || q.clientCompany; }

} // namespace

// ---- model ---------------------------------------------------------------------------------------

// ---- list ----------------------------------------------------------------------------------------

QuoteCardList::QuoteCardList(QWidget *parent) : ZonedCardList(parent)
{
    setObjectName(QStringLiteral("quoteCardList"));
    setItemDelegate(new QuoteCardDelegate(this));
    // A press completes only with the left button's release.
    setLeftReleaseOnly(true);
}

void QuoteCardList::setQuotes(QuoteList quotes)
{
    m_quotes = std::move(quotes);
    // Replacing the quotes drops the read records and the height cache; a width of -1 never
    // matches a real width, so the heights are rebuilt on the next request.
    m_read.clear();
    m_heights.clear();
    m_heightsWidth = -1;
    setCount(int(m_quotes.size()));
}

json::ShownRecord<Quote> QuoteCardList::quoteAt(int row) const
{
    // The row is read through m_read, whose contents setQuotes clears when the list changes.
    return m_read.get(m_quotes, row);
}

int QuoteCardList::cardHeightAt(int row, int width) const
{
    // The cache belongs to one width and one list size; a change in either restarts it with every
    // entry at 0.
    if (width != m_heightsWidth || m_heights.size() != m_quotes.size()) {
        m_heights = QList<int>(m_quotes.size(), 0);
        m_heightsWidth = width;
    }
    if (row < 0 || row >= m_heights.size())
        return 0;
    int &h = m_heights[row];
    // cardHeight always includes a top row at least quoteCardBin high, so 0 can mark an entry not
    // yet computed.
    if (h == 0)
        h = cardHeight(quoteAt(row).cut(), width);
    return h;
}

int QuoteCardList::rowOf(qint64 id) const
{
    // The shown form carries the id: a long quote is not read whole for it.
    for (qsizetype i = 0; i < m_quotes.size(); ++i)
        if (const auto shown = m_quotes.tryShown(i); shown && (*shown)->id == id)
            return int(i);
    // -1 means no quote of that id is in the list.
    return -1;
}

QString QuoteCardList::clientText(const Quote &q)
{
    // Company and name are joined by a space and trimmed, so with only a company "Acme" the result
    // is "Acme", with no stray space.
    return QString(q.clientCompany.value_or(QString()) + QLatin1Char(' ') + q.clientName.value_or(QString())).trimmed();
}

QStringList QuoteCardList::texts(const Quote &q)
{
    // The order matches what a card shows: title, status, tags, then the client and validity lines
    // when present.
    QStringList out{q.title, quotes::statusLabel(q.status)};
    for (const QuoteTag &t : quotes::tags(q))
        out << t.text;
    if (quoteCardHasClient(q))
        out << clientText(q);
    if (q.validUntil)
        out << quoteCardValidText(q);
    return out;
}

QuoteCardLayout QuoteCardList::layoutIn(const Quote &q, const QRect &card)
{
    QuoteCardLayout l;
    l.card = card;
    // All positions below are taken inside the padding on every side of the card rect.
    const QRect inner = card.adjusted(padding, padding, -padding, -padding);
    const QFont titleFont = quoteCardTitleFont();
    const QFont chipFont = quoteCardChipFont();
    const int chipH = quoteCardLineHeight(chipFont) + 6;
    // The top row is as tall as the tallest of the title line, the chip and the bin.
    const int rowH = std::max({quoteCardLineHeight(titleFont), chipH, quoteCardBin});
    l.chipText = quotes::statusLabel(q.status);
    l.chipColor = quotes::statusColor(q.status);
    // The bin first, then the chip (at most half the row), the title gets the rest.
    const int chipW = std::min(rowlayout::textWidth(l.chipText, chipFont, inner.width()) + 16, std::max(0, inner.width() / 2));
    QRect binRow;
    QRect chipRow;
    const QRect titleRow = rowlayout::placeRightToLeft(QRect(inner.left(), inner.top(), inner.width(), rowH),
                                                       {{quoteCardBin, &binRow}, {chipW, &chipRow}}, 8);
    l.bin = QRect(binRow.left(), inner.top(), binRow.width(), quoteCardBin);
    l.chip = QRect(chipRow.left(), inner.top(), chipRow.width(), chipH);
    l.title = QRect(titleRow.left(), inner.top(), titleRow.width(), quoteCardLineHeight(titleFont));
    l.titleText = rowlayout::elideLine(q.title, titleFont, l.title.width());
    // The chip text is elided to the chip less 16 pixels, the same 16 added to the label width
    // above.
    l.chipText = rowlayout::elideLine(l.chipText, chipFont, l.chip.width() - 16);
    int y = inner.top() + rowH + 4;

    l.tags = quotes::tags(q);
    const QFont tagFont = quoteCardTagFont();
    // The tag rects are computed from the origin and then moved below the top row.
    l.tagRects = quotes::tagRects(l.tags, tagFont, inner.width(), 8, 8);
    // Starting at y means a quote without tags adds no height here.
    int tagsBottom = y;
    for (QRect &r : l.tagRects) {
        r.translate(inner.left(), y);
        tagsBottom = std::max(tagsBottom, r.bottom() + 1);
    }
    for (qsizetype i = 0; i < l.tags.size(); ++i)
        l.tagTexts << quotes::tagShown(l.tags[i], tagFont, l.tagRects[i]);
    y = tagsBottom;

    // The client line, 6 pixels below the tags, exists only when a company or a name is set;
    // otherwise its rect stays null and paintCard skips it.
    if (quoteCardHasClient(q)) {
        const QFont f = quoteCardClientFont();
        y += 6;
        l.client = QRect(inner.left(), y, inner.width(), quoteCardLineHeight(f));
        l.clientText = rowlayout::elideLine(clientText(q), f, l.client.width());
        y += l.client.height();
    }
    if (q.validUntil) {
        const QFont f = quoteCardValidFont();
        y += 4;
        l.validUntil = QRect(inner.left(), y, inner.width(), quoteCardLineHeight(f));
        l.validText = rowlayout::elideLine(quoteCardValidText(q), f, l.validUntil.width());
    }
    return l;
}

int QuoteCardList::cardHeight(const Quote &q, int width)
{
    // The height alone: the title row, the wrap of tags and the lines present; no text is cut.
    const int inner = width - 2 * padding;
    const int rowH = std::max({quoteCardLineHeight(quoteCardTitleFont()), quoteCardLineHeight(quoteCardChipFont()) + 6,
                               quoteCardBin});
    int h = padding + rowH + 4;
    const QList<QRect> tags = quotes::tagRects(quotes::tags(q), quoteCardTagFont(), inner, 8, 8);
    if (!tags.isEmpty())
        h += tags.last().bottom() + 1;
    if (quoteCardHasClient(q))
        h += 6 + quoteCardLineHeight(quoteCardClientFont());
    if (q.validUntil)
        h += 4 + quoteCardLineHeight(quoteCardValidFont());
    return h + padding;
}

void QuoteCardList::paintCard(QPainter &p, const QuoteCardLayout &l)
{
    p.fillRect(l.card, AppColors::surface);
    p.setPen(QPen(AppColors::border, 1.0));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel pen exactly on the card's outer pixels instead of
    // straddling its edges.
    p.drawRect(QRectF(l.card).adjusted(0.5, 0.5, -0.5, -0.5));

    p.setFont(quoteCardTitleFont());
    p.setPen(AppColors::white());
    p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.titleText);
    // A chip or bin with no width has no room on the row and is neither drawn nor hit by zoneAt.
    if (l.chip.width() > 0) {
        p.fillRect(l.chip, quoteCardOnSurface(AppColors::withOpacity(l.chipColor, 0.12)));
        p.setFont(quoteCardChipFont());
        p.setPen(l.chipColor);
        p.drawText(l.chip, Qt::AlignCenter | Qt::TextSingleLine, l.chipText);
    }
    if (l.bin.width() > 0)
        Icons::paint(p, QRectF(l.bin), QStringLiteral("delete"), AppColors::redAccent());

    p.setFont(quoteCardTagFont());
    for (qsizetype i = 0; i < l.tagRects.size(); ++i) {
        const QColor c = l.tags[i].color;
        p.fillRect(l.tagRects[i], quoteCardOnSurface(AppColors::withOpacity(c, 0.10)));
        p.setPen(c);
        p.drawText(l.tagRects[i], Qt::AlignCenter | Qt::TextSingleLine, l.tagTexts[i]);
    }
    // A null rect means layoutIn left that line out for this quote.
    if (!l.client.isNull()) {
        p.setFont(quoteCardClientFont());
        p.setPen(AppColors::white(0.54));
        p.drawText(l.client, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.clientText);
    }
    if (!l.validUntil.isNull()) {
        p.setFont(quoteCardValidFont());
        p.setPen(AppColors::white(0.54));
        p.drawText(l.validUntil, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.validText);
    }
}

QRect QuoteCardList::cardRect(int row) const
{
    // This inset is the same one the delegate's paint uses, so hit rects and painted cards
    // coincide.
    return visualRect(indexOfRow(row)).adjusted(sideMargin, gap, -sideMargin, -gap);
}

QuoteCardLayout QuoteCardList::layoutOf(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return layoutIn(quoteAt(row).cut(), cardRect(row));
}

QRect QuoteCardList::zoneRect(int row, Zone zone) const
{
    if (row < 0 || row >= count())
        return {};
    if (zone == Card)
        return cardRect(row);
    // Only Card, Chip and Bin exist; any zone other than Card or Chip gives the bin's rect.
    const QuoteCardLayout l = layoutOf(row);
    return zone == Chip ? l.chip : l.bin;
}

int QuoteCardList::zoneAt(int row, const QPoint &pos) const
{
    if (row < 0 || row >= count())
        return -1;
    const QuoteCardLayout l = layoutOf(row);
    // The bin is tested first and with 4 extra pixels around it, so a press near the icon counts
    // as Bin even if it is over the card; outside the card, in the gap between cards, the result
    // is -1.
    if (l.bin.width() > 0 && l.bin.adjusted(-4, -4, 4, 4).contains(pos))
        return Bin;
    if (l.chip.width() > 0 && l.chip.contains(pos))
        return Chip;
    return l.card.contains(pos) ? Card : -1;
}

QList<ZonedCardList::KeyZone> QuoteCardList::keyZones(int) const
{
    // Only the Bin zone carries a key, Delete.
    return {{Card, QStringLiteral("Open"), 0},
            {Chip, QStringLiteral("Change status"), 0},
            {Bin, QStringLiteral("Delete"), Qt::Key_Delete}};
}

void QuoteCardList::zoneClicked(int row, int zone)
{
    // Any zone other than Chip or Bin, including Card, opens the quote.
    if (zone == Chip)
        Q_EMIT statusPressed(row);
    else if (zone == Bin)
        Q_EMIT deletePressed(row);
    else
        Q_EMIT opened(row);
}

// ---- delegate ------------------------------------------------------------------------------------

QuoteCardDelegate::QuoteCardDelegate(QuoteCardList *list) : QStyledItemDelegate(list), m_list(list) {}

QSize QuoteCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Before the view has given the row a rect, the viewport width stands in for the row width.
    const int width = option.rect.width() > 0 ? option.rect.width() : m_list->viewport()->width();
    // Rows at or past count() are the list's footer and get its fixed height.
    if (index.row() >= m_list->count())
        return {width, QuoteCardList::footerHeight};
    // The width passed to cardHeightAt is the row less both side margins, the same width cardRect
    // gives the card.
    const int cardWidth = width - 2 * QuoteCardList::sideMargin;
    return {width, m_list->cardHeightAt(index.row(), cardWidth) + 2 * QuoteCardList::gap};
}

void QuoteCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.row() >= m_list->count())
        return;
    const QRect box = option.rect.adjusted(QuoteCardList::sideMargin, QuoteCardList::gap, -QuoteCardList::sideMargin,
                                           -QuoteCardList::gap);
    painter->save();
    // Antialiasing is turned off so the card's rectangles and 1-pixel border stay on whole pixels;
    // save and restore keep this from reaching later painting.
    painter->setRenderHint(QPainter::Antialiasing, false);
    QuoteCardList::paintCard(*painter, QuoteCardList::layoutIn(m_list->quoteAt(index.row()).cut(), box));
    painter->restore();
}
