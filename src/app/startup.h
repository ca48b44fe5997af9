#pragma once
// A start of the program in two steps. The entry (main.cpp) needs no more than Qt Widgets: it takes
// the profile's lock, makes the window with the splash and shows it. Everything else (the single-
// instance listener, the services, the application root) begins here. Where the rest of the
// program is a module of its own (startmodule.h), the entry loads it once the splash has painted,
// so that the network, SVG, D-Bus and credential-store libraries are not loaded before the first
// frame; elsewhere both steps are linked into the program.
#include <QObject>

class MainWindow;
class ProfileLock;

// The functions the entry calls, unmangled so that it can find them in the module.
extern "C" {
// Another copy holds the profile's lock: asks it to bring its window to the front. The exit code,
// or -1 when no copy holds the lock any more (it ended meanwhile) and this one should run.
Q_DECL_EXPORT int velgrunRaiseRunningCopy();
// Everything that follows the window, with the profile's lock this copy has taken (given up to the
// call). The returned object owns it; it is deleted after the window, once the event loop is over.
// Null when it could not begin (the reason has been logged).
Q_DECL_EXPORT QObject *velgrunBegin(MainWindow *window, ProfileLock *heldLock);
}
