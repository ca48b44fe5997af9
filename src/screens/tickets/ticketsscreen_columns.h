#pragma once
// What the ticket table's rows, its heading and its placeholder share of the columns' make.
class QString;
class QWidget;

namespace tickets {

// The padding of the ticket column's texts.
constexpr int ticketPadLeft = 16;
constexpr int ticketPadRight = 12;

// A fixed-width column holding `content` at its left, centred vertically.
QWidget *tableColumn(int width, QWidget *content, QWidget *parent, const QString &name = {});
// The same in two steps, for content made in the column itself (a widget moved under another once
// made has its style worked out again): the empty column, then `content` (a child of it) placed.
QWidget *emptyTableColumn(int width, QWidget *parent, const QString &name = {});
void placeInTableColumn(QWidget *column, QWidget *content);

} // namespace tickets
