#pragma once
// A painted row of day columns, 120 logical pixels high, one column of equal width per day,
// bottom-aligned: the day's value text in very small type, a block of value over scale times
// 78 pixels (at least a 2-pixel stub) and the day's label. Every text stands over (or under) its
// own column, centred on it: a value sits just above its own block, never raised to a
// neighbour's. Every column shows its value where it fits: across when the column is wide enough,
// else upright (turned a quarter) above its block, or at the top of the block when the block
// leaves no room above it. Only where even an upright text does not fit (many days in a narrow
// window) do some columns show their value: the tallest first, each where it meets no other
// block and no other value; the day labels are thinned to every n-th. No text is painted over
// another, and none leaves the row. The column under the pointer shows its texts, lifted on the
// surface (the resting texts they would meet give way meanwhile), and so does the column that
// Left and Right (Home, End) move to when the row has the focus; each column has a tooltip with the
// full date and the value text. Colours are read at every paint.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class DayColumnsView : public QWidget {
    Q_OBJECT
public:
    struct Day {
        QString day; // an ISO calendar date as sent by the back end, or any text
        qint64 value = 0;
    };
    using ColorFn = std::function<QColor()>;

    static constexpr int rowHeight = 120;
    static constexpr int maxBlock = 78;
    static constexpr int minBlock = 2;

    explicit DayColumnsView(QWidget *parent = nullptr);

    void setDays(QList<Day> days);
    const QList<Day> &days() const { return m_days; }
    // The block colour: the accent at 85 % unless set.
    void setFill(ColorFn fill);
    QColor fillColor() const;

    double scale() const;
    // The block height of day `index` in logical pixels (2..78).
    double blockHeight(int index) const;
    // The day's label: characters 9 and 10 of a text of at least 10, else the whole text.
    static QString labelOf(const QString &day);
    // The full date of the tooltip.
    static QString fullDate(const QString &day);
    QRectF columnRect(int index) const;
    QRectF blockRect(int index) const;
    int columnAt(const QPoint &pos) const;
    // Whether column `index` shows its label and its value text at rest (every column shows them
    // while hovered).
    bool labelShown(int index) const;
    bool valueShown(int index) const;
    int hoveredColumn() const { return m_hover; }
    // How the value texts are set: across, upright (every column), or thinned to some columns.
    enum class ValueMode { Across, Upright, Thinned };
    ValueMode valueMode() const { return m_valueMode; }
    // Where column `index` paints its value text at rest (its bounding box; empty when not shown),
    // and whether it lies inside its block (upright, with no room above).
    QRectF valueRect(int index) const;
    bool valueInBlock(int index) const;
    // Where column `index` paints its label at rest (empty when not shown).
    QRectF labelRect(int index) const;
    QString toolTipFor(int index) const;

    // One text as it is painted now (the hovered column's included).
    struct DrawnText {
        int column = -1;
        bool isValue = false;  // the value text, else the day's label
        QRectF rect;           // its box in the row
        bool upright = false;  // turned a quarter, read from below
        bool inBlock = false;  // set inside its block
        bool lifted = false;   // the hovered column's, across on the surface
    };
    // Every text the row paints, in painting order: the one layout the painting follows.
    QList<DrawnText> drawnTexts() const;

    QSize sizeHint() const override { return {400, rowHeight}; }
    QSize minimumSizeHint() const override { return {0, rowHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct DayText {
        QString value; // the value text
        QString label;
        qreal valueWidth = 0; // advances in the value and the label font
        qreal labelWidth = 0;
    };
    // Where the texts stand at rest (empty where a text is not shown), found again after a
    // change of days, font or width.
    struct RestTexts {
        int width = -1;
        QList<QRectF> values;
        QList<QRectF> labels;
    };
    const DayText &textOf(int index) const;
    const RestTexts &restTexts() const;
    QList<QRectF> thinnedValues() const;
    // The hovered column's lifted texts (empty without one).
    QRectF liftedValueRect() const;
    QRectF liftedLabelRect() const;
    // Whether a resting text gives way to the hovered column's.
    bool givesWayToHover(const QRectF &rect) const;
    void measure();
    QFont valueFont() const;
    QFont labelFont() const;

    QList<Day> m_days;
    ColorFn m_fill;
    int m_labelStep = 1;
    ValueMode m_valueMode = ValueMode::Across;
    int m_hover = -1;
    mutable QList<DayText> m_texts; // textOf's store, refilled after a change of days or font
    mutable RestTexts m_rest;
};
