#pragma once
// The form in which staff create or change a supplier with its contact persons. It sends every
// field (trimmed; empty as null) and the whole contact list in one request and answers yes only
// after a successful save.
#include "models/supplier.h"
#include "widgets/recordformdialog.h"

#include <optional>

class ContactsEditor;
class RecordTextField;
class TenantDropdown;

class SupplierFormDialog : public RecordFormDialog {
    Q_OBJECT
public:
    SupplierFormDialog(QWidget *anchor, std::optional<Supplier> supplier);

    // The request body for the form as it stands.
    Json body() const;
    std::optional<qint64> formTenant() const { return m_tenantId; }

    RecordTextField *nameField() const { return m_name; }
    RecordTextField *categoryField() const { return m_category; }
    RecordTextField *emailField() const { return m_email; }
    RecordTextField *phoneField() const { return m_phone; }
    RecordTextField *websiteField() const { return m_website; }
    RecordTextField *vatField() const { return m_vat; }
    TenantDropdown *tenantField() const { return m_tenant; }
    ContactsEditor *contactsEditor() const { return m_contacts; }

    void submit() override;

private:

    std::optional<Supplier> m_supplier;
    std::optional<qint64> m_tenantId;
    RecordTextField *m_name;
    RecordTextField *m_category;
    RecordTextField *m_email;
    RecordTextField *m_phone;
    RecordTextField *m_website;
    RecordTextField *m_vat;
    TenantDropdown *m_tenant;
    ContactsEditor *m_contacts;
};
