#include "screens/shell/navtables.h"

#include <QStringList>
#include <utility>

using namespace Qt::StringLiterals;

namespace shell {

bool isActive(const QString &location, const QString &path)
{
    const qsizetype q = path.indexOf(u'?');
    return location.startsWith(q < 0 ? path : path.left(q));
}

bool isExact(const QString &location, const QString &text) { return location.contains(text); }

namespace {

bool ruleHolds(ActiveRule rule, const QString &path, const QString &location)
{
    switch (rule) {
    case ActiveRule::Path:
        return isActive(location, path);
    case ActiveRule::MyTickets:
        return isActive(location, u"/tickets"_s) && !isExact(location, u"scope=assigned"_s);
    case ActiveRule::AssignedToMe:
        return isExact(location, u"scope=assigned"_s);
    case ActiveRule::More: {
        static const QStringList areas{u"/projects"_s, u"/quotes"_s,    u"/maintenance"_s,
                                       u"/tenants"_s,  u"/suppliers"_s, u"/admin"_s};
        for (const QString &area : areas)
            if (isExact(location, area))
                return true;
        return false;
    }
    }
    return false;
}

NavEntry entry(Section section, QString label, QString icon, QString path, ActiveRule rule = ActiveRule::Path)
{
    return NavEntry{section, label, label, std::move(icon), std::move(path), rule};
}

} // namespace

const QList<NavEntry> &navEntries(bool isAdmin)
{
    static const QList<NavEntry> customer{
        entry(Section::Tickets, u"My Tickets"_s, u"inbox"_s, u"/tickets?scope=mine"_s, ActiveRule::MyTickets),
        entry(Section::Tickets, u"Assigned to me"_s, u"assignment_ind"_s, u"/tickets?scope=assigned"_s,
              ActiveRule::AssignedToMe),
    };
    static const QList<NavEntry> staff{
        entry(Section::Tickets, u"Ticket"_s, u"grid_view"_s, u"/tickets?scope=all"_s),
        entry(Section::Business, u"Dashboard"_s, u"dashboard"_s, u"/dashboard"_s),
        entry(Section::Business, u"Attività"_s, u"show_chart"_s, u"/activity"_s),
        entry(Section::Business, u"Customers"_s, u"business"_s, u"/customers"_s),
        entry(Section::Business, u"Suppliers"_s, u"local_shipping"_s, u"/suppliers"_s),
        entry(Section::Business, u"Projects"_s, u"folder"_s, u"/projects"_s),
        entry(Section::Business, u"Quotes"_s, u"description"_s, u"/quotes"_s),
        entry(Section::Business, u"Maintenance"_s, u"build"_s, u"/maintenance"_s),
        entry(Section::Business, u"Tenants"_s, u"apartment"_s, u"/tenants"_s),
        entry(Section::Business, u"Media"_s, u"photo_library"_s, u"/media-library"_s),
        entry(Section::Business, u"Work Reports"_s, u"assignment"_s, u"/workreports"_s),
        NavEntry{Section::Business, u"Security"_s, u"Security Audits"_s, u"shield"_s, u"/security-audits"_s,
                 ActiveRule::Path},
        NavEntry{Section::Business, u"Feature Req."_s, u"Feature Requests"_s, u"lightbulb"_s, u"/feature-requests"_s,
                 ActiveRule::Path},
        entry(Section::Admin, u"Users"_s, u"people"_s, u"/admin/users"_s),
        entry(Section::Admin, u"Notifications"_s, u"notifications"_s, u"/notifications"_s),
        entry(Section::Admin, u"GDPR"_s, u"verified_user"_s, u"/admin/gdpr"_s),
        entry(Section::Admin, u"Appearance"_s, u"palette"_s, u"/admin/settings"_s),
    };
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
    enum Test { Begins, Contains };
    struct Rule {
        Test test;
        QString text;
        QString title;
    };
    static const QList<Rule> rules{
        {Begins, u"/dashboard"_s, u"Dashboard"_s},
        {Begins, u"/activity"_s, u"Attività"_s},
        {Contains, u"scope=assigned"_s, u"Assigned to me"_s},
        {Contains, u"scope=all"_s, u"Ticket"_s},
        {Begins, u"/tickets/"_s, u"Ticket"_s},
        {Begins, u"/tickets"_s, u"My Tickets"_s},
        {Begins, u"/customers"_s, u"Customers"_s},
        {Begins, u"/suppliers"_s, u"Suppliers"_s},
        {Begins, u"/projects/"_s, u"Project"_s},
        {Begins, u"/projects"_s, u"Projects"_s},
        {Begins, u"/quotes"_s, u"Quotes"_s},
        {Begins, u"/maintenance"_s, u"Maintenance"_s},
        {Begins, u"/tenants"_s, u"Tenants"_s},
        {Begins, u"/media-library"_s, u"Media Library"_s},
        {Begins, u"/workreports"_s, u"Work Reports"_s},
        {Begins, u"/security-audits"_s, u"Security Audits"_s},
        {Begins, u"/notifications"_s, u"Notifications"_s},
        {Begins, u"/feature-requests"_s, u"Feature Requests"_s},
        {Begins, u"/admin/users"_s, u"Users"_s},
        {Begins, u"/admin/gdpr"_s, u"GDPR"_s},
        {Begins, u"/admin/settings"_s, u"Appearance"_s},
    };
    for (const Rule &r : rules) {
        const bool hit = r.test == Begins ? location.startsWith(r.text) : location.contains(r.text);
        if (hit)
            return r.title;
    }
    return u"Velgrun"_s;
}

} // namespace shell
