// The operations of the ticket detail: ticket changes, rename, deletion, the review prompt, and the
// comment and carbon-copy operations of the conversation. Each checks after every await that the
// screen is still shown before it touches it; the requests themselves run to their end.
#include "core/controls/apptextfield.h"
#include "core/providers/router_provider.h"
#include "core/providers/ticket_providers.h"
#include "core/services.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/detaildialogs.h"
#include "screens/tickets/ticketdetail/ticketdetailscreen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

using namespace ticketdetail;

namespace {

// Reloads a ticket and its agent notes; works on after the screen is gone.
void invalidateTicket(state::Container &c, qint64 id)
{
    c.invalidate(ticketDetailProvider(id));
    c.invalidate(agentNotesProvider(id));
}

QString currentErrorText() { return errors::errorText(std::current_exception()); }

} // namespace

QCoro::Task<> TicketDetailScreen::updateTicket(Json changes)
{
    QPointer<TicketDetailScreen> self(this);
    state::Container &c = m_container;
    const qint64 id = m_ticketId;
    std::optional<QString> before;
    if (const std::optional<Ticket> t = ticket())
        before = t->status;
    const bool review = asksForReview(changes, before);
    try {
        std::shared_ptr<TicketRepository> repository = repo();
        const Json reply = co_await repository->updateTicket(id, std::move(changes));
        (void)reply; // the ticket comes back through the reloaded entry
        invalidateTicket(c, id);
        if (review && self)
            co_await self->showReviewDialog();
    } catch (...) {
        if (self)
            self->showError(QStringLiteral("Update failed: ") + currentErrorText());
    }
}

QCoro::Task<> TicketDetailScreen::toggleAgent(bool on)
{
    // The switch is on while the agent works on the ticket: agentSkip is its negation.
    Json changes = Json::object();
    changes["agentSkip"] = !on;
    co_await updateTicket(std::move(changes));
}

QCoro::Task<> TicketDetailScreen::showReviewDialog()
{
    QPointer<TicketDetailScreen> self(this);
    const std::optional<QString> answer = co_await showReviewPrompt(this);
    if (answer != QStringLiteral("copy"))
        co_return;
    QGuiApplication::clipboard()->setText(Services::instance().config().reviewUrl);
    if (self)
        self->showSnack(QStringLiteral("Review link copied to clipboard"));
}

QCoro::Task<> TicketDetailScreen::renameTitle(QString current)
{
    QPointer<TicketDetailScreen> self(this);
    const std::optional<QString> answer =
        co_await promptText(this, current, 1, QStringLiteral("Rename ticket"), 200);
    if (!self || !answer)
        co_return;
    const QString next = answer->trimmed();
    if (next.isEmpty() || next == current)
        co_return;
    Json changes = Json::object();
    changes["title"] = next.toStdString();
    co_await self->updateTicket(std::move(changes));
}

QCoro::Task<> TicketDetailScreen::deleteTicket()
{
    QPointer<TicketDetailScreen> self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Delete ticket"),
                                      QStringLiteral("Delete this ticket and all its comments? This cannot be undone."));
    if (!self || !yes)
        co_return;
    const qint64 id = m_ticketId;
    std::shared_ptr<TicketRepository> repository = repo();
    bool deleted = false;
    try {
        co_await repository->deleteTicket(id);
        deleted = true;
    } catch (...) {
        if (self)
            self->showError(QStringLiteral("Delete failed: ") + currentErrorText());
    }
    if (!deleted || !self)
        co_return;
    self->showSnack(QStringLiteral("Ticket deleted"));
    // The ticket list keeps its cached rows until it is refreshed.
    router::appRouter().go(Location(QStringLiteral("/tickets")));
}

QCoro::Task<> TicketDetailScreen::addComment()
{
    QPointer<TicketDetailScreen> self(this);
    if (m_sending)
        co_return;
    // One copy of the field's text, trimmed in place: a comment may run to megabytes.
    QString typed = m_input->field()->text();
    const qsizetype typedSize = typed.size();
    QString text = std::move(typed).trimmed();
    if (text.isEmpty())
        co_return;
    bool reopen = false;
    if (const std::optional<Ticket> t = ticket(); t && isClosedStatus(t->status)) {
        const std::optional<QString> answer = co_await showReopenPrompt(this);
        if (!self || !answer)
            co_return; // the text stays in the field
        reopen = *answer == QLatin1String("reopen");
    }
    if (self->m_sending)
        co_return;
    self->setSending(true);
    state::Container &c = self->m_container;
    const qint64 id = self->m_ticketId;
    std::shared_ptr<TicketRepository> repository = self->repo();
    // The field stays editable while sending: it is cleared only when it still holds what was
    // sent, so that nothing typed in the meantime is lost. A change of its document says so
    // without reading the text again.
    auto edited = std::make_shared<bool>(false);
    QMetaObject::Connection watch;
    if (QPlainTextEdit *edit = self->m_input->field()->textEdit())
        watch = connect(edit->document(), &QTextDocument::contentsChanged, self, [edited] { *edited = true; });
    const bool watching = bool(watch);
    // Watched, the field needs no copy of what was sent to tell whether it still holds it: the
    // text goes to the request, which lets it go as soon as its body holds it.
    QString sent;
    if (watching)
        sent = std::move(text);
    else
        sent = text;
    try {
        const bool reopened = co_await repository->addComment(id, std::move(sent), reopen);
        QObject::disconnect(watch);
        if (self) {
            AppTextField *field = self->m_input->field();
            const bool unchanged = watching ? !*edited : [&] {
                const QString now = field->text();
                return now.size() == typedSize && now.trimmed() == text;
            }();
            if (unchanged)
                field->clear();
        }
        // The reloaded conversation brings the new comment into view.
        if (self)
            self->m_revealAdded = true;
        invalidateTicket(c, id);
        // The message follows the reply, not the choice.
        if (self)
            self->showSnack(reopened ? QStringLiteral("Ticket reopened and comment added") : QStringLiteral("Comment added"));
    } catch (...) {
        QObject::disconnect(watch);
        if (self)
            self->showError(currentErrorText());
    }
    if (self)
        self->setSending(false);
}

QCoro::Task<> TicketDetailScreen::editComment(qint64 commentId, QString body)
{
    QPointer<TicketDetailScreen> self(this);
    const std::optional<QString> answer = co_await promptText(this, body, 6, QStringLiteral("Edit comment"));
    if (!self || !answer)
        co_return;
    const QString next = answer->trimmed();
    if (next.isEmpty() || next == body)
        co_return;
    state::Container &c = self->m_container;
    const qint64 id = self->m_ticketId;
    std::shared_ptr<TicketRepository> repository = self->repo();
    try {
        const Json reply = co_await repository->updateComment(id, commentId, next);
        (void)reply;
        invalidateTicket(c, id);
        if (self)
            self->showSnack(QStringLiteral("Comment updated"));
    } catch (...) {
        if (self)
            self->showError(currentErrorText());
    }
}

QCoro::Task<> TicketDetailScreen::deleteComment(qint64 commentId)
{
    QPointer<TicketDetailScreen> self(this);
    const bool yes = co_await confirm(this, QStringLiteral("Delete comment"),
                                      QStringLiteral("Delete this comment? This cannot be undone."));
    if (!self || !yes)
        co_return;
    state::Container &c = self->m_container;
    const qint64 id = self->m_ticketId;
    std::shared_ptr<TicketRepository> repository = self->repo();
    try {
        co_await repository->deleteComment(id, commentId);
        invalidateTicket(c, id);
        if (self)
            self->showSnack(QStringLiteral("Comment deleted"));
    } catch (...) {
        if (self)
            self->showError(currentErrorText());
    }
}

QCoro::Task<> TicketDetailScreen::addCc(qint64 userId)
{
    QPointer<TicketDetailScreen> self(this);
    state::Container &c = m_container;
    const qint64 id = m_ticketId;
    std::shared_ptr<TicketRepository> repository = repo();
    try {
        const Json reply = co_await repository->addTicketCC(id, userId);
        (void)reply;
        invalidateTicket(c, id);
        if (self)
            self->showSnack(QStringLiteral("User added to CC"));
    } catch (...) {
        if (self)
            self->showError(currentErrorText());
    }
}

QCoro::Task<> TicketDetailScreen::removeCc(qint64 userId)
{
    QPointer<TicketDetailScreen> self(this);
    state::Container &c = m_container;
    const qint64 id = m_ticketId;
    std::shared_ptr<TicketRepository> repository = repo();
    try {
        co_await repository->removeTicketCC(id, userId);
        invalidateTicket(c, id);
        if (self)
            self->showSnack(QStringLiteral("User removed from CC"));
    } catch (...) {
        if (self)
            self->showError(currentErrorText());
    }
}
