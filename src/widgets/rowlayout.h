#pragma once
// Laying out one painted row or card: its fixed parts (avatar, chips, badges, action buttons) are
// placed first and the texts get what is left, cut with "…" (or wrapped to a few lines, then cut).
// Only the part of a text that can be shown is ever measured or laid out, so a record holding a
// whole document in one field costs what a short one does.
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace rowlayout {

// One fixed part placed from the right: its width and where to store its rectangle (the full
// height of the area; a part that does not fit gets an empty rectangle at the area's left).
struct FixedPart {
    int width = 0;
    QRect *out = nullptr;
};

// Places `parts` right to left inside `area`, `gap` pixels apart, and returns what is left for
// the texts (never narrower than zero, never wider than the area).
inline QRect placeRightToLeft(const QRect &area, std::initializer_list<FixedPart> parts, int gap);

// A text's width rounded up with a pixel to spare (eliding against the rounded-down advance would
// cut texts that fit), measured on at most the part of it that `limit` pixels can show.
inline int textWidth(const QFont &font, const QString &text, int limit = 1 << 20);

// The first characters of `text` that could fill `width` pixels, with line breaks and tabs as
// blanks: what a one-line cut needs to look at. Never splits a surrogate pair.
inline QString visiblePrefix(const QFont &font, const QString &text, int width, int lines = 1);

// `text` on one line cut with "…" to `width` pixels; the whole text when it fits.
inline QString elided(const QFont &font, const QString &text, int width);

// `text` wrapped at word boundaries into at most `maxLines` lines of `width` pixels; when more
// would be needed the last line shown ends with "…".
inline QStringList wrapped(const QFont &font, const QString &text, int width, int maxLines);

// A tooltip's or a detail's form of a long text: the whole text up to `limit` characters, else
// its first `limit` characters followed by "…".
inline QString capped(const QString &text, qsizetype limit = 2000);

} // namespace rowlayout

// What the helpers above share.
namespace rowlayout_detail {

inline constexpr QChar rowLayoutEllipsis(0x2026);

// How many characters a width can hold at most: no glyph of a text font is narrower than a
// fraction of its pixel size; a generous bound that still keeps the cut small.
inline qsizetype rowLayoutCharsFor(const QFont &font, int width)
{
    const int px = font.pixelSize() > 0 ? font.pixelSize() : std::max(1, QFontMetrics(font).height() * 3 / 4);
    const int narrowest = std::max(1, px / 5);
    return qsizetype(width / narrowest) + 8;
}

// `text` cut to `width` with "…", which always ends the result: the caller knows it goes on.
inline QString rowLayoutCut(const QFont &font, const QString &text, int width)
{
    const QFontMetricsF fm(font);
    const QString whole = text + rowLayoutEllipsis;
    if (fm.horizontalAdvance(whole) <= width)
        return whole;
    const QFontMetrics fmi(font);
    QString cut = fmi.elidedText(text, Qt::ElideRight, width);
    if (!cut.endsWith(rowLayoutEllipsis))
        cut = fmi.elidedText(text, Qt::ElideRight, std::max(0, width - int(std::ceil(fm.horizontalAdvance(rowLayoutEllipsis)))));
    if (!cut.endsWith(rowLayoutEllipsis))
        cut += rowLayoutEllipsis;
    return cut;
}

} // namespace rowlayout_detail

namespace rowlayout {

inline QRect placeRightToLeft(const QRect &area, std::initializer_list<FixedPart> parts, int gap)
{
    int right = area.right() + 1;
    for (const FixedPart &part : parts) {
        const int w = std::max(0, part.width);
        if (w == 0 || right - w < area.left()) {
            if (part.out)
                *part.out = QRect(area.left(), area.top(), 0, area.height());
            continue;
        }
        if (part.out)
            *part.out = QRect(right - w, area.top(), w, area.height());
        right -= w + gap;
    }
    right = std::max(right, area.left());
    return {area.left(), area.top(), right - area.left(), area.height()};
}

inline QString visiblePrefix(const QFont &font, const QString &text, int width, int lines)
{
    const qsizetype limit = rowlayout_detail::rowLayoutCharsFor(font, std::max(0, width)) * std::max(1, lines);
    qsizetype n = std::min(text.size(), limit);
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    QString out = text.left(n);
    for (QChar &c : out)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

inline int textWidth(const QFont &font, const QString &text, int limit)
{
    const QString shown = visiblePrefix(font, text, limit);
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(shown))) + 1;
}

inline QString elided(const QFont &font, const QString &text, int width)
{
    if (width <= 0)
        return {};
    const QString shown = visiblePrefix(font, text, width);
    const QFontMetricsF fm(font);
    if (shown.size() == text.size() && fm.horizontalAdvance(shown) <= width)
        return shown;
    // A cut prefix that happens to fit still lost its tail: the ellipsis says so.
    return rowlayout_detail::rowLayoutCut(font, shown, width);
}

inline QStringList wrapped(const QFont &font, const QString &text, int width, int maxLines)
{
    QStringList out;
    if (width <= 0 || maxLines <= 0)
        return out;
    const QString shown = visiblePrefix(font, text, width, maxLines + 1);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int consumed = 0;
    int lastStart = 0;
    while (out.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        out << shown.mid(line.textStart(), line.textLength()).trimmed();
        lastStart = line.textStart();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    const bool more = consumed < shown.size() ? !shown.mid(consumed).trimmed().isEmpty() : shown.size() < text.size();
    if (more && !out.isEmpty()) {
        // The last line shown takes the rest of the text and is cut with the ellipsis.
        out.last() = rowlayout_detail::rowLayoutCut(font, shown.mid(lastStart), width);
    }
    return out;
}

inline QString capped(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype n = limit;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + rowlayout_detail::rowLayoutEllipsis;
}

} // namespace rowlayout
