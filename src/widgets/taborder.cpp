#include "widgets/taborder.h"

#include <algorithm>

#include <QLayout>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace {

constexpr const char *rootProperty = "tabOrderFollowsLayouts";
constexpr const char *pendingProperty = "tabOrderPending";

void visitWidget(QWidget *w, QList<QWidget *> &stops);

void visitLayout(QLayout *layout, QList<QWidget *> &stops)
{
    for (int i = 0, n = layout->count(); i < n; ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget())
            visitWidget(w, stops);
        else if (QLayout *inner = item->layout())
            visitLayout(inner, stops);
    }
}

void visitInside(QWidget *w, QList<QWidget *> &stops)
{
    if (auto *area = qobject_cast<QScrollArea *>(w)) {
        if (area->widget())
            visitWidget(area->widget(), stops);
        return;
    }
    if (qobject_cast<QAbstractScrollArea *>(w))
        return; // a list or an editor that is no Tab stop keeps its insides
    if (QLayout *layout = w->layout()) {
        visitLayout(layout, stops);
        return;
    }
    for (QObject *child : w->children())
        if (auto *c = qobject_cast<QWidget *>(child))
            visitWidget(c, stops);
}

void visitWidget(QWidget *w, QList<QWidget *> &stops)
{
    if (w->isWindow())
        return;
    if (!w->focusProxy() && (w->focusPolicy() & Qt::TabFocus)) {
        stops.append(w);
        return;
    }
    visitInside(w, stops);
}

} // namespace

namespace taborder {

void followLayouts(QWidget *root)
{
    if (!root)
        return;
    QList<QWidget *> stops;
    visitInside(root, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    // A view that hands its focus to a control inside it (a framed picker) is a Tab stop through
    // that control and must come just before it; setting the hand-over again puts it there. The
    // innermost first, so that an outer one comes before an inner one.
    QList<QPair<int, QWidget *>> composites;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (QWidget *proxy = w->focusProxy(); proxy && w->isAncestorOf(proxy)) {
            int depth = 0;
            for (QWidget *p = w; p && p != root; p = p->parentWidget())
                ++depth;
            composites.append({depth, w});
        }
    std::stable_sort(composites.begin(), composites.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[depth, w] : std::as_const(composites))
        w->setFocusProxy(w->focusProxy());
}

void markRoot(QWidget *root) { root->setProperty(rootProperty, true); }

void refresh(QWidget *inside)
{
    QWidget *root = inside;
    while (root && !root->property(rootProperty).toBool())
        root = root->parentWidget();
    if (!root || root->property(pendingProperty).toBool())
        return;
    root->setProperty(pendingProperty, true);
    QPointer<QWidget> guard(root);
    QTimer::singleShot(0, root, [guard] {
        if (!guard)
            return;
        guard->setProperty(pendingProperty, false);
        followLayouts(guard);
    });
}

} // namespace taborder
