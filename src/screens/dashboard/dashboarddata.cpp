/*
 * Reads the dashboard reply into DashboardData: ten integer counters and two optional lists of
 * tickets, wrapped as kept records. NeedsAttentionItem reads one list element as a ticket together
 * with its reasons.
 */
#include "screens/dashboard/dashboarddata.h"

NeedsAttentionItem NeedsAttentionItem::fromJson(const Json &map)
{
    const Json &obj = json::asObject(map, "needsAttention entry");
    NeedsAttentionItem item;
    // The ticket is read from the same object that holds `reasons`.
    item.ticket = Ticket::fromJson(obj);
    // An absent `reasons` leaves the list of reasons empty.
    if (const Json *reasons = json::optList(obj, "reasons"))
        for (const Json &r : *reasons)
            item.reasons.append(json::textForm(r));
    return item;
}

Ticket dashboard::recentTicket(const Json &element) { return Ticket::fromJson(json::asObject(element, "recentTickets entry")); }

DashboardData DashboardData::fromJson(const Json &map)
{
    const Json &obj = json::asObject(map, "dashboard");
    DashboardData d;
    // Each counter goes through json::optInt, so an absent counter gives 0 while a value that is
    // not an integer throws.
    auto count = [&obj](std::string_view key) { return json::optInt(obj, key).value_or(0); };
    d.openTickets = count("openTickets");
    d.inProgressTickets = count("inProgressTickets");
    d.unassignedTickets = count("unassignedTickets");
    d.highPriorityTickets = count("highPriorityTickets");
    d.openedTodayTickets = count("openedTodayTickets");
    d.oldestOpenAgeDays = count("oldestOpenAgeDays");
    d.totalCustomers = count("totalCustomers");
    d.totalProjects = count("totalProjects");
    d.pendingQuotes = count("pendingQuotes");
    d.totalUsers = count("totalUsers");
    if (const Json *recent = json::optList(obj, "recentTickets"))
        d.recentTickets = json::KeptRecords<Ticket>::of(json::mapList(*recent, &dashboard::recentTicket));
    if (const Json *attention = json::optList(obj, "needsAttention"))
        d.needsAttention = json::KeptRecords<NeedsAttentionItem>::of(
            json::mapList(*attention, [](const Json &e) { return NeedsAttentionItem::fromJson(e); }));
    return d;
}
