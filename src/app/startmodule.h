#pragma once
// The rest of the program (app/startup.h) as the entry reaches it: in a module of its own beside
// the program where it is built that way (VELGRUN_START_MODULE, loaded at the first call), else
// linked in.
class MainWindow;
class ProfileLock;
class QObject;

namespace startmodule {

struct Entry {
    int (*raiseRunningCopy)() = nullptr;
    QObject *(*begin)(MainWindow *window, ProfileLock *heldLock) = nullptr;
};

// The entry points; null when the module cannot be loaded (the reason has been logged).
const Entry *entry();

} // namespace startmodule
