#include "app/mainwindow.h"
#include "app/startmodule.h"
#include "core/theme/splashview.h"
#include "platform/firstpaint.h"
#include "platform/preferences.h"
#include "platform/profilelock.h"
#include "platform/startupprobe.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// This copy's hold on the profile; heldElsewhere when another running copy has it.
struct ProfileClaim {
    std::unique_ptr<ProfileLock> lock; // null where the profile's folder takes no lock
    bool heldElsewhere = false;
};

ProfileClaim claimProfile()
{
    ProfileClaim claim;
    const QString path = profileLockPath(PreferenceStore::defaultFilePath());
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<ProfileLock>(path);
    switch (lock->tryLock()) {
    case ProfileLock::Result::Taken:
        claim.lock = std::move(lock);
        break;
    case ProfileLock::Result::HeldElsewhere:
        claim.heldElsewhere = true;
        break;
    case ProfileLock::Result::Unavailable:
        break; // the single-instance step says why and runs without a lock
    }
    return claim;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velgrun"));
    QApplication::setOrganizationName(QStringLiteral("Velgrun"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velgrun"));
    // Every window of the program, and the notifications that show the program's icon, have it.
    QApplication::setWindowIcon(MainWindow::programIcon());
    // Closing the window hides it; only the tray's quit entry ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    startupprobe::installFromEnvironment();

    // A second start on the same profile brings the running copy's window to the front and ends.
    ProfileClaim claim = claimProfile();
    if (claim.heldElsewhere) {
        const startmodule::Entry *entry = startmodule::entry();
        const int code = entry ? entry->raiseRunningCopy() : 1;
        if (code >= 0)
            return code;
        claim = claimProfile(); // the running copy ended meanwhile
        if (claim.heldElsewhere)
            return 0;
    }

    // The tray's quit entry destroys the window, which ends the program.
    QPointer<MainWindow> window = new MainWindow;
    window->setPreventClose(true);
    window->setContent(new SplashView());
    // What the splash does not need waits until the window has painted once.
    firstpaint::holdUntilPainted(window);
    QObject::connect(window, &QObject::destroyed, &app, &QApplication::quit);
    // Once the event loop runs and the window can be shown: maximise, show, focus.
    QTimer::singleShot(0, window, [window] { window->showAndFocus(); });

    std::unique_ptr<QObject> running;
    auto begin = [&running, &claim, window] {
        if (!window)
            return;
        const startmodule::Entry *entry = startmodule::entry();
        running.reset(entry ? entry->begin(window, claim.lock.release()) : nullptr);
        if (!running)
            QCoreApplication::exit(1);
    };
#ifdef VELGRUN_START_MODULE
    // The rest of the program is loaded once the splash is on screen.
    QObject::connect(&firstpaint::detail::current()->opened, &Trigger::fired, window, begin,
                     Qt::SingleShotConnection);
#else
    begin();
    if (!running)
        return 1;
#endif
    const int code = app.exec();
    delete window;
    running.reset();
    return code;
}
