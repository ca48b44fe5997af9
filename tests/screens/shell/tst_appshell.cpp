/*
 * Exercises the application shell: a wide frame with a collapsible sidebar, and a narrow frame
 * with a title bar, a bottom bar and a slide-in drawer, both built from the signed-in user's role.
 * Each test gets fresh Services on a temporary directory with an in-memory secret store from
 * init(), and signs in through the auth notifier. A shell is then built either directly around a
 * placeholder page (shellAt) or by the app router inside a RouterView (routedAt), where navigation
 * and sign-out can change the route. The tests cover the entry tables, active entries and titles,
 * frame switching by width, collapsing, keyboard and pointer input, the user footer, sign-out,
 * page hosting and the update strip; frame pictures are saved only when asked for.
 */
#include "core/controls/focusring.h"
#include "core/controls/progressring.h"
#include "core/providers/auth_provider.h"
#include "core/providers/router_provider.h"
#include "core/providers/theme_provider.h"
#include "core/providers/update_provider.h"
#include "core/services.h"
#include "core/storage.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "platform/secretstore.h"
#include "support/placeholderscreen.h"
#include "screens/shell/appshell.h"
#include "screens/shell/mobileshell.h"
#include "screens/shell/navtables.h"
#include "screens/shell/pagehost.h"
#include "screens/shell/sidebar.h"
#include "support/await.h"
#include "support/plaintext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/updatestrip.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace shell;

namespace {

// A credential store whose removal fails: the sign-out cannot finish.
class RefusingSecretStore : public MemorySecretStore {
public:
    // The co_return makes this a coroutine, so the throw is stored in the task and reaches whoever
    // awaits it rather than the caller of remove(). failedSignOutStaysOnPage expects the resulting
    // "Sign-out failed" warning.
    QCoro::Task<void> remove(QString) override
    {
        throw AppError(u"credential store unavailable"_s);
        co_return;
    }
};

// Builds a user with id 7. staff picks the ADMIN role and one email, otherwise CUSTOMER and
// another. The name key is left out only for a null QString, which lets tests check the fallbacks
// when no name is given.
Json userJson(bool staff, const QString &name = u"anna rossi"_s)
{
    Json u = Json::object();
    u["id"] = 7;
    u["email"] = staff ? "anna@example.com" : "carlo@example.com";
    if (!name.isNull())
        u["name"] = json::str(name);
    u["role"] = staff ? "ADMIN" : "CUSTOMER";
    return u;
}

// Collects each entry's label in list order. The templates serve any entry type that offers
// label(), isActive(), path() or icon(), such as sidebar, drawer and bottom-bar items.
template<class Item>
QStringList labels(const QList<Item *> &items)
{
    QStringList out;
    for (const Item *i : items)
        out << i->label();
    return out;
}

// Only active entries, in list order; empty when none is active, which is how the rows with no
// matching entry expect an empty list.
template<class Item>
QStringList activeLabels(const QList<Item *> &items)
{
    QStringList out;
    for (const Item *i : items)
        if (i->isActive())
            out << i->label();
    return out;
}

template<class Item>
QStringList paths(const QList<Item *> &items)
{
    QStringList out;
    for (const Item *i : items)
        out << i->path();
    return out;
}

template<class Item>
QStringList icons(const QList<Item *> &items)
{
    QStringList out;
    for (const Item *i : items)
        out << i->icon();
    return out;
}

QStringList texts(const QList<SectionTitle *> &titles)
{
    QStringList out;
    for (const SectionTitle *t : titles)
        out << t->text();
    return out;
}

// Returns the first entry with that exact label, or nullptr when none matches.
template<class Item>
Item *byLabel(const QList<Item *> &items, const QString &label)
{
    for (Item *i : items)
        if (i->label() == label)
            return i;
    return nullptr;
}

// Left click at the widget's centre, with no modifiers.
void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The 17 staff sidebar labels in order, grouped under three section titles. The drawer uses the
// same list, except at indexes 11 and 12, where it spells out the longer labels.
const QStringList staffSidebar{u"Ticket"_s,        u"Dashboard"_s,    u"Attività"_s,     u"Customers"_s,
                               u"Suppliers"_s,     u"Projects"_s,     u"Quotes"_s,       u"Maintenance"_s,
                               u"Tenants"_s,       u"Media"_s,        u"Work Reports"_s, u"Security"_s,
                               u"Feature Req."_s,  u"Users"_s,        u"Notifications"_s, u"GDPR"_s,
                               u"Appearance"_s};
// Parallel to staffSidebar by index; the ticket entry carries its scope in the query.
const QStringList staffPaths{u"/tickets?scope=all"_s, u"/dashboard"_s,     u"/activity"_s,        u"/customers"_s,
                             u"/suppliers"_s,         u"/projects"_s,      u"/quotes"_s,          u"/maintenance"_s,
                             u"/tenants"_s,           u"/media-library"_s, u"/workreports"_s,     u"/security-audits"_s,
                             u"/feature-requests"_s,  u"/admin/users"_s,   u"/notifications"_s,   u"/admin/gdpr"_s,
                             u"/admin/settings"_s};
// Parallel to staffSidebar by index.
const QStringList staffIcons{u"grid_view"_s, u"dashboard"_s,     u"show_chart"_s,    u"business"_s,  u"local_shipping"_s,
                             u"folder"_s,    u"description"_s,   u"build"_s,         u"apartment"_s, u"photo_library"_s,
                             u"assignment"_s, u"shield"_s,       u"lightbulb"_s,     u"people"_s,    u"notifications"_s,
                             u"verified_user"_s, u"palette"_s};

} // namespace

// Unlike the screen tests, this class uses no fixture base: it owns its services and their storage
// directory.
class TestAppShell : public QObject {
    Q_OBJECT

private:
    // Storage for the services. It is replaced on every makeServices() and must outlive
    // m_services.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Services> m_services;

    state::Container &container() { return m_services->container(); }

    // The old services are destroyed before the old directory is replaced, so they never outlive
    // their storage. The wait lets the auth provider finish its initial load before any sign-in.
    void makeServices(std::unique_ptr<SecretStore> secrets = std::make_unique<MemorySecretStore>())
    {
        m_services.reset();
        m_dir = std::make_unique<QTemporaryDir>();
        // Nothing here talks to the back end.
        m_services = testing::makeServices(u"http://127.0.0.1:9"_s, *m_dir, std::move(secrets));
        QTRY_VERIFY(!container().read(authProvider).isLoading());
    }

    // Awaits the login to completion before checking it. A failing QVERIFY returns from this
    // helper only, but the test is still marked failed.
    void signIn(bool staff, const QString &name = u"anna rossi"_s)
    {
        testing::await(container().notifier(authProvider).login(u"token-1"_s, userJson(staff, name)));
        QVERIFY(auth::currentAuth(container()).isSignedIn());
    }

    // A shell shown at `width` with a page at `location`.
    std::unique_ptr<AppShell> shellAt(const QString &location, int width = 1280)
    {
        // Owns a fresh shell around a placeholder page at that location. If the window never
        // shows, this only warns, and the test's own checks decide.
        auto shell = std::make_unique<AppShell>();
        shell->setPage(new PlaceholderScreen(u"page"_s), Location(location));
        shell->resize(width, 800);
        shell->show();
        if (!QTest::qWaitForWindowExposed(shell.get()))
            qWarning("shell not exposed");
        return shell;
    }

    // The routed application in a window: the router's shell around its pages.
    struct Routed {
        // Owns the view; the router is the application's shared instance.
        std::unique_ptr<RouterView> view;
        Router *router = nullptr;
        // Looks the shell up each time, because the router replaces or removes it. It is null
        // while the current route has no shell, for example /login after signing out.
        AppShell *shell() const { return view->findChild<AppShell *>(); }
    };
    // The router is started before the view that shows it is built. The shell appears
    // asynchronously after go(), so callers wait with QTRY_VERIFY(r.shell()).
    Routed routedAt(const QString &location, int width)
    {
        Routed r;
        r.router = &router::appRouter();
        r.router->start();
        r.view = std::make_unique<RouterView>(r.router);
        r.view->resize(width, 800);
        r.view->show();
        r.router->go(Location(location));
        return r;
    }

private Q_SLOTS:
    // Fonts, colours and theme are applied once for the run; the tests compare colours against
    // AppColors values.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppColors::apply({QColor::fromRgba(0xFF3B82F6u), QColor::fromRgba(0xFF000000u)});
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }

    // Each test starts signed out, with fresh services and an in-memory secret store.
    void init() { makeServices(); }
    // Services go before the directory they store into.
    void cleanup()
    {
        m_services.reset();
        m_dir.reset();
    }

    // ---- the tables ---------------------------------------------------------------------

    void entryTables()
    {
        // The drawer shares the sidebar's paths and icons. The bottom bar holds four staff
        // entries, the last opening the drawer. Every icon used, including those of the customer
        // entries and the shell's own buttons, must exist in the icon set.
        signIn(true);
        auto shell = shellAt(u"/dashboard"_s);
        const Sidebar *side = shell->sidebar();
        QCOMPARE(labels(side->items()), staffSidebar);
        QCOMPARE(paths(side->items()), staffPaths);
        QCOMPARE(icons(side->items()), staffIcons);
        QCOMPARE(texts(side->sectionTitles()), (QStringList{u"TICKETS"_s, u"BUSINESS"_s, u"ADMIN"_s}));
        for (const QString &icon : staffIcons + QStringList{u"inbox"_s, u"assignment_ind"_s, u"menu"_s, u"logout"_s,
                                                             u"keyboard_double_arrow_left"_s, u"download"_s})
            QVERIFY2(Icons::exists(icon), qPrintable(icon));
        QVERIFY(side->logo()->hasPicture());

        const MobileDrawer *drawer = shell->mobileShell()->drawer();
        QStringList drawerLabels = staffSidebar;
        // Only these two drawer labels differ from the sidebar's.
        drawerLabels[11] = u"Security Audits"_s;
        drawerLabels[12] = u"Feature Requests"_s;
        QCOMPARE(labels(drawer->items()), drawerLabels);
        QCOMPARE(paths(drawer->items()), staffPaths);
        QCOMPARE(icons(drawer->items()), staffIcons);
        QCOMPARE(texts(drawer->sectionTitles()), (QStringList{u"TICKETS"_s, u"BUSINESS"_s, u"ADMIN"_s}));
        QCOMPARE(labels(shell->mobileShell()->bottomItems()),
                 (QStringList{u"Dashboard"_s, u"Tickets"_s, u"Customers"_s, u"More"_s}));
        QCOMPARE(icons(shell->mobileShell()->bottomItems()),
                 (QStringList{u"dashboard"_s, u"grid_view"_s, u"business"_s, u"menu"_s}));

        // Signing out and in as a customer rebuilds the entries for the other role.
        testing::await(container().notifier(authProvider).logout());
        signIn(false);
        const QStringList customer{u"My Tickets"_s, u"Assigned to me"_s};
        const QStringList customerPaths{u"/tickets?scope=mine"_s, u"/tickets?scope=assigned"_s};
        QCOMPARE(labels(side->items()), customer);
        QCOMPARE(paths(side->items()), customerPaths);
        QCOMPARE(icons(side->items()), (QStringList{u"inbox"_s, u"assignment_ind"_s}));
        QCOMPARE(texts(side->sectionTitles()), QStringList{u"TICKETS"_s});
        QCOMPARE(labels(drawer->items()), customer);
        QCOMPARE(paths(drawer->items()), customerPaths);
        QCOMPARE(texts(drawer->sectionTitles()), QStringList{u"TICKETS"_s});
        QCOMPARE(labels(shell->mobileShell()->bottomItems()), (QStringList{u"Mine"_s, u"Assigned"_s}));
        QCOMPARE(icons(shell->mobileShell()->bottomItems()), (QStringList{u"inbox"_s, u"assignment_ind"_s}));
    }

    // Each row gives the active entries of the sidebar, drawer and bottom bar, and the title. With
    // no scope, /tickets counts as the customer's own list. A customer's ticket detail keeps "My
    // Tickets" active but titles the page "Ticket". Every staff ticket location activates the one
    // ticket entry while the title follows the scope. "More" is active for some pages and nothing
    // for others. An unknown path activates nothing and gets the fallback title.
    void activeAndTitle_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("sidebar");
        QTest::addColumn<QStringList>("drawer");
        QTest::addColumn<QStringList>("bottom");
        QTest::addColumn<QString>("title");
        const QStringList none;
        auto row = [](const char *name, bool staff, const QString &loc, const QStringList &side, const QStringList &drawer,
                      const QStringList &bottom, const QString &title) {
            QTest::newRow(name) << staff << loc << side << drawer << bottom << title;
        };
        const QStringList mine{u"My Tickets"_s}, assigned{u"Assigned to me"_s};
        row("customer assigned", false, u"/tickets?scope=assigned"_s, assigned, assigned, {u"Assigned"_s},
            u"Assigned to me"_s);
        row("customer list", false, u"/tickets"_s, mine, mine, {u"Mine"_s}, u"My Tickets"_s);
        row("customer mine", false, u"/tickets?scope=mine"_s, mine, mine, {u"Mine"_s}, u"My Tickets"_s);
        row("customer detail", false, u"/tickets/42"_s, mine, mine, {u"Mine"_s}, u"Ticket"_s);
        row("customer elsewhere", false, u"/dashboard"_s, none, none, none, u"Dashboard"_s);

        const QStringList ticket{u"Ticket"_s};
        row("staff detail", true, u"/tickets/42"_s, ticket, ticket, {u"Tickets"_s}, u"Ticket"_s);
        row("staff all", true, u"/tickets?scope=all"_s, ticket, ticket, {u"Tickets"_s}, u"Ticket"_s);
        row("staff assigned", true, u"/tickets?scope=assigned"_s, ticket, ticket, {u"Tickets"_s}, u"Assigned to me"_s);
        row("staff list", true, u"/tickets"_s, ticket, ticket, {u"Tickets"_s}, u"My Tickets"_s);
        row("dashboard", true, u"/dashboard"_s, {u"Dashboard"_s}, {u"Dashboard"_s}, {u"Dashboard"_s}, u"Dashboard"_s);
        row("activity", true, u"/activity"_s, {u"Attività"_s}, {u"Attività"_s}, none, u"Attività"_s);
        row("customers", true, u"/customers"_s, {u"Customers"_s}, {u"Customers"_s}, {u"Customers"_s}, u"Customers"_s);
        row("suppliers", true, u"/suppliers"_s, {u"Suppliers"_s}, {u"Suppliers"_s}, {u"More"_s}, u"Suppliers"_s);
        row("projects", true, u"/projects"_s, {u"Projects"_s}, {u"Projects"_s}, {u"More"_s}, u"Projects"_s);
        row("project", true, u"/projects/3"_s, {u"Projects"_s}, {u"Projects"_s}, {u"More"_s}, u"Project"_s);
        row("quotes", true, u"/quotes"_s, {u"Quotes"_s}, {u"Quotes"_s}, {u"More"_s}, u"Quotes"_s);
        row("maintenance", true, u"/maintenance"_s, {u"Maintenance"_s}, {u"Maintenance"_s}, {u"More"_s},
            u"Maintenance"_s);
        row("tenants", true, u"/tenants"_s, {u"Tenants"_s}, {u"Tenants"_s}, {u"More"_s}, u"Tenants"_s);
        row("media", true, u"/media-library"_s, {u"Media"_s}, {u"Media"_s}, none, u"Media Library"_s);
        row("work reports", true, u"/workreports"_s, {u"Work Reports"_s}, {u"Work Reports"_s}, none, u"Work Reports"_s);
        row("security", true, u"/security-audits"_s, {u"Security"_s}, {u"Security Audits"_s}, none,
            u"Security Audits"_s);
        row("feature requests", true, u"/feature-requests"_s, {u"Feature Req."_s}, {u"Feature Requests"_s}, none,
            u"Feature Requests"_s);
        row("users", true, u"/admin/users"_s, {u"Users"_s}, {u"Users"_s}, {u"More"_s}, u"Users"_s);
        row("notifications", true, u"/notifications"_s, {u"Notifications"_s}, {u"Notifications"_s}, none,
            u"Notifications"_s);
        row("gdpr", true, u"/admin/gdpr"_s, {u"GDPR"_s}, {u"GDPR"_s}, {u"More"_s}, u"GDPR"_s);
        row("appearance", true, u"/admin/settings"_s, {u"Appearance"_s}, {u"Appearance"_s}, {u"More"_s},
            u"Appearance"_s);
        row("no rule", true, u"/somewhere"_s, none, none, none, u"Velgrun"_s);
    }

    // Checks the wide frame at 1280 and then the narrow one at 500 on the same shell. The free
    // function pageTitle must agree with the mobile title.
    void activeAndTitle()
    {
        QFETCH(bool, staff);
        QFETCH(QString, location);
        QFETCH(QStringList, sidebar);
        QFETCH(QStringList, drawer);
        QFETCH(QStringList, bottom);
        QFETCH(QString, title);
        signIn(staff);
        auto shell = shellAt(location, 1280);
        QVERIFY(shell->isWideFrame());
        QCOMPARE(shell->location(), location);
        QCOMPARE(activeLabels(shell->sidebar()->items()), sidebar);

        shell->resize(500, 800);
        QVERIFY(!shell->isWideFrame());
        QCOMPARE(activeLabels(shell->mobileShell()->drawer()->items()), drawer);
        QCOMPARE(activeLabels(shell->mobileShell()->bottomItems()), bottom);
        QCOMPARE(shell->mobileShell()->title(), title);
        QCOMPARE(pageTitle(location), title);
    }

    // The saved company name appears in both company labels but never replaces the title, which
    // stays the fallback at an unknown location.
    void titleIgnoresCompanyName()
    {
        ThemeSettings s;
        s.companyName = u"ACME Servizi"_s;
        testing::await(container().notifier(themeSettingsProvider).save(s));
        signIn(true);
        auto shell = shellAt(u"/elsewhere"_s, 500);
        QCOMPARE(shell->mobileShell()->title(), u"Velgrun"_s);
        QCOMPARE(shell->mobileShell()->drawer()->companyLabel()->text(), u"ACME Servizi"_s);
        QCOMPARE(shell->sidebar()->companyLabel()->text(), u"ACME Servizi"_s);

        // A later change of the settings reaches the shell at once.
        s.companyName = u"Officina Nord"_s;
        testing::await(container().notifier(themeSettingsProvider).save(s));
        // Checked without waiting: once the save is awaited, the labels already show the new name.
        QCOMPARE(shell->sidebar()->companyLabel()->text(), u"Officina Nord"_s);
        QCOMPARE(shell->mobileShell()->drawer()->companyLabel()->text(), u"Officina Nord"_s);
    }

    // ---- frames -------------------------------------------------------------------------

    void frameByWidth_data()
    {
        // The wide frame starts at 600 pixels: 600 is wide and 599 is narrow.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("600") << 600 << true;
        QTest::newRow("599") << 599 << false;
        QTest::newRow("500") << 500 << false;
    }

    // Starts in the other frame, so the resize always switches. The same page widget survives the
    // switch and moves into the frame shown. With the banner hidden, the wide page starts at y 0.
    // In the narrow frame the title bar is 56 high and the bottom bar 57.
    void frameByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        signIn(true);
        auto shell = shellAt(u"/dashboard"_s, wide ? 500 : 1280); // start in the other frame
        QWidget *page = shell->page();
        shell->resize(width, 800);
        QCOMPARE(shell->isWideFrame(), wide);
        QCOMPARE(shell->sidebar()->isVisible(), wide);
        QCOMPARE(shell->mobileShell()->isVisible(), !wide);
        QVERIFY(page->isVisible());
        QCOMPARE(shell->page(), page);
        // The page sits in the frame shown.
        QVERIFY((wide ? static_cast<QWidget *>(shell->sidebar()->parentWidget()) : shell->mobileShell())->isAncestorOf(page));
        QVERIFY(!shell->updateBanner()->isVisible());
        if (wide) {
            // Waited for, since the sidebar's width animates after the switch.
            QTRY_COMPARE(shell->sidebar()->width(), Sidebar::ExpandedWidth);
            // No strip: the page begins at the top of the content column.
            QCOMPARE(page->mapTo(shell.get(), QPoint(0, 0)).y(), 0);
        } else {
            QCOMPARE(shell->mobileShell()->titleBar()->height(), 56);
            QCOMPARE(shell->mobileShell()->bottomBar()->height(), 57);
        }
    }

    // Collapsing hides the section titles, the sign-out button, the company label and the logo.
    // The user's name moves to the avatar's tooltip, and every entry shows its label as a tooltip
    // while the active entry stays active. The state survives a trip through the narrow frame, and
    // expanding removes the entry tooltips again. It is not shared between shells: a new shell
    // starts expanded.
    void collapseSurvivesFrameSwitch()
    {
        signIn(true);
        auto shell = shellAt(u"/admin/users"_s);
        Sidebar *side = shell->sidebar();
        CollapseToggle *toggle = side->toggle();
        QCOMPARE(toggle->toolTip(), u"Collapse sidebar"_s);
        QVERIFY(side->footer()->signOutButton()->isVisible());
        QCOMPARE(side->sectionTitles().size(), 3);
        QVERIFY(side->companyLabel()->isVisible());

        click(toggle);
        QVERIFY(shell->isCollapsed());
        QTRY_COMPARE(side->width(), Sidebar::CollapsedWidth);
        QCOMPARE(toggle->toolTip(), u"Expand sidebar"_s);
        // The toggle's rotation animates, so it is waited for.
        QTRY_COMPARE(toggle->rotation(), 180.0);
        QVERIFY(side->sectionTitles().isEmpty());
        QVERIFY(!side->footer()->signOutButton()->isVisible());
        QVERIFY(!side->companyLabel()->isVisible());
        QVERIFY(!side->logo()->isVisible());
        QCOMPARE(testing::shownToolTip(side->footer()->avatar()), u"anna rossi"_s);
        for (NavItem *item : side->items()) {
            QVERIFY(item->isCollapsed());
            QCOMPARE(item->toolTip(), item->label());
        }
        QCOMPARE(activeLabels(side->items()), QStringList{u"Users"_s});
        // The toggle stands centred in the header.
        const QPoint c = toggle->mapTo(side, toggle->rect().center());
        // One pixel of tolerance for integer rounding of the centre.
        QVERIFY(qAbs(c.x() - Sidebar::CollapsedWidth / 2) <= 1);

        shell->resize(500, 800);
        QVERIFY(!shell->isWideFrame());
        shell->resize(1280, 800);
        QVERIFY(shell->isCollapsed());
        QCOMPARE(side->width(), Sidebar::CollapsedWidth);

        click(toggle);
        QVERIFY(!shell->isCollapsed());
        QTRY_COMPARE(side->width(), Sidebar::ExpandedWidth);
        QCOMPARE(side->sectionTitles().size(), 3);
        QVERIFY(side->footer()->signOutButton()->isVisible());
        QVERIFY(side->items().first()->toolTip().isEmpty());
        QCOMPARE(toggle->toolTip(), u"Collapse sidebar"_s);

        // A new shell starts expanded.
        auto fresh = shellAt(u"/dashboard"_s);
        QVERIFY(!fresh->isCollapsed());
    }

    // The active entry is filled with the primary colour at 8% opacity and drawn in primaryLight.
    // An idle entry has a transparent fill and white at 54%. Hovering switches to surfaceHover and
    // a fixed foreground colour, and a leave event restores the idle look.
    void navItemLook()
    {
        signIn(true);
        auto shell = shellAt(u"/dashboard"_s);
        NavItem *active = byLabel(shell->sidebar()->items(), u"Dashboard"_s);
        NavItem *other = byLabel(shell->sidebar()->items(), u"Customers"_s);
        QCOMPARE(active->fillColor().rgba(), AppColors::withOpacity(AppColors::primary, 0.08).rgba());
        QCOMPARE(active->foregroundColor().rgba(), AppColors::primaryLight.rgba());
        QCOMPARE(other->fillColor().alpha(), 0);
        QCOMPARE(other->foregroundColor().rgba(), AppColors::white(0.54).rgba());
        QCOMPARE(other->cursor().shape(), Qt::PointingHandCursor);

        // A synthetic enter event sets the hover state without moving the real cursor.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), other->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(other, &enter);
        QVERIFY(other->isHovered());
        QCOMPARE(other->fillColor().rgba(), AppColors::surfaceHover.rgba());
        QCOMPARE(other->foregroundColor().rgba(), 0x9EFFFFFFu);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(other, &leave);
        QVERIFY(!other->isHovered());
        QCOMPARE(other->fillColor().alpha(), 0);
    }

    // ---- navigation ---------------------------------------------------------------------

    void sidebarNavigates_data()
    {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ticket") << true << u"Ticket"_s << u"/tickets?scope=all"_s;
        QTest::newRow("appearance") << true << u"Appearance"_s << u"/admin/settings"_s;
        QTest::newRow("activity") << true << u"Attività"_s << u"/activity"_s;
        QTest::newRow("assigned") << false << u"Assigned to me"_s << u"/tickets?scope=assigned"_s;
        QTest::newRow("mine") << false << u"My Tickets"_s << u"/tickets?scope=mine"_s;
    }

    void sidebarNavigates()
    {
        QFETCH(bool, staff);
        QFETCH(QString, label);
        QFETCH(QString, expected);
        signIn(staff);
        Routed r = routedAt(staff ? u"/dashboard"_s : u"/tickets?scope=assigned"_s, 1280);
        QTRY_VERIFY(r.shell());
        // Guards the shell: if navigation destroyed it, the pointer turns null and the comparison
        // below fails instead of reading a deleted object.
        QPointer<AppShell> shell = r.shell();
        QTRY_VERIFY(shell->isVisible());
        NavItem *item = byLabel(shell->sidebar()->items(), label);
        QVERIFY(item);
        click(item);
        QTRY_COMPARE(r.router->currentLocation().toString(), expected);
        QCOMPARE(r.shell(), shell.data()); // the shell stays while its pages change
        QCOMPARE(shell->location(), expected);
        // After navigation only the clicked entry is active.
        QCOMPARE(activeLabels(shell->sidebar()->items()), QStringList{label});
    }

    // Tab walks the sidebar's entries with an outline on the one it reached; Enter, Return or
    // Space opens it. A click gives no outline.
    void keyboardReachesTheEntries_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Enter);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void keyboardReachesTheEntries()
    {
        // The window must be active for Tab to move focus. Focus set in code leaves no outline,
        // and only Tab shows one, drawn by a child named "focusRing" on the entry reached.
        // Pressing the mouse on another entry removes it.
        QFETCH(int, key);
        signIn(true);
        Routed r = routedAt(u"/dashboard"_s, 1280);
        QTRY_VERIFY(r.shell());
        QTRY_VERIFY(r.shell()->isVisible());
        r.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.view.get()));
        QList<NavItem *> items = r.shell()->sidebar()->items();
        items.first()->setFocus(Qt::OtherFocusReason);
        QVERIFY(!FocusRing::target());
        QTest::keyClick(r.view.get(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), items.at(1));
        QCOMPARE(FocusRing::target(), items.at(1));
        QVERIFY(items.at(1)->findChild<QWidget *>(u"focusRing"_s));
        QTest::keyClick(r.view.get(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), items.at(2));
        QCOMPARE(FocusRing::target(), items.at(2));
        QTest::keyClick(items.at(2), Qt::Key(key));
        QTRY_COMPARE(r.router->currentLocation().toString(), items.at(2)->path());
        // A press takes the outline away.
        QTest::mousePress(items.at(3), Qt::LeftButton, {}, items.at(3)->rect().center());
        QVERIFY(!FocusRing::target());
        QTest::mouseRelease(items.at(3), Qt::LeftButton, {}, items.at(3)->rect().center());
    }

    // Collapsed, every entry's text is its tooltip, shown above the entry.
    void collapsedEntriesShowTheirTextAsTooltip()
    {
        signIn(true);
        Routed r = routedAt(u"/dashboard"_s, 1280);
        QTRY_VERIFY(r.shell());
        r.shell()->setCollapsed(true);
        QTRY_VERIFY(r.shell()->sidebar()->isCollapsed());
        const QList<NavItem *> items = r.shell()->sidebar()->items();
        QCOMPARE(items.size(), staffSidebar.size());
        for (NavItem *item : items) {
            QCOMPARE(item->toolTip(), item->label());
            QHelpEvent help(QEvent::ToolTip, item->rect().center(), item->mapToGlobal(item->rect().center()));
            QApplication::sendEvent(item, &help);
            QTRY_COMPARE(QToolTip::text(), item->label());
            // Above the entry, clear of the pointer, so that it is not hidden at once.
            QWidget *tip = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    tip = w;
            QVERIFY(tip);
            QVERIFY(tip->geometry().bottom() < item->mapToGlobal(QPoint(0, 0)).y());
        }
        // Hidden so that a tip does not carry into the next test.
        QToolTip::hideText();
    }

    // Wherever the pointer rests on a collapsed entry, the tip never lies over it, not even where
    // Qt first places it: a tip under the pointer would take the entry's hover and close at once.
    void collapsedTipClearsThePointer_data()
    {
        // The pointer rests at y 1, at mid-height, or two pixels above the bottom edge of the
        // entry.
        QTest::addColumn<int>("row"); // 0 top, 1 middle, 2 bottom of the entry
        QTest::newRow("top") << 0;
        QTest::newRow("middle") << 1;
        QTest::newRow("bottom") << 2;
    }
    void collapsedTipClearsThePointer()
    {
        QFETCH(int, row);
        signIn(true);
        Routed r = routedAt(u"/dashboard"_s, 1280);
        QTRY_VERIFY(r.shell());
        r.shell()->setCollapsed(true);
        QTRY_VERIFY(r.shell()->sidebar()->isCollapsed());
        NavItem *item = byLabel(r.shell()->sidebar()->items(), u"Customers"_s);
        QVERIFY(item);
        // The entry narrows as the sidebar's collapse animation runs, so the tips are tested only
        // once it is done.
        QTRY_VERIFY(item->width() <= 64);
        const int y = row == 0 ? 1 : row == 1 ? item->height() / 2 : item->height() - 2;
        const QPoint local(item->width() / 2, y);
        const QPoint pointer = item->mapToGlobal(local);
        // Every place the tip takes, from its first showing on.
        struct TipPlaces : QObject {
            QList<QRect> places;
            // Records the tip's geometry on every Show and Move, so even a position Qt takes
            // before moving the tip is checked. It returns false so the events still reach the
            // tip.
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if ((e->type() == QEvent::Show || e->type() == QEvent::Move) && o->inherits("QTipLabel"))
                    places << static_cast<QWidget *>(o)->geometry();
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        QHelpEvent help(QEvent::ToolTip, local, pointer);
        QApplication::sendEvent(item, &help);
        QTRY_COMPARE(QToolTip::text(), u"Customers"_s);
        // Removed before checking, so later moves of the tip are not recorded.
        qApp->removeEventFilter(&watch);
        QVERIFY(!watch.places.isEmpty());
        for (const QRect &place : std::as_const(watch.places))
            QVERIFY2(!place.contains(pointer), qPrintable(u"%1,%2 %3x%4"_s.arg(place.x()).arg(place.y())
                                                             .arg(place.width()).arg(place.height())));
        // After 300 ms the tip must still be showing, which a tip under the pointer would not be.
        testing::nothingMoreFor(300);
        QVERIFY(QToolTip::isVisible());
        QToolTip::hideText();
    }

    // Escape closes the drawer wherever the focus is.
    void escapeClosesTheDrawer()
    {
        // The key goes to the view, not the drawer, yet the drawer still closes.
        signIn(true);
        Routed r = routedAt(u"/dashboard"_s, 500);
        QTRY_VERIFY(r.shell());
        QTRY_VERIFY(!r.shell()->isWideFrame());
        MobileShell *mobile = r.shell()->mobileShell();
        r.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.view.get()));
        mobile->openDrawer();
        QVERIFY(mobile->isDrawerOpen());
        QTest::keyClick(r.view.get(), Qt::Key_Escape);
        QVERIFY(!mobile->isDrawerOpen());
    }

    // A press scales the entry to 0.97. A release outside it restores the scale to 1.0 with no
    // navigation: 50 ms later the route is still the dashboard.
    void pressAndCancelledTap()
    {
        signIn(true);
        Routed r = routedAt(u"/dashboard"_s, 1280);
        QTRY_VERIFY(r.shell());
        NavItem *item = byLabel(r.shell()->sidebar()->items(), u"Quotes"_s);
        QTest::mousePress(item, Qt::LeftButton, {}, item->rect().center());
        QTRY_VERIFY(qAbs(item->pressScale() - 0.97) < 1e-6);
        // Released outside the entry: it springs back and goes nowhere.
        QTest::mouseRelease(item, Qt::LeftButton, {}, QPoint(item->width() + 40, item->height() + 40));
        QTRY_VERIFY(qAbs(item->pressScale() - 1.0) < 1e-6);
        testing::nothingMoreFor(50);
        QCOMPARE(r.router->currentLocation().toString(), u"/dashboard"_s);
    }

    // For staff, the bottom bar's ticket entry opens the all-tickets scope. The drawer counts as
    // open at once, but its panel slides in, so x 0 is waited for.
    void bottomBarAndDrawer()
    {
        signIn(true);
        Routed r = routedAt(u"/dashboard"_s, 500);
        QTRY_VERIFY(r.shell());
        AppShell *shell = r.shell();
        QTRY_VERIFY(!shell->isWideFrame());
        MobileShell *mobile = shell->mobileShell();

        click(byLabel(mobile->bottomItems(), u"Customers"_s));
        QTRY_COMPARE(r.router->currentLocation().toString(), u"/customers"_s);
        QCOMPARE(mobile->title(), u"Customers"_s);
        click(byLabel(mobile->bottomItems(), u"Tickets"_s));
        QTRY_COMPARE(r.router->currentLocation().toString(), u"/tickets?scope=all"_s);

        // "More" opens the drawer; an entry closes it and then navigates.
        click(byLabel(mobile->bottomItems(), u"More"_s));
        QVERIFY(mobile->isDrawerOpen());
        QTRY_VERIFY(mobile->drawer()->isVisible());
        QTRY_COMPARE(mobile->drawer()->x(), 0);
        click(byLabel(mobile->drawer()->items(), u"Security Audits"_s));
        // Checked without waiting: the drawer closes immediately, and the navigation follows.
        QVERIFY(!mobile->isDrawerOpen());
        QTRY_COMPARE(r.router->currentLocation().toString(), u"/security-audits"_s);
        QTRY_VERIFY(!mobile->drawer()->isVisible());
        QCOMPARE(mobile->title(), u"Security Audits"_s);

        // The menu button and the avatar open it too; a tap beside the panel closes it.
        click(mobile->menuButton());
        QVERIFY(mobile->isDrawerOpen());
        QTRY_COMPARE(mobile->drawer()->x(), 0);
        // The scrim is the drawer's parent. A click 10 pixels from its right edge lies beside the
        // panel.
        QWidget *scrim = mobile->drawer()->parentWidget();
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(scrim->width() - 10, 300));
        QVERIFY(!mobile->isDrawerOpen());
        QVERIFY(mobile->titleAvatar()->isVisible());
        click(mobile->titleAvatar());
        QVERIFY(mobile->isDrawerOpen());

        // Widening the window while the drawer is open closes it.
        r.view->resize(1280, 800);
        QTRY_VERIFY(shell->isWideFrame());
        QVERIFY(!mobile->isDrawerOpen());
        // The wide frame marks the same page with the sidebar's short label.
        QCOMPARE(activeLabels(shell->sidebar()->items()), QStringList{u"Security"_s});
    }

    // ---- the user and signing out -------------------------------------------------------

    void userShown_data()
    {
        // The initial is the name's first letter in upper case ("é" gives "É"). With no name, the
        // part of the email before the @ is shown. Ampersands and markup show as written, not as
        // rich text. Signed out, the footer shows "?" with an empty name and role.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("role");
        QTest::newRow("named") << true << u"anna rossi"_s << u"A"_s << u"anna rossi"_s << u"ADMIN"_s;
        QTest::newRow("accented") << true << u"élodie"_s << u"É"_s << u"élodie"_s << u"ADMIN"_s;
        QTest::newRow("no name") << true << QString() << u"A"_s << u"anna"_s << u"ADMIN"_s;
        QTest::newRow("ampersand") << true << u"Reed & Co"_s << u"R"_s << u"Reed & Co"_s << u"ADMIN"_s;
        QTest::newRow("markup") << true << u"Reed & <b>Co</b>"_s << u"R"_s << u"Reed & <b>Co</b>"_s << u"ADMIN"_s;
        QTest::newRow("signed out") << false << QString() << u"?"_s << QString() << QString();
    }

    // The footer is collapsed through const_cast, since the sidebar hands it out as const. In the
    // narrow frame the title avatar shows only when signed in; signed out, the bottom bar falls
    // back to the customer entries.
    void userShown()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(QString, shownName);
        QFETCH(QString, role);
        if (signedIn)
            signIn(true, name);
        auto shell = shellAt(u"/tickets"_s, 1280);
        const UserFooter *footer = shell->sidebar()->footer();
        QCOMPARE(footer->avatar()->initial(), initial);
        QCOMPARE(footer->nameLabel()->text(), shownName);
        QCOMPARE(footer->roleLabel()->text(), role);
        QCOMPARE(footer->signOutButton()->toolTip(), u"Sign out"_s);
        if (signedIn) {
            // Collapsed, the name moves to the avatar's tooltip, shown as written.
            const_cast<UserFooter *>(footer)->setCollapsed(true);
            QCOMPARE(testing::shownToolTip(footer->avatar()), shownName);
            const_cast<UserFooter *>(footer)->setCollapsed(false);
        }
        const MobileDrawer *drawer = shell->mobileShell()->drawer();
        QCOMPARE(drawer->avatar()->initial(), initial);
        QCOMPARE(drawer->nameLabel()->text(), shownName);
        QCOMPARE(drawer->roleLabel()->text(), role);
        shell->resize(500, 800);
        QCOMPARE(shell->mobileShell()->titleAvatar()->isVisible(), signedIn);
        if (signedIn)
            QCOMPARE(shell->mobileShell()->titleAvatar()->initial(), initial);
        else
            QCOMPARE(labels(shell->mobileShell()->bottomItems()), (QStringList{u"Mine"_s, u"Assigned"_s}));
    }

    void emptyDisplayNameShowsQuestionMark()
    {
        // With no name and nothing before the @ in the email, the initial falls back to "?".
        Json u = userJson(false, QString());
        u["email"] = "@example.com";
        testing::await(container().notifier(authProvider).login(u"t"_s, u));
        auto shell = shellAt(u"/tickets"_s);
        QCOMPARE(shell->sidebar()->footer()->avatar()->initial(), u"?"_s);
    }

    // Signing out moves the router to /login, where no shell is shown, so r.shell() becomes null.
    void signOutFromFooter()
    {
        signIn(true);
        Routed r = routedAt(u"/admin/users"_s, 1280);
        QTRY_VERIFY(r.shell());
        click(r.shell()->sidebar()->footer()->signOutButton());
        QTRY_COMPARE(r.router->currentLocation().toString(), u"/login"_s);
        QVERIFY(!auth::currentAuth(container()).isSignedIn());
        QTRY_VERIFY(!r.shell());
    }

    void signOutFromDrawer()
    {
        signIn(false);
        Routed r = routedAt(u"/tickets"_s, 500);
        QTRY_VERIFY(r.shell());
        MobileShell *mobile = r.shell()->mobileShell();
        QTRY_VERIFY(mobile->isVisible());
        click(mobile->menuButton());
        QTRY_COMPARE(mobile->drawer()->x(), 0);
        // The drawer closes as soon as sign-out is pressed, before the route changes.
        click(mobile->drawer()->signOutButton());
        QVERIFY(!mobile->isDrawerOpen());
        QTRY_COMPARE(r.router->currentLocation().toString(), u"/login"_s);
        QVERIFY(!auth::currentAuth(container()).isSignedIn());
    }

    // Services are rebuilt with a store whose removal throws, replacing those made by init().
    // ignoreMessage makes the expected warning required, and the page and shell stay where they
    // were.
    void failedSignOutStaysOnPage()
    {
        makeServices(std::make_unique<RefusingSecretStore>());
        signIn(true);
        Routed r = routedAt(u"/projects"_s, 1280);
        QTRY_VERIFY(r.shell());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"Sign-out failed.*credential store unavailable"_s));
        click(r.shell()->sidebar()->footer()->signOutButton());
        testing::nothingMoreFor(100);
        QCOMPARE(r.router->currentLocation().toString(), u"/projects"_s);
        QVERIFY(r.shell());
        QVERIFY(r.shell()->isVisible());
    }

    // Sign-out happens with no router involved: the shell rebuilds itself from the signed-out
    // state. It keeps its location, so the title still follows /dashboard.
    void sessionEndedWhileShown()
    {
        signIn(true);
        auto shell = shellAt(u"/dashboard"_s);
        testing::await(container().notifier(authProvider).logout());
        // The shell keeps working with what a signed-out user sees.
        QCOMPARE(labels(shell->sidebar()->items()), (QStringList{u"My Tickets"_s, u"Assigned to me"_s}));
        QCOMPARE(shell->sidebar()->footer()->avatar()->initial(), u"?"_s);
        QVERIFY(shell->sidebar()->footer()->nameLabel()->text().isEmpty());
        shell->resize(500, 800);
        QVERIFY(!shell->mobileShell()->titleAvatar()->isVisible());
        QCOMPARE(shell->mobileShell()->title(), u"Dashboard"_s);
    }

    // ---- pages --------------------------------------------------------------------------

    void setPageLetsGoWithoutDeleting()
    {
        signIn(true);
        auto shell = shellAt(u"/tickets"_s);
        QPointer<QWidget> first = shell->page();
        auto *second = new PlaceholderScreen(u"second"_s);
        shell->setPage(second, Location(u"/tickets/5"_s));
        QVERIFY(first);
        QVERIFY(!first->isVisible());
        QCOMPARE(shell->page(), second);
        QVERIFY(second->isVisible());
        QCOMPARE(shell->location(), u"/tickets/5"_s);
        // Back to the page below: it shows again.
        shell->setPage(first, Location(u"/tickets"_s));
        QVERIFY(first->isVisible());
        QVERIFY(!second->isVisible());
        delete second;
    }

    // A page's labels become selectable by mouse, except those under a widget with a pointing-hand
    // cursor and those whose "selectable" property is false.
    void pageTextIsSelectable()
    {
        signIn(true);
        auto shell = shellAt(u"/dashboard"_s);
        auto *page = new QWidget;
        auto *plain = new QLabel(u"Ticket #12"_s, page);
        auto *clickable = new QWidget(page);
        clickable->setCursor(Qt::PointingHandCursor);
        auto *inCard = new QLabel(u"card title"_s, clickable);
        auto *optedOut = new QLabel(u"keep"_s, page);
        optedOut->setProperty("selectable", false);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(plain);
        layout->addWidget(clickable);
        layout->addWidget(optedOut);
        shell->setPage(page, Location(u"/customers"_s));
        QVERIFY(plain->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!(inCard->textInteractionFlags() & Qt::TextSelectableByMouse));
        QVERIFY(!(optedOut->textInteractionFlags() & Qt::TextSelectableByMouse));

        // A label the page adds later becomes selectable when it first shows.
        auto *later = new QLabel(u"loaded later"_s);
        // The layout reparents the label into the page. It is made selectable on its first show,
        // not when it is added.
        layout->addWidget(later);
        QTRY_VERIFY(later->isVisible());
        QVERIFY(later->textInteractionFlags() & Qt::TextSelectableByMouse);
    }

    // ---- the update strip ---------------------------------------------------------------

    void updateStripNeverShows()
    {
        // The update provider settles with no update. Invalidating it runs exactly one more check,
        // counted by checksRun(), and the banner stays hidden and not showing.
        signIn(true);
        auto shell = shellAt(u"/dashboard"_s);
        UpdateBanner *banner = shell->updateBanner();
        QTRY_VERIFY(container().read(updateAvailableProvider).hasData());
        QVERIFY(!container().read(updateAvailableProvider).value().has_value());
        QVERIFY(!banner->isVisible());
        QCOMPARE(shell->page()->mapTo(shell.get(), QPoint(0, 0)).y(), 0);

        const int before = UpdateService::instance().checksRun();
        container().invalidate(updateAvailableProvider);
        QTRY_COMPARE(UpdateService::instance().checksRun(), before + 1);
        QTRY_VERIFY(container().read(updateAvailableProvider).hasData());
        QVERIFY(!container().read(updateAvailableProvider).value().has_value());
        QVERIFY(!banner->isVisible());
        QVERIFY(!banner->isShowing());
    }

    // A standalone banner in its own host. An optional update shows and can be dismissed. A
    // required update, the third field set, shows even after a dismissal. Installing replaces the
    // text and shows a 16-pixel progress ring with a 2-pixel stroke. No update hides the banner.
    void updateStripWithAnUpdate()
    {
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        auto *strip = new UpdateBanner(&host);
        UpdateBanner &banner = *strip;
        column->addWidget(strip);
        column->addStretch(1);
        host.resize(900, 80);
        host.show();
        QVERIFY(!banner.isVisible());
        banner.setUpdate(UpdateInfo{u"2.4.0"_s, u"https://example.com/setup.exe"_s, false});
        QVERIFY(banner.isVisible());
        QVERIFY(banner.textLabel()->text().contains(u"2.4.0"_s));
        banner.dismiss();
        QVERIFY(!banner.isVisible());

        banner.setUpdate(UpdateInfo{u"3.0.0"_s, QString(), true});
        QVERIFY(banner.isVisible()); // a required update stays after a dismissal
        banner.setInstalling(true);
        QCOMPARE(banner.textLabel()->text(), u"Download e installazione in corso..."_s);
        auto *ring = banner.findChild<ProgressRing *>();
        QVERIFY(ring && ring->isVisible());
        QCOMPARE(ring->diameter(), 16);
        QCOMPARE(ring->stroke(), 2.0);
        // A picture is saved only when the directory variable is set.
        if (const QByteArray dir = qgetenv("VELGRUN_SHOTS_DIR"); !dir.isEmpty())
            banner.grab().save(QString::fromLocal8Bit(dir) + u"/shell-updatestrip.png"_s);
        banner.setUpdate(std::nullopt);
        QVERIFY(!banner.isVisible());
    }

    // ---- pictures (only when asked for) -------------------------------------------------

    void renderFrames()
    {
        // Skipped unless a picture directory is given. Each of the six pictures is taken once the
        // window stops changing, so animations have settled. The theme uses a long company name,
        // and the role switches to customer halfway through.
        const QByteArray dir = qgetenv("VELGRUN_SHOTS_DIR");
        if (dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to save pictures of the frames");
        const QString out = QString::fromLocal8Bit(dir);
        ThemeSettings look;
        look.primary = QColor::fromRgba(0xFF3B82F6u);
        look.background = QColor::fromRgba(0xFF0B0F14u);
        look.companyName = u"Officina Meccanica Settentrionale"_s;
        testing::await(container().notifier(themeSettingsProvider).save(look));
        signIn(true);
        auto shell = shellAt(u"/admin/users"_s, 1280);
        QVERIFY(testing::waitUntilStill(shell->window()));
        shell->grab().save(out + u"/shell-wide-staff.png"_s);
        shell->toggleCollapsed();
        QVERIFY(testing::waitUntilStill(shell->window()));
        shell->grab().save(out + u"/shell-wide-collapsed.png"_s);
        shell->toggleCollapsed();
        shell->resize(500, 800);
        QVERIFY(testing::waitUntilStill(shell->window()));
        shell->grab().save(out + u"/shell-narrow-staff.png"_s);
        shell->mobileShell()->openDrawer();
        QVERIFY(testing::waitUntilStill(shell->window()));
        shell->grab().save(out + u"/shell-narrow-drawer.png"_s);
        testing::await(container().notifier(authProvider).logout());
        signIn(false);
        shell->mobileShell()->closeDrawer();
        shell->setPage(new PlaceholderScreen(u"Assigned"_s), Location(u"/tickets?scope=assigned"_s));
        QVERIFY(testing::waitUntilStill(shell->window()));
        shell->grab().save(out + u"/shell-narrow-customer.png"_s);
        shell->resize(1280, 800);
        QVERIFY(testing::waitUntilStill(shell->window()));
        shell->grab().save(out + u"/shell-wide-customer.png"_s);
    }
};

// Supplies main; init() and cleanup() run around each test slot and data row.
QTEST_MAIN(TestAppShell)
#include "tst_appshell.moc"
