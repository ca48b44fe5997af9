#pragma once
// The ticket desk's data access: one ApiClient call per operation, replies turned into records.
// Nothing is caught here: an ApiException of the client, or a type or format error of a record,
// reaches the caller unchanged.
#include "models/ticket.h"

#include <QCoroTask>
#include <optional>

class ApiClient;

class TicketRepository {
public:
    explicit TicketRepository(ApiClient &api) : m_api(api) {}

    // The reply's `tickets` list (absent: empty); the client's page 1 and limit 20 stay as they are.
    QCoro::Task<TicketList> getTickets(QString scope, std::optional<QString> status = {},
                                       std::optional<QString> priority = {},
                                       std::optional<qint64> tenantId = {});
    QCoro::Task<Ticket> getTicket(qint64 id);
    QCoro::Task<Ticket> createTicket(QString title, QString description, QString priority,
                                     std::optional<qint64> tenantId, std::optional<qint64> openedById,
                                     std::optional<qint64> assigneeId);
    // `changes` holds only the keys being changed; the reply map is returned as it came.
    QCoro::Task<Json> updateTicket(qint64 id, Json changes);
    QCoro::Task<void> deleteTicket(qint64 id);
    // True only when the reply's `reopened` is the JSON value true.
    QCoro::Task<bool> addComment(qint64 ticketId, QString body, bool reopen = false);
    QCoro::Task<Json> updateComment(qint64 ticketId, qint64 commentId, QString body);
    QCoro::Task<void> deleteComment(qint64 ticketId, qint64 commentId);
    QCoro::Task<Json> addTicketCC(qint64 ticketId, qint64 userId);
    QCoro::Task<void> removeTicketCC(qint64 ticketId, qint64 userId);
    QCoro::Task<AgentNoteList> getAgentNotes(qint64 ticketId);

private:
    ApiClient &m_api;
};
