#pragma once
// The whole application in one window, as the app-level tests drive it: the back-end peer with
// its sample data, the services and the root signed in from stored credentials (the session is
// restored as at a start), the routed screens in a window of a chosen size.
#include "app/app.h"
#include "app/mainwindow.h"
#include "core/services.h"
#include "support/backendpeer.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class DialogFrame;
class QAbstractButton;

namespace testing {

// One stop of a walk through every screen: a path, the tab to turn to first (or -1), and the
// button that opens the screen's form (or "").
struct SweepStop {
    const char *tag;
    QString path;
    int tab;
    QString opener;
};

// Every sidebar screen, the details reached from them, and the tabs with forms of their own.
const QList<SweepStop> &sweepStops();
// The stops as the rows of a data-driven test, with the columns "path", "tab" and "opener".
void addSweepRows();

class AppWindow {
public:
    AppWindow();
    ~AppWindow();

    BackendPeer &backend() { return *m_backend; }
    MainWindow *window() const { return m_window; }

    // Starts the root signed in as `email`, the appearance's company named `company` when given,
    // in a window of `size`; fails the test unless the routed screens show within a while.
    void start(const QString &email, const QString &company, const QSize &size);
    // Drops the root, the window and the services.
    void stop();

    // Goes to `path` and waits until nothing shows that it is loading.
    void go(const QString &path);
    // Waits until nothing in the window shows that it is loading (at most a while).
    void settle();
    // Turns the last shown tab bar with that many tabs to tab `tab` and lets the page settle;
    // fails the test when there is none.
    void turnToTab(int tab);
    // The dialog that opened over the window last, if any.
    DialogFrame *openDialog() const;
    // The visible button whose text or accessible name is `text`, if any.
    QAbstractButton *buttonNamed(const QString &text) const;

private:
    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    QPointer<MainWindow> m_window;
    std::unique_ptr<App> m_app;
};

} // namespace testing
