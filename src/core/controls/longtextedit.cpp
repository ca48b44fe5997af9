#include "core/controls/longtextedit.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// Ends a paragraph of the editor.
bool longTextParagraphEnd(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2029; }

// A place where Qt's line breaking may break: blanks, the zero-width space and the line
// separator. Other marks (hyphens, slashes, ideographs) may allow a break too; counting them into
// a run only makes a long text wrap anywhere a little sooner.
bool longTextBreak(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x200B || c == 0x2028 || c == 0x3000 || longTextParagraphEnd(c);
}

// The run of `text` that ends at `at`, and the one that starts there.
qsizetype longTextRunBefore(QStringView text, qsizetype at)
{
    qsizetype i = at;
    while (i > 0 && !longTextBreak(text[i - 1].unicode()))
        --i;
    return at - i;
}
qsizetype longTextRunAfter(QStringView text, qsizetype at)
{
    qsizetype i = at;
    while (i < text.size() && !longTextBreak(text[i].unicode()))
        ++i;
    return i - at;
}

} // namespace

namespace longtext {

Extent extentOf(QStringView text)
{
    // One pass with the tests written out: the debug build calls no function per character.
    Extent e;
    qsizetype run = 0;
    qsizetype paragraph = 0;
    bool first = true;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    for (; p != end; ++p) {
        const char16_t c = *p;
        const bool paragraphEnd = c == u'\n' || c == u'\r' || c == 0x2029;
        if (!paragraphEnd && c != u' ' && c != u'\t' && c != 0x200B && c != 0x2028 && c != 0x3000) {
            ++run;
            ++paragraph;
            continue;
        }
        if (first)
            e.leadingRun = run;
        first = false;
        if (run > e.run)
            e.run = run;
        run = 0;
        if (paragraphEnd) {
            if (paragraph > e.paragraph)
                e.paragraph = paragraph;
            paragraph = 0;
        } else {
            ++paragraph;
        }
    }
    if (first)
        e.leadingRun = run;
    e.trailingRun = run;
    e.run = std::max(e.run, run);
    e.paragraph = std::max(e.paragraph, paragraph);
    return e;
}

} // namespace longtext

LongTextEdit::LongTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { review(position, removed, added); });
}

void LongTextEdit::setText(const QString &text)
{
    // Readied for the new text before it is laid out; a mode it no longer needs goes once the
    // old text has.
    const longtext::Extent e = longtext::extentOf(text);
    Mode need = m_mode;
    need.anywhere = need.anywhere || e.run > longtext::longRun;
    need.plain = need.plain || e.paragraph > longtext::longParagraph;
    if (need != m_mode)
        apply(need);
    // The document is emptied and filled: seen once it is full, not at the empty step between.
    m_applying = true;
    setPlainText(text);
    m_applying = false;
    const Mode now = modeOfBlocks(0, document()->characterCount());
    if (now != m_mode)
        apply(now);
}

void LongTextEdit::insertFromMimeData(const QMimeData *source)
{
    const bool measured = source && source->hasText();
    if (measured) {
        const Mode need = modeForInsertion(source->text());
        if (need != m_mode)
            apply(need);
    }
    // What it adds was measured with what it joins: no need to look again, but the layouts of the
    // long paragraphs it makes are kept.
    m_insertionMeasured = measured;
    const int start = textCursor().selectionStart();
    if (m_mode.plain)
        textCursor().block().layout()->setCacheEnabled(true);
    QPlainTextEdit::insertFromMimeData(source);
    m_insertionMeasured = false;
    if (m_mode.plain) {
        const int end = textCursor().position();
        for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next())
            keepLayout(b);
    }
}

void LongTextEdit::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    // The editor gives the document its own font again.
    if (event->type() == QEvent::FontChange && m_mode.plain)
        applyFont();
}

LongTextEdit::Mode LongTextEdit::modeForInsertion(QStringView text) const
{
    const longtext::Extent in = longtext::extentOf(text);
    const QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    const QString before = first.text();
    const QString after = last.text();
    const qsizetype head = longTextRunBefore(before, cursor.selectionStart() - first.position());
    const qsizetype tail = longTextRunAfter(after, cursor.selectionEnd() - last.position());
    // The runs the text joins at its ends, and the paragraphs it joins, taken whole.
    const qsizetype run = std::max({in.run, head + in.leadingRun, in.trailingRun + tail,
                                    in.run == text.size() ? head + in.run + tail : 0});
    const qsizetype paragraph = in.paragraph + before.size() + (last == first ? 0 : after.size());
    Mode need = m_mode;
    need.anywhere = need.anywhere || run > longtext::longRun;
    need.plain = need.plain || paragraph > longtext::longParagraph;
    return need;
}

LongTextEdit::Mode LongTextEdit::modeOfBlocks(int from, int to) const
{
    Mode need;
    for (QTextBlock b = document()->findBlock(from); b.isValid(); b = b.next()) {
        // A block's length counts its separator.
        const qsizetype length = b.length() - 1;
        if (length > longtext::longRun && !need.anywhere)
            need.anywhere = longtext::extentOf(b.text()).run > longtext::longRun;
        keepLayout(b);
        need.plain = need.plain || length > longtext::longParagraph;
        if (b.position() + b.length() > to)
            break;
    }
    return need;
}

void LongTextEdit::keepLayout(const QTextBlock &block)
{
    // Qt analyses a paragraph's text again for every paint of it (a cursor blink, a scroll) unless
    // its layout keeps what it found: a long paragraph keeps it, as a line edit does its text.
    if (QTextLayout *layout = block.layout())
        layout->setCacheEnabled(block.length() - 1 > longtext::longParagraph);
}

void LongTextEdit::review(int position, int removed, int added)
{
    if (m_applying || (m_insertionMeasured && removed == 0))
        return;
    const Mode full{true, true};
    Mode need;
    if (removed == 0) {
        // Only what was added can need more.
        if (m_mode == full || (m_mode == Mode{} && added <= longtext::longRun
                               && document()->characterCount() <= longtext::longRun))
            return;
        need = modeOfBlocks(position, position + added);
        need.anywhere = need.anywhere || m_mode.anywhere;
        need.plain = need.plain || m_mode.plain;
    } else {
        if (m_mode == Mode{})
            need = document()->characterCount() <= longtext::longRun ? Mode{}
                                                                       : modeOfBlocks(position, position + added);
        else
            need = modeOfBlocks(0, document()->characterCount());
    }
    if (need != m_mode)
        apply(need);
}

void LongTextEdit::apply(Mode mode)
{
    m_applying = true;
    // Every step lays the document out again: the first may not meet a long run at word
    // boundaries, and shaping goes before the wrapping comes back.
    if (mode.anywhere && !m_mode.anywhere) {
        m_wordWrap = wordWrapMode();
        setWordWrapMode(QTextOption::WrapAnywhere);
    }
    if (mode.plain != m_mode.plain) {
        m_mode.plain = mode.plain;
        applyFont();
        if (mode.plain) {
            m_scrollBar = verticalScrollBarPolicy();
            if (m_scrollBar == Qt::ScrollBarAsNeeded)
                setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        } else {
            setVerticalScrollBarPolicy(m_scrollBar);
        }
    }
    if (!mode.anywhere && m_mode.anywhere)
        setWordWrapMode(m_wordWrap);
    m_mode = mode;
    m_applying = false;
}

void LongTextEdit::applyFont()
{
    QFont font = document()->defaultFont();
    const auto strategy = font.styleStrategy();
    font.setStyleStrategy(m_mode.plain ? QFont::StyleStrategy(strategy | QFont::PreferNoShaping)
                                       : QFont::StyleStrategy(strategy & ~QFont::PreferNoShaping));
    if (font.styleStrategy() != strategy)
        document()->setDefaultFont(font);
}
