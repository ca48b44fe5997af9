#pragma once
// A plain text of any length shown as a label would show it: wrapped to the view's width (at
// word boundaries, anywhere inside a word too long for a line), its line breaks kept, selectable
// with the mouse (a double click takes a word) and copied with Ctrl+C or its context menu.
//
// It costs what is in view. Painting shapes only the lines that lie in the exposed part. Where
// the lines of the whole text break is found once per width, a few thousand characters at a
// time, in slices of a few milliseconds on the window's thread; until all of them are known the
// height of the rest is estimated from the font's average character width. What is kept per line
// is its start and length, so the view holds little more than the text itself (which it shares
// with its owner).
#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

class QTimer;
class QTextLayout;

class LongTextView : public QWidget {
    Q_OBJECT
public:
    explicit LongTextView(const QString &text = {}, QWidget *parent = nullptr);
    ~LongTextView() override;

    QString text() const { return m_text; }
    // A new text: the selection goes, and the lines are found again. The same text does nothing.
    void setText(const QString &text);
    // The distance between baselines as a multiple of the font's line spacing (1.5 = 150 %).
    void setLineHeight(qreal factor);
    void setColor(const QColor &color);

    bool hasSelection() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    void selectAll();
    void clearSelection();
    // Puts the selection (or, with none, nothing) on the clipboard.
    void copy() const;

    // Whether every line break of the text is known for the present width.
    bool isMeasured() const { return m_pos >= m_text.size() && m_width > 0; }
    // The lines known so far for the present width.
    int knownLines() const { return int(m_lines.size()); }
    // The pixel distance between two lines.
    int lineHeight() const;
    // The character offset under a point of the view (the nearest one on the line there).
    int offsetAt(QPoint pos) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Every line break of the text is known (for the present width).
    void measured();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void contextMenuEvent(QContextMenuEvent *) override;

private:
    struct Line {
        int start;
        int length;
    };

    void restart(int width);
    // Finds line breaks for about `budgetMs` milliseconds; returns whether the text is done.
    bool measureFor(int budgetMs);
    void measureSlice();
    int estimatedLines(int width, int fromPos) const;
    int linesForWidth(int width) const;
    void setUpLayout(QTextLayout &layout) const;
    int paragraphEnd(int from) const;
    int lineAt(int y) const;
    void select(int anchor, int cursor);

    QString m_text;
    QColor m_color;
    qreal m_lineFactor = 1.0;

    // The lines found for m_width, in text order; m_pos is where the search goes on from.
    int m_width = 0;
    std::vector<Line> m_lines;
    int m_pos = 0;
    mutable int m_paraFrom = 0; // the paragraph end last found, and where from
    mutable int m_paraEnd = -1;
    QTimer *m_slice;
    int m_lastHeight = -1;

    // A second width asked about by the layout (its height measured at once for short texts).
    mutable int m_askedWidth = -1;
    mutable int m_askedLines = 0;

    int m_anchor = 0;
    int m_cursor = 0;
    bool m_selecting = false;
};
