/*
 * Shows a possibly very long text as read-only monospace lines painted straight onto a scroll
 * area. setText() records the offset where each line starts and the longest line's length, and
 * every line, column and point conversion works from those offsets, the inset, the line pitch and
 * the width of one character. The selection is two text offsets, an anchor and a cursor: presses,
 * drags, double presses and keys move them, then repaint the viewport. Scroll bar ranges come from
 * the line count and the longest line, and a paint draws only the lines the clip rectangle
 * touches.
 */
#include "screens/gdpr/gdprexportview.h"

#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// Lines longer than this are measured by the width of one character (the font is monospace) and
// painted from the part in view only; shorter ones by their own glyphs.
constexpr qsizetype gdprViewLongLine = 1024;

// Letters, digits and underscores make up the word that a double press selects.
bool gdprViewWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

GdprExportView::GdprExportView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Exported data"));
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFont(AppFonts::fixedWidth(fontPixels));
    // Kept at least 1 so the divisions by the character width in columnAt() and paintEvent() never
    // divide by zero.
    m_charWidth = std::max<qreal>(1.0, QFontMetricsF(font()).horizontalAdvance(u'0'));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void GdprExportView::setText(const QString &text)
{
    m_text = text;
    m_starts.assign(1, 0);
    m_longest = 0;
    const QChar *data = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == u'\n') {
            m_longest = std::max(m_longest, i - start);
            start = i + 1;
            m_starts.push_back(start);
        }
    }
    m_longest = std::max(m_longest, n - start);
    // A new text drops the old selection and any drag, and scrolls back to the top left.
    m_anchor = m_cursor = 0;
    m_dragging = false;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

qreal GdprExportView::linePitch() const { return fontPixels * lineHeightFactor; }

qreal GdprExportView::lineTop(int line) const
{
    const qreal dpr = std::max<qreal>(1.0, devicePixelRatioF());
    const qreal y = inset + line * linePitch() - verticalScrollBar()->value();
    return std::round(y * dpr) / dpr;
}

qsizetype GdprExportView::lineLength(int line) const
{
    const qsizetype end = size_t(line) + 1 < m_starts.size() ? m_starts[size_t(line) + 1] - 1 : m_text.size();
    return end - lineStart(line);
}

int GdprExportView::lineOf(qsizetype offset) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return int(std::max<std::ptrdiff_t>(0, (it - m_starts.begin()) - 1));
}

qreal GdprExportView::columnX(int line, qsizetype column) const
{
    column = std::clamp<qsizetype>(column, 0, lineLength(line));
    // Long lines skip glyph measurement and are taken as equal-width characters, so the cost does
    // not grow with the line's length.
    if (lineLength(line) > gdprViewLongLine)
        return column * m_charWidth;
    return QFontMetricsF(font()).horizontalAdvance(m_text.mid(lineStart(line), column));
}

qsizetype GdprExportView::columnAt(int line, qreal x) const
{
    const qsizetype length = lineLength(line);
    if (x <= 0)
        return 0;
    qsizetype column = 0;
    if (length > gdprViewLongLine) {
        // For a long line the character width gives the nearest column at once, clamped to the
        // line.
        column = std::clamp<qsizetype>(qsizetype(std::lround(x / m_charWidth)), 0, length);
    } else {
        const QFontMetricsF fm(font());
        qreal at = 0;
        const qsizetype start = lineStart(line);
        column = length;
        for (qsizetype i = 0; i < length; ++i) {
            const qreal advance = fm.horizontalAdvance(m_text.at(start + i));
            // A point counts for the character it lies in only if it falls in that character's
            // left half. With advances of 7 and x = 10, character 0 is passed (10 is not under
            // 3.5), and at character 1, 10 < 7 + 3.5 gives column 1.
            if (x < at + advance / 2) {
                column = i;
                break;
            }
            at += advance;
        }
    }
    // Never between the halves of a surrogate pair.
    const qsizetype offset = lineStart(line) + column;
    // A column between the two halves of a surrogate pair is moved past the low half.
    if (column > 0 && column < length && m_text.at(offset).isLowSurrogate() && m_text.at(offset - 1).isHighSurrogate())
        ++column;
    return column;
}

qsizetype GdprExportView::offsetAt(const QPoint &pos) const
{
    const qreal y = pos.y() + verticalScrollBar()->value() - inset;
    // Points above the first line map to the start of the text, and points below the last line map
    // to its end.
    if (y < 0)
        return 0;
    const int line = int(std::floor(y / linePitch()));
    if (line >= lineCount())
        return m_text.size();
    const qreal x = pos.x() + horizontalScrollBar()->value() - inset;
    return lineStart(line) + columnAt(line, x);
}

std::pair<qsizetype, qsizetype> GdprExportView::selection() const
{
    return {std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor)};
}

QString GdprExportView::selectedText() const
{
    const auto [from, to] = selection();
    return m_text.mid(from, to - from);
}

void GdprExportView::select(qsizetype anchor, qsizetype cursor)
{
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
    m_cursor = std::clamp<qsizetype>(cursor, 0, m_text.size());
    viewport()->update();
}

void GdprExportView::selectAll() { select(0, m_text.size()); }

void GdprExportView::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void GdprExportView::updateScrollBars()
{
    const QSize area = viewport()->size();
    const int height = 2 * inset + int(std::ceil(lineCount() * linePitch()));
    // The content width is the longest line times one character's width, plus the insets and 2
    // spare pixels. For a longest line of 100 characters of width 7 that is 40 + 700 + 2 = 742.
    const int width = 2 * inset + int(std::ceil(m_longest * m_charWidth)) + 2;
    verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    // A step of the vertical bar is one line; a step of the horizontal bar is four characters.
    verticalScrollBar()->setSingleStep(int(std::lround(linePitch())));
    horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setSingleStep(int(std::lround(m_charWidth * 4)));
}

void GdprExportView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Painting reads the scroll bars' values itself, so a scroll only needs a repaint.
void GdprExportView::scrollContentsBy(int, int) { viewport()->update(); }

void GdprExportView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Line pitch comes from the fixed fontPixels, so a font change only alters the character
        // width and, through it, the horizontal extent.
        m_charWidth = std::max<qreal>(1.0, QFontMetricsF(font()).horizontalAdvance(u'0'));
        updateScrollBars();
        viewport()->update();
    }
}

void GdprExportView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.setFont(font());
    const QFontMetricsF fm(font());
    const qreal pitch = linePitch();
    const QRect clip = event->rect();
    const int top = verticalScrollBar()->value();
    // Only lines that meet the clip rectangle are painted, clamped to the lines that exist.
    const int first = std::max(0, int(std::floor((top + clip.top() - inset) / pitch)));
    const int last = std::min(lineCount() - 1, int(std::ceil((top + clip.bottom() - inset) / pitch)));
    const qreal left = inset - horizontalScrollBar()->value();
    const qreal baselineOffset = (pitch - fm.height()) / 2 + fm.ascent();
    const auto [selFrom, selTo] = selection();
    const QColor textColor = AppColors::white(0.62);
    const QColor selectionColor = AppColors::withOpacity(AppColors::primary, 0.35);
    const int visibleColumns = int(std::ceil(viewport()->width() / m_charWidth)) + 16;
    for (int line = first; line <= last; ++line) {
        const qreal y = lineTop(line);
        const qsizetype start = lineStart(line);
        const qsizetype length = lineLength(line);
        // Fills the part of the selection on this line; with no selection, from equals to and
        // nothing is filled.
        if (selFrom < selTo && selFrom <= start + length && selTo > start) {
            const qsizetype c0 = std::max<qsizetype>(0, selFrom - start);
            const qsizetype c1 = std::min(length, selTo - start);
            qreal x0 = left + columnX(line, c0);
            qreal x1 = left + columnX(line, c1);
            // When the selection runs on past this line's end, which covers its newline, half a
            // character more is filled so the selected end shows even on an empty line.
            if (selTo > start + length)
                x1 += m_charWidth / 2; // the line's end is selected too
            const qreal yNext = lineTop(line + 1);
            p.fillRect(QRectF(QPointF(x0, y), QPointF(x1, yNext)), selectionColor);
        }
        if (length == 0)
            continue;
        p.setPen(textColor);
        if (length > gdprViewLongLine) {
            // For a long line, only the characters in view are drawn, starting 8 columns before
            // the first visible one and running for the viewport's width plus 16 columns.
            const qsizetype from = std::clamp<qsizetype>(
                qsizetype(std::floor((horizontalScrollBar()->value() - inset) / m_charWidth)) - 8, 0, length);
            const qsizetype count = std::min<qsizetype>(length - from, visibleColumns);
            p.drawText(QPointF(left + from * m_charWidth, y + baselineOffset), m_text.mid(start + from, count));
        } else {
            p.drawText(QPointF(left, y + baselineOffset), m_text.mid(start, length));
        }
    }
}

void GdprExportView::ensureCursorVisible()
{
    const int line = lineOf(m_cursor);
    const int y = int(std::floor(inset + line * linePitch()));
    const int height = viewport()->height();
    QScrollBar *v = verticalScrollBar();
    // Scrolls by the least amount that keeps the cursor's line and column at least the inset away
    // from the viewport's edges.
    if (y < v->value() + inset)
        v->setValue(y - inset);
    else if (y + linePitch() > v->value() + height - inset)
        v->setValue(int(std::ceil(y + linePitch() - height + inset)));
    const int x = int(inset + columnX(line, m_cursor - lineStart(line)));
    QScrollBar *h = horizontalScrollBar();
    if (x < h->value() + inset)
        h->setValue(x - inset);
    else if (x > h->value() + viewport()->width() - inset)
        h->setValue(x - viewport()->width() + inset);
}

void GdprExportView::moveCursor(qsizetype to, bool extend)
{
    m_cursor = std::clamp<qsizetype>(to, 0, m_text.size());
    // Without Shift the anchor follows the cursor, which collapses the selection.
    if (!extend)
        m_anchor = m_cursor;
    ensureCursorVisible();
    viewport()->update();
}

void GdprExportView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const qsizetype at = offsetAt(event->position().toPoint());
    m_cursor = at;
    // Shift keeps the old anchor, so a Shift press extends the selection to the pressed point.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = at;
    m_dragging = true;
    viewport()->update();
    event->accept();
}

void GdprExportView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    m_cursor = offsetAt(event->position().toPoint());
    const QPoint pos = event->position().toPoint();
    // Dragging past the viewport's edge scrolls toward the cursor, once for each mouse move
    // outside.
    if (!viewport()->rect().contains(pos))
        ensureCursorVisible();
    viewport()->update();
    event->accept();
}

void GdprExportView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        QClipboard *clipboard = QApplication::clipboard();
        // On platforms with a primary selection, the selected text is placed there when a drag
        // ends.
        if (clipboard->supportsSelection() && m_anchor != m_cursor)
            clipboard->setText(selectedText(), QClipboard::Selection);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void GdprExportView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const qsizetype at = offsetAt(event->position().toPoint());
    const int line = lineOf(at);
    const qsizetype lineFrom = lineStart(line);
    const qsizetype lineTo = lineFrom + lineLength(line);
    qsizetype from = at;
    qsizetype to = at;
    // A word is grown both ways within the line; a non-word character selects only itself, and a
    // press past the line's end selects nothing.
    if (at < lineTo && gdprViewWordChar(m_text.at(at))) {
        while (from > lineFrom && gdprViewWordChar(m_text.at(from - 1)))
            --from;
        while (to < lineTo && gdprViewWordChar(m_text.at(to)))
            ++to;
    } else if (at < lineTo) {
        to = at + 1;
    }
    select(from, to);
    // The press before a double press starts a drag; it is ended here so that later moves leave
    // the word selected.
    m_dragging = false;
    event->accept();
}

void GdprExportView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        event->accept();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool wholeText = event->modifiers() & Qt::ControlModifier;
    const int line = lineOf(m_cursor);
    const qsizetype column = m_cursor - lineStart(line);
    switch (event->key()) {
    case Qt::Key_Left:
        moveCursor(m_cursor - 1, extend);
        break;
    case Qt::Key_Right:
        moveCursor(m_cursor + 1, extend);
        break;
    case Qt::Key_Up:
        if (line > 0)
            moveCursor(lineStart(line - 1) + std::min(column, lineLength(line - 1)), extend);
        break;
    case Qt::Key_Down:
        if (line + 1 < lineCount())
            moveCursor(lineStart(line + 1) + std::min(column, lineLength(line + 1)), extend);
        break;
    case Qt::Key_Home:
        // With Ctrl, Home and End go to the ends of the whole text rather than of the line.
        moveCursor(wholeText ? 0 : lineStart(line), extend);
        break;
    case Qt::Key_End:
        moveCursor(wholeText ? m_text.size() : lineStart(line) + lineLength(line), extend);
        break;
    default:
        // Other keys, such as Page Up and Page Down, go to the scroll area and scroll it.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void GdprExportView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(QStringLiteral("Copy"));
    // Copy is offered only while something is selected.
    copyAction->setEnabled(m_anchor != m_cursor);
    QAction *allAction = menu.addAction(QStringLiteral("Select All"));
    const QAction *chosen = menu.exec(event->globalPos());
    if (chosen == copyAction)
        copy();
    else if (chosen == allAction)
        selectAll();
}
