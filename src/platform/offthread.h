#pragma once
// Runs a piece of pure work (turning a decoded reply into records, say) on a thread pool (the
// shared one unless another is given) and resumes the awaiting coroutine on the window's thread
// with its result, or its exception. The work must only read what it is given: it shares nothing
// with the window's thread meanwhile.
#include "platform/json.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace offthread {

// Lists longer than this are turned into records off the window's thread.
inline constexpr qsizetype manyRecords = 500;

template<class Fn>
auto run(Fn fn, QThreadPool *pool = QThreadPool::globalInstance()) -> QCoro::Task<std::invoke_result_t<Fn>>
{
    using Result = std::invoke_result_t<Fn>;
    struct Outcome {
        std::shared_ptr<std::optional<Result>> value;
        std::exception_ptr error;
    };
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    pool->start([promise, fn = std::move(fn)]() mutable {
        Outcome out;
        try {
            out.value = std::make_shared<std::optional<Result>>(fn());
        } catch (...) {
            out.error = std::current_exception();
        }
        promise->addResult(std::move(out));
        promise->finish();
    });
    const Outcome out = co_await future;
    if (out.error)
        std::rethrow_exception(out.error);
    co_return std::move(**out.value);
}

// Turns every element of the list `list` into a record with `fn`, in order, freeing each element
// once it is read: the decoded list and its records are never both whole in memory. One failing
// element fails the whole list, as json::mapList does.
template<class Fn>
auto consumeList(Json &list, Fn fn) -> QList<std::invoke_result_t<Fn, const Json &>>
{
    QList<std::invoke_result_t<Fn, const Json &>> out;
    out.reserve(qsizetype(list.size()));
    json::asList(list);
    for (Json &e : list) {
        out.append(fn(std::as_const(e)));
        e = nullptr;
    }
    list = nullptr;
    return out;
}

} // namespace offthread
