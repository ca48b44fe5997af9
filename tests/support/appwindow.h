#pragma once
// The whole client in one window, signed in as staff against the local back end: what the sweeps
// over every screen share. The session is restored from the token and user record the peer
// issues, as at a start after an earlier sign-in, and the window stays open across tests, so a
// sweep navigates, resizes and opens forms in it rather than starting the client again.
#include "support/apprun.h"
#include "support/backendpeer.h"

#include <QString>
#include <memory>

class DialogFrame;
class MainWindow;
class QAbstractButton;
class QWidget;
class Services;

namespace testing {

class AppWindow {
public:
    struct Options {
        QString activityWatchUrl = QStringLiteral("http://127.0.0.1:9"); // nothing answers there
        QString companyName;                                          // empty: none stored
        int width = 1280;
        int height = 800;
    };

    AppWindow();
    ~AppWindow();
    AppWindow(const AppWindow &) = delete;
    AppWindow &operator=(const AppWindow &) = delete;

    // The back end, running from construction (seed it before start()).
    BackendPeer &backend() { return *m_backend; }

    // Starts the client signed in as admin@velgrun.test and waits for the routed screens; false
    // when they did not show.
    bool start(const Options &options);
    // Ends the client and closes the window.
    void stop();

    MainWindow *window() const;
    Services &services() const { return m_run->services(); }

    // Opens a location through the application's router.
    void go(const QString &location);
    // Resizes the window and lets the layouts follow.
    void resizeTo(int width);
    // Whether a loading view (placeholder, progress ring, thin bar) shows anywhere in the window.
    bool isLoading() const;
    // Waits until no loading view shows; false when one still does after `timeoutMs`.
    bool waitLoaded(int timeoutMs);
    // Waits for the loading to end as waitLoaded does, and fails the running test when it does
    // not end within a while.
    void settle();

    // The dialog laid over the window last, if any.
    DialogFrame *openDialog() const;
    // A visible button of the window whose text or accessible name is `text`.
    QAbstractButton *buttonNamed(const QString &text) const;
    // The page the shell shows (the topmost when pages lie over each other), or null.
    QWidget *page() const;

private:
    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<AppRun> m_run;
    int m_height = 800;
};

} // namespace testing
