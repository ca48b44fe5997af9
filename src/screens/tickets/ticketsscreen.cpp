/*
 * Lists tickets for one scope, filtered by status, priority and tenant. Each filter setter
 * refreshes the filter bar and re-watches the ticket list for the new TicketFilter. Each result is
 * stored and handed to renderContent, which picks a view by an identity string and either updates
 * the shown view or builds a new one in the content switcher. The sign-in watch switches staff
 * mode, which starts or stops a tenant watch; that watch feeds the filter choices and the tenant
 * labels. Crossing wideWidth swaps the header button for the floating one and rebuilds the filters
 * and the content.
 */
#include "screens/tickets/ticketsscreen.h"

#include "core/controls/pageheader.h"
#include "core/providers/auth_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/tickets/createticketdialog.h"
#include "screens/tickets/ticketsscreen_views.h"
#include "widgets/liststateviews.h"
#include "widgets/tenantfilter.h"
#include "widgets/windowwidthwatch.h"

#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using tickets::ContentSwitcher;
using tickets::EmptyView;
using tickets::ErrorView;
using tickets::FilterCallbacks;
using tickets::FilterChoices;
using tickets::FiltersCard;
using tickets::SkeletonTicketList;
using tickets::TableSkeleton;
using tickets::TenantLabels;
using tickets::TicketTable;

QString TicketsScreen::titleFor(const QString &scope)
{
    // Any scope other than assigned or all gets the title of one's own tickets.
    if (scope == u"assigned")
        return QStringLiteral("Assegnati a me");
    if (scope == u"all")
        return QStringLiteral("Ticket");
    return QStringLiteral("Miei ticket");
}

namespace {

// Whether a list's value is the end of a refused session (its data dropped at sign-out).
bool sessionEnded(const std::exception_ptr &error)
{
    // A null pointer means there is no error.
    if (!error)
        return false;
    try {
        // Rethrowing is how the stored exception's type is tested.
        std::rethrow_exception(error);
    } catch (const SessionEnded &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TicketsScreen::TicketsScreen(QString scope, QWidget *parent) : QWidget(parent), m_scope(std::move(scope))
{
    setObjectName(QStringLiteral("ticketsScreen"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Made without a parent and handed to the PageHeader with the New ticket button.
    auto *refreshButton = new QToolButton();
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    refreshButton->setIcon(Icons::icon(QStringLiteral("refresh"), AppColors::white(0.8), 20));
    refreshButton->setIconSize(QSize(20, 20));
    refreshButton->setToolTip(QStringLiteral("Aggiorna"));
    refreshButton->setAccessibleName(QStringLiteral("Aggiorna"));
    refreshButton->setCursor(Qt::PointingHandCursor);
    connect(refreshButton, &QToolButton::clicked, this, &TicketsScreen::refresh);

    m_newButton = new QPushButton(QStringLiteral("New ticket"));
    m_newButton->setObjectName(QStringLiteral("newTicketButton"));
    m_newButton->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 18));
    m_newButton->setIconSize(QSize(18, 18));
    m_newButton->setCursor(Qt::PointingHandCursor);
    connect(m_newButton, &QPushButton::clicked, this, &TicketsScreen::openCreate);

    m_header = new PageHeader(titleFor(m_scope), {refreshButton, m_newButton}, this);
    page->addWidget(m_header);

    m_body = new QVBoxLayout();
    m_body->setSpacing(16);
    page->addLayout(m_body, 1);
    m_content = new ContentSwitcher(this);
    m_body->addWidget(m_content, 1);

    // The floating button is a child of the screen outside the layout; placeFab positions it by
    // hand and it is shown only on narrow windows.
    m_fab = new QPushButton(QStringLiteral("New ticket"), this);
    m_fab->setObjectName(QStringLiteral("newTicketFab"));
    m_fab->setProperty("variant", QStringLiteral("fab"));
    m_fab->setIcon(Icons::icon(QStringLiteral("add"), AppColors::onPrimary, 20));
    m_fab->setIconSize(QSize(20, 20));
    m_fab->setCursor(Qt::PointingHandCursor);
    m_fab->hide();
    connect(m_fab, &QPushButton::clicked, this, &TicketsScreen::openCreate);

    // Read before rebuildFilters, which builds the card for this width.
    m_wide = window()->width() >= wideWidth;
    rebuildFilters();

    state::Container &c = Services::instance().container();
    c.watch(authProvider, this, [this](const state::AsyncValue<AuthState> &v) {
        // Staff means signed-in data with the admin flag; when the flag is unchanged nothing is
        // redone.
        const bool staff = v.hasData() && auth::currentAuth(v).isAdmin();
        if (staff == m_staff)
            return;
        m_staff = staff;
        watchTenants();
        updateFilters();
        renderContent();
    });
    watchTickets();
    new WindowWidthWatch(this, [this] { updateWidth(); });
}

TicketsScreen::~TicketsScreen()
{
    // Cancelled so that neither watch calls back into a destroyed screen.
    m_ticketsSub.cancel();
    m_tenantsSub.cancel();
}

TicketFilter TicketsScreen::filter() const { return TicketFilter{m_scope, m_status, m_priority, m_tenantId}; }

QWidget *TicketsScreen::content() const { return m_content->view(); }

tickets::FilterBar *TicketsScreen::filterBar() const { return m_filters ? m_filters->bar() : nullptr; }

void TicketsScreen::setStatus(const QString &status)
{
    // Each setter refreshes the bar, then re-watches the list; watchTickets does nothing when the
    // filter is unchanged.
    m_status = status;
    updateFilters();
    watchTickets();
}

void TicketsScreen::setPriority(std::optional<QString> priority)
{
    m_priority = std::move(priority);
    updateFilters();
    watchTickets();
}

void TicketsScreen::setTenantId(std::optional<qint64> tenantId)
{
    m_tenantId = tenantId;
    updateFilters();
    watchTickets();
}

void TicketsScreen::watchTickets()
{
    const TicketFilter f = filter();
    // Setting the same status again gives an equal filter, so the current subscription stays.
    if (m_watched && *m_watched == f)
        return;
    // Cancelled first so a result for the old filter cannot arrive after the new one.
    m_ticketsSub.cancel();
    m_watched = f;
    m_ticketsSub = Services::instance().container().watch(ticketsProvider(f), this,
                                                          [this](const state::AsyncValue<TicketList> &v) {
                                                              // A refused session leaves the page as it
                                                              // is until the next navigation: the list
                                                              // it showed stays.
                                                              if (v.hasError() && sessionEnded(v.error()) &&
                                                                  m_tickets.hasData())
                                                                  return;
                                                              m_tickets = v;
                                                              renderContent();
                                                          });
}

void TicketsScreen::watchTenants()
{
    // When the user is no longer staff, the tenant watch stops and the tenant options are emptied.
    if (!m_staff) {
        m_tenantsSub.cancel();
        m_tenants.clear();
        return;
    }
    // An active watch is kept rather than started twice.
    if (m_tenantsSub.isActive())
        return;
    m_tenantsSub = Services::instance().container().watch(
        tenantsProvider, this, [this](const state::AsyncValue<TenantOptionList> &v) {
            const TenantOptionList *list = v.valueOrNull();
            // An error empties the options even when earlier data is still held.
            m_tenants = list && !v.hasError() ? *list : TenantOptionList{};
            updateFilters();
            renderContent();
        });
}

// Reloads only the list for the current filter.
void TicketsScreen::refresh() { Services::instance().container().invalidate(ticketsProvider(filter())); }

void TicketsScreen::openCreate()
{
    // The dialog is awaited, so the screen may be gone by the time it closes.
    QPointer<TicketsScreen> self(this);
    const bool staff = m_staff;
    async::spawn([self, staff]() -> QCoro::Task<> {
        if (!self)
            co_return;
        const bool created = co_await CreateTicketDialog::open(self, staff);
        if (!self || !created)
            co_return;
        // Reloaded only when a ticket was created, and for the filter in force by then.
        Services::instance().container().invalidate(ticketsProvider(self->filter()));
    });
}

void TicketsScreen::paintEvent(QPaintEvent *)
{
    // The page background, which the content's cross-fade fades from.
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

// ---- width -----------------------------------------------------------------------------------

// The width is brought up to date by the window-width watch, which sees the resize first.
void TicketsScreen::resizeEvent(QResizeEvent *) { placeFab(); }

void TicketsScreen::updateWidth()
{
    const bool wide = window()->width() >= wideWidth;
    const bool changed = wide != m_wide;
    m_wide = wide;
    // Visibility and margins are set on every call; filters and content are rebuilt only when the
    // width class changes.
    m_newButton->setVisible(wide);
    m_fab->setVisible(!wide);
    if (wide)
        m_body->setContentsMargins(20, 16, 20, 20);
    else
        m_body->setContentsMargins(0, 4, 0, 0);
    m_body->setSpacing(wide ? 16 : 4);
    if (changed) {
        rebuildFilters();
        renderContent();
    }
    placeFab();
}

void TicketsScreen::placeFab()
{
    // On wide windows the button is hidden and needs no position.
    if (!m_fab->isVisible())
        return;
    m_fab->adjustSize();
    // 16 pixels in from the bottom-right corner: in a 400-wide page, a 120-wide button sits at x
    // 264; raise keeps it above the content.
    m_fab->move(width() - m_fab->width() - 16, height() - m_fab->height() - 16);
    m_fab->raise();
}

// ---- filters ---------------------------------------------------------------------------------

void TicketsScreen::rebuildFilters()
{
    FilterCallbacks callbacks;
    QPointer<TicketsScreen> self(this);
    // The filter card may outlive the screen briefly after deleteLater, so each callback checks
    // the screen first.
    callbacks.onStatus = [self](QString v) {
        if (self)
            self->setStatus(v);
    };
    callbacks.onPriority = [self](std::optional<QString> v) {
        if (self)
            self->setPriority(std::move(v));
    };
    callbacks.onTenant = [self](std::optional<qint64> v) {
        if (self)
            self->setTenantId(v);
    };
    auto *filters = new FiltersCard(m_wide, std::move(callbacks), this);
    if (m_filters) {
        // A new card takes the old one's place in the layout; the old one is hidden and deleted
        // later.
        m_body->replaceWidget(m_filters, filters);
        m_filters->hide();
        m_filters->deleteLater();
    } else {
        // The first card goes at the top of the body, above the content.
        m_body->insertWidget(0, filters);
    }
    m_filters = filters;
    updateFilters();
}

void TicketsScreen::updateFilters()
{
    if (m_filters)
        m_filters->bar()->setChoices(FilterChoices{m_status, m_priority, m_tenantId}, m_tenants);
}

// ---- content ---------------------------------------------------------------------------------

void TicketsScreen::renderContent()
{
    QString identity;
    // The identity includes the row count and the width class: a reload with 12 rows keeps
    // "table:12" and updates the table, while 13 rows or a narrower window builds a new view.
    if (m_tickets.hasError() && errors::endsSession(m_tickets.error())) {
        identity = QStringLiteral("session-ended");
    } else if (m_tickets.hasError()) {
        identity = QStringLiteral("error");
    } else if (const TicketList *list = m_tickets.valueOrNull(); list && m_tickets.hasData()) {
        if (list->isEmpty())
            identity = QStringLiteral("empty");
        else
            identity = (m_wide ? QStringLiteral("table:%1") : QStringLiteral("cards:%1")).arg(list->size());
    } else {
        identity = m_wide ? QStringLiteral("loading-table") : QStringLiteral("loading-cards");
    }

    // Tenant ids mapped to labels, for the table's tenant column.
    TenantLabels labels;
    for (const TenantOption &o : m_tenants)
        labels.insert(o.id, o.label);

    QWidget *shown = m_content->view();
    if (identity == m_identity && shown) {
        // With an unchanged identity, only views that take new data are updated; empty and loading
        // views stay as they are.
        if (auto *table = dynamic_cast<TicketTable *>(shown); table && m_tickets.hasData())
            table->setTickets(m_tickets.value(), filter(), m_staff, labels);
        else if (auto *cards = dynamic_cast<tickets::TicketList *>(shown); cards && m_tickets.hasData())
            cards->setTickets(m_tickets.value());
        else if (auto *error = dynamic_cast<ErrorView *>(shown); error && m_tickets.hasError())
            error->setMessage(m_tickets.errorText());
        return;
    }

    // Each view is made in its place: a finished view moved under the page would have its style
    // worked out again for every one of its widgets.
    QWidget *view = nullptr;
    QWidget *place = m_content;
    if (identity == u"session-ended")
        view = new ListErrorView(m_tickets.error(), place);
    else if (identity == u"error")
        view = new ErrorView(m_tickets.errorText(), place);
    else if (identity == u"empty")
        view = new EmptyView(place);
    else if (identity == u"loading-table")
        view = new TableSkeleton(place);
    else if (identity == u"loading-cards")
        view = new SkeletonTicketList(place);
    else if (m_wide) {
        // Reached only with data, since every identity without data was handled above.
        auto *table = new TicketTable(m_tickets.value(), filter(), m_staff, labels, place);
        // The current row stays on its ticket when a new table takes the old one's place (another
        // filter, a reload of another size).
        table->keys()->setCurrentId(m_currentTicket);
        // The table is captured raw; the connection ends when the table, which sends the signal,
        // is destroyed.
        connect(table->keys(), &RowKeys::currentChanged, this, [this, table] {
            m_currentTicket = table->keys()->currentId();
        });
        view = table;
    }
    else
        view = new tickets::TicketList(m_tickets.value(), place);
    // Recorded so that the next render can update this view instead of replacing it.
    m_identity = identity;
    m_content->setView(view);
}
