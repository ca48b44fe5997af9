/*
 * Shows a long plain text as a selectable, word-wrapped widget without laying it all out at once.
 * The text is split into wrapped lines (start offset and length) by a search that runs in
 * time-limited slices, the first one synchronously and the rest from a zero-interval timer,
 * chunking long paragraphs so each layout stays small. heightForWidth reports the lines found plus
 * an estimate for the rest, and each slice updates the geometry when that height changes. Painting
 * and hit testing lay out each visible line again on its own. Selection is an anchor/cursor pair
 * of character offsets set by mouse, keys and the context menu.
 */
#include "widgets/longtextview.h"

#include "core/theme/appcolors.h"
#include "widgets/rowlayout.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace {

// Characters laid out at once while the lines are searched; a chunk ends at a blank where one
// comes soon after, and its last line is laid out again with the next chunk, so the lines come
// out as one layout of the whole paragraph would give them.
constexpr int ltvChunk = 4096;
// For example, a 10000-character paragraph at offset 0 gets a first chunk ending at the first
// blank between 4096 and 4608, or at 4608 if there is none.
constexpr int ltvChunkSlack = 512;
// A text this short is measured at once for any width the layout asks about.
constexpr int ltvShortText = 16384;
// The time the search may take in one turn of the event loop.
constexpr int ltvFirstSliceMs = 4;
// The first slice runs inside restart(), called from setText, resize and paint, so it is kept
// shorter than the timer's slices.
constexpr int ltvSliceMs = 8;

// One line of `layout`'s text laid out without wrapping, as wide as it runs.
QTextLine layOutUnwrapped(QTextLayout &layout)
{
    QTextOption option;
    // The text given is already one wrapped line, so it must not wrap again; the huge width keeps
    // it on one line.
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine tl = layout.createLine();
    if (tl.isValid())
        tl.setLineWidth(1e6);
    layout.endLayout();
    return tl;
}

} // namespace

LongTextView::LongTextView(const QString &text, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(AppColors::white(0.87)), m_slice(new QTimer(this))
{
    setObjectName(QStringLiteral("longText"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets a containing layout ask heightForWidth for the height at the width it
    // offers.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleDescription(rowlayout::cut(m_text));
    // A zero interval fires on each turn of the event loop, so the search shares the loop with
    // other events.
    m_slice->setInterval(0);
    connect(m_slice, &QTimer::timeout, this, &LongTextView::measureSlice);
}

LongTextView::~LongTextView() = default;

void LongTextView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Old offsets mean nothing in the new text, so the selection goes back to zero and both caches
    // (paragraph end, asked width) are dropped.
    m_anchor = m_cursor = 0;
    m_paraEnd = -1;
    m_askedWidth = -1;
    setAccessibleDescription(rowlayout::cut(m_text));
    restart(width());
    updateGeometry();
    update();
}

void LongTextView::setLineHeight(qreal factor)
{
    // Factors below 1 are raised to 1; m_lastHeight is reset so the next slice calls
    // updateGeometry again.
    m_lineFactor = std::max(1.0, factor);
    m_lastHeight = -1;
    updateGeometry();
    update();
}

void LongTextView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

int LongTextView::lineHeight() const
{
    // For example, a line spacing of 16 and a factor of 1.5 give 24; it is at least 1 because
    // lineAt and paintEvent divide by it.
    return std::max(1, int(std::lround(fontMetrics().lineSpacing() * m_lineFactor)));
}

// ---- finding the lines ----

void LongTextView::setUpLayout(QTextLayout &layout) const
{
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Each layout is used once and thrown away, so keeping its glyph cache gains nothing.
    layout.setCacheEnabled(false);
}

int LongTextView::paragraphEnd(int from) const
{
    // Asked once per chunk: the end found for a long paragraph serves all of its chunks.
    if (from >= m_paraFrom && from <= m_paraEnd && m_paraEnd >= 0)
        return m_paraEnd;
    const qsizetype at = m_text.indexOf(QLatin1Char('\n'), from);
    m_paraFrom = from;
    // Without a later line break the paragraph runs to the text's end.
    m_paraEnd = at < 0 ? int(m_text.size()) : int(at);
    return m_paraEnd;
}

void LongTextView::restart(int width)
{
    m_slice->stop();
    m_width = width;
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_pos = 0;
    m_lastHeight = -1;
    m_paraEnd = -1;
    // With no width yet nothing is searched; resizeEvent or paintEvent restarts once the widget
    // has a width.
    if (width <= 0)
        return;
    // Whatever the first slice leaves undone is picked up by the timer.
    if (!measureFor(ltvFirstSliceMs))
        m_slice->start();
}

bool LongTextView::measureFor(int budgetMs)
{
    const int n = int(m_text.size());
    if (m_width <= 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (m_pos < n) {
        const int end = paragraphEnd(m_pos);
        int contentEnd = end;
        // A "\r\n" break leaves "\r" at the paragraph's end; it is kept out of the line's content.
        if (contentEnd > m_pos && m_text.at(contentEnd - 1) == QLatin1Char('\r'))
            --contentEnd;
        bool paragraphDone = true;
        if (contentEnd == m_pos) {
            // An empty paragraph still takes up one empty line.
            m_lines.push_back({m_pos, 0});
        } else {
            int chunkEnd = contentEnd;
            if (contentEnd - m_pos > ltvChunk) {
                chunkEnd = m_pos + ltvChunk;
                const int limit = std::min(contentEnd, chunkEnd + ltvChunkSlack);
                while (chunkEnd < limit && !m_text.at(chunkEnd).isSpace())
                    ++chunkEnd;
                // A chunk ending between a high and a low surrogate would split one character over
                // two layouts.
                if (chunkEnd < contentEnd && m_text.at(chunkEnd).isLowSurrogate())
                    ++chunkEnd; // never half a surrogate pair
                paragraphDone = chunkEnd >= contentEnd;
            }
            QTextLayout layout(m_text.mid(m_pos, chunkEnd - m_pos));
            setUpLayout(layout);
            const size_t first = m_lines.size();
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(m_width);
                // Line starts in the chunk's layout count from the chunk, so m_pos is added to
                // make them text offsets.
                m_lines.push_back({m_pos + line.textStart(), line.textLength()});
            }
            layout.endLayout();
            if (!paragraphDone) {
                // The chunk's last line may go on in the next chunk: it is searched again there.
                if (m_lines.size() - first >= 2) {
                    m_pos = m_lines.back().start;
                    m_lines.pop_back();
                } else {
                    m_pos = chunkEnd;
                }
                // Mid-paragraph, the budget is checked after every chunk, so a huge paragraph
                // cannot hold up the event loop.
                if (clock.elapsed() >= budgetMs)
                    return false;
                continue;
            }
        }
        // Skips the line break itself.
        m_pos = end < n ? end + 1 : n;
        // For "ab\n": after "ab", m_pos becomes 3, the text's length, so an empty line at offset 3
        // is added.
        if (end < n && m_pos == n)
            m_lines.push_back({n, 0}); // a text ending in a line break ends with an empty line
        // true only once the whole text has been searched; stopping after a budget leaves m_pos
        // where the next slice continues.
        if (paragraphDone && clock.elapsed() >= budgetMs)
            break;
    }
    return m_pos >= n;
}

void LongTextView::measureSlice()
{
    const bool done = measureFor(ltvSliceMs);
    if (done)
        m_slice->stop();
    // updateGeometry only when the height changes, so the parent layout is not redone for slices
    // that add nothing.
    const int h = heightForWidth(m_width);
    if (h != m_lastHeight) {
        m_lastHeight = h;
        updateGeometry();
    }
    update();
    if (done)
        Q_EMIT measured();
}

// For example, width 400 and an average character width of 8 give 50 characters a line; 1000
// characters left with 3 line breaks give 20 + 3 + 1 = 24 lines. Line breaks are counted only when
// at most 65536 characters remain.
int LongTextView::estimatedLines(int width, int fromPos) const
{
    const int n = int(m_text.size());
    if (fromPos >= n || width <= 0)
        return 0;
    const qreal average = std::max(1.0, QFontMetricsF(font()).averageCharWidth());
    const qreal perLine = std::max(1.0, std::floor(width / average));
    // Each paragraph still to come starts a line of its own; counted only as far as it is cheap.
    const int rest = n - fromPos;
    const qsizetype breaks = rest <= ltvShortText * 4 ? QStringView(m_text).mid(fromPos).count(QLatin1Char('\n')) : 0;
    return int(std::ceil(rest / perLine)) + int(breaks) + 1;
}

// The current search is swapped out, the whole text measured for `width` with an effectively
// unlimited budget, and the old state swapped back; the paragraph cache is reset both times
// because it belongs to the other run.
int LongTextView::linesForWidth(int width) const
{
    // Only for short texts: the whole of it at once, on a scratch copy of the search.
    auto *self = const_cast<LongTextView *>(this);
    const int savedWidth = m_width;
    const int savedPos = m_pos;
    std::vector<Line> saved;
    saved.swap(self->m_lines);
    self->m_width = width;
    self->m_pos = 0;
    self->m_paraEnd = -1;
    self->measureFor(1 << 30);
    const int lines = int(m_lines.size());
    self->m_lines.swap(saved);
    self->m_width = savedWidth;
    self->m_pos = savedPos;
    self->m_paraEnd = -1;
    return lines;
}

// Three cases: the width being searched uses the lines found plus an estimate for the rest;
// another width is measured exactly for texts up to 16384 characters (cached per width) and
// estimated for longer ones.
int LongTextView::heightForWidth(int width) const
{
    if (m_text.isEmpty() || width <= 0)
        return 0;
    const int lh = lineHeight();
    if (width == m_width)
        return (int(m_lines.size()) + (isMeasured() ? 0 : estimatedLines(width, m_pos))) * lh;
    if (m_text.size() <= ltvShortText) {
        if (m_askedWidth != width) {
            m_askedLines = linesForWidth(width);
            m_askedWidth = width;
        }
        return m_askedLines * lh;
    }
    return estimatedLines(width, 0) * lh;
}

QSize LongTextView::sizeHint() const
{
    // Before the first width is known, 320 is used.
    const int w = m_width > 0 ? m_width : 320;
    return {w, heightForWidth(w)};
}

// A non-empty text needs at least one line of height.
QSize LongTextView::minimumSizeHint() const { return {24, m_text.isEmpty() ? 0 : lineHeight()}; }

void LongTextView::resizeEvent(QResizeEvent *)
{
    // Only a change of width restarts the search; a change of height keeps the lines.
    if (width() != m_width)
        restart(width());
}

void LongTextView::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange) {
        // A new font changes every line, so the cached measurement for another width is dropped as
        // well.
        m_askedWidth = -1;
        restart(width());
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

// ---- painting ----

int LongTextView::lineAt(int y) const
{
    if (m_lines.empty())
        return -1;
    return std::clamp(y / lineHeight(), 0, int(m_lines.size()) - 1);
}

void LongTextView::paintEvent(QPaintEvent *e)
{
    // A paint may come before the first resize has given the search its width.
    if (width() != m_width)
        restart(width());
    if (m_lines.empty())
        return;
    QPainter p(this);
    const int lh = lineHeight();
    const QRect area = e->rect();
    // Only lines meeting the area to repaint are laid out and drawn.
    const int first = std::max(0, area.top() / lh);
    const int last = std::min(int(m_lines.size()) - 1, area.bottom() / lh);
    const int selStart = std::min(m_anchor, m_cursor);
    const int selEnd = std::max(m_anchor, m_cursor);
    QTextCharFormat selected;
    selected.setBackground(AppColors::withOpacity(AppColors::primary, 0.35));
    p.setPen(m_color);
    for (int i = first; i <= last; ++i) {
        const Line &line = m_lines[size_t(i)];
        if (line.length == 0)
            continue;
        QTextLayout layout(m_text.mid(line.start, line.length), font());
        const QTextLine tl = layOutUnwrapped(layout);
        QList<QTextLayout::FormatRange> ranges;
        // The selection is cut down to this line and made relative to it: selection 10–30 on a
        // line starting at 20 with length 40 gives offset 0, length 10.
        const int from = std::max(selStart, line.start);
        const int to = std::min(selEnd, line.start + line.length);
        if (to > from)
            ranges.append({from - line.start, to - from, selected});
        // Centres the glyph line within the line height: height 24 with a 16-pixel line gives a
        // top offset of 4.
        const qreal top = i * lh + std::round((lh - (tl.isValid() ? tl.height() : 0.0)) / 2.0);
        layout.draw(&p, QPointF(0, top), ranges);
    }
}

// ---- selecting and copying ----

int LongTextView::offsetAt(QPoint pos) const
{
    if (m_lines.empty())
        return 0;
    if (pos.y() < 0)
        return 0;
    // Below the last line: the text's end once measured, else the end of the last line found so
    // far.
    if (pos.y() >= int(m_lines.size()) * lineHeight())
        return isMeasured() ? int(m_text.size()) : m_lines.back().start + m_lines.back().length;
    const Line &line = m_lines[size_t(lineAt(pos.y()))];
    if (line.length == 0)
        return line.start;
    QTextLayout layout(m_text.mid(line.start, line.length), font());
    const QTextLine tl = layOutUnwrapped(layout);
    // xToCursor gives the position within the line nearest to the x coordinate.
    return line.start + (tl.isValid() ? tl.xToCursor(pos.x()) : 0);
}

void LongTextView::select(int anchor, int cursor)
{
    const int n = int(m_text.size());
    // Offsets are clamped to the text, so callers may pass any value.
    anchor = std::clamp(anchor, 0, n);
    cursor = std::clamp(cursor, 0, n);
    if (anchor == m_anchor && cursor == m_cursor)
        return;
    m_anchor = anchor;
    m_cursor = cursor;
    update();
}

QString LongTextView::selectedText() const
{
    const int from = std::min(m_anchor, m_cursor);
    return m_text.mid(from, std::abs(m_cursor - m_anchor));
}

void LongTextView::selectAll() { select(0, int(m_text.size())); }

void LongTextView::clearSelection() { select(m_cursor, m_cursor); }

void LongTextView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void LongTextView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const int at = offsetAt(e->position().toPoint());
    // Shift keeps the anchor and moves only the cursor, extending the selection.
    if (e->modifiers() & Qt::ShiftModifier)
        select(m_anchor, at);
    else
        select(at, at);
    // Later move events extend the selection from this anchor until the left button is released.
    m_selecting = true;
}

void LongTextView::mouseMoveEvent(QMouseEvent *e)
{
    if (m_selecting)
        select(m_anchor, offsetAt(e->position().toPoint()));
}

void LongTextView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_selecting = false;
}

void LongTextView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The word under the pointer: letters, digits and joiners around the offset.
    const int at = offsetAt(e->position().toPoint());
    const auto inWord = [this](int i) {
        const QChar c = m_text.at(i);
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark() || c.isSurrogate();
    };
    int from = at;
    int to = at;
    // Letters, digits, "_", marks and either half of a surrogate pair count as word characters, so
    // the word can grow past characters outside the basic plane.
    while (from > 0 && inWord(from - 1))
        --from;
    while (to < m_text.size() && inWord(to))
        ++to;
    select(from, to);
    // Ends any drag so that moving after the double click does not replace the word's selection.
    m_selecting = false;
}

void LongTextView::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QWidget::keyPressEvent(e);
}

void LongTextView::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("longTextMenu"));
    QAction *copyAction = menu.addAction(QStringLiteral("Copy"));
    // Copy is disabled without a selection; exec blocks until the menu closes and returns the
    // chosen action, or null.
    copyAction->setEnabled(hasSelection());
    QAction *allAction = menu.addAction(QStringLiteral("Select All"));
    QAction *chosen = menu.exec(e->globalPos());
    if (chosen == copyAction)
        copy();
    else if (chosen == allAction)
        selectAll();
}
