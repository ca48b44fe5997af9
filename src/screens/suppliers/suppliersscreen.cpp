/*
 * Lays out the suppliers page and keeps it tied to the cached list for the current key. The search
 * field and the tenant filter change the key, and each change hands the list cycle the family
 * entry for the new key. The tenant filter is filled from the tenants provider and rebuilt
 * whenever the choices or the selected tenant change. Card actions open the form or a delete
 * confirmation through the same cycle, which looks up the supplier by row in the records it shows.
 */
#include "screens/suppliers/suppliersscreen.h"

#include "core/apiclient.h"
#include "core/providers/ticket_providers.h"
#include "core/theme/appcolors.h"
#include "screens/suppliers/supplierform.h"
#include "screens/suppliers/suppliersdata.h"
#include "widgets/elidingcombobox.h"
#include "widgets/recordlistarea.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The card lines are the email and then the category, each only when present, so a supplier with
// neither shows only its name.
RecordCardData suppliersCardOf(const Supplier &c)
{
    RecordCardData card{c.id, c.name, {}};
    if (c.email)
        card.lines.append(*c.email);
    if (c.category)
        card.lines.append(*c.category);
    return card;
}

} // namespace

SuppliersScreen::SuppliersScreen(QWidget *parent) : QWidget(parent), m_list(this)
{
    auto *page = recordscreen::pageColumn(this, QStringLiteral("suppliersScreen"));

    auto *header = new RecordHeaderBar(this);
    header->setObjectName(QStringLiteral("suppliersHeader"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 12);
    headerColumn->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    headerColumn->addLayout(row);
    row->addWidget(recordscreen::searchField(QStringLiteral("Search suppliers\u2026"), QStringLiteral("suppliersSearch"),
                                             &m_search),
                   1);
    m_add = recordscreen::addButton(QStringLiteral("Add"), QStringLiteral("addSupplier"), header);
    row->addWidget(m_add);
    m_filterLine = new QWidget(header);
    m_filterLine->setObjectName(QStringLiteral("suppliersFilterLine"));
    auto *filterRow = new QHBoxLayout(m_filterLine);
    filterRow->setContentsMargins(0, 10, 0, 0);
    m_filter = new ElidingComboBox(m_filterLine);
    m_filter->setObjectName(QStringLiteral("suppliersTenantFilter"));
    m_filter->setAccessibleName(QStringLiteral("Tenant"));
    QFont ff;
    ff.setPixelSize(13);
    m_filter->setFont(ff);
    m_filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_filter->dress(QColor(Qt::white), AppColors::surface,
                    QStringLiteral(" QComboBox { background-color: %1; border: 1px solid %2; padding: 6px 10px; }")
                        .arg(AppColors::css(AppColors::inputFill), AppColors::css(AppColors::border)));
    filterRow->addWidget(m_filter, 0, Qt::AlignLeft);
    filterRow->addStretch(1);
    headerColumn->addWidget(m_filterLine);
    // The filter line stays hidden until the tenant choices arrive; the watch below shows it only
    // when they have data and no error.
    m_filterLine->hide();
    // activated fires only on a user choice, not when fillFilter sets the index, so refilling
    // cannot loop back here. The first item, "All tenants", has no data, so its invalid QVariant
    // clears the filter.
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_filter->itemData(index);
        setTenantFilter(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    Services::instance().container().watch(tenantsProvider, this, [this](const state::AsyncValue<TenantOptionList> &v) {
        // A value that is still loading or has failed empties the choices and hides the line, but
        // it leaves the key's tenant as it is.
        m_tenantChoices = v.hasData() && !v.hasError() ? v.value() : TenantOptionList{};
        m_filterLine->setVisible(v.hasData() && !v.hasError());
        fillFilter();
    });
    page->addWidget(header);

    m_area = new RecordListArea(QStringLiteral("No suppliers found"),
                                [] { return AppColors::withOpacity(AppColors::primaryLight, 0.12); }, this);
    // The last two callbacks are the card's edit and delete actions; each receives the card's row.
    m_list.showIn(
        m_area, suppliersCardOf, [this](int row) { editSupplier(row); }, [this](int row) { deleteSupplier(row); });
    page->addWidget(m_area, 1);

    connect(m_search, &QLineEdit::textChanged, this, &SuppliersScreen::setQuery);
    connect(m_add, &QPushButton::clicked, this, &SuppliersScreen::addSupplier);
    // Watches the key as it stands after construction, so the list starts loading without any
    // input.
    watchCurrent();
}

void SuppliersScreen::setQuery(const QString &query)
{
    // takeQuery decides whether the typed text makes a new key, and the list is watched again only
    // when it does.
    if (m_key.takeQuery(query, m_search))
        watchCurrent();
}

void SuppliersScreen::setTenantFilter(std::optional<qint64> tenantId)
{
    m_key.tenantId = tenantId;
    // The filter is refilled so its shown item follows a tenant set from code as well as one
    // picked in the combo box.
    fillFilter();
    watchCurrent();
}

void SuppliersScreen::fillFilter()
{
    // Clearing drops the old selection, so the index is chosen again from the key after the items
    // are added.
    m_filter->clear();
    m_filter->addItem(QStringLiteral("All tenants"));
    for (const TenantOption &o : std::as_const(m_tenantChoices))
        m_filter->addItem(o.label, QVariant::fromValue(o.id));
    // findData returns -1 when the key's tenant is not among the choices, for example while they
    // load. std::max then shows "All tenants" at index 0, even though the key still filters by
    // that tenant.
    const int index = m_key.tenantId ? m_filter->findData(QVariant::fromValue(*m_key.tenantId)) : 0;
    m_filter->setCurrentIndex(std::max(0, index));
}

// The key is built fresh from the query and the tenant, so changing either one gives a different
// family entry.
void SuppliersScreen::watchCurrent() { m_list.watch(suppliersListProvider(SuppliersKey{m_key.query, m_key.tenantId})); }

void SuppliersScreen::addSupplier() { m_list.startForm(new SupplierFormDialog(this, std::nullopt)); }

void SuppliersScreen::editSupplier(int row)
{
    // When the row gives no supplier, no form opens.
    if (const std::optional<Supplier> supplier = m_list.at(row))
        m_list.startForm(new SupplierFormDialog(this, *supplier));
}

void SuppliersScreen::deleteSupplier(int row)
{
    const std::optional<Supplier> supplier = m_list.at(row);
    if (!supplier)
        return;
    // Only the id is captured for the request; the name is used once, for the prompt text.
    const qint64 id = supplier->id;
    m_list.startDelete(QStringLiteral("Delete Supplier"), QStringLiteral("Delete \"%1\"?").arg(supplier->name),
                       [id] { return ApiClient::instance().deleteSupplier(id); });
}
