#pragma once
// A line edit with a very long text (a pasted document in a title, a search box) costs Qt a
// shaping of the whole text on every paint: each blink of the cursor froze the window for a
// third of a second with a megabyte of text, and for over a second under Windows. Once a line
// edit holds more than `longText` characters, the view attached here paints only the characters
// in view and maps the pointer onto them itself; the text, the cursor, the selection, the keys
// and the clipboard stay the line edit's own. Below that length Qt paints as always.
#include <QtGlobal>

class QLineEdit;

namespace longline {

// From this many characters on the view paints the line edit.
constexpr int longText = 4096;

// Attaches the view to `edit` (once; later calls do nothing).
void attach(QLineEdit *edit);

// Whether the view paints `edit` now.
bool paintsLongText(const QLineEdit *edit);

// A text longer than longtext::longParagraph (core/controls/longtextedit.h) is laid out by the
// line edit without the font's shaping, switched before a paste, a drop or `expect` brings it
// in; the view paints with the font as it is. Whether the line edit shapes its text now:
bool shapesText(const QLineEdit *edit);
// Readies `edit` for a text of `length` characters before it is set.
void expect(QLineEdit *edit, qsizetype length);

} // namespace longline
