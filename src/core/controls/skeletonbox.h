#pragma once
// The pulsing placeholder of loading views: a box whose fill moves between the surface colour
// and the hover colour, 1,100 ms each way, eased in and out, for as long as it is shown.
#include <QColor>
#include <QWidget>
#include <limits>

class QVariantAnimation;

class SkeletonBox : public QWidget {
    Q_OBJECT
public:
    // A width or height of `fill` takes all the room the layout gives.
    static constexpr qreal fill = std::numeric_limits<qreal>::infinity();

    // A box of width × height with all corners rounded by `radius` (0: square).
    SkeletonBox(qreal width, qreal height, qreal radius = 0.0, QWidget *parent = nullptr);
    ~SkeletonBox() override;

    qreal radius() const { return m_radius; }
    // The pulse controller's value, 0..1 (linear; it runs forward, then backward).
    qreal progress() const;
    // The eased value of this frame, 0..1.
    qreal easedValue() const;
    // The fill of this frame: surface at 0, surfaceHover at 1, channel by channel.
    QColor currentFill() const;
    bool isPulsing() const;

    // The fill between `from` and `to` at `t` (0..1), each channel rounded.
    static QColor lerp(const QColor &from, const QColor &to, qreal t);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    qreal m_radius;
    QVariantAnimation *m_ctrl;
};
