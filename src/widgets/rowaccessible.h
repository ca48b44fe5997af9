#pragma once
// The accessible face of a list whose rows are painted (see RowKeys): the list as a list, and
// each row as a list item with its text, its state (current, focused) and its actions, as a
// widget row would give them.
class QWidget;

namespace rowaccessible {

// Installs the interfaces once for the application.
void install();
// Drops the rows' interfaces of `host` after its rows changed.
void forgetRows(QWidget *host);

} // namespace rowaccessible
