#pragma once
// The application root: the splash until the session and the appearance settings are known, then
// the routed screens; titled and themed by the appearance settings.
#include <QObject>
#include <QPointer>
#include <functional>

class MainWindow;
class Services;
class QApplication;
class RouterView;

class App : public QObject {
    Q_OBJECT
public:
    App(Services &services, MainWindow &window, QObject *parent = nullptr);

    // Watches the session and the settings; shows the splash or the routed application.
    void start();

    bool isShowingRouter() const { return m_routed; }
    MainWindow &window() const { return m_window; }

    // The start and stop steps run when the session changes; set by the session services.
    static std::function<void(App &)> onSignedIn;
    static std::function<void(App &)> onSignedOut;

private:
    void build();
    void installHooks();

    Services &m_services;
    MainWindow &m_window;
    bool m_routed = false;
    bool m_hooksInstalled = false;
    QString m_fontKey;
};
