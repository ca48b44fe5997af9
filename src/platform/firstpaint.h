#pragma once
// Work the first window does not need waits until that window has painted once, so that the
// first frame comes sooner and with less of the process mapped: the credential store, the fonts
// of the screens behind the splash. Nothing waits unless the program holds the gate (only the
// application's entry does); a window that never paints opens it after a time limit.
#include "platform/async.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace firstpaint {
namespace detail {

class Gate : public QObject {
public:
    Gate(QWidget *window, int limitMs) : QObject(window), m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(limitMs, this, [this] { open(); });
    }
    bool isOpen() const { return m_open; }
    Trigger opened;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The paint runs to its end before the next turn of the event loop opens the gate.
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            m_painted = true;
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { open(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        if (auto *app = QCoreApplication::instance())
            app->removeEventFilter(this);
        opened.fire();
    }

    QWidget *m_window;
    bool m_painted = false;
    bool m_open = false;
};

inline QPointer<Gate> &current()
{
    static QPointer<Gate> gate;
    return gate;
}

} // namespace detail

// Holds what awaits passed() until `window` has painted its first frame, or limitMs went by.
inline void holdUntilPainted(QWidget *window, int limitMs = 2000)
{
    detail::current() = new detail::Gate(window, limitMs);
}

// Whether what awaits passed() would go on at once.
inline bool isPassed()
{
    const QPointer<detail::Gate> gate = detail::current();
    return !gate || gate->isOpen();
}

// Resumes once the first window has painted; at once when nothing holds the gate.
inline QCoro::Task<void> passed()
{
    const QPointer<detail::Gate> gate = detail::current();
    if (!gate || gate->isOpen())
        co_return;
    co_await qCoro(&gate->opened, &Trigger::fired);
}

} // namespace firstpaint
