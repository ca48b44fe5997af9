#include "core/controls/longlineview.h"
#include "core/controls/longtextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr const char *longLineViewObjectName = "velgrun_longLineView";

// The line edit's own spacing between its contents rectangle and the line of text.
constexpr int longLineMarginX = 2;
constexpr int longLineMarginY = 1;

// How many characters are laid out for a view of `width` pixels: every character is taken as at
// least a pixel wide, so the view is always full.
int longLineCapacity(int width) { return std::max(width, 64) + 64; }

QTextOption longLineOption(Qt::LayoutDirection direction)
{
    QTextOption option;
    option.setTextDirection(direction);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    return option;
}

class LongLineView : public QObject {
public:
    explicit LongLineView(QLineEdit *edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(QLatin1String(longLineViewObjectName));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] {
            m_layout.reset();
            review();
            refresh();
        });
        // Qt updates only the spots it believes changed, measured from where it would have
        // scrolled the text: the whole view is painted again instead.
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this] { refresh(); });
        connect(edit, &QLineEdit::selectionChanged, this, [this] { refresh(); });
    }

    bool active() const { return m_edit->displayText().size() > longline::longText; }
    bool plain() const { return m_plain; }

    // Readies the line edit for a text of `length` characters before Qt lays it out.
    void expect(qsizetype length)
    {
        if (!m_plain && length > longtext::longParagraph)
            setPlain(true);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        // What is about to come in, before the line edit takes it.
        const qsizetype length = m_edit->text().size();
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                expect(length + QGuiApplication::clipboard()->text().size());
            return false;
        case QEvent::ContextMenu: // its menu may paste
            expect(length + QGuiApplication::clipboard()->text().size());
            return false;
        case QEvent::Drop:
            if (const QMimeData *data = static_cast<QDropEvent *>(event)->mimeData())
                expect(length + data->text().size());
            return false;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
                expect(length + QGuiApplication::clipboard()->text(QClipboard::Selection).size());
            return false;
        case QEvent::FontChange:
            if (m_plain && !m_applying) {
                // A font of its own for the line edit: the view paints with it, the line edit
                // lays out without its shaping.
                m_lookFont = m_edit->font();
                m_lookFont.setStyleStrategy(
                    QFont::StyleStrategy(m_lookFont.styleStrategy() & ~QFont::PreferNoShaping));
                m_hadFont = true;
                setPlain(true);
            }
            return false;
        default: break;
        }
        switch (event->type()) {
        case QEvent::Paint:
            if (!active())
                return false;
            paint();
            return true;
        case QEvent::MouseButtonPress:
            return active() && press(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            return active() && drag(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonDblClick:
            return active() && doubleClick(static_cast<QMouseEvent *>(event));
        case QEvent::InputMethodQuery:
            return active() && answer(static_cast<QInputMethodQueryEvent *>(event));
        default: return false;
        }
    }

private:
    // Qt's line edit lays its whole text out on every change (and keeps that layout): a long
    // text is laid out without the font's shaping, which the view, laying out only what is in
    // view, keeps for what it paints.
    void setPlain(bool plain)
    {
        m_applying = true;
        if (plain) {
            if (!m_plain) {
                m_lookFont = m_edit->font();
                m_hadFont = m_edit->testAttribute(Qt::WA_SetFont);
            }
            QFont font = m_lookFont;
            font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
            m_edit->setFont(font);
        } else if (m_plain) {
            m_edit->setFont(m_hadFont ? m_lookFont : QFont());
        }
        m_plain = plain;
        m_applying = false;
    }
    void review()
    {
        const bool plain = m_edit->text().size() > longtext::longParagraph;
        if (plain != m_plain)
            setPlain(plain);
    }
    QFont lookFont() const { return m_plain ? m_lookFont : m_edit->font(); }

    struct Geometry {
        QRect contents; // what the text is clipped to
        QRect line;     // the line of text
    };

    void refresh()
    {
        if (active())
            m_edit->update();
    }

    QStyleOptionFrame panelOption() const
    {
        QStyleOptionFrame panel;
        panel.initFrom(m_edit);
        panel.rect = m_edit->contentsRect();
        panel.lineWidth = m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, m_edit)
                                             : 0;
        panel.midLineWidth = 0;
        panel.state |= QStyle::State_Sunken;
        if (m_edit->isReadOnly())
            panel.state |= QStyle::State_ReadOnly;
        panel.features = QStyleOptionFrame::None;
        return panel;
    }

    Geometry geometry() const
    {
        const QStyleOptionFrame panel = panelOption();
        QRect r = m_edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, m_edit);
        r = r.marginsRemoved(m_edit->textMargins());
        const int height = m_edit->fontMetrics().height();
        const Qt::Alignment va = QStyle::visualAlignment(m_edit->layoutDirection(), m_edit->alignment());
        int top = r.y() + (r.height() - height + 1) / 2;
        if (va & Qt::AlignBottom)
            top = r.y() + r.height() - height - longLineMarginY;
        else if (va & Qt::AlignTop)
            top = r.y() + longLineMarginY;
        return {r, QRect(r.x() + longLineMarginX, top, std::max(1, r.width() - 2 * longLineMarginX), height)};
    }

    // The characters [from, from + count) of `text` on one line, kept until the text, the range
    // or the font changes.
    QTextLine window(const QString &text, int from, int count)
    {
        const QFont font = lookFont();
        if (!m_layout || m_layoutFrom != from || m_layoutCount != count || m_layoutFont != font) {
            m_layout = std::make_unique<QTextLayout>(text.mid(from, count), font);
            m_layout->setTextOption(longLineOption(m_edit->layoutDirection()));
            m_layout->setCacheEnabled(true);
            m_layout->beginLayout();
            m_layout->createLine();
            m_layout->endLayout();
            m_layoutFrom = from;
            m_layoutCount = count;
            m_layoutFont = font;
        }
        return m_layout->lineAt(0);
    }

    // The first character from which [left, end) fits in `width` pixels with the cursor after it.
    int leftOf(const QString &text, int end, int width, int capacity) const
    {
        int start = std::max(0, end - capacity);
        if (start > 0 && text.at(start).isLowSurrogate())
            --start;
        QTextLayout layout(text.mid(start, end - start), lookFont());
        layout.setTextOption(longLineOption(m_edit->layoutDirection()));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal over = line.naturalTextWidth() - (width - 1);
        if (over <= 0)
            return start;
        int i = line.xToCursor(over, QTextLine::CursorBetweenCharacters);
        if (line.cursorToX(i) < over)
            i = layout.nextCursorPosition(i);
        return start + i;
    }

    // Scrolls as the line edit does: the cursor stays in view, arriving at the left edge when it
    // leaves to the left and at the right edge when it leaves to the right, and the end of the
    // text does not stand left of the right edge while text is hidden to the left.
    void follow(const QString &text, int cursor, int width, int capacity)
    {
        const int n = int(text.size());
        m_left = std::clamp(m_left, 0, n);
        if (cursor < m_left) {
            m_left = cursor;
        } else {
            const int count = std::min(n - m_left, capacity);
            if (cursor - m_left > count || window(text, m_left, count).cursorToX(cursor - m_left) >= width)
                m_left = leftOf(text, cursor, width, capacity);
        }
        if (m_left > 0 && n - m_left <= capacity && window(text, m_left, n - m_left).naturalTextWidth() + 1 < width)
            m_left = leftOf(text, n, width, capacity);
    }

    // What the view shows: the text scrolled to the cursor, and the characters laid out from
    // m_left on.
    struct Shown {
        QString text;
        Geometry geometry;
        int cursor = 0;
        int count = 0; // characters laid out from m_left
        QTextLine line;
    };
    Shown shown()
    {
        Shown v;
        v.text = m_edit->displayText();
        const int n = int(v.text.size());
        v.geometry = geometry();
        const int capacity = longLineCapacity(v.geometry.line.width());
        v.cursor = std::clamp(m_edit->cursorPosition(), 0, n);
        follow(v.text, v.cursor, v.geometry.line.width(), capacity);
        v.count = std::min(n - m_left, capacity);
        v.line = window(v.text, m_left, v.count);
        return v;
    }

    void paint()
    {
        const Shown v = shown();
        const Geometry &g = v.geometry;
        const int count = v.count;
        const int cursor = v.cursor;

        QPainter p(m_edit);
        const QStyleOptionFrame panel = panelOption();
        m_edit->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, m_edit);
        p.setClipRect(g.contents);
        const QPalette pal = m_edit->palette();
        const QPointF origin = lineOrigin(g, v.line);
        QList<QTextLayout::FormatRange> selections;
        if (m_edit->hasSelectedText()) {
            const int from = std::max(m_edit->selectionStart(), m_left) - m_left;
            const int to = std::min(m_edit->selectionEnd(), m_left + count) - m_left;
            if (to > from) {
                QTextLayout::FormatRange range;
                range.start = from;
                range.length = to - from;
                range.format.setBackground(pal.brush(QPalette::Highlight));
                range.format.setForeground(pal.brush(QPalette::HighlightedText));
                selections.append(range);
            }
        }
        p.setPen(pal.color(QPalette::Text));
        m_layout->draw(&p, origin, selections, g.contents);
        // The cursor stands still: the line edit keeps the phase of its blink to itself.
        if (m_edit->hasFocus() && !m_edit->isReadOnly() && m_edit->inputMask().isEmpty() && cursor - m_left <= count) {
            m_layout->drawCursor(&p, origin, cursor - m_left,
                                 m_edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, m_edit));
        }
    }

    // Where the laid-out line is drawn: its baseline on the line edit's.
    QPointF lineOrigin(const Geometry &g, const QTextLine &line) const
    {
        return QPointF(g.line.left(), g.line.top() - (qRound(line.ascent()) - m_edit->fontMetrics().ascent()));
    }

    // The text position under the horizontal position `x`; past the left edge the text scrolls
    // back a character at a time.
    int positionAt(qreal x)
    {
        // The view as the next paint shows it, when the cursor has moved since the last.
        const Shown v = shown();
        if (x < v.geometry.line.left() && m_left > 0) {
            int previous = m_left - 1;
            if (previous > 0 && v.text.at(previous).isLowSurrogate())
                --previous;
            return previous;
        }
        return m_left + v.line.xToCursor(x - v.geometry.line.left());
    }

    int selectionAnchor() const
    {
        if (!m_edit->hasSelectedText())
            return m_edit->cursorPosition();
        return m_edit->cursorPosition() == m_edit->selectionStart() ? m_edit->selectionEnd() : m_edit->selectionStart();
    }

    bool press(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)
            return false;
        const QPoint at = event->position().toPoint();
        if (m_tripleClick.isValid() && m_tripleClick.elapsed() < QApplication::doubleClickInterval()
            && (at - m_tripleClickAt).manhattanLength() < QApplication::startDragDistance()) {
            m_tripleClick.invalidate();
            m_anchor = -1;
            m_edit->selectAll();
            return true;
        }
        const int position = positionAt(event->position().x());
        if (event->modifiers() & Qt::ShiftModifier) {
            m_anchor = selectionAnchor();
            m_edit->setSelection(m_anchor, position - m_anchor);
        } else {
            m_anchor = position;
            m_edit->setCursorPosition(position);
        }
        return true;
    }

    bool drag(QMouseEvent *event)
    {
        if (!(event->buttons() & Qt::LeftButton))
            return false;
        if (m_anchor < 0 || m_anchor > m_edit->text().size())
            return true;
        m_edit->setSelection(m_anchor, positionAt(event->position().x()) - m_anchor);
        return true;
    }

    // Selects the word under the pointer as the line edit does: from the start of the word to its
    // end, without the blanks after it.
    bool doubleClick(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        const QString text = m_edit->displayText();
        const int n = int(text.size());
        const int position = positionAt(event->position().x());
        const int from = std::max(0, position - 512);
        const int to = std::min(n, position + 512);
        QTextLayout around(text.mid(from, to - from), lookFont());
        const int next = std::min(position + 1, to) - from;
        const int start = around.previousCursorPosition(next, QTextLayout::SkipWords);
        int end = around.nextCursorPosition(start, QTextLayout::SkipWords);
        while (end > position - from && text.at(from + end - 1).isSpace())
            --end;
        m_edit->setSelection(from + start, end - start);
        m_anchor = from + start;
        m_tripleClick.start();
        m_tripleClickAt = event->position().toPoint();
        return true;
    }

    // The input method places its window at the cursor this view draws.
    bool answer(QInputMethodQueryEvent *event)
    {
        const Qt::InputMethodQueries queries = event->queries();
        if (!(queries & Qt::ImCursorRectangle))
            return false;
        for (quint32 bit = 1; bit != 0; bit <<= 1) {
            if (queries & bit) {
                const auto query = Qt::InputMethodQuery(bit);
                event->setValue(query, m_edit->inputMethodQuery(query));
            }
        }
        const Shown v = shown();
        const int at = v.cursor - m_left;
        if (at >= 0 && at <= v.count) {
            const QPointF origin = lineOrigin(v.geometry, v.line);
            event->setValue(Qt::ImCursorRectangle, QRect(qRound(origin.x() + v.line.cursorToX(at)), v.geometry.line.top(),
                                                          1, v.geometry.line.height()));
        }
        return true;
    }

    QLineEdit *m_edit;
    // The first character in view.
    int m_left = 0;
    std::unique_ptr<QTextLayout> m_layout;
    int m_layoutFrom = -1;
    int m_layoutCount = -1;
    QFont m_layoutFont;
    // Where a drag with the button held extends the selection from; -1 after a triple click.
    int m_anchor = -1;
    QElapsedTimer m_tripleClick;
    QPoint m_tripleClickAt;
    // Laid out without shaping: the font the view paints with, and whether it was the line
    // edit's own (else it follows its parent's again when the text gets short).
    bool m_plain = false;
    bool m_applying = false;
    QFont m_lookFont;
    bool m_hadFont = false;
};

LongLineView *longLineViewOf(const QLineEdit *edit)
{
    return static_cast<LongLineView *>(
        edit->findChild<QObject *>(QLatin1String(longLineViewObjectName), Qt::FindDirectChildrenOnly));
}

} // namespace

namespace longline {

void attach(QLineEdit *edit)
{
    if (edit && !longLineViewOf(edit))
        new LongLineView(edit);
}

bool paintsLongText(const QLineEdit *edit)
{
    const LongLineView *view = edit ? longLineViewOf(edit) : nullptr;
    return view && view->active();
}

bool shapesText(const QLineEdit *edit)
{
    const LongLineView *view = edit ? longLineViewOf(edit) : nullptr;
    return !view || !view->plain();
}

void expect(QLineEdit *edit, qsizetype length)
{
    if (LongLineView *view = edit ? longLineViewOf(edit) : nullptr)
        view->expect(length);
}

} // namespace longline
