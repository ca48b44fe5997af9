#pragma once
// The indeterminate progress ring: an arc that grows, shrinks and turns while it is shown.
#include <QColor>
#include <QWidget>

class QVariantAnimation;

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    // A ring `diameter` logical pixels across with a stroke of `stroke`, in `color` (the accent
    // when none is given).
    explicit ProgressRing(int diameter = 36, qreal stroke = 4.0, QColor color = {}, QWidget *parent = nullptr);
    ~ProgressRing() override;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal stroke() const { return m_stroke; }
    int diameter() const { return m_diameter; }
    // Whether the ring is turning (only while it is shown).
    bool isAnimating() const;

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

    // Draws one frame of the ring into `rect`; `phase` counts the cycles of 1,333 ms since start.
    static void paintRing(QPainter &painter, const QRectF &rect, qreal stroke, const QColor &color, qreal phase);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    int m_diameter;
    qreal m_stroke;
    QColor m_color;
    QVariantAnimation *m_anim;
};

// Drives a ring drawn inside another widget: calls `update()` of the host on every frame.
class ProgressRingClock : public QObject {
    Q_OBJECT
public:
    explicit ProgressRingClock(QWidget *host);
    void setRunning(bool running);
    bool isRunning() const;
    qreal phase() const;

private:
    QVariantAnimation *m_anim;
};
