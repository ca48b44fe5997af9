/*
 * Makes a tab bar a Tab stop and adds Ctrl+Tab and Ctrl+Shift+Tab shortcuts on the page that step
 * to the next or previous enabled tab, wrapping round, while focus is anywhere inside the page.
 */
#include "widgets/tabkeys.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>

namespace tabkeys {

void install(QTabBar *tabs, QWidget *page)
{
    if (!tabs || !page)
        return;
    tabs->setFocusPolicy(Qt::TabFocus);
    QPointer<QTabBar> bar(tabs);
    const auto turn = [bar](int step) {
        if (!bar || bar->count() < 2 || !bar->isVisible())
            return;
        for (int i = 1; i < bar->count(); ++i) {
            // Adding count * i keeps the sum non-negative before the modulo: with 4 tabs, current
            // 0 and step -1, i = 1 gives (0 - 1 + 4) % 4 = 3; disabled tabs are skipped, and if
            // every other tab is disabled nothing changes.
            const int next = (bar->currentIndex() + step * i + bar->count() * i) % bar->count();
            if (bar->isTabEnabled(next)) {
                bar->setCurrentIndex(next);
                return;
            }
        }
    };
    auto *forward = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), page);
    forward->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(forward, &QShortcut::activated, tabs, [turn] { turn(1); });
    // Shift turns Tab into Backtab.
    auto *backward = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), page);
    backward->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(backward, &QShortcut::activated, tabs, [turn] { turn(-1); });
}

} // namespace tabkeys
