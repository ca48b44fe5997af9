/*
 * Runs the tray through a TrayHost and registers itself as the host's listener. Each constructed
 * service becomes the process's current one, and the one before it is restored when it is
 * destroyed. init shows the icon and tooltip and a menu built from the activity sync's pause flag,
 * then keeps the menu following that flag. Menu clicks are dispatched by key to the open action,
 * the sync controller, the update provider or the window.
 */
#include "core/tray/trayservice.h"

#include "core/activity/activitysynccontroller.h"
#include "core/providers/activity_sync_provider.h"
#include "core/providers/update_provider.h"
#include "core/theme/assets.h"
#include "core/tray/qttrayhost.h"
#include "core/tray/windowcontrol.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

const QString TrayService::toolTip = u"Velgrun - Tracciamento attività"_s;

namespace {

TrayService *g_trayService = nullptr;

const QString kStatus = u"status"_s;
const QString kShow = u"show"_s;
const QString kToggle = u"toggle"_s;
const QString kSync = u"sync"_s;
const QString kLaunch = u"launch"_s;
const QString kUpdate = u"update"_s;
const QString kQuit = u"quit"_s;

// The whole menu for the given pause.
QList<TrayMenuEntry> menuFor(bool paused)
{
    // The status entry is disabled, so clickable never passes it on, and onTrayMenuItemClick has
    // no case for it.
    return {
        TrayMenuEntry::item(kStatus, paused ? u"Stato: in pausa"_s : u"Stato: tracciamento attivo"_s, false),
        TrayMenuEntry::separatorLine(),
        TrayMenuEntry::item(kShow, u"Mostra attività"_s),
        TrayMenuEntry::item(kToggle, paused ? u"Riprendi tracciamento"_s : u"Pausa tracciamento"_s),
        TrayMenuEntry::item(kSync, u"Sincronizza ora"_s),
        TrayMenuEntry::item(kLaunch, u"Avvia ActivityWatch"_s),
        TrayMenuEntry::item(kUpdate, u"Controlla aggiornamenti"_s),
        TrayMenuEntry::separatorLine(),
        TrayMenuEntry::item(kQuit, u"Esci"_s),
    };
}

} // namespace

TrayService::TrayService(WindowControl *window, std::unique_ptr<TrayHost> host, QObject *parent)
    : QObject(parent), m_host(std::move(host)), m_window(window)
{
    if (m_window)
        m_windowAlive = m_window->lifetime();
    // Services stack: m_previous remembers the one that was current before, and the destructor
    // restores it only if this service is still current.
    m_previous = g_trayService;
    g_trayService = this;
}

TrayService::~TrayService()
{
    // Cancelled first, so a pause change cannot rebuild the menu of a service that is being torn
    // down.
    m_pausedSub.cancel();
    if (m_host)
        m_host->removeListener(this);
    if (g_trayService == this)
        g_trayService = m_previous;
}

TrayService &TrayService::instance()
{
    if (!g_trayService)
        new TrayService(nullptr, nullptr, QCoreApplication::instance());
    return *g_trayService;
}

bool TrayService::hasInstance() { return g_trayService != nullptr; }

TrayHost &TrayService::host() const
{
    // Created on first use, so a service that never calls init never touches the platform tray;
    // m_host is mutable so that this const accessor can do this.
    if (!m_host)
        m_host = std::make_unique<QtTrayHost>();
    return *m_host;
}

WindowControl *TrayService::window() const
{
    // m_windowAlive watches the window's lifetime object; once that is destroyed this returns
    // null, and no call reaches the destroyed window.
    return m_windowAlive ? m_window : nullptr;
}

void TrayService::init(state::Container &container, OpenAction onOpen)
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_container = &container;
    m_onOpen = std::move(onOpen);

    if (WindowControl *w = window()) {
        w->setPreventClose(true);
        w->addCloseListener(this, [this] { onWindowClose(); });
    }
    host().addListener(this);

    host().setIcon(assets::trayIcon());
    // A refused tooltip is swallowed, so init still builds the menu and subscribes.
    try {
        host().setToolTip(toolTip);
    } catch (...) {
        // The icon works without its tooltip.
    }

    // Seeded before listening, so a first notification with the same pause does not rebuild the
    // menu.
    m_lastPaused = container.read(activitySyncProvider).paused;
    rebuildMenu(m_lastPaused);
    // Only a change of the pause changes the menu; a pass's progress and results do not.
    m_pausedSub = container.listen(activitySyncProvider, this, [this](const ActivitySyncState &s) {
        if (s.paused == m_lastPaused)
            return;
        m_lastPaused = s.paused;
        rebuildMenu(s.paused);
    });
}

void TrayService::rebuildMenu(bool paused)
{
    host().setMenu(menuFor(paused));
}

void TrayService::onTrayIconMouseDown() { host().popUpContextMenu(); }

void TrayService::onTrayIconRightMouseDown() { host().popUpContextMenu(); }

void TrayService::onWindowClose()
{
    // With prevent-close off, as after quit, the request is left alone and the window closes.
    if (WindowControl *w = window(); w && w->isPreventClose())
        w->hideWindow();
}

QCoro::Task<void> TrayService::onTrayMenuItemClick(TrayMenuEntry entry)
{
    const QString key = entry.key;
    if (key == kShow) {
        if (m_onOpen) {
            // Called through a copy, so the action still runs in full even if it replaces
            // m_onOpen.
            const OpenAction open = m_onOpen;
            open();
        }
        co_return;
    }
    if (key == kToggle || key == kSync || key == kLaunch) {
        // The container is watched by a QPointer; once it is gone, these three keys do nothing.
        state::Container *c = m_container.data();
        if (!c)
            co_return;
        ActivitySyncController &sync = c->notifier(activitySyncProvider);
        if (key == kToggle)
            co_await sync.toggle();
        else if (key == kSync)
            co_await sync.syncNow(false);
        else
            co_await sync.launchWatcher();
        co_return;
    }
    if (key == kUpdate) {
        if (state::Container *c = m_container.data())
            c->invalidate(updateAvailableProvider);
        if (WindowControl *w = window()) {
            w->showWindow();
            w->focusWindow();
        }
        co_return;
    }
    if (key == kQuit) {
        // Stops menu rebuilds, then turns prevent-close off so that destroying the window is not
        // turned into hiding; main ends the program when the window is destroyed.
        m_pausedSub.cancel();
        if (WindowControl *w = window()) {
            w->setPreventClose(false);
            w->destroyWindow();
        }
        co_return;
    }
}
