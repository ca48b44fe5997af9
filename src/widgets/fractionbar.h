#pragma once
// A horizontal bar that shows a fraction: a track over the whole width and a fill from the left
// over `fraction` of it (clamped to 0..1), square ends, snapped to device pixels. The colours are
// functions so that they follow the theme at every paint; without them the fill is the accent and
// the track the border colour.
#include <QColor>
#include <QWidget>
#include <functional>

class QPainter;

class FractionBar : public QWidget {
    Q_OBJECT
public:
    using ColorFn = std::function<QColor()>;

    explicit FractionBar(int height = 6, QWidget *parent = nullptr);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    void setFill(ColorFn fill);
    void setTrack(ColorFn track);
    QColor fillColor() const;
    QColor trackColor() const;

    QSize sizeHint() const override { return {120, m_height}; }
    QSize minimumSizeHint() const override { return {0, m_height}; }

    // Draws a bar into `rect` of a painter on a device with `dpr` device pixels per logical pixel:
    // used by painted delegates as well.
    static void paint(QPainter &painter, const QRectF &rect, double fraction, const QColor &fill,
                      const QColor &track, qreal dpr);
    // The fraction clamped to 0..1; not-a-number gives 0.
    static double clampFraction(double fraction);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_height;
    double m_fraction = 0.0;
    ColorFn m_fill;
    ColorFn m_track;
};
