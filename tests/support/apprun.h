#pragma once
// The whole application root on a stored session, against the back-end peer, as a program start
// meets it: services for the peer (ActivityWatch at a closed port unless given, preferences in a
// folder of their own, the company name of the appearance settings when given), the user record the peer issues for an e-mail address and its token (or a token the
// back end does not know) stored as the session of a former run, the main window, and the root
// started. Made per case or per run; its parts go in the right order when it goes.
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

class App;
class BackendPeer;
class MainWindow;
class QTemporaryDir;
class Services;

namespace testing {

class AppRun {
public:
    struct Setup {
        QString email;
        QSize size = QSize(1280, 800);
        QString token;                                                     // empty: the peer's
        QString activityWatchUrl = QStringLiteral("http://127.0.0.1:9"); // nothing answers there
        QString companyName;                                               // empty: none stored
    };

    // `token`: the stored token instead of the one the peer issues (empty: the peer's).
    AppRun(const BackendPeer &peer, const QString &email, QSize size = QSize(1280, 800),
           const QString &token = QString());
    AppRun(const BackendPeer &peer, const Setup &setup);
    ~AppRun();
    AppRun(const AppRun &) = delete;
    AppRun &operator=(const AppRun &) = delete;

    // Waits until the window shows the routed screens.
    bool waitForRouter(int timeoutMs = 5000) const;

    Services &services() const { return *m_services; }
    MainWindow *window() const { return m_window.data(); }
    App &app() const { return *m_app; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    QPointer<MainWindow> m_window;
    std::unique_ptr<App> m_app;
};

} // namespace testing
