#pragma once
// The whole application in one window, as the app-level tests drive it: the back-end peer with
// its sample data and the application run on its stored session (testing::AppRun), with the
// steps those tests take through the routed screens.
#include "support/apprun.h"
#include "support/backendpeer.h"

#include <QString>
#include <memory>

class DialogFrame;
class MainWindow;
class QAbstractButton;

namespace testing {

class AppWindow {
public:
    AppWindow();
    ~AppWindow();

    BackendPeer &backend() { return *m_backend; }
    MainWindow *window() const;

    // Starts the root signed in as `email`, the appearance's company named `company` when given,
    // in a window of `size`; fails the test unless the routed screens show within a while.
    void start(const QString &email, const QString &company, const QSize &size);
    // Drops the root, the window and the services.
    void stop();

    // Goes to `path` and waits until nothing shows that it is loading.
    void go(const QString &path);
    // Waits until nothing in the window shows that it is loading (at most a while).
    void settle();
    // The dialog that opened over the window last, if any.
    DialogFrame *openDialog() const;
    // The visible button whose text or accessible name is `text`, if any.
    QAbstractButton *buttonNamed(const QString &text) const;

private:
    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<AppRun> m_run;
};

} // namespace testing
