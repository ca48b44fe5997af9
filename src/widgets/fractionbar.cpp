/*
 * Shows a fraction as a track across the widget with a fill from its left edge. The fraction is
 * clamped on entry and a repaint is asked for only when it changes; the colours come from optional
 * functions called at every paint, so they follow the theme. paintEvent centres a bar of the given
 * height and hands it to the static paint, which delegates can call too and which snaps every edge
 * to device pixels.
 */
#include "widgets/fractionbar.h"

#include "core/theme/appcolors.h"

#include <QPainter>
#include <cmath>

FractionBar::FractionBar(int height, QWidget *parent) : QWidget(parent), m_height(height)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The parent's background is drawn before this widget paints.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void FractionBar::setFraction(double fraction)
{
    const double clamped = clampFraction(fraction);
    if (clamped == m_fraction)
        return;
    m_fraction = clamped;
    update();
}

void FractionBar::setFill(ColorFn fill)
{
    m_fill = std::move(fill);
    update();
}

void FractionBar::setTrack(ColorFn track)
{
    m_track = std::move(track);
    update();
}

QColor FractionBar::fillColor() const { return m_fill ? m_fill() : AppColors::primary; }
QColor FractionBar::trackColor() const { return m_track ? m_track() : AppColors::border; }

double FractionBar::clampFraction(double fraction)
{
    // NaN fails the comparison and gives 0; positive infinity gives 1 and negative infinity 0.
    if (!std::isfinite(fraction))
        return fraction > 0 ? 1.0 : 0.0;
    return std::clamp(fraction, 0.0, 1.0);
}

void FractionBar::paint(QPainter &painter, const QRectF &rect, double fraction, const QColor &fill,
                        const QColor &track, qreal dpr)
{
    // A ratio of zero or less is taken as 1, so snap never divides by zero.
    if (dpr <= 0)
        dpr = 1;
    // Snap both edges of the bar and of the fill to whole device pixels, so that a bar never has
    // a blurred edge at fractional scales.
    auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
    const QRectF bar(QPointF(snap(rect.left()), snap(rect.top())), QPointF(snap(rect.right()), snap(rect.bottom())));
    if (bar.isEmpty())
        return;
    painter.fillRect(bar, track);
    const double f = clampFraction(fraction);
    // For a bar from 0 to 100, fraction 0.333 and ratio 1.5: 33.3 × 1.5 = 49.95 rounds to 50, and
    // 50 / 1.5 ≈ 33.33.
    const qreal right = snap(bar.left() + bar.width() * f);
    // A fraction of 0 draws the track only.
    if (right > bar.left())
        painter.fillRect(QRectF(QPointF(bar.left(), bar.top()), QPointF(right, bar.bottom())), fill);
}

void FractionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The fixed height equals m_height, so top is normally 0.
    const qreal top = (height() - m_height) / 2.0;
    paint(p, QRectF(0, top, width(), m_height), m_fraction, fillColor(), trackColor(), devicePixelRatioF());
}
