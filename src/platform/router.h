#pragma once
// The router: URL-like locations, a route table of page factories, a page stack with go / push / pop,
// an optional shell frame around a group of routes, and a redirect step before every navigation.
// It knows nothing of the pages it builds; the application root hands it the table and the rule.
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QGridLayout;

// A path plus an ordered query, e.g. `/tickets?scope=all`. A fragment is dropped when parsing.
class Location {
public:
    using Query = QList<std::pair<QString, QString>>;

    Location(); // "/"
    Location(const QString &text); // same as parse(text); implicit so a path text can be passed as is
    static Location parse(const QString &text);

    // The path as written, without query or fragment ("/" when empty).
    QString path() const { return m_path; }
    // Decoded key/value pairs in their order.
    const Query &query() const { return m_query; }
    // The first value of key: "" when present without a value, nullopt when absent.
    std::optional<QString> queryValue(const QString &key) const;
    // A copy with key set to value (first occurrence replaced, else appended).
    Location withQuery(const QString &key, const QString &value) const;
    // A copy with the whole query replaced.
    Location withQuery(const Query &query) const;

    // Path plus the query, percent-encoded: "/tickets?scope=all".
    QString toString() const;

    friend bool operator==(const Location &a, const Location &b)
    {
        return a.m_path == b.m_path && a.m_query == b.m_query;
    }

private:
    QString m_path;
    Query m_query;
};

// Thrown by a page factory whose arguments do not name a page (a `:id` that is no number);
// the router then shows its "Page not found" page. Any other exception does the same.
class PageNotFound : public std::exception {
public:
    const char *what() const noexcept override { return "Page not found"; }
};

// What a page factory is given: the page's location and the path parameters matched so far.
class RouteMatch {
public:
    RouteMatch() = default;
    RouteMatch(Location location, QHash<QString, QString> params);

    const Location &location() const { return m_location; }
    const QHash<QString, QString> &params() const { return m_params; }
    // The decoded value of the path parameter name (":id" -> "id"); empty when absent.
    QString param(const QString &name) const { return m_params.value(name); }
    // The parameter read as a decimal integer (optional '-', digits only); throws PageNotFound otherwise.
    qint64 intParam(const QString &name) const;
    std::optional<QString> queryValue(const QString &key) const { return m_location.queryValue(key); }

private:
    Location m_location;
    QHash<QString, QString> m_params;
};

// The frame of a shell route. One instance stays alive while navigation stays among the shell's
// routes; each time the top page of its group changes it gets that page. The router owns the pages:
// setPage must put the page into the frame and let go of the page shown before (hide it or take it
// out of its layout), never delete it.
class RouterShell : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setPage(QWidget *page, const Location &location) = 0;
};

// One entry of the route table. A page route has a path pattern and a page factory; a child's
// pattern continues its parent's (`:id` under `/tickets` is `/tickets/:id`) and its page lies over
// the parent's page. A shell route has no path, a shell factory and children that it frames.
// Segments match literally or, for `:name`, any one segment. Routes are tried in table order.
struct Route {
    using PageFactory = std::function<QWidget *(const RouteMatch &)>;
    using ShellFactory = std::function<RouterShell *()>;

    QString path;
    PageFactory page;
    ShellFactory shell;
    std::vector<Route> children;
};

struct PushOptions {
    // false: the page below stays visible underneath (a viewer over a translucent barrier).
    // A non-opaque page lies over the whole view, outside any shell frame.
    bool opaque = true;
};

class Router : public QObject {
    Q_OBJECT
public:
    // Given the location asked for; returns the location to go to instead, or nullopt to open it.
    using Redirect = std::function<std::optional<QString>(const Location &)>;
    static constexpr int MaxRedirects = 5;

    Router(std::vector<Route> routes, Location initial, QObject *parent = nullptr);
    ~Router() override;

    // Run before every go and every push of a location.
    void setRedirect(Redirect redirect);
    // The first navigation, to the initial location. Navigations asked for before are applied after it.
    void start();
    bool isStarted() const;

    // Replaces the stack with the pages of the location's route and its parents.
    void go(const Location &location);
    // Lays the location's top page over the stack; completes with the value given to pop() when that
    // page is popped, or an empty QVariant when a go removed it.
    QCoro::Task<QVariant> push(Location location, PushOptions options = {});
    // Lays a page without a path of its own over the stack; the router takes over its lifetime.
    QCoro::Task<QVariant> push(QWidget *page, PushOptions options = {});
    // Removes the top page; nothing when it is the only one.
    void pop(QVariant value = {});
    bool canPop() const;

    // The location of the topmost page that has one (the initial location before start()).
    Location currentLocation() const;
    // The pages of the stack, bottom to top, and the top one.
    QList<QWidget *> pages() const;
    QWidget *currentPage() const;

Q_SIGNALS:
    void locationChanged(const Location &location);
    void stackChanged();

private:
    friend class RouterView;
    struct Private;
    struct Layer {
        QWidget *widget;
        bool opaque;
    };
    std::vector<Layer> layers() const;

    std::unique_ptr<Private> d;
};

// Shows the router's page stack: the top page (or the shell frame holding it), and under a
// non-opaque top page the pages below it down to the first opaque one.
class RouterView : public QWidget {
    Q_OBJECT
public:
    explicit RouterView(Router *router, QWidget *parent = nullptr);
    Router *router() const { return m_router; }

private:
    void sync();

    QPointer<Router> m_router;
    QGridLayout *m_layout;
};
