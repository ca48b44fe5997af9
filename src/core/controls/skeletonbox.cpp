/*
 * Shows a placeholder box whose fill is recomputed on every paint from a 0–1 animation that
 * reverses at each end. progress gives the linear value, easedValue shapes it, and currentFill
 * blends surface towards surfaceHover by the eased amount. Showing starts or resumes the animation
 * and hiding pauses it, so a hidden box stops repainting.
 */
#include "core/controls/skeletonbox.h"

#include "core/theme/appcolors.h"
#include "core/theme/curves.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

SkeletonBox::SkeletonBox(qreal width, qreal height, qreal radius, QWidget *parent)
    : QWidget(parent), m_radius(std::max<qreal>(0.0, radius))
{
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An infinite size (SkeletonBox::fill) cannot be fixed, so that axis expands from a minimum of
    // 0. A finite negative size clamps to 0 and fractions round up, so 10.2 gives 11.
    if (std::isfinite(width)) {
        setFixedWidth(int(std::ceil(std::max<qreal>(0.0, width))));
    } else {
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        setMinimumWidth(0);
    }
    if (std::isfinite(height)) {
        setFixedHeight(int(std::ceil(std::max<qreal>(0.0, height))));
    } else {
        policy.setVerticalPolicy(QSizePolicy::Expanding);
        setMinimumHeight(0);
    }
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);

    m_ctrl = new QVariantAnimation(this);
    m_ctrl->setStartValue(0.0);
    m_ctrl->setEndValue(1.0);
    m_ctrl->setDuration(1100);
    connect(m_ctrl, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Forward, then backward, and so on.
    connect(m_ctrl, &QVariantAnimation::finished, this, [this] {
        m_ctrl->setDirection(m_ctrl->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                 : QAbstractAnimation::Forward);
        m_ctrl->start();
    });
}

SkeletonBox::~SkeletonBox() = default;

qreal SkeletonBox::progress() const { return m_ctrl->currentValue().toDouble(); }

qreal SkeletonBox::easedValue() const
{
    static const QEasingCurve ease = curves::easeInOut();
    return ease.valueForProgress(progress());
}

bool SkeletonBox::isPulsing() const { return m_ctrl->state() == QAbstractAnimation::Running; }

QColor SkeletonBox::lerp(const QColor &from, const QColor &to, qreal t)
{
    const QRgb a = from.rgba();
    const QRgb b = to.rgba();
    // Each channel is interpolated and rounded, then clamped to 0–255 so a t outside 0–1 still
    // gives a valid channel. For example, 100 to 200 at t 0.25 gives 125.
    auto mix = [t](int x, int y) { return std::clamp(int(std::round(x + (y - x) * t)), 0, 255); };
    return QColor::fromRgba(qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                                  mix(qAlpha(a), qAlpha(b))));
}

QColor SkeletonBox::currentFill() const { return lerp(AppColors::surface, AppColors::surfaceHover, easedValue()); }

void SkeletonBox::showEvent(QShowEvent *)
{
    if (m_ctrl->state() == QAbstractAnimation::Paused)
        m_ctrl->resume();
    else if (m_ctrl->state() == QAbstractAnimation::Stopped)
        m_ctrl->start();
}

void SkeletonBox::hideEvent(QHideEvent *)
{
    if (m_ctrl->state() == QAbstractAnimation::Running)
        m_ctrl->pause();
}

void SkeletonBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor fill = currentFill();
    // A square box is filled directly, without antialiasing or a path.
    if (m_radius <= 0.0) {
        p.fillRect(rect(), fill);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(path, fill);
}
