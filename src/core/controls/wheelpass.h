#pragma once
// The wheel over a control that holds a choice (a drop-down, a tab bar, a segmented control)
// scrolls the page around it and never changes the choice.
class QWheelEvent;
class QWidget;

namespace wheelpass {

// Hands a wheel turned over `control` to the nearest scroll area around it that can move that
// way (the form's column, the dialog's content, the page); the event is taken either way.
void toScrollArea(QWidget *control, QWheelEvent *event);

// Makes every wheel over `control` go to the scroll area around it.
void keepChoice(QWidget *control);

} // namespace wheelpass
