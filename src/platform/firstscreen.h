#pragma once
// The first screen of a start settles before the background work of the session begins: the
// services that a restored session starts (the comment stream, the activity synchronisation, the
// tray) wait until the screen the user landed on has painted what it asked the back end for, so
// that they do not take the window's thread, or the connection, while its first rows are on the
// way. The screen has settled once, after it was shown, no request of the API client is under
// way and the window has painted since; after a time limit it counts as settled in any case.
// Nothing waits unless the program holds the gate (only the application's entry does).
#include "platform/async.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace firstscreen {
namespace detail {

class Gate : public QObject {
public:
    Gate(QWidget *window, int limitMs);
    bool isOpen() const { return m_open; }
    void arm();
    void requestStarted() { ++m_underWay; }
    void requestEnded();
    Trigger opened;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();

    QWidget *m_window;
    int m_limitMs;
    int m_underWay = 0; // requests started while the gate was closed and not ended yet
    bool m_armed = false;
    bool m_open = false;
    bool m_openScheduled = false;
};

QPointer<Gate> &current();

} // namespace detail

// Holds what awaits passed() until the first screen shown in `window` has settled, at most
// limitMs after it was shown.
void holdUntilSettled(QWidget *window, int limitMs = 3000);

// The first screen is shown from now on: its requests are under way or about to be.
void shown();

// Whether what awaits passed() would go on at once.
bool isPassed();

// Resumes once the first screen has settled; at once when nothing holds the gate.
QCoro::Task<void> passed();

// Counts a request of the API client as under way for as long as it lives (one made while the
// gate is held and closed; any other counts for nothing).
class Request {
public:
    Request();
    ~Request();
    Request(const Request &) = delete;
    Request &operator=(const Request &) = delete;

private:
    QPointer<detail::Gate> m_gate;
};

} // namespace firstscreen
