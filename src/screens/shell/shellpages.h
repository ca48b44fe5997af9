#pragma once
// Every page the navigation shell frames, declared once: its path, whether only staff may open
// it, the titles of the narrow frame and its entries in the sidebar and the drawer. The route
// table, the redirect rule's staff paths and the navigation entries are all read from here, so a
// new screen is one more row of this table.
#include "platform/router.h"

#include <QString>
#include <vector>

namespace shell {

enum class Section { Tickets, Business, Admin };

// How an entry decides that it names the current area.
enum class ActiveRule {
    Path,         // the location begins with the entry's path (its query left out)
    MyTickets,    // on the ticket list, but not on the assigned scope
    AssignedToMe, // on the assigned scope
    More,         // on one of the areas only the drawer lists
};

// Who sees a navigation entry.
enum class Audience { Staff, Customers };

// One entry of the sidebar and the drawer.
struct NavEntry {
    Section section;
    QString sidebarLabel;
    QString drawerLabel;
    QString icon;
    QString path;
    ActiveRule rule;
    Audience audience = Audience::Staff;
};

// One rule of the narrow frame's title: the location begins with, or contains, `text`.
struct TitleRule {
    enum Test { Begins, Contains };
    Test test;
    QString text;
    QString title;
};

struct ShellPage {
    QString path;
    bool staffOnly;
    Route::PageFactory page;
    // The page of `path` + "/:id", lying over this one; empty when the page has none.
    Route::PageFactory detail;
    // The narrow frame's titles of this page, tried in order.
    std::vector<TitleRule> titles;
    // Its entries in the sidebar and the drawer; the sidebar lists them by section, in the
    // order of this table.
    std::vector<NavEntry> entries;
    // Reached in the narrow frame through the drawer only: its first path segment marks "More".
    bool underMore = false;
};

// The pages, in the order of the route table.
const std::vector<ShellPage> &shellPages();

} // namespace shell
