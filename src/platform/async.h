#pragma once
// Small helpers for coroutines on the event loop.
#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <functional>

// A one-shot event that a coroutine can await: co_await qCoro(trigger, &Trigger::fired).
class Trigger : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

namespace async {

// Waits ms milliseconds on the event loop.
QCoro::Task<> delay(int ms);

// Runs fn on the next turn of the event loop, after the current call has returned.
void later(QObject *context, std::function<void()> fn);

// Starts a task whose failure must not escape into the event loop; onError (if any) gets the text.
void spawn(std::function<QCoro::Task<>()> fn, std::function<void(std::exception_ptr)> onError = {});

} // namespace async
