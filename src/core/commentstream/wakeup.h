#pragma once
// A wake-up call a coroutine can await: notify() marks it and resumes the waiting coroutine on the
// next turn of the event loop (never inside the caller), however often it is called before that.
// Lives in the waiting coroutine's frame.
#include <QObject>
#include <coroutine>
#include <utility>

class Wakeup {
public:
    Wakeup() = default;
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;

    // The context for connections that call notify(); they end with the wake-up.
    QObject *context() { return &m_context; }

    void notify()
    {
        m_pending = true;
        if (!m_waiter || m_scheduled)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_scheduled = false;
                // The resumed coroutine may end and take this object with it.
                if (auto h = std::exchange(m_waiter, {}))
                    h.resume();
            },
            Qt::QueuedConnection);
    }

    // co_await wake.next(): returns at once when notified since the last wait.
    struct Awaiter {
        Wakeup &w;
        bool await_ready() const noexcept { return w.m_pending; }
        void await_suspend(std::coroutine_handle<> h) noexcept { w.m_waiter = h; }
        void await_resume() noexcept { w.m_pending = false; }
    };
    Awaiter next() { return Awaiter{*this}; }

private:
    QObject m_context;
    std::coroutine_handle<> m_waiter;
    bool m_pending = false;
    bool m_scheduled = false;
};
