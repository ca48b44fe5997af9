#include "widgets/recordaction.h"

#include "core/controls/messagebar.h"
#include "platform/errors.h"

#include <exception>

namespace recordaction {

QCoro::Task<bool> run(QPointer<QWidget> anchor, Request request, FailureBar bar)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = request();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!anchor)
        co_return false;
    if (!failure)
        co_return true;
    const QString text = QStringLiteral("Error: ") + errorText(failure);
    if (bar == FailureBar::Red)
        MessageBar::showError(anchor, text);
    else
        MessageBar::show(anchor, text);
    co_return false;
}

QCoro::Task<bool> confirmThenRun(QPointer<QWidget> anchor, ConfirmDialog::Options question, Request request,
                                 FailureBar bar)
{
    if (!anchor)
        co_return false;
    QWidget *where = anchor.data();
    QCoro::Task<std::optional<bool>> asking = ConfirmDialog::ask(where, std::move(question));
    const std::optional<bool> answer = co_await std::move(asking);
    if (!anchor || answer != std::optional<bool>(true))
        co_return false;
    QCoro::Task<bool> running = run(anchor, std::move(request), bar);
    const bool done = co_await std::move(running);
    co_return done;
}

} // namespace recordaction
