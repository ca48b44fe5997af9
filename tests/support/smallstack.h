#pragma once
// Runs a function on a thread with a small stack (1 MiB by default, the size of the main thread's
// stack on Windows), so that recursion that grows with the input fails here as it would there.
// Returns once the function ended; its failure is rethrown on the calling thread.
#include <QThread>
#include <exception>
#include <functional>

namespace testing {

inline void onSmallStack(const std::function<void()> &fn, uint stackBytes = 1u << 20)
{
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    thread->setStackSize(stackBytes);
    thread->start();
    thread->wait();
    if (error)
        std::rethrow_exception(error);
}

} // namespace testing
