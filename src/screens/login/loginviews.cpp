/*
 * Builds the parts of the sign-in card. AnimatedHeight reports a height that runs from its height
 * at the moment of a change to the current page's height. It does this along its easing curve
 * while a 0-to-1 animation plays, and calls updateGeometry on each frame so the parent layout asks
 * again. setCurrent, page size changes and resizes lead to retarget, which animates only when the
 * box is visible and otherwise takes the new height at once. placePage then lays the drawn page at
 * the offset and opacity given by setPageOffset. StepIndicator paints from two separately animated
 * fractions; the step and banner widgets are fixed columns and rows.
 */
#include "screens/login/loginviews.h"

#include "core/controls/applabel.h"
#include "core/controls/apptextfield.h"
#include "core/controls/iconview.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "widgets/styledlabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

using namespace Qt::StringLiterals;

namespace login {

namespace {

// Blends each channel, alpha included, linearly and rounds it: t 0 gives a, t 1 gives b, and red 0
// against 255 at t 0.5 gives lround(127.5) = 128. Callers pass the indicator's animated fractions,
// which stay within 0 to 1.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    const auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()), ch(a.alpha(), b.alpha()));
}

// Word wrap makes the label report a height for its width, so a long text makes its step page
// taller, and AnimatedHeight follows that.
QLabel *textLabel(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    QLabel *label = styledlabel::styledLabel(text, color, pixelSize, weight, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *stepTitle(const QString &text, QWidget *parent)
{
    return textLabel(text, 20, QFont::DemiBold, AppColors::white(), parent);
}

QLabel *stepExplanation(const QString &text, QWidget *parent)
{
    return textLabel(text, 13, QFont::Normal, AppColors::white(0.55), parent);
}

// With these sizes the indicator's sizeHint is 2*7 + 2*22 + 44 = 102 by 2*7 + 22 = 36 pixels.
constexpr int dotSize = 22;
constexpr int lineLength = 44;
constexpr int glow = 7; // room around the dots for the accent's glow

} // namespace

// ---- AnimatedHeight -----------------------------------------------------------------------

AnimatedHeight::AnimatedHeight(int durationMs, QEasingCurve curve, QWidget *parent)
    : QWidget(parent), m_anim(new QVariantAnimation(this)), m_curve(std::move(curve))
{
    // Not Fixed: a fixed policy would make every frame's height the minimum of the window too.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height-for-width flag makes the parent layout call heightForWidth, which is where the
    // animated height is reported.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_anim->setDuration(durationMs);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    // Each frame invalidates the geometry, so the layout asks heightForWidth again and reads the
    // animation's new progress.
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this] { updateGeometry(); });
    // When a shrink to no page ends, the last page is hidden and forgotten. The final
    // updateGeometry lets the layout settle on the plain target now that isAnimating is false.
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        if (!m_current && m_drawn) {
            m_drawn->hide();
            m_drawn = nullptr;
        }
        updateGeometry();
    });
}

void AnimatedHeight::addPage(QWidget *page)
{
    page->setParent(this);
    // Each page gets a disabled opacity effect up front, so placePage can fade it later through
    // qobject_cast without adding effects mid-animation.
    auto *effect = new QGraphicsOpacityEffect(page);
    effect->setEnabled(false);
    page->setGraphicsEffect(effect);
    page->hide();
    m_pages.append(page);
}

void AnimatedHeight::setCurrent(QWidget *page)
{
    // Setting the same page again does nothing, so it never restarts a running animation.
    if (page == m_current)
        return;
    m_current = page;
    if (page) {
        // The previous page is hidden at once, so at most one page is drawn. With a null page,
        // m_drawn is kept so the old page stays visible while the box shrinks.
        if (m_drawn && m_drawn != page)
            m_drawn->hide();
        m_drawn = page;
        placePage();
        page->show();
    }
    retarget();
}

void AnimatedHeight::setPageOffset(qreal dx, qreal opacity)
{
    // The offset and opacity are stored so that later placements from resizes and retargets keep
    // them.
    m_dx = dx;
    m_opacity = opacity;
    placePage();
}

bool AnimatedHeight::isAnimating() const { return m_anim->state() == QAbstractAnimation::Running; }

int AnimatedHeight::targetHeight(int width) const
{
    if (!m_current)
        return 0;
    // Pages with height-for-width, such as wrapped text, are measured at the given width; other
    // pages fall back to their size hint.
    return m_current->hasHeightForWidth() ? m_current->heightForWidth(width) : m_current->sizeHint().height();
}

int AnimatedHeight::heightForWidth(int width) const
{
    const int target = targetHeight(width);
    if (!isAnimating())
        return target;
    // The eased progress blends from the start height: with m_from 100, a target of 200 and an
    // eased t of 0.25, the result is 125. The target is computed on each call, so a width change
    // mid-animation moves the end point.
    const qreal t = m_curve.valueForProgress(m_anim->currentValue().toDouble());
    return int(std::lround(m_from + (target - m_from) * t));
}

QSize AnimatedHeight::sizeHint() const
{
    // The width is that of the widest page, so switching pages does not change the width. The
    // height uses the real width once laid out, or that widest width before then.
    int w = 0;
    for (QWidget *page : m_pages)
        w = std::max(w, page->sizeHint().width());
    return {w, heightForWidth(width() > 0 ? width() : w)};
}

QSize AnimatedHeight::minimumSizeHint() const
{
    int w = 0;
    for (QWidget *page : m_pages)
        w = std::max(w, page->minimumSizeHint().width());
    // A zero height lets the box shrink to nothing when no page is current.
    return {w, 0};
}

void AnimatedHeight::retarget()
{
    const int target = targetHeight(width());
    // An unchanged target starts no animation. If the page was cleared and nothing is running, no
    // finished signal will come to hide the old page, so it is hidden here.
    if (target == m_lastTarget) {
        if (!m_current && m_drawn && !isAnimating()) {
            m_drawn->hide();
            m_drawn = nullptr;
        }
        return;
    }
    // m_lastTarget starts at -1, so the first retarget always goes on past the check above.
    m_lastTarget = target;
    m_anim->stop();
    if (!isVisible()) {
        // Nothing to watch yet: take the new height at once.
        if (!m_current && m_drawn) {
            m_drawn->hide();
            m_drawn = nullptr;
        }
    } else {
        // The start is the height on screen now, so a retarget during a running animation carries
        // on from where the box stands instead of jumping.
        m_from = height();
        m_anim->start();
    }
    // The layout must ask for the new height, and the page must be resized to the box's width.
    updateGeometry();
    placePage();
}

void AnimatedHeight::placePage()
{
    if (!m_drawn)
        return;
    const int w = width();
    // The page always gets its full height at the box's width. While the box is shorter
    // mid-animation, the page is clipped by the box rather than squeezed.
    const int h = m_drawn->hasHeightForWidth() ? m_drawn->heightForWidth(w) : m_drawn->sizeHint().height();
    m_drawn->setGeometry(int(std::lround(m_dx)), 0, w, h);
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_drawn->graphicsEffect())) {
        effect->setOpacity(m_opacity);
        // The effect is on only below full opacity, so a page in place paints without the extra
        // pass.
        effect->setEnabled(m_opacity < 1.0);
    }
}

bool AnimatedHeight::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A page's own size changed (a longer address wraps, a new message).
        retarget();
        // retarget may return early without placing the page, so the page is placed here too for a
        // size change at an unchanged target.
        placePage();
    }
    return QWidget::event(event);
}

void AnimatedHeight::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Outside an animation, the target at the new width is recorded. A later retarget then sees no
    // change and does not animate a height the layout has already applied.
    if (!isAnimating())
        m_lastTarget = targetHeight(width());
    placePage();
}

// ---- StepIndicator ------------------------------------------------------------------------

StepIndicator::StepIndicator(QWidget *parent)
    : QWidget(parent), m_dotAnim(new QVariantAnimation(this)), m_lineAnim(new QVariantAnimation(this))
{
    // A fixed policy keeps the indicator at exactly its sizeHint, which is the space paintEvent
    // assumes.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_dotAnim->setDuration(250);
    m_lineAnim->setDuration(300);
    // Each animation writes its fraction and repaints. No easing is set, so both run linearly.
    connect(m_dotAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_dots = v.toDouble();
        update();
    });
    connect(m_lineAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_line = v.toDouble();
        update();
    });
}

void StepIndicator::setStep(int step)
{
    // Any positive step becomes 1, and zero or below becomes 0: setStep(3) acts as setStep(1).
    step = step > 0 ? 1 : 0;
    if (step == m_step)
        return;
    m_step = step;
    // Each animation starts from the fraction drawn now, so reversing the step halfway through
    // turns back smoothly from that point.
    const auto run = [this, step](QVariantAnimation *anim, qreal from) {
        anim->stop();
        anim->setStartValue(from);
        anim->setEndValue(qreal(step));
        anim->start();
    };
    run(m_dotAnim, m_dots);
    run(m_lineAnim, m_line);
}

QSize StepIndicator::sizeHint() const { return {2 * glow + 2 * dotSize + lineLength, 2 * glow + dotSize}; }

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF dot0(glow, glow, dotSize, dotSize);
    // The dots are inset by the glow margin; the second dot starts at 7 + 22 + 44 = 73, and the
    // line spans the 44 pixels between them.
    const QRectF dot1(glow + dotSize + lineLength, glow, dotSize, dotSize);

    // The line between the dots: border colour on the first step, the accent on the second.
    p.fillRect(QRectF(dot0.right(), dot0.center().y() - 0.5, lineLength, 1.0),
               mix(AppColors::border, AppColors::primary, m_line));

    // The gradient radius is 11 + 7 = 18. The colour is solid out to 11/18 of the radius, which
    // covers the dot, and then fades to transparent at the edge. Strength scales the 0.45 alpha,
    // and a zero or negative strength draws nothing.
    const auto drawGlow = [&p](const QRectF &dot, qreal strength) {
        if (strength <= 0.0)
            return;
        QColor c = AppColors::primary;
        QRadialGradient g(dot.center(), dotSize / 2.0 + glow);
        QColor inner = c;
        inner.setAlphaF(float(0.45 * strength * c.alphaF()));
        c.setAlpha(0);
        g.setColorAt(0.0, inner);
        g.setColorAt(dotSize / 2.0 / (dotSize / 2.0 + glow), inner);
        g.setColorAt(1.0, c);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(dot.center(), dotSize / 2.0 + glow, dotSize / 2.0 + glow);
    };
    const auto drawDot = [&p](const QRectF &dot, const QColor &fill, const QColor &border) {
        p.setPen(QPen(border, 1.0));
        p.setBrush(fill);
        // The half-pixel inset keeps the 1-pixel pen inside the dot's rectangle.
        p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    };
    QFont numberFont = font();
    numberFont.setPixelSize(11);
    numberFont.setWeight(QFont::DemiBold);
    p.setFont(numberFont);
    const auto drawNumber = [&p](const QRectF &dot, const QString &n, const QColor &color) {
        // A fully transparent number is skipped, which happens at the end of each cross-fade.
        if (color.alpha() == 0)
            return;
        p.setPen(color);
        p.drawText(dot, Qt::AlignCenter, n);
    };

    // First dot: current on step 0, past (a check mark) on step 1.
    drawGlow(dot0, 1.0 - m_dots);
    drawDot(dot0, AppColors::primary, AppColors::primary);
    drawNumber(dot0, u"1"_s, AppColors::withOpacity(AppColors::onPrimary, 1.0 - m_dots));
    if (m_dots > 0.0) {
        const QRectF mark(dot0.center().x() - 7, dot0.center().y() - 7, 14, 14);
        Icons::paint(p, mark, u"check"_s, AppColors::withOpacity(AppColors::onPrimary, m_dots));
    }

    // Second dot: future on step 0 (dimmed number on the hover tone), current on step 1.
    drawGlow(dot1, m_dots);
    // The second dot's fill, border, glow and number all blend on m_dots, so it grows from the dim
    // future look to the current one.
    drawDot(dot1, mix(AppColors::surfaceHover, AppColors::primary, m_dots),
            mix(AppColors::border, AppColors::primary, m_dots));
    drawNumber(dot1, u"2"_s, mix(AppColors::white(0.38), AppColors::onPrimary, m_dots));
}

// ---- EmailStep ----------------------------------------------------------------------------

EmailStep::EmailStep(const QString &hint, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"emailStep"_s);
    auto *column = new QVBoxLayout(this);
    // Zero margins make the page's height its content alone, which is what AnimatedHeight
    // measures.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(stepTitle(u"Sign in"_s, this));
    column->addSpacing(6);
    column->addWidget(stepExplanation(u"Enter your work email to receive a login code"_s, this));
    column->addSpacing(22);
    auto *caption = new AppLabel(u"Work email"_s, this);
    column->addWidget(caption);
    column->addSpacing(8);
    AppTextFieldOptions options;
    options.hint = hint;
    options.keyboardType = InputKind::Email;
    m_field = new AppTextField(options, this);
    m_field->setObjectName(u"emailField"_s);
    caption->names(m_field);
    column->addWidget(m_field);
}

// ---- CodeStep -----------------------------------------------------------------------------

CodeStep::CodeStep(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"codeStep"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(stepTitle(u"Check your email"_s, this));
    column->addSpacing(6);
    m_sentTo = stepExplanation(QString(), this);
    m_sentTo->setObjectName(u"sentToLine"_s);
    // Rich text lets the address stand out in its own span, which setEmail fills.
    m_sentTo->setTextFormat(Qt::RichText);
    column->addWidget(m_sentTo);
    column->addSpacing(22);
    auto *caption = new AppLabel(u"6-digit code"_s, this);
    column->addWidget(caption);
    column->addSpacing(8);
    AppTextFieldOptions options;
    options.hint = u"000000"_s;
    options.keyboardType = InputKind::Number;
    // The code field stops at six characters.
    options.maxLength = 6;
    m_field = new AppTextField(options, this);
    m_field->setObjectName(u"codeField"_s);
    caption->names(m_field);
    column->addWidget(m_field);
    column->addSpacing(8);

    m_back = new QPushButton(Icons::icon(u"arrow_back"_s, AppColors::primary, 16), u"Use a different email"_s, this);
    m_back->setObjectName(u"backButton"_s);
    m_back->setProperty("variant", u"text"_s);
    m_back->setIconSize(QSize(16, 16));
    m_back->setCursor(Qt::PointingHandCursor);
    // Tab focus only: the button is reachable by keyboard, and a click on it does not take focus
    // from the code field.
    m_back->setFocusPolicy(Qt::TabFocus);
    QFont f = m_back->font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    m_back->setFont(f);
    m_back->setStyleSheet(u"QPushButton { padding: 6px 4px; }"_s);
    column->addWidget(m_back, 0, Qt::AlignLeft);
}

void CodeStep::setEmail(const QString &email)
{
    m_email = email;
    // The address is HTML-escaped, so characters such as < or & in it show as typed instead of
    // being read as markup.
    m_sentTo->setText(u"We sent a 6-digit code to <span style=\"color: #ffffff; font-weight: 600;\">%1</span>"_s.arg(
        email.toHtmlEscaped()));
}

// ---- ErrorBanner --------------------------------------------------------------------------

QColor ErrorBanner::red() { return AppColors::argb(0xFFFF5252u); }

ErrorBanner::ErrorBanner(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"errorBanner"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Top alignment keeps the icon beside the first line when the message wraps.
    row->addWidget(new IconView(u"error_outline"_s, red(), 18, this), 0, Qt::AlignTop);
    m_text = textLabel(QString(), 13, QFont::Normal, red(), this);
    m_text->setObjectName(u"errorText"_s);
    // Plain text shows the message literally, even if it holds markup. Selection lets a user copy
    // it.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);
}

void ErrorBanner::setMessage(const QString &message) { m_text->setText(message); }

QString ErrorBanner::message() const { return m_text->text(); }

void ErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The ground is the red at 10% and the border at 40%. The rectangle is inset by half a pixel
    // so the 1-pixel border falls inside the widget.
    p.fillRect(rect(), AppColors::withOpacity(red(), 0.10));
    p.setPen(QPen(AppColors::withOpacity(red(), 0.40), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace login
