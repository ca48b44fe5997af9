#pragma once
// The text of the message bar shown over `anchor`'s window, or a marker when none shows: a check
// of the message then fails (or waits for it) instead of reading through a bar that is not there.
#include "core/controls/messagebar.h"

#include <QString>

namespace testing {

inline QString messageText(QWidget *anchor)
{
    const MessageBar *bar = MessageBar::current(anchor);
    return bar ? bar->text() : QStringLiteral("(no message shown)");
}

} // namespace testing
