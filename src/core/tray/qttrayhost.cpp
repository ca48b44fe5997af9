/*
 * Adapts QSystemTrayIcon and a QMenu to TrayHost. The menu is rebuilt from TrayMenuEntry lists,
 * and each action carries its entry's key as its data. A triggered action is matched back to the
 * stored entry by that key. Icon activations become press callbacks on the listeners.
 */
#include "core/tray/qttrayhost.h"

#include "core/notifications/traynotificationbackend.h"
#include "platform/async.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>

QtTrayHost::QtTrayHost(QObject *parent)
    : TrayHost(parent), m_menu(std::make_unique<QMenu>()), m_icon(new QSystemTrayIcon(this))
{
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, &QtTrayHost::activated);
    connect(m_menu.get(), &QMenu::triggered, this, &QtTrayHost::triggered);
}

QtTrayHost::~QtTrayHost()
{
    // The menu is destroyed with the members, before the base class deletes the icon, so the icon
    // is detached from it first.
    m_icon->setContextMenu(nullptr);
    m_icon->hide();
}

void QtTrayHost::setIcon(const QString &path)
{
    m_icon->setIcon(QIcon(path));
    if (!m_icon->isVisible())
        m_icon->show();
    // Where notifications go to the tray, they appear on this icon.
    TrayNotificationBackend::useTrayIcon(m_icon);
}

void QtTrayHost::setToolTip(const QString &text)
{
    m_icon->setToolTip(text);
}

void QtTrayHost::setMenu(const QList<TrayMenuEntry> &entries)
{
    // Stored so that triggered can find an entry by its action's key; separators get no action, so
    // they never reach that lookup.
    m_entries = entries;
    m_menu->clear();
    for (const TrayMenuEntry &e : entries) {
        if (e.separator) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(e.text);
        action->setData(e.key);
        action->setEnabled(e.enabled);
    }
}

void QtTrayHost::popUpContextMenu()
{
    if (m_menu->isVisible())
        return;
    m_menu->popup(QCursor::pos());
}

void QtTrayHost::activated(QSystemTrayIcon::ActivationReason reason)
{
    // Loops over a copy, so a listener that adds or removes listeners during its callback does not
    // disturb the loop.
    const QList<TrayListener *> targets = listeners();
    for (TrayListener *l : targets) {
        if (reason == QSystemTrayIcon::Trigger)
            l->onTrayIconMouseDown();
        else if (reason == QSystemTrayIcon::Context)
            l->onTrayIconRightMouseDown();
    }
}

void QtTrayHost::triggered(QAction *action)
{
    // A disabled entry, or a key that the stored entries lack, is ignored.
    const std::optional<TrayMenuEntry> entry = clickable(m_entries, action->data().toString());
    if (!entry)
        return;
    const QList<TrayListener *> targets = listeners();
    for (TrayListener *l : targets) {
        TrayMenuEntry e = *entry;
        // Each listener's action is spawned with its own copy of the entry, and triggered returns
        // without awaiting any of them.
        async::spawn([l, e]() { return l->onTrayMenuItemClick(e); });
    }
}
