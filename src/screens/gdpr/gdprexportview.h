#pragma once
// The export's JSON as selectable monospace text, one line of the text per line of the view, 1.6
// times the font's size from one line to the next. A painted view rather than a text document:
// opening a text of megabytes costs one pass that finds where its lines start, and a frame paints
// only the lines in view.
//
// Selection works as in a read-only text view: drag, Shift with a press or with the arrow, Home
// and End keys, a double press for a word, Ctrl+A and Ctrl+C, and a context menu with both.
#include <QAbstractScrollArea>
#include <QString>
#include <utility>
#include <vector>

class GdprExportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int inset = 20;
    static constexpr int fontPixels = 12;
    static constexpr qreal lineHeightFactor = 1.6;

    explicit GdprExportView(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    int lineCount() const { return int(m_starts.size()); }
    // The distance from one line's top to the next one's (1.6 times the font's pixel size).
    qreal linePitch() const;
    // The top of a line in the viewport, snapped to device pixels.
    qreal lineTop(int line) const;

    // The selection as offsets into the text, the start first (equal when nothing is selected).
    std::pair<qsizetype, qsizetype> selection() const;
    QString selectedText() const;
    void select(qsizetype anchor, qsizetype cursor);
    void selectAll();
    void copy() const;
    // The offset in the text nearest to a point of the viewport.
    qsizetype offsetAt(const QPoint &viewportPos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qsizetype lineStart(int line) const { return m_starts[size_t(line)]; }
    qsizetype lineLength(int line) const;
    int lineOf(qsizetype offset) const;
    // The x of a column of a line (from the start of the text area) and the column nearest to an x.
    qreal columnX(int line, qsizetype column) const;
    qsizetype columnAt(int line, qreal x) const;
    void updateScrollBars();
    void ensureCursorVisible();
    void moveCursor(qsizetype to, bool extend);

    QString m_text;
    std::vector<qsizetype> m_starts{0};
    qsizetype m_longest = 0;
    qreal m_charWidth = 7;
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
    bool m_dragging = false;
};
