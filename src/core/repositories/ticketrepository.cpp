#include "core/repositories/ticketrepository.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

QCoro::Task<TicketList> TicketRepository::getTickets(QString scope, std::optional<QString> status,
                                                     std::optional<QString> priority,
                                                     std::optional<qint64> tenantId)
{
    // The records are read while the reply is parsed (off the window's thread for a long one),
    // each element dropped once read: the decoded list is never whole in memory. What is kept is
    // each element's text, read again for the rows in view.
    auto tickets = json::keepRecords<Ticket>("tickets", &Ticket::fromJson);
    json::ListTakers takers{tickets};
    QCoro::Task<Json> asking =
        m_api.getTickets(std::move(scope), 20, std::move(status), std::move(priority), tenantId, std::move(takers));
    const Json reply = co_await std::move(asking);
    // The list in the reply was taken and is empty there; anything else under the key fails as
    // it always did.
    if (!json::optList(reply, "tickets"))
        co_return TicketList();
    co_return tickets->records();
}

QCoro::Task<Ticket> TicketRepository::getTicket(qint64 id)
{
    co_return Ticket::fromJson(co_await m_api.getTicket(id));
}

QCoro::Task<Ticket> TicketRepository::createTicket(QString title, QString description, QString priority,
                                                   std::optional<qint64> tenantId,
                                                   std::optional<qint64> openedById,
                                                   std::optional<qint64> assigneeId)
{
    co_return Ticket::fromJson(co_await m_api.createTicket(std::move(title), std::move(description),
                                                           std::move(priority), assigneeId, tenantId,
                                                           openedById));
}

QCoro::Task<Json> TicketRepository::updateTicket(qint64 id, Json changes)
{
    co_return co_await m_api.updateTicket(id, std::move(changes));
}

QCoro::Task<void> TicketRepository::deleteTicket(qint64 id)
{
    co_await m_api.deleteTicket(id);
}

QCoro::Task<bool> TicketRepository::addComment(qint64 ticketId, QString body, bool reopen)
{
    const Json reply = co_await m_api.addComment(ticketId, std::move(body), reopen);
    const auto it = reply.find("reopened");
    co_return it != reply.end() && it->is_boolean() && it->get<bool>();
}

QCoro::Task<Json> TicketRepository::updateComment(qint64 ticketId, qint64 commentId, QString body)
{
    co_return co_await m_api.updateComment(ticketId, commentId, std::move(body));
}

QCoro::Task<void> TicketRepository::deleteComment(qint64 ticketId, qint64 commentId)
{
    co_await m_api.deleteComment(ticketId, commentId);
}

QCoro::Task<Json> TicketRepository::addTicketCC(qint64 ticketId, qint64 userId)
{
    co_return co_await m_api.addTicketCC(ticketId, userId);
}

QCoro::Task<void> TicketRepository::removeTicketCC(qint64 ticketId, qint64 userId)
{
    co_await m_api.removeTicketCC(ticketId, userId);
}

QCoro::Task<AgentNoteList> TicketRepository::getAgentNotes(qint64 ticketId)
{
    const Json list = co_await m_api.getAgentNotes(ticketId);
    co_return json::mapList(list, [](const Json &e) { return AgentNote::fromJson(e); });
}
