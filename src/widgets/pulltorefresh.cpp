/*
 * PullToRefresh wraps a scroll area so that pulling down from its top starts an asynchronous
 * refresh, by mouse drag, by wheel notches, or by a phased touchpad gesture. Wheel events come
 * through the viewport's filter. Mouse events come through an application filter, installed only
 * while the widget is shown, and count only for widgets inside the viewport. Every gesture moves
 * m_pull through setPull, which sets the Indicator's progress and position. When the gesture ends,
 * endGesture calls refresh once the pull reaches m_trigger; otherwise springBack runs m_pull down
 * to zero with m_settle. refresh runs the handler as a coroutine, and finishRefresh, after the
 * handler completes or throws, shrinks the disc away with m_exit.
 */
#include "widgets/pulltorefresh.h"

#include "core/controls/progressring.h"
#include "core/theme/appcolors.h"
#include "core/theme/curves.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int diameter = 40;     // the disc of the indicator
constexpr int restOffset = 16;   // where the disc stands while refreshing, below the top
constexpr int idleMs = 300;      // a pause that ends a wheel or touchpad gesture
constexpr qreal notchPixels = 40.0; // one wheel notch (120 units) pulls this far
} // namespace

// The disc with the ring: an arc that grows with the pull, a spinning ring while refreshing.
class PullToRefresh::Indicator : public QWidget {
public:
    explicit Indicator(PullToRefresh *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("pullIndicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The extra 8 pixels give the disc a 4-pixel inset on each side, with room for its shadow
        // offset.
        setFixedSize(diameter + 8, diameter + 8);
        m_clock = new ProgressRingClock(this);
        hide();
    }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }
    void setSpinning(bool spinning)
    {
        m_spinning = spinning;
        m_clock->setRunning(spinning);
        update();
    }
    void setScale(qreal scale)
    {
        m_scale = scale;
        update();
    }
    bool spinning() const { return m_spinning; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        p.translate(centre);
        p.scale(m_scale, m_scale);
        p.translate(-centre);
        // While pulling, the opacity follows the progress, but stays at 0.25 or more so that a
        // pull just begun shows; a spinning disc is opaque.
        const qreal opacity = m_spinning ? 1.0 : std::clamp(m_progress, 0.0, 1.0);
        p.setOpacity(std::max(0.25, opacity));
        const QRectF disc(4, 4, diameter, diameter);
        // A soft shadow under the disc.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(disc.translated(0, 1.5));
        p.setBrush(m_owner->m_background);
        p.setPen(QPen(AppColors::border, 1.0));
        p.drawEllipse(disc);
        // The ring lies 10 pixels inside the disc, so it is 20 pixels across.
        const QRectF ring = disc.adjusted(10, 10, -10, -10);
        if (m_spinning) {
            ProgressRing::paintRing(p, ring, m_owner->m_stroke, m_owner->m_color, m_clock->phase());
            return;
        }
        const qreal t = std::clamp(m_progress, 0.0, 1.0);
        QPen pen(m_owner->m_color, m_owner->m_stroke, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The arc grows to four fifths of the circle and turns a little as the pull goes on.
        const int start = int((90.0 - 120.0 * t) * 16.0);
        // Angles are in sixteenths of a degree and negative spans go clockwise: at t=0.5 the start
        // is (90-60)*16=480 and the span is -0.4*360*16=-2304, which is 144 degrees. The 0.02
        // floor keeps a sliver showing at t=0.
        const int span = -int(std::max(0.02, 0.8 * t) * 360.0 * 16.0);
        p.drawArc(ring, start, span);
    }

private:
    PullToRefresh *m_owner;
    ProgressRingClock *m_clock;
    qreal m_progress = 0.0;
    qreal m_scale = 1.0;
    bool m_spinning = false;
};

PullToRefresh::PullToRefresh(QAbstractScrollArea *area, QWidget *parent)
    : QWidget(parent), m_area(area), m_color(AppColors::primary), m_background(AppColors::surface)
{
    setObjectName(QStringLiteral("pullToRefresh"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The area is the only widget in the layout; the indicator floats over it, placed by
    // placeIndicator.
    layout->addWidget(area);
    area->viewport()->installEventFilter(this);
    m_indicator = new Indicator(this);

    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(idleMs);
    connect(m_idle, &QTimer::timeout, this, &PullToRefresh::gestureIdle);

    m_settle = new QVariantAnimation(this);
    m_settle->setDuration(150);
    m_settle->setEasingCurve(curves::easeOut());
    // During a refresh the disc stays at rest, so a settle still running cannot move it.
    connect(m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_refreshing)
            return;
        m_pull = v.toReal();
        placeIndicator();
    });
    // Hides only when no new pull or refresh began while it settled.
    connect(m_settle, &QVariantAnimation::finished, this, [this] {
        if (!m_refreshing && m_pull <= 0.0)
            m_indicator->hide();
    });

    m_exit = new QVariantAnimation(this);
    m_exit->setDuration(200);
    m_exit->setStartValue(1.0);
    m_exit->setEndValue(0.0);
    connect(m_exit, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_indicator->setScale(v.toReal());
    });
    // A pull or refresh that began during the shrink keeps the disc.
    connect(m_exit, &QVariantAnimation::finished, this, [this] {
        if (m_refreshing || m_pull > 0.0)
            return;
        m_indicator->hide();
        m_indicator->setScale(1.0);
    });
}

PullToRefresh::~PullToRefresh()
{
    // The application filter exists only while the widget is shown, so it is removed here if the
    // widget is destroyed while shown.
    if (m_appFilter)
        qApp->removeEventFilter(this);
}

void PullToRefresh::setColor(const QColor &color)
{
    m_color = color;
    m_indicator->update();
}

void PullToRefresh::setBackgroundColor(const QColor &color)
{
    m_background = color;
    m_indicator->update();
}

void PullToRefresh::setStrokeWidth(qreal width)
{
    m_stroke = width;
    m_indicator->update();
}

bool PullToRefresh::isIndicatorShown() const { return m_indicator->isVisible(); }

QWidget *PullToRefresh::indicator() const { return m_indicator; }

bool PullToRefresh::atTop() const
{
    const QScrollBar *bar = m_area->verticalScrollBar();
    // A scroll area without a vertical bar counts as at the top.
    return !bar || bar->value() <= bar->minimum();
}

void PullToRefresh::showEvent(QShowEvent *)
{
    // Presses on the content land on the content's own views, so the drag is watched for the
    // whole application while the view is shown; only presses inside the viewport count.
    if (!m_appFilter) {
        qApp->installEventFilter(this);
        m_appFilter = true;
    }
}

void PullToRefresh::hideEvent(QHideEvent *)
{
    if (m_appFilter) {
        qApp->removeEventFilter(this);
        m_appFilter = false;
    }
    // A pending press is forgotten and a drag springs back without refreshing; a wheel gesture is
    // left to its idle timer.
    m_pressArmed = false;
    if (m_gesture == Gesture::Drag)
        endGesture(false);
}

void PullToRefresh::resizeEvent(QResizeEvent *) { placeIndicator(); }

bool PullToRefresh::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        if (watched == m_area->viewport())
            return handleWheel(static_cast<QWheelEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The mouse arrives from any widget; handleMouse checks whether it lies inside the
        // viewport.
        if (watched->isWidgetType())
            return handleMouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// The wheel burst that completed a pull: until the wheel pauses, its further notches pull
// nothing, on this view or on the one a reload put in its place (a screen may build its list
// and its pull anew for every reply).
struct SpentWheelBurst {
    QPointer<QWidget> window; // where the burst pulled; null when none is spent
    QElapsedTimer last;
    // True, with the clock restarted, only while the same window pulled within idleMs; otherwise
    // it forgets the burst. Notches every 50 ms stay held; a 300 ms pause releases them.
    bool holds(const QWidget *in)
    {
        if (window && window == in && last.isValid() && last.elapsed() < idleMs) {
            last.restart();
            return true;
        }
        window = nullptr;
        return false;
    }
    void spend(QWidget *in)
    {
        window = in;
        last.restart();
    }
};
SpentWheelBurst &spentWheelBurst()
{
    // Shared by every instance, so it outlives a view that is rebuilt.
    static SpentWheelBurst burst;
    return burst;
}
} // namespace

bool PullToRefresh::handleWheel(QWheelEvent *event)
{
    QPointF delta = event->pixelDelta();
    // Touchpads give pixels; a wheel gives angle units, so one notch of 120 becomes 40 pixels and
    // 240 becomes 80.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 120.0 * notchPixels;
    const qreal dy = delta.y();
    // A mostly sideways scroll passes through untouched.
    if (std::abs(delta.x()) > std::abs(dy))
        return false;
    const Qt::ScrollPhase phase = event->phase();
    if (phase != Qt::ScrollEnd && spentWheelBurst().holds(window())) {
        // The rest of the burst: swallowed at the top, a scroll down still scrolls.
        m_gesture = Gesture::None;
        return dy > 0 && atTop();
    }

    if (phase == Qt::ScrollMomentum) {
        // Momentum after a gesture never pulls; it is swallowed while a pull is on screen.
        return m_pull > 0.0 || m_refreshing;
    }
    // Wheel input is ignored while a mouse drag pulls.
    if (m_gesture == Gesture::Drag)
        return false;
    // A gesture starts at ScrollBegin, or with any event when none is on. It records whether it
    // began at the top, so a scroll that only reaches the top partway through never pulls.
    // Unphased wheels form a Wheel gesture, which only the idle timer ends.
    if (phase == Qt::ScrollBegin || m_gesture == Gesture::None) {
        m_gesture = phase == Qt::NoScrollPhase ? Gesture::Wheel : Gesture::Phased;
        m_gestureFromTop = atTop();
        if (!m_refreshing) {
            m_settle->stop();
            m_pull = 0.0;
        }
    }
    // Only a phased gesture may refresh when it ends here; the end is swallowed while a pull
    // shows.
    if (phase == Qt::ScrollEnd) {
        m_idle->stop();
        endGesture(m_gesture == Gesture::Phased);
        return m_pull > 0.0;
    }
    // Each event restarts the timer; 300 ms without one ends the gesture through gestureIdle.
    m_idle->start();
    // During a refresh, further pulls at the top are swallowed without changing the pull.
    if (m_refreshing)
        return atTop() && dy > 0;

    if (dy > 0 && atTop() && m_gestureFromTop) {
        setPull(m_pull + dy);
        // A plain wheel has no release, so it refreshes as soon as the pull reaches the trigger; a
        // phased gesture waits for ScrollEnd.
        if (m_gesture == Gesture::Wheel && m_pull >= m_trigger)
            refresh();
        return true;
    }
    // Scrolling back up shrinks the pull first, never below 0, before the content scrolls.
    if (dy < 0 && m_pull > 0.0) {
        setPull(std::max(0.0, m_pull + dy));
        return true;
    }
    // Once the content scrolls off the top, this gesture cannot pull again.
    if (!atTop())
        m_gestureFromTop = false;
    return false;
}

bool PullToRefresh::handleMouse(QWidget *receiver, QMouseEvent *event)
{
    // The release sent further down comes back through this filter, and is let through.
    if (m_cancellingPress)
        return false;
    QWidget *viewport = m_area->viewport();
    const bool inside = receiver == viewport || viewport->isAncestorOf(receiver);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!inside || event->button() != Qt::LeftButton) {
            m_pressArmed = false;
            return false;
        }
        // Armed only for a left press with no other button held, at the top, with no refresh
        // running.
        m_pressArmed = !m_refreshing && atTop() && event->buttons() == Qt::LeftButton;
        m_pressGlobal = event->globalPosition();
        m_pressTarget = receiver;
        return false;
    case QEvent::MouseMove: {
        if (m_gesture == Gesture::Drag) {
            // The button was let go where no release reached this filter, so the drag ends without
            // refreshing.
            if (!(event->buttons() & Qt::LeftButton)) {
                endGesture(false);
                return false;
            }
            const qreal dy = event->globalPosition().y() - m_pressGlobal.y();
            // The pull counts only the distance past the slop, so with a slop of 10 a 50-pixel
            // drag pulls 40 and the disc does not jump when the drag takes over.
            setPull(std::max(0.0, dy - QApplication::startDragDistance()));
            return true;
        }
        if (!m_pressArmed || receiver != m_pressTarget)
            return false;
        const QPointF d = event->globalPosition() - m_pressGlobal;
        const int slop = QApplication::startDragDistance();
        // Moving up or sideways past the slop disarms, leaving the drag to the content.
        if (d.y() < -slop || std::abs(d.x()) > slop) {
            m_pressArmed = false;
            return false;
        }
        // Keeps waiting until the pointer has moved down past the slop, more down than sideways.
        if (d.y() <= slop || std::abs(d.x()) >= d.y())
            return false;
        m_pressArmed = false;
        if (!atTop() || m_refreshing || m_gesture != Gesture::None)
            return false;
        // The drag wins: the press on the content ends outside it, so nothing is clicked.
        if (m_pressTarget) {
            const QPointF away(-100000.0, -100000.0);
            // The release lands far away from the target, and m_cancellingPress, set while it is
            // sent, keeps handleMouse from acting on it.
            QMouseEvent cancel(QEvent::MouseButtonRelease, away, m_pressTarget->mapToGlobal(away), Qt::LeftButton,
                               Qt::NoButton, event->modifiers());
            m_cancellingPress = true;
            QCoreApplication::sendEvent(m_pressTarget, &cancel);
            m_cancellingPress = false;
        }
        m_gesture = Gesture::Drag;
        m_gestureFromTop = true;
        m_settle->stop();
        setPull(std::max(0.0, d.y() - slop));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton)
            return false;
        m_pressArmed = false;
        // A release that ends a drag may refresh and is swallowed; the content already saw its
        // release.
        if (m_gesture == Gesture::Drag) {
            endGesture(true);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void PullToRefresh::gestureIdle()
{
    // Only wheel gestures end on idle; a drag ends at its release.
    if (m_gesture == Gesture::Wheel || m_gesture == Gesture::Phased)
        endGesture(m_gesture == Gesture::Phased);
}

void PullToRefresh::endGesture(bool mayRefresh)
{
    // The gesture is cleared before anything else; during a refresh the pull is left as it is.
    const Gesture gesture = m_gesture;
    m_gesture = Gesture::None;
    m_gestureFromTop = false;
    if (m_refreshing || gesture == Gesture::None)
        return;
    if (mayRefresh && m_pull >= m_trigger)
        refresh();
    else
        springBack();
}

void PullToRefresh::setPull(qreal pull)
{
    // A new pull during the shrink stops it and restores the full size.
    if (m_exit->state() == QAbstractAnimation::Running && pull > 0.0) {
        m_exit->stop();
        m_indicator->setScale(1.0);
    }
    m_pull = pull;
    // A pull of half the trigger gives a progress of 0.5.
    m_indicator->setProgress(m_pull / m_trigger);
    placeIndicator();
}

void PullToRefresh::springBack()
{
    if (m_pull <= 0.0) {
        m_pull = 0.0;
        // A stopped animation state is 0, so the disc hides at once only when no shrink is
        // running.
        if (!m_exit->state())
            m_indicator->hide();
        return;
    }
    m_settle->stop();
    m_settle->setStartValue(m_pull);
    m_settle->setEndValue(0.0);
    m_settle->start();
}

void PullToRefresh::placeIndicator()
{
    int y;
    if (m_refreshing || m_exit->state() == QAbstractAnimation::Running) {
        y = restOffset;
    } else {
        // The disc comes down from above the top and stops a little beyond its resting place.
        const qreal t = std::clamp(m_pull / m_trigger, 0.0, 1.5);
        // With a 48-pixel indicator and restOffset 16, t=0 gives y=-48, just above the top; t=1
        // gives 16, the rest place; t=1.5 gives 48.
        y = int(std::round(-m_indicator->height() + t * (m_indicator->height() + restOffset)));
    }
    m_indicator->move((width() - m_indicator->width()) / 2, y);
    // Shown during a pull, a refresh or the shrink, and raised above the area.
    const bool shown = m_refreshing || m_pull > 0.0 || m_exit->state() == QAbstractAnimation::Running;
    if (shown && !m_indicator->isVisible()) {
        m_indicator->show();
        m_indicator->raise();
    }
}

void PullToRefresh::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    // The gesture that asked for this refresh cannot ask again before it ends.
    m_gestureFromTop = false;
    m_settle->stop();
    m_exit->stop();
    m_idle->stop();
    m_indicator->setScale(1.0);
    m_indicator->setProgress(1.0);
    m_indicator->setSpinning(true);
    placeIndicator();
    // Only a wheel refresh spends the burst, so the rest of that burst cannot start a new pull.
    if (m_gesture == Gesture::Wheel || m_gesture == Gesture::Phased)
        spentWheelBurst().spend(window());
    Q_EMIT refreshStarted();
    // The QPointer lets the coroutine skip finishRefresh when this widget is gone by the time the
    // handler completes.
    runHandler(QPointer<PullToRefresh>(this), m_onRefresh);
}

QCoro::Task<> PullToRefresh::runHandler(QPointer<PullToRefresh> self, Handler handler)
{
    // A handler that throws is logged, and the refresh still finishes.
    try {
        if (handler)
            co_await handler();
    } catch (const std::exception &e) {
        qWarning("pull to refresh: %s", e.what());
    } catch (...) {
        qWarning("pull to refresh: unknown failure");
    }
    if (self)
        self->finishRefresh();
}

void PullToRefresh::finishRefresh()
{
    m_refreshing = false;
    // Since m_exit runs, placeIndicator keeps the disc at rest while it shrinks.
    m_pull = 0.0;
    m_indicator->setSpinning(false);
    m_indicator->setProgress(1.0);
    // The disc shrinks from 1 to 0 over 200 ms, and the finished handler hides it.
    m_exit->start();
    placeIndicator();
    Q_EMIT refreshFinished();
}
