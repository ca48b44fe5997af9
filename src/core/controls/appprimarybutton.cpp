/*
 * Draws the accent button and drives two animations: a press controller whose 0..1 value maps
 * through an ease-out curve to a scale from 1.0 to 0.96, and a colour fade between the full fill
 * and the 35 % fill. Press and release start runScale, and a click runs the stored action only
 * while the button is active. setLoading and setOnPressed recompute the fill with a fade. The ring
 * clock supplies the phase the ring is painted with. sizeHint and paintEvent use the same padding,
 * ring and icon widths, so the hint matches what is drawn.
 */
#include "core/controls/appprimarybutton.h"

#include "core/controls/progressring.h"
#include "core/theme/appcolors.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {
constexpr int boxHeight = 44;
constexpr int padding = 22;
constexpr int ringSize = 18;

QFont labelFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    return f;
}
} // namespace

AppPrimaryButton::AppPrimaryButton(QString label, Action onPressed, bool loading, QWidget *parent)
    : Clickable(parent), m_label(std::move(label)), m_onPressed(std::move(onPressed)), m_loading(loading)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    unsetCursor();
    setAccessibleName(m_label);
    // An inactive button (no action, or loading) neither shrinks nor acts.
    connect(this, &QAbstractButton::pressed, this, [this] {
        if (isActive())
            runScale(true);
    });
    connect(this, &QAbstractButton::released, this, [this] { runScale(false); });
    // The active check runs at click time, so a button that began loading after the press stays
    // inert.
    setOnClicked([this] {
        if (!isActive())
            return;
        // The action may delete this button; copy it first.
        Action action = m_onPressed;
        action();
    });

    m_ctrl = new QVariantAnimation(this);
    m_ctrl->setDuration(100);
    // Example: halfway through a press, m_press 0.5 gives 1 - 0.04 × ease(0.5); fully pressed
    // gives 0.96.
    connect(m_ctrl, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        static const QEasingCurve ease = curves::easeOut();
        m_press = v.toDouble();
        m_scale = 1.0 - 0.04 * ease.valueForProgress(m_press);
        update();
    });

    m_fillAnim = new QVariantAnimation(this);
    m_fillAnim->setDuration(150);
    connect(m_fillAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fill = v.value<QColor>();
        update();
    });

    m_ring = new ProgressRingClock(this);
    m_ring->setRunning(m_loading);
    updateFill(false);
}

AppPrimaryButton::~AppPrimaryButton() = default;

QColor AppPrimaryButton::targetFill() const
{
    return isActive() ? AppColors::primary : AppColors::withOpacity(AppColors::primary, 0.35);
}

void AppPrimaryButton::updateFill(bool animate)
{
    const QColor target = targetFill();
    m_fillAnim->stop();
    // Jumps without a fade on the first call (m_fill still invalid), when told not to animate, or
    // when already at the target. Stopping first keeps a running fade from overwriting the jump.
    if (!animate || !m_fill.isValid() || m_fill == target) {
        m_fill = target;
        update();
        return;
    }
    m_fillAnim->setStartValue(m_fill);
    m_fillAnim->setEndValue(target);
    m_fillAnim->start();
}

void AppPrimaryButton::setLabel(const QString &label)
{
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void AppPrimaryButton::setLoading(bool loading)
{
    // An unchanged state returns early, so the ring and fill are not touched.
    if (m_loading == loading)
        return;
    m_loading = loading;
    m_ring->setRunning(loading);
    updateFill(true);
}

void AppPrimaryButton::setOnPressed(Action onPressed)
{
    m_onPressed = std::move(onPressed);
    updateFill(true);
}

void AppPrimaryButton::setIcon(const QString &name, int size)
{
    m_icon = name;
    m_iconSize = size;
    updateGeometry();
    update();
}

void AppPrimaryButton::setLabelWhileLoading(bool keep)
{
    m_labelWhileLoading = keep;
    updateGeometry();
    update();
}

void AppPrimaryButton::setRingColor(const QColor &color)
{
    m_ringColor = color;
    update();
}

QColor AppPrimaryButton::ringColor() const { return m_ringColor.isValid() ? m_ringColor : AppColors::onPrimary; }

QSize AppPrimaryButton::sizeHint() const
{
    const QFontMetrics fm(labelFont(font()));
    int content = fm.horizontalAdvance(m_label);
    // Example with a 60-pixel label: loading without the label gives 18 + 44 = 62; loading with
    // the label gives 60 + 24 + 44 = 128; an 18-pixel icon gives 60 + 26 + 44 = 130; plain text
    // gives 104.
    if (m_loading && !m_labelWhileLoading)
        content = ringSize;
    else if (m_loading)
        content += 16 + 8;
    else if (!m_icon.isEmpty())
        content += m_iconSize + 8;
    return {content + 2 * padding, boxHeight};
}

void AppPrimaryButton::changeEvent(QEvent *e)
{
    // A new font changes the label's metrics, so layouts must ask for the size hint again.
    if (e->type() == QEvent::FontChange)
        updateGeometry();
    // A new application look: the fill follows the accent of the moment.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange)
        updateFill(false);
    Clickable::changeEvent(e);
}

void AppPrimaryButton::runScale(bool forward)
{
    // Like an animation controller: run from where the press stands to the chosen end, taking the
    // share of the 100 ms that is left.
    m_ctrl->stop();
    const qreal target = forward ? 1.0 : 0.0;
    if (m_press == target)
        return;
    m_ctrl->setStartValue(m_press);
    m_ctrl->setEndValue(target);
    // Example: released at m_press 0.3, the run back to 0 takes round(100 × 0.3) = 30 ms. The 1 ms
    // floor keeps a tiny remainder from getting a zero duration.
    m_ctrl->setDuration(std::max(1, int(std::round(100.0 * std::abs(target - m_press)))));
    m_ctrl->start();
}

void AppPrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling about the centre shrinks the button towards its middle; the fill, ring, icon and
    // text below are all drawn in the scaled frame.
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.scale(m_scale, m_scale);
    p.translate(-centre);

    p.fillRect(rect(), m_fill);
    if (m_loading && !m_labelWhileLoading) {
        const QRectF ring(centre.x() - ringSize / 2.0, centre.y() - ringSize / 2.0, ringSize, ringSize);
        ProgressRing::paintRing(p, ring, 2.0, ringColor(), m_ring->phase());
        return;
    }
    const QFont f = labelFont(font());
    p.setFont(f);
    const QFontMetrics fm(f);
    const QRect area = rect().adjusted(padding, 0, -padding, 0);
    const int lead = m_loading ? 16 : (m_icon.isEmpty() ? 0 : m_iconSize);
    if (lead == 0) {
        p.setPen(AppColors::onPrimary);
        p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, m_label);
        return;
    }
    // The icon (or the ring) and the label, centred together.
    const int textWidth = std::min(fm.horizontalAdvance(m_label), std::max(0, area.width() - lead - 8));
    const int total = lead + 8 + textWidth;
    const int left = area.left() + std::max(0, (area.width() - total) / 2);
    const QRectF leadRect(left, std::round(centre.y() - lead / 2.0), lead, lead);
    // The ring before the label falls back to white, whereas the lone ring above falls back to the
    // on-accent colour.
    if (m_loading)
        ProgressRing::paintRing(p, leadRect, 2.0, m_ringColor.isValid() ? m_ringColor : QColor(Qt::white),
                                m_ring->phase());
    else
        Icons::paint(p, leadRect, m_icon, AppColors::onPrimary);
    p.setPen(AppColors::onPrimary);
    p.drawText(QRect(left + lead + 8, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               fm.elidedText(m_label, Qt::ElideRight, textWidth));
}
