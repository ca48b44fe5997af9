/*
 * Paints an indeterminate bar. A looping 1.5 s animation from 0 to 1 repaints the widget on each
 * step, and paintEvent places a segment 40 % of the width by its value. The animation runs only
 * while the bar is shown.
 */
#include "widgets/thinprogressbar.h"

#include "core/theme/appcolors.h"

#include <QPainter>
#include <QVariantAnimation>

ThinProgressBar::ThinProgressBar(QWidget *parent) : QWidget(parent), m_anim(new QVariantAnimation(this))
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setDuration(1500);
    m_anim->setLoopCount(-1);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ThinProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::withOpacity(AppColors::primary, 0.24));
    const qreal t = m_anim->currentValue().toReal();
    const qreal w = width();
    const qreal segment = w * 0.4;
    // left runs from -segment, just off the left edge, to w, just off the right edge: at w = 200,
    // segment is 80 and t = 0.5 gives 60.
    const qreal left = -segment + t * (w + segment);
    p.fillRect(QRectF(left, 0, segment, height()).intersected(QRectF(rect())), AppColors::primary);
}

void ThinProgressBar::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_anim->start();
}

void ThinProgressBar::hideEvent(QHideEvent *e)
{
    m_anim->stop();
    QWidget::hideEvent(e);
}
