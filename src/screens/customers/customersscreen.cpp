/*
 * Builds the customers screen: a header with the search field, the tenant filter and "Add" sits
 * above a RecordListArea that m_list fills with cards. Each change of query or tenant goes through
 * watchCurrent, which points m_list at the cached list for the new key. Adding, editing and
 * deleting also go through m_list, and each looks its row up there again.
 */
#include "screens/customers/customersscreen.h"

#include "core/apiclient.h"
#include "core/theme/appcolors.h"
#include "screens/customers/customerform.h"
#include "screens/customers/customersdata.h"
#include "widgets/recordlistarea.h"
#include "widgets/tenantfilter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

RecordCardData customersCardOf(const Customer &c)
{
    // A card shows the name and below it the email and then the location, each only when present.
    RecordCardData card{c.id, c.name, {}};
    if (c.email)
        card.lines.append(*c.email);
    if (c.location)
        card.lines.append(*c.location);
    return card;
}

} // namespace

CustomersScreen::CustomersScreen(QWidget *parent) : QWidget(parent), m_list(this)
{
    auto *page = recordscreen::pageColumn(this, QStringLiteral("customersScreen"));

    auto *header = new RecordHeaderBar(this);
    header->setObjectName(QStringLiteral("customersHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(recordscreen::searchField(QStringLiteral("Search customers\u2026"), QStringLiteral("customersSearch"),
                                             &m_search),
                   1);
    // The filter watches the tenants in the services container and sends each choice back through
    // setTenantFilter.
    m_filter = new TenantFilter({}, header);
    m_filter->watchTenants(Services::instance().container());
    m_filter->setOnChanged([this](std::optional<qint64> id) { setTenantFilter(id); });
    row->addWidget(m_filter);
    m_add = recordscreen::addButton(QStringLiteral("Add"), QStringLiteral("addCustomer"), header);
    row->addWidget(m_add);
    page->addWidget(header);

    m_area = new RecordListArea(QStringLiteral("No customers found"),
                                [] { return AppColors::withOpacity(AppColors::primary, 0.12); }, this);
    // The card actions pass only a row index, and editCustomer and deleteCustomer look that index
    // up in m_list.
    m_list.showIn(
        m_area, customersCardOf, [this](int row) { editCustomer(row); }, [this](int row) { deleteCustomer(row); });
    page->addWidget(m_area, 1);

    connect(m_search, &QLineEdit::textChanged, this, &CustomersScreen::setQuery);
    connect(m_add, &QPushButton::clicked, this, &CustomersScreen::addCustomer);
    // Starts watching the list for the key the screen opens with, before anything is typed.
    watchCurrent();
}

void CustomersScreen::setQuery(const QString &query)
{
    // takeQuery decides whether the text changes the key, and the list is watched again only when
    // it does.
    if (m_key.takeQuery(query, m_search))
        watchCurrent();
}

void CustomersScreen::setTenantFilter(std::optional<qint64> tenantId)
{
    m_key.tenantId = tenantId;
    // The filter's shown value is set as well, so a call from code ends in the same state as a
    // choice made in the filter.
    m_filter->setValue(tenantId);
    watchCurrent();
}

void CustomersScreen::watchCurrent() { m_list.watch(customersListProvider(CustomersKey{m_key.query, m_key.tenantId})); }

void CustomersScreen::addCustomer() { m_list.startForm(new CustomerFormDialog(this, std::nullopt)); }

void CustomersScreen::editCustomer(int row)
{
    // A row that is no longer in the list gives no customer, and no form opens.
    if (const std::optional<Customer> customer = m_list.at(row))
        m_list.startForm(new CustomerFormDialog(this, *customer));
}

void CustomersScreen::deleteCustomer(int row)
{
    const std::optional<Customer> customer = m_list.at(row);
    if (!customer)
        return;
    // The delete call captures only the id, not the row or the record.
    const qint64 id = customer->id;
    m_list.startDelete(QStringLiteral("Delete Customer"),
                       QStringLiteral("Delete \"%1\"? This cannot be undone.").arg(customer->name),
                       [id] { return ApiClient::instance().deleteCustomer(id); });
}
