#pragma once
// A line edit with a very long text (a pasted document in a title, a search box) costs Qt a
// shaping of the whole text on every paint: each blink of the cursor froze the window for a
// third of a second with a megabyte of text, and for over a second under Windows. Once a line
// edit holds more than `longText` characters, the view attached here paints only the characters
// in view and maps the pointer onto them itself; the text, the cursor, the selection, the keys
// and the clipboard stay the line edit's own. Below that length Qt paints as always.
class QLineEdit;

namespace longline {

// From this many characters on the view paints the line edit.
constexpr int longText = 4096;

// Attaches the view to `edit` (once; later calls do nothing).
void attach(QLineEdit *edit);

// Whether the view paints `edit` now.
bool paintsLongText(const QLineEdit *edit);

} // namespace longline
