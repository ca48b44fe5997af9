/*
 * Defines the cached ticket queries. One TicketRepository is built on the process's ApiClient, and
 * three per-key futures read it through the ref and await one of its calls. The tenant choices are
 * fetched straight from the client. A family entry is found by its key, so qHash below has to
 * agree with TicketFilter's defaulted equality.
 */
#include "core/providers/ticket_providers.h"

#include "core/apiclient.h"

size_t qHash(const TicketFilter &f, size_t seed) noexcept
{
    // Each optional is hashed as its presence flag plus its value or a default. An absent priority
    // and an empty-string priority therefore hash apart, as operator== also tells them apart.
    return qHashMulti(seed, f.scope, f.status, f.priority.has_value(), f.priority.value_or(QString()),
                      f.tenantId.has_value(), f.tenantId.value_or(0));
}

const state::Provider<std::shared_ptr<TicketRepository>> ticketRepositoryProvider{
    QStringLiteral("ticketRepositoryProvider"),
    [](state::Container &) { return std::make_shared<TicketRepository>(ApiClient::instance()); },
};

const state::FutureFamily<TicketList, TicketFilter> ticketsProvider{
    QStringLiteral("ticketsProvider"),
    [](state::Ref &ref, const TicketFilter &f) -> QCoro::Task<TicketList> {
        auto repo = ref.read(ticketRepositoryProvider);
        co_return co_await repo->getTickets(f.scope, f.status, f.priority, f.tenantId);
    },
};

const state::FutureFamily<Ticket, qint64> ticketDetailProvider{
    QStringLiteral("ticketDetailProvider"),
    [](state::Ref &ref, const qint64 &id) -> QCoro::Task<Ticket> {
        auto repo = ref.read(ticketRepositoryProvider);
        co_return co_await repo->getTicket(id);
    },
};

const state::FutureFamily<AgentNoteList, qint64> agentNotesProvider{
    QStringLiteral("agentNotesProvider"),
    [](state::Ref &ref, const qint64 &id) -> QCoro::Task<AgentNoteList> {
        auto repo = ref.read(ticketRepositoryProvider);
        co_return co_await repo->getAgentNotes(id);
    },
};

const state::FutureProvider<TenantOptionList> tenantsProvider{
    QStringLiteral("tenantsProvider"),
    [](state::Ref &) -> QCoro::Task<TenantOptionList> {
        // This goes to the client directly, not through the repository; each element of the reply
        // becomes a record through TenantOption::fromJson.
        const Json list = co_await ApiClient::instance().getTenants();
        co_return json::mapList(list, [](const Json &e) { return TenantOption::fromJson(e); });
    },
};
