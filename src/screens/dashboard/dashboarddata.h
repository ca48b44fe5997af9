#pragma once
// The staff dashboard's data: the back end's counters of the ticket desk and the business
// records, the tickets that need attention with their reasons, and the most recent tickets.
#include "models/ticket.h"
#include "platform/json.h"
#include "platform/jsonlists.h"

#include <QList>
#include <QStringList>

// One ticket that needs attention, read from one element of `needsAttention`.
struct NeedsAttentionItem {
    Ticket ticket;      // read from the element itself
    QStringList reasons; // every entry of `reasons` as text (absent: none)

    static NeedsAttentionItem fromJson(const Json &map);

    // Exact comparisons, letter case included.
    bool isHigh() const { return reasons.contains(QStringLiteral("high")); }
    bool isUnassigned() const { return reasons.contains(QStringLiteral("unassigned")); }
    bool isStale() const { return reasons.contains(QStringLiteral("stale")); }
};

namespace dashboard {

// Reads one element of `recentTickets`.
Ticket recentTicket(const Json &element);

} // namespace dashboard

struct DashboardData {
    qint64 openTickets = 0;
    qint64 inProgressTickets = 0;
    qint64 unassignedTickets = 0;
    qint64 highPriorityTickets = 0;
    qint64 openedTodayTickets = 0;
    qint64 oldestOpenAgeDays = 0;
    qint64 totalCustomers = 0;
    qint64 totalProjects = 0;
    qint64 pendingQuotes = 0;
    qint64 totalUsers = 0;
    // Each kept as the text it came in, read again for the rows in view.
    json::KeptRecords<Ticket> recentTickets;
    json::KeptRecords<NeedsAttentionItem> needsAttention;

    // A counter that is not an integer, a list member that is not a list or an element that is
    // not an object throws: the whole reply fails.
    static DashboardData fromJson(const Json &map);
};
