#pragma once
// The tray icon of the client: from the first sign-in of the process until it ends, an icon with
// its tooltip and a context menu that follows the activity synchronisation's pause. The service
// runs the menu's actions and, as a listener of the window, turns the close button into hiding
// the window.
#include "core/tray/trayhost.h"
#include "platform/state.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class WindowControl;

class TrayService : public QObject, public TrayListener {
    Q_OBJECT
public:
    using OpenAction = std::function<void()>;

    // The tooltip of the icon.
    static const QString toolTip;

    // Becomes the current service while it lives. window may be null (no window operations); a
    // null host means the platform's tray.
    explicit TrayService(WindowControl *window, std::unique_ptr<TrayHost> host = nullptr, QObject *parent = nullptr);
    ~TrayService() override;

    // The current service; the first use without one makes one without a window.
    static TrayService &instance();
    static bool hasInstance();

    // Puts the icon, tooltip and menu into the tray and follows the pause of the synchronisation in
    // the container. Only the first call has an effect: the container and the open action of that
    // call stay.
    void init(state::Container &container, OpenAction onOpen);

    bool isInitialized() const { return m_initialized; }
    // The platform's tray is reached at the first use (sign-in, usually after the first frame).
    TrayHost &host() const;

    // Tray listener: both presses pop up the menu; releases do nothing.
    void onTrayIconMouseDown() override;
    void onTrayIconRightMouseDown() override;
    // Runs the entry's action, by its key; unknown keys do nothing.
    QCoro::Task<void> onTrayMenuItemClick(TrayMenuEntry entry) override;

    // Window listener: a close request hides the window while its prevent-close flag is on.
    void onWindowClose();

private:
    void rebuildMenu(bool paused);
    WindowControl *window() const;

    bool m_initialized = false;
    QPointer<state::Container> m_container;
    OpenAction m_onOpen;
    state::Subscription m_pausedSub;
    bool m_lastPaused = false;

    mutable std::unique_ptr<TrayHost> m_host;
    WindowControl *m_window = nullptr;
    QPointer<QObject> m_windowAlive;
    TrayService *m_previous = nullptr;
};
