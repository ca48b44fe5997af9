#pragma once
// What the navigation shell offers: its entries per role, the tests that mark the current
// area, and the titles of the narrow frame, read from the table of pages.
#include "screens/shell/shellpages.h"

#include <QList>
#include <QString>
#include <optional>

namespace shell {

// One entry of the narrow frame's bottom bar; without a path it opens the drawer.
struct BottomEntry {
    QString label;
    QString icon;
    std::optional<QString> path;
    ActiveRule rule;
};

// True when `location` begins with `path` up to its first "?".
bool isActive(const QString &location, const QString &path);
// True when `location` contains `text` anywhere.
bool isExact(const QString &location, const QString &text);

// The entries of the role, in their order.
const QList<NavEntry> &navEntries(bool isAdmin);
const QList<BottomEntry> &bottomEntries(bool isAdmin);

bool entryActive(const NavEntry &entry, const QString &location);
bool entryActive(const BottomEntry &entry, const QString &location);

// "TICKETS", "BUSINESS", "ADMIN".
QString sectionTitle(Section section);

// The title of the narrow frame for the location.
QString pageTitle(const QString &location);

} // namespace shell
