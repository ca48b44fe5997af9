#pragma once
// What the services below the application root may do with the application's one window. The
// window itself lives with the root; it hands itself down as this interface.
#include <QObject>
#include <functional>

class WindowControl {
public:
    virtual ~WindowControl() = default;

    // Shows the window (restored when minimised), without taking the focus.
    virtual void showWindow() = 0;
    // Raises the window and gives it the focus.
    virtual void focusWindow() = 0;
    virtual void hideWindow() = 0;
    // While the flag is on, the close button hides the window instead of closing it.
    virtual bool isPreventClose() const = 0;
    virtual void setPreventClose(bool on) = 0;
    // Destroys the window (after the current call has returned).
    virtual void destroyWindow() = 0;
    // Calls listener on every close request of the window, until context is destroyed; several
    // may be registered.
    virtual void addCloseListener(QObject *context, std::function<void()> listener) = 0;
    // An object that is destroyed with the window: holders of this interface watch it.
    virtual QObject *lifetime() = 0;
};
