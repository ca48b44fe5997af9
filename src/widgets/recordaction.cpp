/*
 * Runs record actions as coroutines. run awaits a request, catches anything it throws and puts the
 * error on the anchor's message bar. confirmThenRun asks a yes-or-no question first. The
 * recordlist starters spawn detached tasks for a form, a delete and a status change. Each task
 * holds its owner in a QPointer and checks it after every await, so a callback runs only while the
 * owner still exists.
 */
#include "widgets/recordaction.h"

#include "core/controls/messagebar.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "widgets/recordformdialog.h"
#include "widgets/recordlistcycle.h"

#include <exception>

namespace recordaction {

QCoro::Task<bool> run(QPointer<QWidget> anchor, Request request, FailureBar bar)
{
    // Both making the task and awaiting it sit inside the try, so a throw from either ends up
    // here.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = request();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // An anchor destroyed during the request gives false with no message, even when the request
    // succeeded.
    if (!anchor)
        co_return false;
    if (!failure)
        co_return true;
    const QString text = QStringLiteral("Error: ") + errors::errorText(failure);
    if (bar == FailureBar::Red)
        MessageBar::showError(anchor, text);
    else
        MessageBar::show(anchor, text);
    co_return false;
}

QCoro::Task<bool> confirmThenRun(QPointer<QWidget> anchor, ConfirmDialog::Options question, Request request,
                                 FailureBar bar)
{
    // Checked before asking, and again after the answer, because the dialog's wait may outlive the
    // anchor.
    if (!anchor)
        co_return false;
    QWidget *where = anchor.data();
    QCoro::Task<std::optional<bool>> asking = ConfirmDialog::ask(where, std::move(question));
    const std::optional<bool> answer = co_await std::move(asking);
    // A dismissed dialog (nullopt) counts as no, just like an explicit no.
    if (!anchor || answer != std::optional<bool>(true))
        co_return false;
    QCoro::Task<bool> running = run(anchor, std::move(request), bar);
    const bool done = co_await std::move(running);
    co_return done;
}

} // namespace recordaction

namespace recordlist {

void startForm(QWidget *owner, RecordFormDialog *form, std::function<void()> onSaved)
{
    QPointer<QWidget> self(owner);
    async::spawn([self, form, onSaved = std::move(onSaved)]() -> QCoro::Task<> {
        QCoro::Task<std::optional<bool>> asking = RecordFormDialog::ask(form);
        const std::optional<bool> answer = co_await std::move(asking);
        // onSaved runs only for a yes, which the form gives after a successful save.
        if (self && answer == std::optional<bool>(true) && onSaved)
            onSaved();
    });
}

void startDelete(QWidget *owner, const QString &title, const QString &message, recordaction::Request request,
                 std::function<void()> onDeleted)
{
    QPointer<QWidget> self(owner);
    const ConfirmDialog::Options question = DeleteConfirmDialog::options(title, message);
    async::spawn([self, question, request = std::move(request), onDeleted = std::move(onDeleted)]() -> QCoro::Task<> {
        QCoro::Task<bool> deleting = recordaction::confirmThenRun(self, question, request);
        const bool deleted = co_await std::move(deleting);
        if (self && deleted && onDeleted)
            onDeleted();
    });
}

void startStatusChange(QWidget *owner, QList<StatusChoice> choices, const QString &current,
                       std::function<QCoro::Task<Json>(const Json &body)> update, std::function<void()> onChanged)
{
    QPointer<QWidget> self(owner);
    async::spawn([self, choices = std::move(choices), current, update = std::move(update),
                  onChanged = std::move(onChanged)]() -> QCoro::Task<> {
        // Checked before the dialog is shown, since the spawned task may start after the owner is
        // gone.
        if (!self)
            co_return;
        QCoro::Task<std::optional<QString>> choosing = StatusChoiceDialog::choose(self.data(), choices, current);
        const std::optional<QString> chosen = co_await std::move(choosing);
        // Picking the current status again sends nothing.
        if (!self || !chosen || *chosen == current)
            co_return;
        // The request body is {"status": <chosen>}. The Json that update returns is thrown away so
        // it fits run's void request.
        Json body = Json::object();
        body["status"] = json::str(*chosen);
        QCoro::Task<bool> updating = recordaction::run(self, [update, body]() -> QCoro::Task<void> {
            QCoro::Task<Json> sending = update(body);
            co_await std::move(sending);
        });
        const bool updated = co_await std::move(updating);
        if (self && updated && onChanged)
            onChanged();
    });
}

} // namespace recordlist
