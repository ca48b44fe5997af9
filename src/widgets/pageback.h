#pragma once
// The keys that leave a detail page as its back control does: Escape, Backspace and Alt+Left
// (and the keyboard's own Back key) anywhere in the page, unless a pop-up (a menu, a drop-down
// list) is open. In a text input Escape and Backspace belong to the input; Alt+Left and Back
// still go back (unless the platform moves the caret by words with Alt+Left). A dialog over the page holds the keys itself, so they never reach the page.
#include <functional>

class QAbstractButton;
class QWidget;

namespace pageback {

// Runs `back` on those keys while the focus is inside `page`. A page inside another one that
// has its keys too (a detail pushed over a list) answers for its own focus.
void install(QWidget *page, std::function<void()> back);
// The same, pressing `backButton` (only while it is shown and enabled).
void install(QWidget *page, QAbstractButton *backButton);

// Whether `widget` takes typed text (so those keys belong to it).
bool isTextInput(const QWidget *widget);

} // namespace pageback
