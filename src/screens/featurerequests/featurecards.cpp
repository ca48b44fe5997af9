/*
 * Lays out and paints the feature-request cards of a batched painted row list. parts() is the one
 * layout routine: paintRow, zones, rowHeight and shownParts all rebuild the same rectangles from a
 * card box and the request as shown, so the click zones always match what was painted. Heights are
 * cached per row in m_heights for one width, and shown records are kept in m_read; setRequests
 * empties both before setting the count. Tooltips read the whole record rather than the cut one. A
 * single invisible child widget is moved over a row's drop-down to anchor its menu.
 */
#include "screens/featurerequests/featurecards.h"

#include "core/theme/blend.h"
#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "widgets/rowlayout.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int featureCardPadX = 16;
constexpr int featureCardPadTop = 14;
constexpr int featureCardPadBottom = 12;
constexpr int featureCardSpacing = 8;
constexpr int featureCardMetaGap = 14;
constexpr int featureCardMetaLineGap = 6;
constexpr int featureCardMetaIcon = 13;
constexpr int featureCardDescriptionLine = 18; // 13 pixels at a line height of 1.35
constexpr int featureCardControl = 30;

// The description as shown: trimmed, and only as much of it as two lines could ever hold.
QString featureDescriptionShown(const FeatureRequest &r, qsizetype limit)
{
    if (!r.description)
        return {};
    const QString &d = *r.description;
    // Leading blanks are skipped by hand so they do not use up the limit: "   abcd" with a limit
    // of 2 starts at 3, has 4 characters left, and becomes "ab…".
    qsizetype start = 0;
    while (start < d.size() && d[start].isSpace())
        ++start;
    // All blank counts as no description, and the caller then skips the whole description block.
    if (start == d.size())
        return {};
    if (d.size() - start <= limit)
        return d.mid(start).trimmed();
    // Longer than can be shown: the cut keeps the "…" at the end.
    return d.mid(start, limit) + u"\u2026"_s;
}

} // namespace

// The anchor is a child of the viewport, so the rectangles anchorFor gives it are in viewport
// coordinates.
FeatureCardList::FeatureCardList(QWidget *parent) : PaintedRowList(parent), m_anchor(new QWidget(viewport()))
{
    setObjectName(u"featureCards"_s);
    setRowSpacing(20, 15, 25, 10);
    setBatched(true);
    // A card's height reads its request and lays out its wrapped texts: a long list is measured
    // a few dozen cards per turn of the event loop, so the window keeps answering meanwhile.
    setBatchSize(40);
    m_anchor->setObjectName(u"statusAnchor"_s);
    // Clicks pass through the anchor to the list, so the drop-down under it stays clickable.
    m_anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_anchor->resize(1, 1);
}

void FeatureCardList::setRequests(FeatureRequestList requests)
{
    m_requests = std::move(requests);
    // Row indices now name different records, so cached shown forms and heights from the old list
    // would be wrong.
    m_read.clear();
    m_heights.clear();
    setCount(int(m_requests.size()));
}

const FeatureRequest &FeatureCardList::shownRequest(int row) const { return m_read.get(m_requests, row).cut(); }

int FeatureCardList::rowOf(qint64 id) const
{
    // The shown form carries the id: a long record is not read whole for it.
    for (int i = 0; i < m_requests.size(); ++i)
        if (const auto shown = m_requests.tryShown(i); shown && (*shown)->id == id)
            return i;
    // -1 also covers rows whose shown form could not be had.
    return -1;
}

std::optional<FeatureCardList::Parts> FeatureCardList::shownParts(qint64 id) const
{
    const int row = rowOf(id);
    if (row < 0)
        return std::nullopt;
    // rowRect gives the card's current box, so the parts are where the card sits now, not at the
    // origin.
    return parts(rowRect(row), shownRequest(row));
}

QWidget *FeatureCardList::anchorFor(int row)
{
    const QRect r = zoneRect(row, StatusMenu);
    // An empty zone falls back to a 1×1 box at the corner, so the menu still has a widget to open
    // from.
    m_anchor->setGeometry(r.isEmpty() ? QRect(0, 0, 1, 1) : r);
    m_anchor->show();
    return m_anchor;
}

FeatureCardList::Parts FeatureCardList::parts(const QRect &box, const FeatureRequest &r) const
{
    Parts out;
    // The bottom is left as is: the height grows from y below and the bottom padding is added at
    // the end.
    const QRect inner = box.adjusted(featureCardPadX, featureCardPadTop, -featureCardPadX, 0);
    const int width = std::max(0, inner.width());
    out.color = featurestatus::color(r.status);

    // 1. The chip first, then the title in what is left.
    const QFont chipFont = AppFonts::pixelFont(11, QFont::DemiBold);
    const QFont titleFont = AppFonts::pixelFont(15, QFont::DemiBold);
    const int titleHeight = QFontMetrics(titleFont).height();
    out.chipText = featurestatus::label(r.status);
    // The chip is the label plus 9 pixels each side, and 3 above and below.
    const int chipWidth = rowlayout::textWidth(out.chipText, chipFont) + 18;
    const int chipHeight = QFontMetrics(chipFont).height() + 6;
    QRect rest;
    const QRect topLine(inner.left(), inner.top(), width, std::max(titleHeight, chipHeight));
    // rest receives the room left after the chip and a 12-pixel gap; the title is fitted into it.
    out.chip = rowlayout::placeRightToLeft(topLine, {QSize(chipWidth, chipHeight)}, 12, &rest).first();
    out.chip.moveTop(topLine.top());
    out.title = QRect(rest.left(), topLine.top(), rest.width(), titleHeight);
    out.titleText = rowlayout::elideLine(r.title, titleFont, rest.width());
    // From here y is the top of the next free line, moved down section by section.
    int y = topLine.bottom() + 1 + featureCardSpacing;

    // 2. The description, at most two lines.
    const QFont descriptionFont = AppFonts::pixelFont(13);
    const QString description =
        featureDescriptionShown(r, rowlayout::showableLength(descriptionFont, width, 2));
    if (!description.isEmpty()) {
        out.description = rowlayout::elideLines(description, descriptionFont, width, 2);
        for (int i = 0; i < out.description.size(); ++i)
            out.descriptionLines.append(QRect(inner.left(), y + i * featureCardDescriptionLine, width,
                                              featureCardDescriptionLine));
        // Two lines move y by 2 × 18 + 8 = 44; no description leaves y as it was.
        y += int(out.description.size()) * featureCardDescriptionLine + featureCardSpacing;
    }

    // 3. The meta chips, wrapped; each text cut to one line of the card.
    const QFont metaFont = AppFonts::pixelFont(12);
    const int metaHeight = std::max(featureCardMetaIcon, QFontMetrics(metaFont).height());
    QList<MetaChip> meta;
    if (r.project)
        meta.append({u"projectChip"_s, u"folder"_s, r.project->name, {}, {}});
    if (r.tenant)
        meta.append({u"tenantChip"_s, u"business"_s, r.tenant->name, {}, {}});
    if (r.createdBy)
        meta.append({u"authorChip"_s, u"person"_s, r.createdBy->display(), {}, {}});
    meta.append({u"dateChip"_s, u"calendar_today"_s, r.dateText(), {}, {}});
    int x = inner.left();
    // The text room leaves space for the icon and its 4-pixel gap, so even a lone chip fits the
    // card.
    const int textRoom = std::max(0, width - featureCardMetaIcon - 4);
    for (MetaChip &c : meta) {
        c.shown = rowlayout::elideLine(c.text, metaFont, textRoom);
        const int w = featureCardMetaIcon + 4 + (c.shown.isEmpty() ? 0 : rowlayout::textWidth(c.shown, metaFont));
        // A chip wraps only if it is not first on its line. With a width of 300 and x 200 in, a
        // 120-wide chip ends at 320 and moves to the next line; a chip wider than the card stays
        // and is clamped below.
        if (x > inner.left() && x + w > inner.left() + width) {
            x = inner.left();
            y += metaHeight + featureCardMetaLineGap;
        }
        c.rect = QRect(x, y, std::min(w, width), metaHeight);
        x += w + featureCardMetaGap;
    }
    out.meta = meta;
    // The line of the last chip is always counted, even when it holds a single chip.
    y += metaHeight + featureCardSpacing;

    // 4. "Status", the drop-down and, at the far right, the copy button.
    const QFont labelFont = AppFonts::pixelFont(12);
    const QFont faceFont = AppFonts::pixelFont(13);
    const QRect bottomLine(inner.left(), y, width, featureCardControl);
    out.copy = rowlayout::placeRightToLeft(bottomLine, {QSize(28, 28)}, 10, &rest).first();
    const int labelWidth = rowlayout::textWidth(u"Status"_s, labelFont);
    out.statusLabel = QRect(inner.left(), y, labelWidth, featureCardControl);
    const QString face = featurestatus::label(r.status);
    // The sum matches paintRow: 10 of padding, the 8-pixel dot and an 8-pixel gap give the text's
    // left edge at 26, and 8 + 12 + 10 after the text leave 22 for the arrow.
    const int faceWidth = 10 + 8 + 8 + rowlayout::textWidth(face, faceFont) + 8 + 12 + 10;
    // The drop-down may reach the room left of the copy button, but no further; it is never
    // negative.
    const int faceRoom = std::max(0, rest.right() + 1 - (out.statusLabel.right() + 1 + 10));
    out.dropdown = QRect(out.statusLabel.right() + 1 + 10, y, std::min(faceWidth, faceRoom), featureCardControl);
    out.dropdownText = face;
    // Measured from the box's top, so it is the card's height whatever the box's offset.
    out.bottom = bottomLine.bottom() + 1 + featureCardPadBottom - box.top();
    return out;
}

int FeatureCardList::rowHeight(int row, int width) const
{
    // Wrapping depends on the width, so heights measured at another width are dropped all at once.
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    const auto it = m_heights.constFind(row);
    if (it != m_heights.constEnd())
        return *it;
    // The tall box clips nothing; only the bottom of the parts is used.
    const int h = parts(QRect(0, 0, width, 10000), shownRequest(row)).bottom;
    m_heights.insert(row, h);
    return h;
}

void FeatureCardList::paintRow(QPainter &p, const QRect &box, int row, bool) const
{
    const FeatureRequest &r = shownRequest(row);
    const Parts at = parts(box, r);
    const QColor surface = AppColors::surface;
    p.fillRect(box, surface);
    p.setPen(QPen(AppColors::border, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel pen on the box's outermost pixel rows instead of
    // between them.
    p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));

    p.setFont(AppFonts::pixelFont(15, QFont::DemiBold));
    p.setPen(Qt::white);
    p.drawText(at.title, Qt::AlignLeft | Qt::AlignVCenter, at.titleText);

    // The tints are blended onto the surface, so the chip is painted with opaque colours.
    p.fillRect(at.chip, blend::over(AppColors::withOpacity(at.color, 0.14), surface));
    p.setPen(QPen(blend::over(AppColors::withOpacity(at.color, 0.4), surface), 1));
    p.drawRect(QRectF(at.chip).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(AppFonts::pixelFont(11, QFont::DemiBold));
    p.setPen(at.color);
    p.drawText(at.chip, Qt::AlignCenter, at.chipText);

    p.setFont(AppFonts::pixelFont(13));
    p.setPen(AppColors::white(0.62));
    for (int i = 0; i < at.description.size(); ++i)
        p.drawText(at.descriptionLines[i], Qt::AlignLeft | Qt::AlignVCenter, at.description[i]);

    p.setFont(AppFonts::pixelFont(12));
    for (const MetaChip &c : at.meta) {
        const QRectF icon(c.rect.left(), c.rect.center().y() - featureCardMetaIcon / 2.0 + 0.5, featureCardMetaIcon,
                          featureCardMetaIcon);
        Icons::paint(p, icon, c.icon, AppColors::white(0.54));
        p.setPen(AppColors::white(0.62));
        p.drawText(c.rect.adjusted(featureCardMetaIcon + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, c.shown);
    }

    p.setPen(AppColors::white(0.54));
    p.drawText(at.statusLabel, Qt::AlignLeft | Qt::AlignVCenter, u"Status"_s);
    p.fillRect(at.dropdown, AppColors::inputFill);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(QRectF(at.dropdown).adjusted(0.5, 0.5, -0.5, -0.5));
    // Antialiasing is switched on for the round dot only and off again afterwards.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(at.color);
    p.drawEllipse(QRectF(at.dropdown.left() + 10, at.dropdown.center().y() - 3.5, 8, 8));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(AppFonts::pixelFont(13));
    p.setPen(Qt::white);
    // 26 and 22 are the same offsets as faceWidth in parts(), so the face text fits the width it
    // was measured for.
    const QRect faceText = at.dropdown.adjusted(26, 0, -22, 0);
    p.drawText(faceText, Qt::AlignLeft | Qt::AlignVCenter,
               rowlayout::elideLine(at.dropdownText, AppFonts::pixelFont(13), faceText.width()));
    Icons::paint(p, QRectF(at.dropdown.right() - 19, at.dropdown.center().y() - 7.5, 16, 16), u"arrow_drop_down"_s,
                 AppColors::white(0.54));
    Icons::paint(p, QRectF(at.copy.center().x() - 7.5, at.copy.center().y() - 7.5, 16, 16), u"content_copy"_s,
                 AppColors::white(0.54));
}

QList<PaintedRowList::Zone> FeatureCardList::zones(const QRect &box, int row) const
{
    const Parts at = parts(box, shownRequest(row));
    // The zones come from the same parts() as the painting, so they cover exactly the painted
    // drop-down and copy button.
    return {{StatusMenu, at.dropdown, u"Change status"_s}, {CopyTitle, at.copy, u"Copy title"_s}};
}

QString FeatureCardList::rowToolTip(int row) const
{
    // Read whole: the tip shows more of the description than a card does.
    const std::optional<FeatureRequest> read = m_requests.tryRead(row);
    // An unreadable record gets no tooltip.
    if (!read)
        return QString();
    const FeatureRequest &r = *read;
    // The title is capped at 300 characters and the description at 1000, so the tip stays a
    // bounded size.
    QString tip = rowlayout::cut(r.title, 300);
    if (r.description && !r.description->trimmed().isEmpty())
        tip += u"\n\n"_s + rowlayout::cut(r.description->trimmed(), 1000);
    return tip;
}
