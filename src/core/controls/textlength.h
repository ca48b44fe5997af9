#pragma once
// Qt's line edit stops at 32,767 characters unless told otherwise, and cuts a longer paste or text
// without a word. The client's line edits take text whole: only a field with a limit of its own
// (AppTextFieldOptions::maxLength) stops at it.
class QLineEdit;
class QCoreApplication;

namespace textlength {

// The limit of a line edit that takes any text.
constexpr int unlimited = 0x7fffffff;

// Lifts Qt's default limit of the line edit; a limit set on purpose stays.
void takeWholeText(QLineEdit *edit);
// Lifts the default limit of every line edit of the application when it is first polished, for
// those made outside the field controls (search boxes, dialogs), and gives each the view that
// paints a long text (core/controls/longlineview.h).
void installGuard(QCoreApplication *app);

} // namespace textlength
