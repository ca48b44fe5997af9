/*
 * Builds the tenants screen: a header bar with the title and the "New Tenant" button, above a card
 * list drawn by a TenantCardDelegate. The RecordListCycle member holds the shown tenants. It
 * watches tenantsListProvider, passes each new list to the delegate, maps each tenant to its card,
 * and sends a card's edit and delete actions back here by row. New and edit open a
 * TenantFormDialog through startForm, and delete goes through startDelete with the tenant's id.
 */
#include "screens/tenants/tenantsscreen.h"

#include "core/apiclient.h"
#include "core/theme/appcolors.h"
#include "screens/tenants/tenantcard.h"
#include "screens/tenants/tenantform.h"
#include "screens/tenants/tenantsdata.h"
#include "widgets/recordlistarea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TenantsScreen::TenantsScreen(QWidget *parent) : QWidget(parent), m_list(this)
{
    auto *page = recordscreen::pageColumn(this, QStringLiteral("tenantsScreen"));

    auto *header = new RecordHeaderBar(this);
    header->setObjectName(QStringLiteral("tenantsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);
    m_title = new QLabel(QStringLiteral("Tenants"), header);
    m_title->setObjectName(QStringLiteral("tenantsTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont tf = m_title->font();
    tf.setPixelSize(16);
    tf.setWeight(QFont::DemiBold);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    row->addWidget(m_title);
    row->addStretch(1);
    m_new = recordscreen::addButton(QStringLiteral("New Tenant"), QStringLiteral("newTenant"), header, true);
    row->addWidget(m_new);
    page->addWidget(header);

    m_area = new RecordListArea(QStringLiteral("No tenants"), [] { return AppColors::withOpacity(AppColors::primary, 0.12); },
                                this);
    // The delegate gets the card list as its parent, and the same list is set to paint with it.
    m_delegate = new TenantCardDelegate(m_area->cardList());
    m_area->cardList()->setItemDelegate(m_delegate);
    // A pull reloads the list; the gesture ends at once and the cards stay until the new list lands.
    m_list.setOnRecords([this](const TenantList &tenants) { m_delegate->setTenants(tenants); });
    // Each card is built from the tenant's id, its name and its URL; the two row callbacks receive
    // the card's row index.
    m_list.showIn(
        m_area, [](const Tenant &t) { return RecordCardData{t.id, t.name, {t.url}}; },
        [this](int row) { editTenant(row); }, [this](int row) { deleteTenant(row); });
    page->addWidget(m_area, 1);

    connect(m_new, &QPushButton::clicked, this, &TenantsScreen::newTenant);
    // Watching starts only after the record callback and the card mapping are set, so the first
    // list that arrives already reaches the delegate.
    m_list.watch(tenantsListProvider);
}

void TenantsScreen::newTenant() { m_list.startForm(new TenantFormDialog(this, std::nullopt)); }

void TenantsScreen::editTenant(int row)
{
    // A row with no tenant behind it gives an empty optional, and then no form opens.
    if (const std::optional<Tenant> tenant = m_list.at(row))
        m_list.startForm(new TenantFormDialog(this, *tenant));
}

void TenantsScreen::deleteTenant(int row)
{
    const std::optional<Tenant> tenant = m_list.at(row);
    if (!tenant)
        return;
    // Only the id is captured, so the deletion call does not keep the tenant record.
    const qint64 id = tenant->id;
    // A failed deletion leaves the list as it is and says why; it never passes for a success.
    m_list.startDelete(QStringLiteral("Delete Tenant"), tenants::deleteMessage(tenant->name),
                       [id] { return ApiClient::instance().deleteTenant(id); });
}
