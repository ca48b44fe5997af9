/*
 * Draws an indeterminate ring, either as its own widget or inside a host widget driven by
 * ProgressRingClock. Both use makeClock, an endless animation whose value runs from 0 to 6 over
 * six 1,333 ms cycles, so the value is the phase counted in cycles. Each frame calls the host's
 * update(), and the host's paint passes that phase to the static paintRing. The widget pauses its
 * clock while hidden and resumes it when shown, while the clock object is started and stopped by
 * its owner.
 */
#include "core/controls/progressring.h"

#include "core/theme/appcolors.h"
#include "core/theme/curves.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr int cycleMs = 1333;
constexpr int cyclesPerLoop = 6; // the animation repeats after this many cycles

QVariantAnimation *makeClock(QObject *parent, QWidget *host)
{
    auto *anim = new QVariantAnimation(parent);
    anim->setStartValue(0.0);
    anim->setEndValue(double(cyclesPerLoop));
    anim->setDuration(cycleMs * cyclesPerLoop);
    // A loop count of -1 repeats forever, and at each wrap the value goes from 6 back to 0.
    anim->setLoopCount(-1);
    QObject::connect(anim, &QVariantAnimation::valueChanged, host, [host] { host->update(); });
    return anim;
}

} // namespace

ProgressRing::ProgressRing(int diameter, qreal stroke, QColor color, QWidget *parent)
    : QWidget(parent), m_diameter(diameter), m_stroke(stroke), m_color(color.isValid() ? color : AppColors::primary)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    m_anim = makeClock(this, this);
}

ProgressRing::~ProgressRing() = default;

void ProgressRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool ProgressRing::isAnimating() const { return m_anim->state() == QAbstractAnimation::Running; }

void ProgressRing::showEvent(QShowEvent *)
{
    // After a hide the ring resumes from where it paused; only the first show starts from zero.
    if (m_anim->state() == QAbstractAnimation::Paused)
        m_anim->resume();
    else if (m_anim->state() == QAbstractAnimation::Stopped)
        m_anim->start();
}

void ProgressRing::hideEvent(QHideEvent *)
{
    if (m_anim->state() == QAbstractAnimation::Running)
        m_anim->pause();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRing(p, QRectF(rect()), m_stroke, m_color, m_anim->currentValue().toDouble());
}

void ProgressRing::paintRing(QPainter &painter, const QRectF &rect, qreal stroke, const QColor &color, qreal phase)
{
    // Within one cycle the head runs ahead in the first half and the tail catches up in the
    // second, while the whole arc keeps turning.
    static const QEasingCurve ease = curves::easeInOut();
    // cycle is the fraction of the current cycle: phase 2.25 gives 0.25, where the head is half
    // way and the tail has not moved. At cycle 0.5 head is 1 and tail 0, so the sweep peaks at 270
    // degrees; at 0 and 1 it is back to 10.
    const qreal cycle = phase - std::floor(phase);
    const qreal head = ease.valueForProgress(std::min(1.0, cycle * 2.0));
    const qreal tail = ease.valueForProgress(std::max(0.0, cycle * 2.0 - 1.0));
    const qreal minSweep = 10.0;
    const qreal sweep = minSweep + (270.0 - minSweep) * (head - tail);
    // The floor term keeps the arc continuous across cycles: at the end of cycle k the tail term
    // adds 270 to k·270, and at the start of cycle k+1 the tail term is 0 and the floor term is
    // (k+1)·270, the same sum.
    const qreal rotation = phase * 286.0 + tail * 270.0 + std::floor(phase) * 270.0;

    // The pen is centred on the arc path, so insetting by half the stroke keeps the whole stroke
    // inside rect.
    const qreal inset = stroke / 2.0;
    const QRectF arcRect = rect.adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles counter-clockwise from three o'clock in 1/16 degrees; the ring turns clockwise
    // from twelve o'clock.
    const qreal start = 90.0 - std::fmod(rotation, 360.0);
    // A negative span sweeps clockwise from start; a rotation of 0 gives start 90, which is twelve
    // o'clock.
    painter.drawArc(arcRect, int(std::round(start * 16.0)), int(std::round(-sweep * 16.0)));
    painter.restore();
}

// The clock is a child of the host, so it is destroyed with the widget it repaints.
ProgressRingClock::ProgressRingClock(QWidget *host) : QObject(host), m_anim(makeClock(this, host)) {}

void ProgressRingClock::setRunning(bool running)
{
    // A second setRunning(true) keeps the running phase instead of restarting from zero.
    if (running && m_anim->state() != QAbstractAnimation::Running)
        m_anim->start();
    else if (!running && m_anim->state() != QAbstractAnimation::Stopped)
        m_anim->stop();
}

bool ProgressRingClock::isRunning() const { return m_anim->state() == QAbstractAnimation::Running; }

qreal ProgressRingClock::phase() const { return m_anim->currentValue().toDouble(); }
