#pragma once
// A tooltip that shows outside text exactly as written: escaped and marked as rich text, so that
// neither markup in the text nor its escaped form is ever interpreted or shown.
#include <QString>

namespace plaintooltip {

inline QString plainToolTip(const QString &text)
{
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace plaintooltip
