#pragma once
// Helpers that lay out one painted row: the fixed parts first (avatar, chips, badges, buttons),
// placed from the right edge leftwards, and the texts in what is left, cut with "…" to the lines
// they may take. A text is only ever measured as far as it can be shown, so a record whose text
// runs to a hundred thousand characters costs what a short one costs.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace rowlayout {

// Places parts of the given sizes from the right edge of `area` leftwards, `gap` apart, each
// centred on the area's height; returns their rectangles in the order given. `rest`, when given,
// receives what is left of `area` at the left, `gap` away from the leftmost part (never a
// negative width). A part wider than the room left is still placed, so a row shows its buttons
// first and its texts get nothing rather than pushing the buttons out.
QList<QRect> placeRightToLeft(const QRect &area, const QList<QSize> &parts, int gap, QRect *rest = nullptr);

// One fixed part placed by its width alone, where to store its rectangle (the area's full height).
struct FixedPart {
    int width = 0;
    QRect *out = nullptr;
};
// Places `parts` from the right edge of `area` leftwards, `gap` apart, for parts that may give way:
// one that no longer fits gets an empty rectangle at the area's left and is not shown. Returns
// what is left for the texts (never narrower than zero).
QRect placeRightToLeft(const QRect &area, std::initializer_list<FixedPart> parts, int gap);

// The text of at most `maxLines` lines of `width` pixels in `font`, wrapped at word boundaries
// (anywhere inside words too long for a line), line breaks kept; the last line shown ends with
// "…" when anything was cut. Only the beginning of the text that could fill those lines is laid
// out. An empty text, a width of zero or no lines give no lines.
QStringList elideLines(const QString &text, const QFont &font, int width, int maxLines);
// One line: line breaks count as spaces; "…" at the end when cut.
QString elideLine(const QString &text, const QFont &font, int width);
// The number of characters of a text that `maxLines` lines of `width` pixels could ever show.
qsizetype showableLength(const QFont &font, int width, int maxLines);

// A text for a tooltip or a detail: the whole text up to `limit` characters, else its first
// `limit` characters (never half a surrogate pair) followed by "…".
QString cut(const QString &text, qsizetype limit = 1000);

// The width a one-line text takes in `font`, rounded up (with a pixel to spare), measured only as
// far as `maxWidth` could show.
int textWidth(const QString &text, const QFont &font, int maxWidth = 100000);

} // namespace rowlayout
