#include "app/startmodule.h"

#include "app/startup.h"

#ifdef VELGRUN_START_MODULE
#include <QCoreApplication>
#include <QFile>
#include <QtDebug>

#include <dlfcn.h>
#endif

namespace startmodule {

const Entry *entry()
{
#ifdef VELGRUN_START_MODULE
    static const Entry loaded = [] {
        Entry e;
        const QByteArray path =
            QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/" VELGRUN_START_MODULE));
        // Bound as called: most of the module's functions are not called before the first screen.
        void *handle = dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            qCritical("Cannot load %s: %s", path.constData(), dlerror());
            return e;
        }
        e.raiseRunningCopy = reinterpret_cast<int (*)()>(dlsym(handle, "velgrunRaiseRunningCopy"));
        e.begin = reinterpret_cast<QObject *(*)(MainWindow *, ProfileLock *)>(dlsym(handle, "velgrunBegin"));
        if (!e.raiseRunningCopy || !e.begin) {
            qCritical("%s lacks the start-up entry points", path.constData());
            e = Entry{};
        }
        return e;
    }();
    return loaded.begin ? &loaded : nullptr;
#else
    static const Entry linked{&velgrunRaiseRunningCopy, &velgrunBegin};
    return &linked;
#endif
}

} // namespace startmodule
