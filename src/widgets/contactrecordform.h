#pragma once
// The form of a record with contact persons (a customer, a supplier): "Name *" and the record's
// own text fields, the tenant dropdown and the contacts editor. It sends every field (trimmed;
// empty as null), the tenant and the whole contact list in one request and answers yes only
// after a successful save. What differs between the records comes in as data.
#include "models/contactperson.h"
#include "widgets/contactseditor.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/recordformdialog.h"
#include "widgets/tenantdropdown.h"

#include <QList>
#include <optional>

class ContactRecordForm : public RecordFormDialog {
    Q_OBJECT
public:
    // One text field after the name: its object name, label, height in lines, kind, the member of
    // the request body it fills and, when editing, its text.
    struct Field {
        const char *objectName;
        QString label;
        int lines = 1;
        RecordTextField::Kind kind = RecordTextField::Kind::Text;
        const char *key;
        QString text;
    };
    struct Setup {
        // "Customer": "New Customer" / "Edit Customer".
        QString noun;
        QString objectName;
        // The record's id and name when editing; none for a new one.
        std::optional<qint64> id;
        QString name;
        QList<Field> fields;
        std::optional<qint64> tenantId;
        TenantDropdownLook tenantLook;
        ContactsEditorLook contactsLook;
        QList<RecordContact> contacts;
        std::function<QCoro::Task<Json>(const Json &body)> create;
        std::function<QCoro::Task<Json>(qint64 id, const Json &body)> update;
    };

    ContactRecordForm(QWidget *anchor, Setup setup);

    // The request body for the form as it stands.
    Json body() const;
    std::optional<qint64> formTenant() const { return m_tenantId; }

    RecordTextField *nameField() const { return m_name; }
    // The text field filling `key` of the body; null for none.
    RecordTextField *field(const char *key) const;
    TenantDropdown *tenantField() const { return m_tenant; }
    ContactsEditor *contactsEditor() const { return m_contacts; }

    void submit() override;

private:
    std::optional<qint64> m_id;
    std::function<QCoro::Task<Json>(const Json &)> m_create;
    std::function<QCoro::Task<Json>(qint64, const Json &)> m_update;
    std::optional<qint64> m_tenantId;
    RecordTextField *m_name;
    QList<std::pair<const char *, RecordTextField *>> m_fields;
    TenantDropdown *m_tenant;
    ContactsEditor *m_contacts;
};
