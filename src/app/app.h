#pragma once
// The application root: the splash until the session and the appearance settings are known, then
// the routed screens; titled and themed by the appearance settings. It starts the background
// services of a session at every sign-in and stops them at every other change of the session.
#include "core/providers/auth_provider.h"
#include "core/tray/trayhost.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class MainWindow;
class Services;
class QApplication;
class RouterView;
class TrayService;

class App : public QObject {
    Q_OBJECT
public:
    // trayHost: where the tray icon goes (null: the platform's tray).
    App(Services &services, MainWindow &window, std::unique_ptr<TrayHost> trayHost = nullptr,
        QObject *parent = nullptr);
    ~App() override;

    // Watches the session and the settings; shows the splash or the routed application.
    void start();

    bool isShowingRouter() const { return m_routed; }
    MainWindow &window() const { return m_window; }
    TrayService &tray() const { return *m_tray; }

private:
    void build();
    void installHooks();
    // The session listener: starts or stops the background services.
    void sessionChanged(const state::AsyncValue<AuthState> &value);
    // The steps of a change to signed in.
    void startSessionServices();
    // Shows and focuses the window, then opens the path.
    void openPage(const QString &path);

    Services &m_services;
    MainWindow &m_window;
    QPointer<MainWindow> m_windowAlive;
    std::unique_ptr<TrayService> m_tray;
    bool m_routed = false;
    bool m_hooksInstalled = false;
    bool m_servicesWaiting = false; // the start steps wait for the first screen to settle
    bool m_splashWaiting = false;   // the routed screens wait for the splash's first frame
    QString m_fontKey;
};
