// The router's page stack and its navigations.
#include "platform/router.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <coroutine>
#include <deque>

// The slot and its awaiter sit in a named namespace: the router's private entries and the push
// coroutines' frames hold them, and those have external linkage.
namespace routerpop {

// Where a pushed page's result goes: filled once, then the waiting push resumes.
struct PopSlot {
    // Empty until finish fills it; filled at most once.
    std::optional<QVariant> value;
    // The suspended push coroutine, cleared when it is resumed.
    std::coroutine_handle<> waiting;
};

// Holds a plain pointer: the awaiting push keeps the slot alive, and an awaiter temporary with an
// owning member is not destroyed reliably by every compiler's coroutine lowering.
struct PopAwaiter {
    PopSlot *slot;
    // A slot finished before the push awaited it, say for a null page, does not suspend at all.
    bool await_ready() const noexcept { return slot->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { slot->waiting = handle; }
    // The value is moved out; the slot is read once.
    QVariant await_resume() { return std::move(*slot->value); }
};

// Hands value to the push that waits on slot. The push resumes on a later turn of the event loop,
// never inside the pop or go that removed its page.
void finish(const std::shared_ptr<PopSlot> &slot, const QVariant &value)
{
    // A null slot (go and pop carry none) or a second finish is ignored, so the first result wins.
    if (!slot || slot->value)
        return;
    slot->value = value;
    // The lambda holds its own shared_ptr, keeping the slot alive until the timer fires even after
    // its entry is gone; exchange keeps the coroutine from resuming twice.
    auto resume = [slot] {
        if (auto handle = std::exchange(slot->waiting, {}))
            handle.resume();
    };
    // With no application object there is no event loop, so the push resumes at once inside the
    // caller.
    if (auto *app = QCoreApplication::instance())
        QTimer::singleShot(0, app, resume);
    else
        resume();
}

} // namespace routerpop


namespace {

QWidget *makeMessagePage(const QString &text)
{
    auto *page = new QLabel(text);
    page->setTextFormat(Qt::PlainText); // the text names a location, never markup
    page->setObjectName(QStringLiteral("routerMessagePage"));
    page->setAlignment(Qt::AlignCenter);
    return page;
}

// One matched level: a page route with the location of its own part of the path.
struct Level {
    const Route *route;
    // The path up to and including this route's segments, carrying the asked location's query.
    Location location;
    // Parameters gathered from this route and every enclosing one.
    QHash<QString, QString> params;
};

// One match result: page levels from outermost to innermost, and the outermost shell route
// enclosing some of them.
struct Chain {
    const Route *shell = nullptr;
    qsizetype shellAt = 0; // index of the first level inside the shell
    std::vector<Level> levels;
};

// raw [users, 42, edit] with end 2 gives the path /users/42, with the asked query kept.
Location levelLocation(const QStringList &raw, qsizetype end, const Location &asked)
{
    return Location::parse(QLatin1Char('/') + raw.mid(0, end).join(QLatin1Char('/')))
        .withQuery(asked.query());
}

// Depth-first over routes in declaration order; the first complete match wins. chain.levels works
// as a stack: a level is pushed when its route matches and popped when that branch fails.
bool matchList(const std::vector<Route> &routes, const QStringList &raw, qsizetype pos,
               const QHash<QString, QString> &params, const Location &asked, Chain &chain)
{
    for (const Route &route : routes) {
        // A shell consumes no path segments; it only wraps its children. A nested shell leaves
        // chain.shell on the outer one.
        if (route.shell) {
            const bool outermost = chain.shell == nullptr;
            if (outermost) {
                chain.shell = &route;
                chain.shellAt = qsizetype(chain.levels.size());
            }
            if (matchList(route.children, raw, pos, params, asked, chain))
                return true;
            // Clears the shell only if this call set it, so a failed branch leaves no frame
            // behind.
            if (outermost)
                chain.shell = nullptr;
            continue;
        }
        const QStringList pattern = route.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A pattern longer than the remaining segments cannot match.
        if (pos + pattern.size() > raw.size())
            continue;
        // A copy, so parameters from a failed candidate do not leak into its siblings.
        QHash<QString, QString> matched = params;
        bool ok = true;
        for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
            // Raw segments are still percent-encoded; decoding before comparing lets "a%20b" match
            // a literal "a b" and hands decoded text to ":name" parameters.
            const QString segment = QUrl::fromPercentEncoding(raw.at(pos + i).toUtf8());
            if (pattern.at(i).startsWith(QLatin1Char(':')))
                matched.insert(pattern.at(i).mid(1), segment);
            else
                ok = pattern.at(i) == segment;
        }
        if (!ok)
            continue;
        const qsizetype end = pos + pattern.size();
        // A route without a page adds segments and parameters but no level.
        if (route.page)
            chain.levels.push_back({&route, levelLocation(raw, end, asked), matched});
        // Success needs every segment consumed at a route with a page; otherwise the children try
        // the rest, including an empty-path child that consumes nothing.
        if (end == raw.size() && route.page)
            return true;
        if (matchList(route.children, raw, end, matched, asked, chain))
            return true;
        // Drops this candidate's level before the next sibling is tried.
        if (route.page)
            chain.levels.pop_back();
    }
    return false;
}

} // namespace

struct Router::Private {
    // One shell frame shared by consecutive stack entries. shownPage and shownLocation remember
    // what setPage last received, so refresh calls it again only on a change.
    struct Group {
        const Route *route = nullptr;
        QPointer<RouterShell> shell;
        QPointer<QWidget> shownPage;
        QString shownLocation;
    };

    struct Entry {
        QPointer<QWidget> page;
        std::optional<Location> location; // none: a page pushed without a path
        const Route *route = nullptr; // none: pushed without a path, or a message page
        // Stays true except for pushes, which copy it from their options.
        bool opaque = true;
        std::shared_ptr<Group> group; // the shell frame the page sits in
        std::shared_ptr<routerpop::PopSlot> slot; // the push waiting for this page
    };

    struct Nav {
        enum Kind { Go, PushLocation, PushPage, Pop } kind;
        Location location;
        QPointer<QWidget> page;
        PushOptions options;
        QVariant value;
        std::shared_ptr<routerpop::PopSlot> slot;
    };

    Router *q = nullptr;
    std::vector<Route> routes;
    Location initial;
    Redirect redirect;
    // Navigations requested before start wait in the queue.
    bool started = false;
    // Set while drain runs, so a navigation requested from inside apply is queued instead of
    // nested.
    bool applying = false;
    bool destroying = false;
    std::deque<Nav> queue;
    std::vector<Entry> stack;
    // The last location announced, so locationChanged fires only when the string changes.
    QString lastLocation;

    void request(Nav nav);
    void drain();
    void apply(Nav &nav);
    bool resolve(const Location &asked, Location &target, QString &failure) const;
    bool match(const Location &location, Chain &chain) const;
    std::shared_ptr<Group> makeGroup(const Route *shellRoute) const;
    Entry messageEntry(const QString &text, const Location &location) const;
    std::vector<Entry> buildStack(const Location &location);
    Entry buildPushed(const Location &location, PushOptions options);
    void replaceStack(std::vector<Entry> fresh);
    void release(Entry &entry, const QVariant &value);
    void releaseGroupIfUnused(const std::shared_ptr<Group> &group);
    void refresh();
    Location locationAt(qsizetype index) const;
};

void Router::Private::request(Nav nav)
{
    // After destruction begins nothing is queued; a push gets an empty value at once.
    if (destroying) {
        routerpop::finish(nav.slot, {});
        return;
    }
    queue.push_back(std::move(nav));
    drain();
}

void Router::Private::drain()
{
    // Before start, or when called from inside apply, the navigation stays queued and the running
    // loop or start takes it up.
    if (!started || applying)
        return;
    applying = true;
    while (!queue.empty()) {
        Nav nav = std::move(queue.front());
        queue.pop_front();
        // An exception from one navigation is caught here, so later queued navigations still run.
        try {
            apply(nav);
        } catch (...) {
            // A failing shell or listener must not leave a push waiting for a page it never got.
            const bool placed = std::any_of(stack.begin(), stack.end(),
                                            [&](const Entry &e) { return e.slot == nav.slot; });
            if (!placed)
                routerpop::finish(nav.slot, {});
        }
    }
    applying = false;
}

void Router::Private::apply(Nav &nav)
{
    switch (nav.kind) {
    case Nav::Go: {
        Location target;
        QString failure;
        // A failed redirect replaces the whole stack with one message page showing the failure
        // text.
        replaceStack(resolve(nav.location, target, failure) ? buildStack(target)
                                                             : std::vector<Entry>{messageEntry(failure, nav.location)});
        break;
    }
    case Nav::PushLocation: {
        Location target;
        QString failure;
        // A failing push still places a message page carrying its slot, so popping it resumes the
        // push.
        Entry entry = resolve(nav.location, target, failure) ? buildPushed(target, nav.options)
                                                              : messageEntry(failure, nav.location);
        entry.slot = nav.slot;
        stack.push_back(std::move(entry));
        refresh();
        break;
    }
    case Nav::PushPage: {
        // The page was destroyed before the navigation ran, so the push resolves with an empty
        // value.
        if (!nav.page) {
            routerpop::finish(nav.slot, {});
            break;
        }
        Entry entry;
        entry.page = nav.page;
        entry.opaque = nav.options.opaque;
        // An opaque page pushed without a path joins the frame of the page below it and shows
        // inside that shell; a non-opaque one sits outside every frame.
        if (entry.opaque && !stack.empty())
            entry.group = stack.back().group;
        entry.slot = nav.slot;
        stack.push_back(std::move(entry));
        refresh();
        break;
    }
    case Nav::Pop: {
        // The bottom entry is never popped: pop on a one-entry stack does nothing and its value is
        // dropped.
        if (stack.size() <= 1)
            break;
        Entry top = std::move(stack.back());
        stack.pop_back();
        // The value goes to the push that placed this page; its frame goes too when no remaining
        // entry uses it.
        release(top, nav.value);
        releaseGroupIfUnused(top.group);
        refresh();
        break;
    }
    }
}

// Runs the redirect step; on success target holds where to go, else failure holds the page text.
bool Router::Private::resolve(const Location &asked, Location &target, QString &failure) const
{
    target = asked;
    if (!redirect)
        return true;
    // The rule is applied again to its own output until it answers nullopt. hops is incremented
    // before the check, so MaxRedirects redirections are followed and one more fails.
    for (int hops = 0;;) {
        std::optional<QString> next;
        try {
            next = redirect(target);
        } catch (...) {
            // A rule that fails opens nothing it might have guarded.
            failure = QStringLiteral("Page not found");
            return false;
        }
        if (!next)
            return true;
        if (++hops > MaxRedirects) {
            failure = QStringLiteral("Too many redirects");
            return false;
        }
        target = Location::parse(*next);
    }
}

bool Router::Private::match(const Location &location, Chain &chain) const
{
    // Leading, trailing and doubled slashes give no empty segments, so "/a//b/" and "a/b" match
    // alike.
    const QStringList raw = location.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return matchList(routes, raw, 0, {}, location, chain);
}

std::shared_ptr<Router::Private::Group> Router::Private::makeGroup(const Route *shellRoute) const
{
    auto group = std::make_shared<Group>();
    group->route = shellRoute;
    // Each new frame asks the route for a shell; null counts as a failed build.
    group->shell = shellRoute->shell();
    if (!group->shell)
        throw PageNotFound();
    return group;
}

Router::Private::Entry Router::Private::messageEntry(const QString &text, const Location &location) const
{
    Entry entry;
    // A message entry has no route and no group, so refresh never places it in a shell and
    // buildStack never reuses it.
    entry.page = makeMessagePage(text);
    entry.location = location;
    return entry;
}

// Walks the matched levels alongside the current stack, reusing entries while they agree; at the
// first difference reusing is switched off and every deeper level is built anew.
std::vector<Router::Private::Entry> Router::Private::buildStack(const Location &location)
{
    Chain chain;
    if (!match(location, chain))
        return {messageEntry(QStringLiteral("Page not found"), location)};

    std::vector<Entry> fresh;
    std::shared_ptr<Group> group;
    std::shared_ptr<Group> newGroup;
    std::vector<QPointer<QWidget>> built;
    bool reusing = true;
    try {
        for (qsizetype i = 0; i < qsizetype(chain.levels.size()); ++i) {
            const Level &level = chain.levels[size_t(i)];
            const Entry *old = i < qsizetype(stack.size()) ? &stack[size_t(i)] : nullptr;
            if (chain.shell && i == chain.shellAt) {
                // The frame stays when the old stack has it starting at the same place.
                const bool startsHere = old && old->group && old->group->route == chain.shell
                    && (i == 0 || stack[size_t(i - 1)].group != old->group);
                if (reusing && startsHere && old->group->shell) {
                    group = old->group;
                } else {
                    reusing = false;
                    group = newGroup = makeGroup(chain.shell);
                }
            }
            // Reuse also needs the same route, the same frame and the same location string.
            if (reusing && old && old->page && old->route == level.route && old->group == group
                && old->location && old->location->toString() == level.location.toString()) {
                // The copied entry shares its page with the old one, so replaceStack finds the
                // page still present and does not release it.
                fresh.push_back(*old);
                continue;
            }
            reusing = false;
            // A null page or a throwing factory fails the whole build.
            QWidget *page = level.route->page(RouteMatch(level.location, level.params));
            if (!page)
                throw PageNotFound();
            built.emplace_back(page);
            Entry entry;
            entry.page = page;
            entry.location = level.location;
            entry.route = level.route;
            entry.group = group;
            fresh.push_back(std::move(entry));
        }
    } catch (...) {
        // Only what this build created is deleted; replaceStack still releases the old stack for
        // the single message page returned below.
        for (const auto &page : built)
            if (page)
                page->deleteLater();
        if (newGroup && newGroup->shell)
            newGroup->shell->deleteLater();
        return {messageEntry(QStringLiteral("Page not found"), location)};
    }
    return fresh;
}

// Only the innermost matched level is built and pushed; its enclosing levels are not.
Router::Private::Entry Router::Private::buildPushed(const Location &location, PushOptions options)
{
    Chain chain;
    if (!match(location, chain))
        return messageEntry(QStringLiteral("Page not found"), location);

    const Level &level = chain.levels.back();
    // The page joins a shell only when the shell encloses the innermost level and the push is
    // opaque.
    const bool inShell = chain.shell && qsizetype(chain.levels.size()) > chain.shellAt && options.opaque;
    std::shared_ptr<Group> group;
    std::shared_ptr<Group> newGroup;
    try {
        if (inShell) {
            // Reuses the top entry's frame only if it belongs to the same shell route; otherwise a
            // new frame is made even when a lower entry has one.
            if (!stack.empty() && stack.back().group && stack.back().group->route == chain.shell
                && stack.back().group->shell)
                group = stack.back().group;
            else
                group = newGroup = makeGroup(chain.shell);
        }
        QWidget *page = level.route->page(RouteMatch(level.location, level.params));
        if (!page)
            throw PageNotFound();
        Entry entry;
        entry.page = page;
        entry.location = level.location;
        entry.route = level.route;
        entry.opaque = options.opaque;
        entry.group = group;
        return entry;
    } catch (...) {
        if (newGroup && newGroup->shell)
            newGroup->shell->deleteLater();
        return messageEntry(QStringLiteral("Page not found"), location);
    }
}

void Router::Private::replaceStack(std::vector<Entry> fresh)
{
    // The new stack is installed before any release, so the kept check and releaseGroupIfUnused
    // both see it.
    std::vector<Entry> old = std::exchange(stack, std::move(fresh));
    for (Entry &entry : old) {
        // Compared by page: a page present in both stacks survives, and its push keeps waiting.
        const bool kept = std::any_of(stack.begin(), stack.end(),
                                      [&](const Entry &e) { return e.page == entry.page; });
        if (!kept)
            release(entry, {});
    }
    // Frames are released after every page and against the new stack, so a reused frame stays.
    for (Entry &entry : old)
        releaseGroupIfUnused(entry.group);
    refresh();
}

void Router::Private::release(Entry &entry, const QVariant &value)
{
    if (entry.page) {
        // Hidden at once, since deleteLater waits for the event loop.
        entry.page->hide();
        entry.page->deleteLater();
    }
    // The waiting push receives value, which is empty when a replacement removed the page.
    routerpop::finish(entry.slot, value);
}

void Router::Private::releaseGroupIfUnused(const std::shared_ptr<Group> &group)
{
    if (!group || !group->shell)
        return;
    const bool used = std::any_of(stack.begin(), stack.end(), [&](const Entry &e) { return e.group == group; });
    if (used)
        return;
    group->shell->hide();
    group->shell->deleteLater();
    // Cleared so every other holder of this group sees the shell gone.
    group->shell = nullptr;
}

Location Router::Private::locationAt(qsizetype index) const
{
    // Walks down to the nearest entry with a location, so a page pushed without a path reports the
    // one below; an empty stack (index -1) gives initial.
    for (qsizetype i = index; i >= 0; --i) {
        if (stack[size_t(i)].location)
            return *stack[size_t(i)].location;
    }
    return initial;
}

void Router::Private::refresh()
{
    // Each shell frame shows the top page of its group; the pages under it wait hidden.
    for (qsizetype i = 0; i < qsizetype(stack.size()); ++i) {
        const Entry &entry = stack[size_t(i)];
        // Entries outside a frame are not handled here; layers() exposes them.
        if (!entry.group || !entry.group->shell || !entry.page)
            continue;
        Group &group = *entry.group;
        // An entry is its frame's top when it is last on the stack or the next entry belongs to
        // another frame.
        const bool top = i + 1 == qsizetype(stack.size()) || stack[size_t(i + 1)].group != entry.group;
        if (!top) {
            // Lower pages are parented to the shell, so none shows as a separate window, and are
            // hidden.
            if (!entry.page->parentWidget())
                entry.page->setParent(group.shell);
            entry.page->hide();
            continue;
        }
        const Location location = locationAt(i);
        if (group.shownPage != entry.page || group.shownLocation != location.toString()) {
            group.shownPage = entry.page;
            group.shownLocation = location.toString();
            group.shell->setPage(entry.page, location);
        }
        if (entry.page && entry.page->parentWidget() && !entry.page->isWindow())
            entry.page->show();
    }

    // stackChanged fires on every refresh; locationChanged fires only when the location string
    // changes.
    Q_EMIT q->stackChanged();
    const Location current = q->currentLocation();
    if (current.toString() != lastLocation) {
        lastLocation = current.toString();
        Q_EMIT q->locationChanged(current);
    }
}

Router::Router(std::vector<Route> routes, Location initial, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->routes = std::move(routes);
    d->initial = std::move(initial);
}

Router::~Router()
{
    // From here on, new requests finish their push at once instead of queuing.
    d->destroying = true;
    d->queue.clear();
    // Every entry is released, so each pending push resumes with an empty value on a later loop
    // turn.
    for (Private::Entry &entry : d->stack)
        d->release(entry, {});
    // The stack still holds every entry, so the shells are deleted directly; releaseGroupIfUnused
    // would find them still in use.
    for (Private::Entry &entry : d->stack) {
        if (entry.group && entry.group->shell) {
            entry.group->shell->deleteLater();
            entry.group->shell = nullptr;
        }
    }
    d->stack.clear();
}

void Router::setRedirect(Redirect redirect)
{
    d->redirect = std::move(redirect);
}

void Router::start()
{
    // A second start does nothing.
    if (d->started)
        return;
    d->started = true;
    // Put at the front, so the initial go runs before navigations requested earlier, which then
    // apply in request order: a go("/a") made before start ends on /a.
    d->queue.push_front({Private::Nav::Go, d->initial, {}, {}, {}, {}});
    d->drain();
}

bool Router::isStarted() const
{
    return d->started;
}

void Router::go(const Location &location)
{
    d->request({Private::Nav::Go, location, {}, {}, {}, {}});
}

QCoro::Task<QVariant> Router::push(Location location, PushOptions options)
{
    // Shared by this frame and the navigation; the awaiter holds a plain pointer, which this
    // shared_ptr keeps valid.
    auto slot = std::make_shared<routerpop::PopSlot>();
    // The navigation may apply at once; if it already filled the slot, the co_await below does not
    // suspend.
    d->request({Private::Nav::PushLocation, std::move(location), {}, options, {}, slot});
    QVariant value = co_await routerpop::PopAwaiter{slot.get()};
    co_return value;
}

QCoro::Task<QVariant> Router::push(QWidget *page, PushOptions options)
{
    auto slot = std::make_shared<routerpop::PopSlot>();
    d->request({Private::Nav::PushPage, {}, page, options, {}, slot});
    QVariant value = co_await routerpop::PopAwaiter{slot.get()};
    co_return value;
}

void Router::pop(QVariant value)
{
    // Carries no slot: the value goes to the push that placed the top page.
    d->request({Private::Nav::Pop, {}, {}, {}, std::move(value), {}});
}

bool Router::canPop() const
{
    // Follows apply's rule that the bottom entry is never popped.
    return d->stack.size() > 1;
}

Location Router::currentLocation() const
{
    // The top entry's location, else the nearest one below, else initial.
    return d->locationAt(qsizetype(d->stack.size()) - 1);
}

QList<QWidget *> Router::pages() const
{
    QList<QWidget *> result;
    for (const Private::Entry &entry : d->stack)
        if (entry.page)
            result.append(entry.page);
    return result;
}

QWidget *Router::currentPage() const
{
    return d->stack.empty() ? nullptr : d->stack.back().page.data();
}

// Consecutive entries in one frame fold into a single opaque layer for its shell; unframed entries
// keep their own opaque flag. [A in g, B in g, C non-opaque] gives [g's shell opaque, C
// non-opaque].
std::vector<Router::Layer> Router::layers() const
{
    std::vector<Layer> result;
    const Private::Group *last = nullptr;
    for (const Private::Entry &entry : d->stack) {
        if (entry.group && entry.group->shell) {
            if (entry.group.get() != last)
                result.push_back({entry.group->shell, true});
            last = entry.group.get();
            continue;
        }
        // Reset, so a frame reappearing after an unframed entry is listed again.
        last = nullptr;
        if (entry.page)
            result.push_back({entry.page, entry.opaque});
    }
    return result;
}
