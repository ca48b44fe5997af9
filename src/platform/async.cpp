/*
 * Coroutine helpers on the Qt event loop: a delay based on a timer, calls put off to the next
 * turn, and detached tasks whose exceptions are caught.
 */
#include "platform/async.h"

#include <QCoroTimer>
#include <QTimer>

namespace async {

QCoro::Task<> delay(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

void later(QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(0, context, std::move(fn));
}

void spawn(std::function<QCoro::Task<>()> fn, std::function<void(std::exception_ptr)> onError)
{
    // The lambda takes the callables as parameters, so the coroutine frame holds them; captures
    // would dangle once the temporary closure is gone.
    [](std::function<QCoro::Task<>()> f, std::function<void(std::exception_ptr)> err) -> QCoro::Task<> {
        try {
            co_await f();
        } catch (...) {
            // An error handler that throws is swallowed too, so nothing escapes the detached task.
            if (err) {
                try {
                    err(std::current_exception());
                } catch (...) {
                }
            }
        }
    }(std::move(fn), std::move(onError));
}

} // namespace async
