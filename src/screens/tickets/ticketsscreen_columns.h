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

} // namespace tickets
