/*
 * Creates or edits a maintenance asset in a record form dialog, titled and labelled for new or
 * edit by whether an asset was passed. The two pickers report choices through picked signals into
 * m_type and m_tenantId, and submit reads those instead of the pickers. The tenant list comes from
 * the services container's watch on tenantsProvider and is refilled with the held id selected;
 * once the asset exists, the tenant can no longer be chosen. submit checks the name and tenant,
 * builds the JSON body and gives startSave a call that updates by id or creates.
 */
#include "screens/maintenance/assetform.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/providers/ticket_providers.h"
#include "core/services.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "screens/maintenance/maintenancefields.h"
#include "widgets/contactseditor.h"
#include "widgets/floatinglabelfield.h"

AssetFormDialog::AssetFormDialog(QWidget *anchor, std::optional<MaintenanceAsset> asset)
    : RecordFormDialog(anchor, asset ? QStringLiteral("Edit Asset") : QStringLiteral("New Asset"),
                       asset ? QStringLiteral("Save") : QStringLiteral("Create")),
      m_asset(std::move(asset))
{
    setObjectName(QStringLiteral("assetForm"));
    m_name = maintenance::addTextField(this, QStringLiteral("Name *"), 1, QStringLiteral("assetName"));
    m_url = maintenance::addTextField(this, QStringLiteral("URL"), 1, QStringLiteral("assetUrl"));
    m_repoUrl = maintenance::addTextField(this, QStringLiteral("Repo URL"), 1, QStringLiteral("assetRepoUrl"));
    m_notes = maintenance::addTextField(this, QStringLiteral("Notes"), 2, QStringLiteral("assetNotes"));

    const bool editing = m_asset.has_value();
    // When editing, the picker is disabled and carries a note, so the tenant id loaded from the
    // asset is the one sent on save.
    m_tenant = new MaintenancePicker(QStringLiteral("Tenant *"), QStringLiteral("Failed to load tenants"),
                                     editing ? QStringLiteral("Tenant cannot be changed after creation") : QString(),
                                     box());
    m_tenant->setObjectName(QStringLiteral("assetTenant"));
    m_tenant->setChoiceEnabled(!editing);
    addField(m_tenant);
    connect(m_tenant, &MaintenancePicker::picked, this, [this](const QVariant &v) {
        // An invalid value clears the tenant id, and submit then refuses to save.
        m_tenantId = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });

    m_typePicker = new MaintenancePicker(QStringLiteral("Type"), {}, {}, box());
    m_typePicker->setObjectName(QStringLiteral("assetType"));
    m_typePicker->setShowUnknown(true);
    m_typePicker->setEntries(maintenance::choiceEntries(maintenance::assetKinds()));
    addField(m_typePicker, 0);
    connect(m_typePicker, &MaintenancePicker::picked, this, [this](const QVariant &v) {
        // An empty choice keeps the kind there was.
        if (!v.toString().isEmpty())
            m_type = v.toString();
    });

    if (m_asset) {
        m_name->setText(m_asset->name);
        // Absent optional fields fill in as empty text.
        m_url->setText(m_asset->url.value_or(QString()));
        m_repoUrl->setText(m_asset->repoUrl.value_or(QString()));
        m_notes->setText(m_asset->notes.value_or(QString()));
        m_type = m_asset->type;
        m_tenantId = m_asset->tenantId;
    }
    // The pickers are set after the asset values are copied, so they show the asset's kind and
    // tenant.
    m_typePicker->setCurrent(m_type);
    m_tenant->setCurrent(m_tenantId ? QVariant::fromValue(*m_tenantId) : QVariant());
    connect(m_tenant, &MaintenancePicker::contentChanged, this, [this] {
        // The dialog is refitted only once shown, since a tenant list arriving earlier has nothing
        // on screen to resize.
        if (isVisible())
            fitToContent();
    });
    Services::instance().container().watch(tenantsProvider, this,
                                           [this](const state::AsyncValue<TenantOptionList> &v) { showTenants(v); });
}

void AssetFormDialog::showTenants(const state::AsyncValue<TenantOptionList> &value)
{
    // The list is filled only when follow returns true. The held tenant id is passed again so a
    // refreshed list keeps the selection.
    if (m_tenant->follow(value))
        m_tenant->fill(maintenance::tenantEntries(value.value()),
                       m_tenantId ? QVariant::fromValue(*m_tenantId) : QVariant());
}

Json AssetFormDialog::body() const
{
    Json b = Json::object();
    b["name"] = json::str(m_name->text().trimmed());
    b["type"] = json::str(m_type);
    // url, repoUrl and notes pass through cleanFormText, while name is only trimmed.
    b["url"] = contactseditor::cleanFormText(m_url->text());
    b["repoUrl"] = contactseditor::cleanFormText(m_repoUrl->text());
    b["notes"] = contactseditor::cleanFormText(m_notes->text());
    // With no tenant, the body carries JSON null, though submit blocks saving without one.
    b["tenantId"] = m_tenantId ? Json(*m_tenantId) : Json(nullptr);
    return b;
}

void AssetFormDialog::submit()
{
    // A submit while a save is running is dropped, so a double click sends one request.
    if (isSaving())
        return;
    // A name of only spaces counts as empty; the message stays for 4000 ms.
    if (m_name->text().trimmed().isEmpty() || !m_tenantId) {
        MessageBar::show(this, QStringLiteral("Name and tenant are required"), 4000);
        return;
    }
    const Json b = body();
    // The id and body are captured by value, so the save call uses no dialog state. An id means
    // update, and none means create.
    const std::optional<qint64> id = m_asset ? std::optional<qint64>(m_asset->id) : std::nullopt;
    startSave([id, b]() {
        if (id)
            return ApiClient::instance().updateMaintenanceAsset(*id, b);
        return ApiClient::instance().createMaintenanceAsset(b);
    });
}

