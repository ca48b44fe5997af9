#pragma once
// The whole client signed in as staff beside the back-end peer, in a window of its own, and the
// list of every sidebar screen and form to walk through: what the layout sweep and the
// accessibility walk share.
#include "support/backendpeer.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class App;
class DialogFrame;
class MainWindow;
class PreferenceStore;
class QAbstractButton;
class Services;

namespace testing {

// One stop of the walk: a path, the tab to turn to first (or -1), and the button that opens the
// screen's form (or "").
struct SweepStop {
    const char *tag;
    QString path;
    int tab;
    QString opener;
};

// Every sidebar screen, the details reached from them, and the tabs with forms of their own.
const QList<SweepStop> &sweepStops();
// Adds the stops as rows of a data-driven test, with the columns "path", "tab" and "opener".
void addSweepRows();

class AppSweep {
public:
    static constexpr int height = 800;

    AppSweep();
    ~AppSweep();

    // Starts the peer; `seed` may change its data and `prefs` the stored preferences; then the
    // client, signed in as the peer's staff user, in a window 1280 pixels wide. Fails the calling
    // test when anything is not up.
    void start(const std::function<void(BackendPeer &)> &seed = {},
               const std::function<void(PreferenceStore &)> &prefs = {});
    void stop();

    BackendPeer &peer() { return *m_backend; }
    MainWindow *window() const { return m_window; }

    // Waits until nothing in the window shows that it is loading (at most a while).
    void settle();
    void resizeTo(int width);
    // Opens `path`, turns to tab `tab` when not -1, and lets the screen settle.
    void open(const QString &path, int tab);
    // The dialog that opened over the window, if any.
    DialogFrame *openDialog() const;
    // The visible button with that text or accessible name, if any.
    QAbstractButton *buttonNamed(const QString &text) const;
    // Presses `opener` and waits for its dialog; null when none opened.
    DialogFrame *openForm(const QString &opener);
    // Closes the open dialog without an answer and waits until it is gone.
    void closeForm();

private:
    std::unique_ptr<BackendPeer> m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;
    QPointer<MainWindow> m_window;
    std::unique_ptr<App> m_app;
};

} // namespace testing
