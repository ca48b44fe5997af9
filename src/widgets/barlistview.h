#pragma once
// A painted list of labelled bars: per row the label (one line, elided) with its value text at the
// right, and beneath them a fraction bar of the value over the scale. The scale is the largest
// value of all bars, also of those not shown (1 for an empty list); only the first `maxBars`
// rows are drawn. Each row has a tooltip with its full label and value text. Colours are read at
// every paint.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class BarListView : public QWidget {
    Q_OBJECT
public:
    struct Bar {
        QString label;
        qint64 value = 0;
    };
    using ColorFn = std::function<QColor()>;
    using TextFn = std::function<QString(qint64)>;

    static constexpr int labelHeight = 18;
    static constexpr int labelGap = 4;
    static constexpr int barHeight = 6;
    static constexpr int rowGap = 12;

    explicit BarListView(QWidget *parent = nullptr);

    void setBars(QList<Bar> bars);
    const QList<Bar> &bars() const { return m_bars; }
    // 15 unless set.
    void setMaxBars(int count);
    // The fill of the bars (the accent unless set); the track is the input fill.
    void setFill(ColorFn fill);
    QColor fillColor() const;
    // The value text (a duration unless set).
    void setValueText(TextFn text);
    QString valueText(qint64 value) const;

    int visibleCount() const;
    double scale() const;
    // The filled fraction of bar `index`, clamped to 0..1.
    double fraction(int index) const;
    // Where row `index` lies, and its bar.
    QRect rowRect(int index) const;
    QRectF barRect(int index) const;
    // The row under a point, or -1.
    int rowAt(const QPoint &pos) const;
    QString toolTipFor(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void describe();

    QList<Bar> m_bars;
    int m_maxBars = 15;
    ColorFn m_fill;
    TextFn m_text;
};
