#include "app/startup.h"

#include "app/app.h"
#include "app/mainwindow.h"
#include "app/startupreport.h"
#include "core/appconfig.h"
#include "core/controls/textlength.h"
#include "core/services.h"
#include "core/theme/fonts.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "platform/firstpaint.h"
#include "platform/firstscreen.h"
#include "platform/preferences.h"
#include "platform/profilelock.h"
#include "platform/secretstore.h"
#include "platform/singleinstance.h"
#include "platform/startupprobe.h"

#include <QApplication>
#include <QPointer>
#include <QtDebug>

#include <memory>

namespace {

// What a running copy keeps until its event loop ends; destroyed in the reverse order of making.
class RunningCopy : public QObject {
public:
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<Services> services;
    std::unique_ptr<App> root;

    ~RunningCopy() override
    {
        root.reset();
        services.reset();
        instance.reset();
    }
};

} // namespace

int velgrunRaiseRunningCopy()
{
    try {
        SingleInstance instance(PreferenceStore::defaultFilePath());
        // The copy that held the lock ended meanwhile: this one runs after all.
        return instance.claim() ? -1 : 0;
    } catch (...) {
        qCritical().noquote() << "Start-up failed:" << errors::errorText(std::current_exception());
        return 1;
    }
}

QObject *velgrunBegin(MainWindow *window, ProfileLock *heldLock)
{
    std::unique_ptr<ProfileLock> lock(heldLock);
    try {
        textlength::installGuard(QCoreApplication::instance());
        startupprobe::provideReport(&startupreport::lines);
        auto running = std::make_unique<RunningCopy>();
        running->instance = std::make_unique<SingleInstance>(PreferenceStore::defaultFilePath());
        running->instance->claim(std::move(lock));
        running->services = std::make_unique<Services>(AppConfig::fromBuild(), nullptr, nullptr);
        // The services of a restored session start once the first screen has its rows painted.
        firstscreen::holdUntilSettled(window);
        // The splash paints no text: the fonts wait until the window has painted once (the routed
        // screens register them in any case).
        async::spawn([]() -> QCoro::Task<> {
            co_await firstpaint::passed();
            AppFonts::registerAll();
        });
        QPointer<MainWindow> shown(window);
        QObject::connect(running->instance.get(), &SingleInstance::raiseRequested, window, [shown] {
            if (shown)
                shown->showAndFocus();
        });
        running->root = std::make_unique<App>(*running->services, *window);
        running->root->start();
        return running.release();
    } catch (...) {
        qCritical().noquote() << "Start-up failed:" << errors::errorText(std::current_exception());
        return nullptr;
    }
}
