#include "app/app.h"
#include "app/mainwindow.h"
#include "core/appconfig.h"
#include "core/controls/textlength.h"
#include "core/services.h"
#include "core/theme/fonts.h"
#include "platform/async.h"
#include "platform/firstpaint.h"
#include "platform/firstscreen.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "platform/singleinstance.h"
#include "platform/startupprobe.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velgrun"));
    QApplication::setOrganizationName(QStringLiteral("Velgrun"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velgrun"));
    // Closing the window hides it; only the tray's quit entry ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    startupprobe::installFromEnvironment();
    textlength::installGuard(&app);

    // A second start on the same profile brings the running copy's window to the front and ends.
    SingleInstance instance(PreferenceStore::defaultFilePath());
    if (!instance.claim())
        return 0;

    Services services(AppConfig::fromBuild(), nullptr, nullptr);
    // The tray's quit entry destroys the window, which ends the program.
    QPointer<MainWindow> window = new MainWindow;
    window->setPreventClose(true);
    // The splash paints no text and reads no secret: the fonts and the credential store wait until
    // the window has painted once (the routed screens register the fonts in any case).
    firstpaint::holdUntilPainted(window);
    // The services of a restored session start once the first screen has its rows painted.
    firstscreen::holdUntilSettled(window);
    async::spawn([]() -> QCoro::Task<> {
        co_await firstpaint::passed();
        AppFonts::registerAll();
    });
    QObject::connect(window, &QObject::destroyed, &app, &QApplication::quit);
    QObject::connect(&instance, &SingleInstance::raiseRequested, window, [window] { window->showAndFocus(); });

    // Once the event loop runs and the window can be shown: maximise, show, focus.
    QTimer::singleShot(0, window, [window] { window->showAndFocus(); });

    App root(services, *window);
    root.start();
    const int code = app.exec();
    delete window;
    return code;
}
