#pragma once
// The multi-line editor of the forms. Qt lays a paragraph out whole on every change: over a run
// of characters with no place to break (a pasted document without a blank) its line breaking
// grows with the square of the run (a megabyte froze the window for over a minute), and the
// shaping of a megabyte with blanks took most of a second. This editor keeps such a text cheap:
// a paragraph with a run longer than `longRun` wraps anywhere instead of at word boundaries, and
// a paragraph longer than `longParagraph` is laid out without the font's shaping (kerning and
// ligatures; Latin text loses nothing legible, scripts that need shaping keep it) and with its
// scroll bar always shown, so that the bar's arrival does not lay the paragraph out once more.
// The switch comes before a paste, a drop or setText lays the text out, and after any other
// change; text below these lengths keeps the editor exactly as Qt has it.
#include <QPlainTextEdit>
#include <QStringView>

class QTextBlock;

namespace longtext {

// An unbroken run of this many characters makes the editor wrap anywhere.
constexpr qsizetype longRun = 4096;
// A paragraph (a line edit's text) of this many characters is laid out without shaping.
constexpr qsizetype longParagraph = 65536;

// The longest run of `text` without a place to break, and its longest line (paragraph).
struct Extent {
    qsizetype run = 0;
    qsizetype paragraph = 0;
    qsizetype leadingRun = 0;  // the run at its start
    qsizetype trailingRun = 0; // the run at its end
};
Extent extentOf(QStringView text);

} // namespace longtext

class LongTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LongTextEdit(QWidget *parent = nullptr);

    // setPlainText, with the editor readied for the text first.
    void setText(const QString &text);

    // What the editor does now to keep a long text cheap.
    bool wrapsAnywhere() const { return m_mode.anywhere; }
    bool shapesText() const { return !m_mode.plain; }

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void changeEvent(QEvent *event) override;

private:
    struct Mode {
        bool anywhere = false;
        bool plain = false;
        bool operator==(const Mode &) const = default;
    };
    // What inserting `text` in place of the selection needs, on top of what the editor does.
    Mode modeForInsertion(QStringView text) const;
    // After a change of the document.
    void review(int position, int removed, int added);
    // What the blocks from the one at `from` to the one at `to` need; keeps their layouts when
    // they are long.
    Mode modeOfBlocks(int from, int to) const;
    static void keepLayout(const QTextBlock &block);
    void apply(Mode mode);
    void applyFont();

    Mode m_mode;
    QTextOption::WrapMode m_wordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    Qt::ScrollBarPolicy m_scrollBar = Qt::ScrollBarAsNeeded;
    bool m_applying = false;
    bool m_insertionMeasured = false;
};
