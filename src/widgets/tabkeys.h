#pragma once
// The keyboard of a page's tabs: the tab bar is a Tab stop (Left and Right move between its
// tabs, as Qt's tab bar does), and Ctrl+Tab and Ctrl+Shift+Tab turn to the next and the
// previous tab, round, wherever the focus is inside the page.
class QTabBar;
class QWidget;

namespace tabkeys {

void install(QTabBar *tabs, QWidget *page);

} // namespace tabkeys
