#pragma once
// The accessible face of a list whose rows are painted (see RowKeys): the list as a list, and
// each row as a list item with its text, its state (current, focused) and its actions, as a
// widget row would give them.
class QWidget;

namespace rowaccessible {

// Installs the interfaces once for the application.
void install();
// Gives `host`, whose keys were just made, the list's interface: one made for it before (a screen
// reader reads a list while it is being built) knew nothing of its rows and is dropped.
void adopt(QWidget *host);
// Drops the rows' interfaces of `host` after its rows changed.
void forgetRows(QWidget *host);

} // namespace rowaccessible
