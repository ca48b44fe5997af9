#pragma once
// The ticket list at /tickets: the tickets of one scope ("mine", "assigned", "all"), filtered by
// status, priority and, for staff, tenant. A window at least 760 wide shows a table whose rows
// change a ticket's status and priority in place and delete it; a narrower one shows cards.
// Rows and cards open the ticket's detail; "New ticket" opens the creation dialog.
#include "core/providers/ticket_providers.h"
#include "platform/state.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class PageHeader;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace tickets {
class ContentSwitcher;
class FilterBar;
class FiltersCard;
} // namespace tickets

class TicketsScreen : public QWidget {
    Q_OBJECT
public:
    // The smallest window width that shows the table.
    static constexpr int wideWidth = 760;

    explicit TicketsScreen(QString scope, QWidget *parent = nullptr);
    ~TicketsScreen() override;

    QString scope() const { return m_scope; }
    // The title for a scope: "Assegnati a me", "Ticket" or "Miei ticket".
    static QString titleFor(const QString &scope);

    // The filter choices; each setter acts like the matching chip or tenant entry.
    QString status() const { return m_status; }
    std::optional<QString> priority() const { return m_priority; }
    std::optional<qint64> tenantId() const { return m_tenantId; }
    void setStatus(const QString &status);
    void setPriority(std::optional<QString> priority);
    void setTenantId(std::optional<qint64> tenantId);
    // The key of the list on show, built from the scope and the choices.
    TicketFilter filter() const;

    bool isWide() const { return m_wide; }
    bool isStaff() const { return m_staff; }
    const TenantOptionList &tenantOptions() const { return m_tenants; }
    // What the content area shows: "loading-table", "loading-cards", "error", "empty",
    // "table:<n>" or "cards:<n>".
    QString contentIdentity() const { return m_identity; }
    QWidget *content() const;
    tickets::FiltersCard *filtersCard() const { return m_filters; }
    tickets::FilterBar *filterBar() const;

    // The refresh icon: reloads the list of the current filter.
    void refresh();
    // "New ticket": the creation dialog; a created ticket reloads the list of the current filter.
    void openCreate();

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void watchTickets();
    void watchTenants();
    void updateWidth();
    void rebuildFilters();
    void updateFilters();
    void renderContent();
    void placeFab();

    QString m_scope;
    QString m_status = QStringLiteral("open");
    std::optional<QString> m_priority;
    std::optional<qint64> m_tenantId;

    bool m_wide = true;
    bool m_staff = false;
    TenantOptionList m_tenants;
    state::AsyncValue<TicketList> m_tickets;
    std::optional<TicketFilter> m_watched;
    state::Subscription m_ticketsSub;
    state::Subscription m_tenantsSub;
    QString m_identity;
    // The ticket of the table's current row, kept when the table is made anew.
    std::optional<qint64> m_currentTicket;

    PageHeader *m_header;
    QPushButton *m_newButton;
    QVBoxLayout *m_body;
    tickets::FiltersCard *m_filters = nullptr;
    tickets::ContentSwitcher *m_content;
    QPushButton *m_fab;
};
