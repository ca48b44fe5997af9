#pragma once
// The form in which staff create or change a maintained asset: name, addresses, notes, the tenant
// (fixed once the asset exists) and the kind. It sends every key, empty texts as null, and answers
// yes only after a successful save.
#include "models/maintenance_asset.h"
#include "models/tenantoption.h"
#include "platform/state.h"
#include "widgets/recordformdialog.h"

#include <optional>

class MaintenancePicker;
class RecordTextField;

class AssetFormDialog : public RecordFormDialog {
    Q_OBJECT
public:
    AssetFormDialog(QWidget *anchor, std::optional<MaintenanceAsset> asset);

    bool isEdit() const { return m_asset.has_value(); }
    // The request body for the form as it stands.
    Json body() const;
    std::optional<qint64> tenantId() const { return m_tenantId; }
    QString type() const { return m_type; }

    RecordTextField *nameField() const { return m_name; }
    RecordTextField *urlField() const { return m_url; }
    RecordTextField *repoUrlField() const { return m_repoUrl; }
    RecordTextField *notesField() const { return m_notes; }
    MaintenancePicker *tenantPicker() const { return m_tenant; }
    MaintenancePicker *typePicker() const { return m_typePicker; }

    void submit() override;

private:
    void showTenants(const state::AsyncValue<TenantOptionList> &value);

    std::optional<MaintenanceAsset> m_asset;
    QString m_type = QStringLiteral("OTHER");
    std::optional<qint64> m_tenantId;
    RecordTextField *m_name;
    RecordTextField *m_url;
    RecordTextField *m_repoUrl;
    RecordTextField *m_notes;
    MaintenancePicker *m_tenant;
    MaintenancePicker *m_typePicker;
};
