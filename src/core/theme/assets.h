#pragma once
// Paths of the images and fonts embedded in the program (Qt resources under ":/assets/").
#include <QString>

namespace assets {

// The white logo with the wordmark (splash, public pages).
inline QString logoWhite() { return QStringLiteral(":/assets/logos/logo-white.svg"); }
// The mark alone (sidebar, sign-in card).
inline QString logoNoText() { return QStringLiteral(":/assets/logos/logo-no-text.svg"); }
// The tray icon: 64 px and 32 px renderings, and the drawing they come from.
inline QString trayIcon() { return QStringLiteral(":/assets/tray/tray_icon.png"); }
inline QString trayIcon32() { return QStringLiteral(":/assets/tray/tray_icon_32.png"); }
inline QString trayIconSvg() { return QStringLiteral(":/assets/tray/tray_icon.svg"); }
// The embedded outline icon named `name` (for example "search").
inline QString icon(const QString &name) { return QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg"); }

} // namespace assets
