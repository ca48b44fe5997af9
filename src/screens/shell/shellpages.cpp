/*
 * Builds the single table of pages the shell frames once, on the first call to shellPages, and
 * keeps it for the program's life. Most rows come from staffPage, which pairs a screen type with
 * one Begins title rule and one Staff entry on the same path. The ticket and project rows are
 * assembled by hand to add detail pages, scoped titles and customer entries. Row order is the
 * route order, and it also decides which title rules pageTitle tries first.
 */
#include "screens/shell/shellpages.h"

#include "screens/activity/activityscreen.h"
#include "screens/admin/settingsscreen.h"
#include "screens/customers/customersscreen.h"
#include "screens/dashboard/dashboardscreen.h"
#include "screens/featurerequests/featurerequestsscreen.h"
#include "screens/gdpr/gdprscreen.h"
#include "screens/maintenance/maintenancescreen.h"
#include "screens/medialibrary/medialibraryscreen.h"
#include "screens/notifications/notificationsscreen.h"
#include "screens/projects/projectdetailscreen.h"
#include "screens/projects/projectsscreen.h"
#include "screens/quotes/quotesscreen.h"
#include "screens/securityaudits/securityauditsscreen.h"
#include "screens/suppliers/suppliersscreen.h"
#include "screens/tenants/tenantsscreen.h"
#include "screens/tickets/ticketdetail/ticketdetailscreen.h"
#include "screens/tickets/ticketsscreen.h"
#include "screens/users/usersscreen.h"
#include "screens/workreports/workreportsscreen.h"

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// Each call of the factory creates a fresh screen with no parent through its default constructor;
// the route match is ignored.
template<class Screen>
Route::PageFactory plainPage()
{
    return [](const RouteMatch &) -> QWidget * { return new Screen(); };
}

NavEntry navEntry(Section section, const QString &label, QString icon, QString path)
{
    // One label serves both the sidebar and the drawer. Rows that need a longer drawer label
    // overwrite drawerLabel afterwards.
    return NavEntry{section, label, label, std::move(icon), std::move(path), ActiveRule::Path, Audience::Staff};
}

// A staff page without a detail page: one title and one sidebar entry of the same path.
template<class Screen>
ShellPage staffPage(const QString &path, const QString &title, Section section, const QString &label, QString icon,
                    bool underMore = false)
{
    // The fields follow ShellPage's order: staffOnly true, no detail factory, one Begins rule on
    // the page's own path, entries filled in below, then underMore.
    ShellPage p{path, true, plainPage<Screen>(), {}, {{TitleRule::Begins, path, title}}, {}, underMore};
    p.entries.push_back(navEntry(section, label, std::move(icon), path));
    return p;
}

std::vector<ShellPage> makePages()
{
    std::vector<ShellPage> pages;
    pages.push_back(staffPage<DashboardScreen>(u"/dashboard"_s, u"Dashboard"_s, Section::Business, u"Dashboard"_s,
                                               u"dashboard"_s));
    pages.push_back(staffPage<ActivityScreen>(u"/activity"_s, u"Attività"_s, Section::Business, u"Attività"_s,
                                              u"show_chart"_s));

    // This is the only row with staffOnly false. Its two customer entries use the MyTickets and
    // AssignedToMe rules, its staff entry plain Path. A location without a scope query opens the
    // "mine" scope.
    ShellPage tickets{u"/tickets"_s, false,
                      [](const RouteMatch &m) -> QWidget * {
                          const QString scope = m.queryValue(u"scope"_s).value_or(u"mine"_s);
                          return new TicketsScreen(scope);
                      },
                      [](const RouteMatch &m) -> QWidget * { return new TicketDetailScreen(m.intParam(u"id"_s)); },
                      {
                          {TitleRule::Contains, u"scope=assigned"_s, u"Assigned to me"_s},
                          {TitleRule::Contains, u"scope=all"_s, u"Ticket"_s},
                          {TitleRule::Begins, u"/tickets/"_s, u"Ticket"_s},
                          {TitleRule::Begins, u"/tickets"_s, u"My Tickets"_s},
                      },
                      {
                          NavEntry{Section::Tickets, u"My Tickets"_s, u"My Tickets"_s, u"inbox"_s,
                                   u"/tickets?scope=mine"_s, ActiveRule::MyTickets, Audience::Customers},
                          NavEntry{Section::Tickets, u"Assigned to me"_s, u"Assigned to me"_s, u"assignment_ind"_s,
                                   u"/tickets?scope=assigned"_s, ActiveRule::AssignedToMe, Audience::Customers},
                          navEntry(Section::Tickets, u"Ticket"_s, u"grid_view"_s, u"/tickets?scope=all"_s),
                      },
                      false};
    // The ticket title rules are tried top down, so a scope in the query beats the detail prefix.
    // For example, "/tickets/3?scope=assigned" gets "Assigned to me", while plain "/tickets" falls
    // through to "My Tickets".
    pages.push_back(std::move(tickets));

    pages.push_back(staffPage<CustomersScreen>(u"/customers"_s, u"Customers"_s, Section::Business, u"Customers"_s,
                                               u"business"_s));
    // The trailing true marks a page the narrow frame reaches only through the drawer. moreAreas
    // reduces such paths to their first segment.
    pages.push_back(staffPage<SuppliersScreen>(u"/suppliers"_s, u"Suppliers"_s, Section::Business, u"Suppliers"_s,
                                               u"local_shipping"_s, true));

    ShellPage projects = staffPage<ProjectsScreen>(u"/projects"_s, u"Projects"_s, Section::Business, u"Projects"_s,
                                                   u"folder"_s, true);
    // The detail factory reads the integer "id" parameter of the path + "/:id" route.
    projects.detail = [](const RouteMatch &m) -> QWidget * { return new ProjectDetailScreen(m.intParam(u"id"_s)); };
    // This rule goes in front because the page's own Begins "/projects" rule would also match
    // "/projects/7" and give "Projects".
    projects.titles.insert(projects.titles.begin(), TitleRule{TitleRule::Begins, u"/projects/"_s, u"Project"_s});
    pages.push_back(std::move(projects));

    pages.push_back(
        staffPage<QuotesScreen>(u"/quotes"_s, u"Quotes"_s, Section::Business, u"Quotes"_s, u"description"_s, true));
    pages.push_back(staffPage<MaintenanceScreen>(u"/maintenance"_s, u"Maintenance"_s, Section::Business,
                                                 u"Maintenance"_s, u"build"_s, true));
    pages.push_back(staffPage<TenantsScreen>(u"/tenants"_s, u"Tenants"_s, Section::Business, u"Tenants"_s,
                                             u"apartment"_s, true));
    pages.push_back(staffPage<MediaLibraryScreen>(u"/media-library"_s, u"Media Library"_s, Section::Business,
                                                  u"Media"_s, u"photo_library"_s));
    pages.push_back(staffPage<WorkReportsScreen>(u"/workreports"_s, u"Work Reports"_s, Section::Business,
                                                 u"Work Reports"_s, u"assignment"_s));

    ShellPage audits = staffPage<SecurityAuditsScreen>(u"/security-audits"_s, u"Security Audits"_s, Section::Business,
                                                       u"Security"_s, u"shield"_s);
    // The sidebar keeps the short label, while the drawer shows the full name.
    audits.entries.front().drawerLabel = u"Security Audits"_s;
    pages.push_back(std::move(audits));
    ShellPage features = staffPage<FeatureRequestsScreen>(u"/feature-requests"_s, u"Feature Requests"_s,
                                                          Section::Business, u"Feature Req."_s, u"lightbulb"_s);
    features.entries.front().drawerLabel = u"Feature Requests"_s;
    pages.push_back(std::move(features));

    // Users, GDPR and Appearance are all under More and share the "/admin" segment, so any
    // location containing "/admin" marks More.
    pages.push_back(
        staffPage<UsersScreen>(u"/admin/users"_s, u"Users"_s, Section::Admin, u"Users"_s, u"people"_s, true));
    pages.push_back(staffPage<NotificationsScreen>(u"/notifications"_s, u"Notifications"_s, Section::Admin,
                                                   u"Notifications"_s, u"notifications"_s));
    pages.push_back(
        staffPage<GdprScreen>(u"/admin/gdpr"_s, u"GDPR"_s, Section::Admin, u"GDPR"_s, u"verified_user"_s, true));
    pages.push_back(staffPage<SettingsScreen>(u"/admin/settings"_s, u"Appearance"_s, Section::Admin,
                                              u"Appearance"_s, u"palette"_s, true));
    return pages;
}

} // namespace

const std::vector<ShellPage> &shellPages()
{
    // This function-local static is built on the first call, with thread-safe initialisation
    // guaranteed by the language. It is returned by reference, so every caller shares the same
    // rows.
    static const std::vector<ShellPage> pages = makePages();
    return pages;
}

} // namespace shell
