#pragma once
// The cached ticket queries and the shared tenant choices. Each holds back-end data: kept per key
// until invalidated, discarded at sign-out, never released for want of watchers.
#include "core/repositories/ticketrepository.h"
#include "models/tenantoption.h"
#include "platform/state.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

// The key of a cached ticket list; equal filters built at different times share one entry.
struct TicketFilter {
    QString scope;                   // "mine", "assigned" or "all"
    QString status;                  // "open", "closed" or "all"
    std::optional<QString> priority; // "HIGH", "MEDIUM" or "LOW"; none: every priority
    std::optional<qint64> tenantId;  // none: every tenant

    friend bool operator==(const TicketFilter &, const TicketFilter &) = default;
};

size_t qHash(const TicketFilter &filter, size_t seed = 0) noexcept;

extern const state::Provider<std::shared_ptr<TicketRepository>> ticketRepositoryProvider;
// A ticket list per filter.
extern const state::FutureFamily<TicketList, TicketFilter> ticketsProvider;
// One ticket per ticket id.
extern const state::FutureFamily<Ticket, qint64> ticketDetailProvider;
// A ticket's agent notes per ticket id.
extern const state::FutureFamily<AgentNoteList, qint64> agentNotesProvider;
// The tenant choices of every tenant picker and filter, in the back end's order; read once per
// session.
extern const state::FutureProvider<TenantOptionList> tenantsProvider;
