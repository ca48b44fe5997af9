/*
 * Decides when a widget tree is at rest so a test can measure or picture it. waitUntilStill first
 * runs pending events, then waits until no loading indicator shows, then until nothing moves. It
 * runs pending events again at the end so layouts asked for by the last change are made. Each wait
 * gets the full timeout, so the whole call can take up to twice that.
 */
#include "support/stillness.h"

#include "core/controls/skeletonbox.h"
#include "screens/tickets/ticketsscreen_views.h"
#include "widgets/liststateviews.h"
#include "widgets/thinprogressbar.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace testing {

bool showsLoading(const QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if ((qobject_cast<SkeletonBox *>(w) || qobject_cast<ListLoadingView *>(w) || qobject_cast<ThinProgressBar *>(w))
            && w->isVisibleTo(root))
            return true;
    return false;
}

bool isMoving(const QWidget *root)
{
    for (QAbstractAnimation *a : root->findChildren<QAbstractAnimation *>()) {
        // Stopped animations are skipped, and so are endless ones (negative loop count), since
        // they would never let the wait end.
        if (a->state() != QAbstractAnimation::Running || a->loopCount() < 0)
            continue;
        // Animations may hang from non-widget objects, so the nearest widget ancestor decides
        // visibility.
        QObject *owner = a->parent();
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        if (auto *w = qobject_cast<QWidget *>(owner); w && w->isVisible())
            return true;
    }
    // Any fade cover still present counts as moving, visible or not.
    for (QWidget *w : root->findChildren<QWidget *>())
        if (dynamic_cast<tickets::FadeCover *>(w))
            return true;
    return false;
}

void layOut()
{
    // Posted events such as layout requests are sent first, then the rest of the queue is handled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool waitUntilStill(QWidget *root, int timeoutMs)
{
    layOut();
    if (!QTest::qWaitFor([root] { return !showsLoading(root); }, timeoutMs)) {
        qWarning("still loading after %d ms", timeoutMs);
        return false;
    }
    if (!QTest::qWaitFor([root] { return !isMoving(root); }, timeoutMs)) {
        qWarning("still moving after %d ms", timeoutMs);
        return false;
    }
    layOut();
    return true;
}

} // namespace testing
