#pragma once
// Runs a task to its end on a local event loop and hands back its value or rethrows its failure.
// (QCoro::waitFor never returns when the task throws.)
#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <stdexcept>

namespace testing {

template<class T>
T await(QCoro::Task<T> task, int timeoutMs = 30000)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                T v = co_await std::move(task);
                result = std::move(v);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.quit(); });
        // Under Wine a precise timer of a few milliseconds (the system's multimedia timer) does
        // not wake a local loop that sleeps: its event waits for the next window message, here
        // the timeout's. A coarse tick gives the loop one every 100 ms.
        QTimer tick;
        tick.setTimerType(Qt::CoarseTimer);
        tick.start(100);
        loop.exec();
    }
    if (error)
        std::rethrow_exception(error);
    if (!done)
        throw std::runtime_error("task did not finish in time");
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace testing
