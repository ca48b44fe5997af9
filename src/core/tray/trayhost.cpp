/*
 * Keeps the shared listener list and the menu lookup for every tray host.
 */
#include "core/tray/trayhost.h"

QCoro::Task<void> TrayListener::onTrayMenuItemClick(TrayMenuEntry)
{
    co_return;
}

void TrayHost::addListener(TrayListener *listener)
{
    // Null is ignored and duplicates are dropped, so each listener hears each event at most once.
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
}

void TrayHost::removeListener(TrayListener *listener)
{
    m_listeners.removeAll(listener);
}

std::optional<TrayMenuEntry> TrayHost::clickable(const QList<TrayMenuEntry> &menu, const QString &key)
{
    // An empty key never matches, not even an entry whose key is empty.
    if (key.isEmpty())
        return std::nullopt;
    for (const TrayMenuEntry &e : menu) {
        if (!e.separator && e.enabled && e.key == key)
            return e;
    }
    return std::nullopt;
}
