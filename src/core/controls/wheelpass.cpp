/*
 * Redirects wheel events away from choice controls. keepChoice hangs one named WheelPasser filter
 * on a control; the filter swallows every wheel event and hands it to toScrollArea. toScrollArea
 * climbs the parents within the window to the first scroll area whose bar, in the wheel's main
 * direction, has room to move, and sends a copy of the event to that area's viewport.
 */
#include "core/controls/wheelpass.h"

#include <QAbstractScrollArea>
#include <cmath>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace {

class WheelPasser : public QObject {
public:
    explicit WheelPasser(QWidget *control) : QObject(control)
    {
        setObjectName(QStringLiteral("wheelPasser"));
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        wheelpass::toScrollArea(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
        // Returning true keeps the control itself from seeing the wheel, so its choice never
        // changes.
        return true;
    }
};

} // namespace

namespace wheelpass {

void toScrollArea(QWidget *control, QWheelEvent *event)
{
    // A tie counts as vertical, so an angle delta of (120, 120) scrolls up or down.
    const bool vertical = std::abs(event->angleDelta().y()) >= std::abs(event->angleDelta().x());
    for (QWidget *p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p);
        if (!area)
            continue;
        const QScrollBar *bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
        // A bar with maximum ≤ minimum has nothing to scroll, such as a page shorter than its
        // viewport, so the search goes on outward.
        if (!bar || bar->maximum() <= bar->minimum())
            continue;
        QWidget *viewport = area->viewport();
        const QPointF global = event->globalPosition();
        // The copy is aimed at the viewport, so the position is mapped into the viewport's
        // coordinates from the global point; the deltas, buttons and phase carry over unchanged.
        QWheelEvent forwarded(viewport->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                              event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                              event->source());
        QCoreApplication::sendEvent(viewport, &forwarded);
        break;
    }
    // Taken either way, so that it reaches no other parent a second time.
    event->accept();
}

void keepChoice(QWidget *control)
{
    // The name lookup keeps at most one passer per control, however often keepChoice is called.
    if (control && !control->findChild<WheelPasser *>(QStringLiteral("wheelPasser"), Qt::FindDirectChildrenOnly))
        new WheelPasser(control);
}

} // namespace wheelpass
