/*
 * Lays out the pieces of one painted row: the fixed parts are placed from the right edge
 * leftwards, and the texts are wrapped and cut with "…" into the room that is left. Every text
 * function first takes a prefix of at most showableLength characters through rowLayoutPrefix, so
 * laying out or measuring costs what the room allows, not what the text's length would.
 * rowLayoutEllipsize then puts the "…" on the one line that ends what is shown.
 */
#include "widgets/rowlayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace {

const QChar rowLayoutEllipsis(0x2026);

// A prefix of `text` no longer than `length`, not ending inside a surrogate pair.
QString rowLayoutPrefix(const QString &text, qsizetype length)
{
    // A text no longer than the limit comes back whole. Otherwise, with a limit of 5 and a high
    // surrogate at index 4, the cut moves to 4 so that the pair stays together.
    if (text.size() <= length)
        return text;
    if (length > 0 && text[length - 1].isHighSurrogate())
        --length;
    return text.left(length);
}

// `line` cut to `width` with "…" at its end, also when it fits but more text followed it. The
// line is short (one line of a prefix), so measuring it whole is cheap.
QString rowLayoutEllipsize(QString line, const QFontMetricsF &fm, qreal width, bool more)
{
    while (line.endsWith(u' '))
        line.chop(1);
    const qreal lineWidth = fm.horizontalAdvance(line);
    if (!more && lineWidth <= width)
        return line;
    const qreal dots = fm.horizontalAdvance(rowLayoutEllipsis);
    if (more && lineWidth + dots <= width)
        return line + rowLayoutEllipsis;
    // Reached only when a "…" is needed and the line does not fit with it. Room for the dots is
    // kept when more text follows, and elidedText adds its own "…" when it cuts. When it gives
    // text back without one, because nothing fits, a lone "…" is shown if it fits, else nothing.
    const QString out = fm.elidedText(line, Qt::ElideRight, std::max<qreal>(0, more ? width - dots : width));
    if (out.endsWith(rowLayoutEllipsis))
        return out;
    return dots <= width ? QString(rowLayoutEllipsis) : QString();
}

} // namespace

namespace rowlayout {

// Example: an area from x 0 that is 200 wide, parts 40 and 30 wide and a gap of 8. The first part
// takes 160..200 and the second 122..152, and rest is 114 wide, ending 8 short of the second part.
QList<QRect> placeRightToLeft(const QRect &area, const QList<QSize> &parts, int gap, QRect *rest)
{
    QList<QRect> out;
    out.reserve(parts.size());
    int right = area.left() + area.width();
    for (const QSize &s : parts) {
        const int left = right - s.width();
        out.append(QRect(left, area.top() + (area.height() - s.height()) / 2, s.width(), s.height()));
        right = left - gap;
    }
    if (rest)
        *rest = QRect(area.left(), area.top(), std::max(0, right - area.left()), area.height());
    return out;
}

QRect placeRightToLeft(const QRect &area, std::initializer_list<FixedPart> parts, int gap)
{
    int right = area.right() + 1;
    for (const FixedPart &part : parts) {
        const int w = std::max(0, part.width);
        // A part that does not fit is skipped but the loop goes on, so a narrower part after it
        // may still get room. An area 100 wide with parts 60, 50 and 30 and a gap of 4 puts 60 at
        // 40..100, gives 50 an empty box and puts 30 at 6..36, leaving 2 for the texts.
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

qsizetype showableLength(const QFont &font, int width, int maxLines)
{
    // No glyph of a text font is narrower than a fifth of its size; zero-width marks only make
    // the prefix show less than it might, never lay out more.
    const qreal narrowest = std::max<qreal>(1.0, (font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF()) / 5.0);
    return qsizetype(std::ceil(std::max(0, width) / narrowest)) * std::max(0, maxLines) + 2;
}

QStringList elideLines(const QString &text, const QFont &font, int width, int maxLines)
{
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return {};
    const qsizetype limit = showableLength(font, width, maxLines);
    const bool prefixCut = text.size() > limit;
    QString shown = rowLayoutPrefix(text, limit);
    // QTextLayout breaks lines at line separators; they are removed again from each line's text
    // below.
    shown.replace(u'\n', QChar::LineSeparator);
    shown.replace(u'\r', u' ');

    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    bool more = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A line beyond the last one allowed means text remains, so the last kept line gets "…".
        if (lines.size() == maxLines) {
            more = true;
            break;
        }
        line.setLineWidth(width);
        QString part = shown.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        lines.append(part);
    }
    layout.endLayout();
    if (prefixCut)
        more = true;
    if (!lines.isEmpty()) {
        const QFontMetricsF fm(font);
        QString &last = lines.last();
        if (more) {
            while (last.endsWith(u' '))
                last.chop(1);
            last = rowLayoutEllipsize(last, fm, width, true);
        } else if (fm.horizontalAdvance(last.trimmed()) > width) {
            last = rowLayoutEllipsize(last, fm, width, false);
        }
    }
    // Wrapped lines keep the spaces at which they broke, so those spaces are dropped from every
    // line.
    for (QString &l : lines)
        while (l.endsWith(u' '))
            l.chop(1);
    return lines;
}

QString elideLine(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty() || width <= 0)
        return {};
    const qsizetype limit = showableLength(font, width, 1);
    QString shown = rowLayoutPrefix(text, limit);
    for (QChar &c : shown)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\t')
            c = u' ';
    const QFontMetricsF fm(font);
    return rowLayoutEllipsize(shown, fm, width, text.size() > limit);
}

QString cut(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    return rowLayoutPrefix(text, limit) + rowLayoutEllipsis;
}

int textWidth(const QString &text, const QFont &font, int maxWidth)
{
    const QString shown = rowLayoutPrefix(text, showableLength(font, maxWidth, 1));
    return std::min(maxWidth, int(std::ceil(QFontMetricsF(font).horizontalAdvance(shown))) + 1);
}

} // namespace rowlayout
