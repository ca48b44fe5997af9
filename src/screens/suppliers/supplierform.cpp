#include "screens/suppliers/supplierform.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "widgets/contactseditor.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/tenantdropdown.h"

SupplierFormDialog::SupplierFormDialog(QWidget *anchor, std::optional<Supplier> supplier)
    : RecordFormDialog(anchor, supplier ? QStringLiteral("Edit Supplier") : QStringLiteral("New Supplier"),
                       supplier ? QStringLiteral("Save") : QStringLiteral("Create")),
      m_supplier(std::move(supplier))
{
    setObjectName(QStringLiteral("supplierForm"));
    using Kind = RecordTextField::Kind;
    auto make = [this](const char *name, const QString &label, int lines, Kind kind) {
        auto *f = new RecordTextField(label, lines, kind, box());
        f->setObjectName(QString::fromLatin1(name));
        addField(f);
        return f;
    };
    m_name = make("nameField", QStringLiteral("Name *"), 1, Kind::Text);
    m_category = make("categoryField", QStringLiteral("Category"), 1, Kind::Text);
    m_email = make("emailField", QStringLiteral("Email"), 1, Kind::Email);
    m_phone = make("phoneField", QStringLiteral("Phone"), 1, Kind::Phone);
    m_website = make("websiteField", QStringLiteral("Website"), 1, Kind::Text);
    m_vat = make("vatField", QStringLiteral("VAT"), 1, Kind::Text);

    TenantDropdownLook look;
    look.states = TenantDropdownLook::States::Ring;
    look.noneLabel = QStringLiteral("None");
    look.fieldLabel = QStringLiteral("Tenant");
    m_tenant = new TenantDropdown(Services::instance().container(), look, box());
    m_tenant->setObjectName(QStringLiteral("tenantField"));
    addField(m_tenant, 16);
    connect(m_tenant, &TenantDropdown::chosen, this, [this](std::optional<qint64> id) { m_tenantId = id; });

    ContactsEditorLook contactsLook;
    contactsLook.headingColor = QColor(Qt::white);
    contactsLook.headingPixels = 14;
    contactsLook.emptyText = QStringLiteral("No contacts yet");
    contactsLook.removeIcon = QStringLiteral("delete");
    contactsLook.removeToolTip = QString();
    contactsLook.notesLines = 1;
    m_contacts = new ContactsEditor(contactsLook, box());
    addField(m_contacts, 0);
    connect(m_contacts, &ContactsEditor::rowsChanged, this, [this] {
        if (isVisible())
            fitToContent();
    });

    if (m_supplier) {
        const Supplier &c = *m_supplier;
        m_name->setText(c.name);
        m_category->setText(c.category.value_or(QString()));
        m_email->setText(c.email.value_or(QString()));
        m_phone->setText(c.phone.value_or(QString()));
        m_website->setText(c.website.value_or(QString()));
        m_vat->setText(c.vat.value_or(QString()));
        m_tenantId = c.tenantId;
        for (const SupplierContact &contact : c.contacts)
            m_contacts->addContact(contact);
    }
    m_tenant->setValue(m_tenantId);
}

Json SupplierFormDialog::body() const
{
    Json b = Json::object();
    b["name"] = json::str(m_name->text().trimmed());
    b["category"] = cleanFormText(m_category->text());
    b["email"] = cleanFormText(m_email->text());
    b["phone"] = cleanFormText(m_phone->text());
    b["website"] = cleanFormText(m_website->text());
    b["vat"] = cleanFormText(m_vat->text());
    b["tenantId"] = m_tenantId ? Json(*m_tenantId) : Json(nullptr);
    b["contacts"] = m_contacts->contactsJson();
    return b;
}

void SupplierFormDialog::submit()
{
    if (isSaving() || m_name->text().trimmed().isEmpty())
        return;
    const Json b = body();
    const std::optional<qint64> id = m_supplier ? std::optional<qint64>(m_supplier->id) : std::nullopt;
    startSave([id, b]() {
        if (id)
            return ApiClient::instance().updateSupplier(*id, b);
        return ApiClient::instance().createSupplier(b);
    });
}

