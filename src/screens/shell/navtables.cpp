/*
 * Answers the shell's navigation questions from the page table: which entries each role sees and
 * in what order, which entry names the current location, and which title the narrow frame shows.
 * The entry and area lists are built into function statics on the first call and returned by
 * reference. Every active test comes down to a prefix or substring check on the location through
 * isActive and isExact.
 */
#include "screens/shell/navtables.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace shell {

bool isActive(const QString &location, const QString &path)
{
    // Only the part of the path before the query counts: "/tickets?scope=all" gives "/tickets", so
    // "/tickets/12" is active too.
    const qsizetype q = path.indexOf(u'?');
    return location.startsWith(q < 0 ? path : path.left(q));
}

bool isExact(const QString &location, const QString &text) { return location.contains(text); }

namespace {

// The first path segments of the pages the narrow frame reaches through the drawer only.
const QStringList &moreAreas()
{
    static const QStringList areas = [] {
        QStringList out;
        for (const ShellPage &page : shellPages()) {
            if (!page.underMore)
                continue;
            // The area is the path up to its second slash, so "/admin/users" gives "/admin".
            // Without a second slash indexOf returns -1, and left() then keeps the whole path
            // ("/quotes" stays "/quotes"). The contains check keeps "/admin" only once, though
            // three pages share it.
            const QString area = page.path.left(page.path.indexOf(u'/', 1));
            if (!out.contains(area))
                out << area;
        }
        return out;
    }();
    return areas;
}

bool ruleHolds(ActiveRule rule, const QString &path, const QString &location)
{
    switch (rule) {
    case ActiveRule::Path:
        return isActive(location, path);
    case ActiveRule::MyTickets:
        return isActive(location, u"/tickets"_s) && !isExact(location, u"scope=assigned"_s);
    case ActiveRule::AssignedToMe:
        return isExact(location, u"scope=assigned"_s);
    // This is a substring test, not a prefix test, so a location with one of these areas anywhere
    // in it marks More.
    case ActiveRule::More: {
        for (const QString &area : moreAreas())
            if (isExact(location, area))
                return true;
        return false;
    }
    }
    return false;
}

} // namespace

const QList<NavEntry> &navEntries(bool isAdmin)
{
    // By section, and within a section in the order of the pages.
    const auto build = [](Audience audience) {
        QList<NavEntry> out;
        for (const Section section : {Section::Tickets, Section::Business, Section::Admin})
            for (const ShellPage &page : shellPages())
                for (const NavEntry &entry : page.entries)
                    if (entry.audience == audience && entry.section == section)
                        out << entry;
        return out;
    };
    // Each list is built on its first call and then kept. A non-admin gets only Customers entries,
    // an admin only Staff entries.
    static const QList<NavEntry> customer = build(Audience::Customers);
    static const QList<NavEntry> staff = build(Audience::Staff);
    return isAdmin ? staff : customer;
}

const QList<BottomEntry> &bottomEntries(bool isAdmin)
{
    static const QList<BottomEntry> customer{
        {u"Mine"_s, u"inbox"_s, u"/tickets?scope=mine"_s, ActiveRule::MyTickets},
        {u"Assigned"_s, u"assignment_ind"_s, u"/tickets?scope=assigned"_s, ActiveRule::AssignedToMe},
    };
    static const QList<BottomEntry> staff{
        {u"Dashboard"_s, u"dashboard"_s, u"/dashboard"_s, ActiveRule::Path},
        {u"Tickets"_s, u"grid_view"_s, u"/tickets?scope=all"_s, ActiveRule::Path},
        {u"Customers"_s, u"business"_s, u"/customers"_s, ActiveRule::Path},
        {u"More"_s, u"menu"_s, std::nullopt, ActiveRule::More},
    };
    return isAdmin ? staff : customer;
}

bool entryActive(const NavEntry &entry, const QString &location) { return ruleHolds(entry.rule, entry.path, location); }

bool entryActive(const BottomEntry &entry, const QString &location)
{
    // An entry without a path (More) is tested with an empty path, which its More rule never
    // reads.
    return ruleHolds(entry.rule, entry.path.value_or(QString()), location);
}

QString sectionTitle(Section section)
{
    switch (section) {
    case Section::Tickets:
        return u"TICKETS"_s;
    case Section::Business:
        return u"BUSINESS"_s;
    case Section::Admin:
        return u"ADMIN"_s;
    }
    return {};
}

QString pageTitle(const QString &location)
{
    // The first matching rule of the first page in table order wins, so each page must list its
    // rules from most to least specific. When no rule matches, the fixed fallback title is
    // returned.
    for (const ShellPage &page : shellPages())
        for (const TitleRule &r : page.titles) {
            const bool hit = r.test == TitleRule::Begins ? location.startsWith(r.text) : location.contains(r.text);
            if (hit)
                return r.title;
        }
    return u"Velgrun"_s;
}

} // namespace shell
