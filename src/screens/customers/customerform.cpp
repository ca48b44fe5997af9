#include "screens/customers/customerform.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "widgets/contactseditor.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/tenantdropdown.h"

CustomerFormDialog::CustomerFormDialog(QWidget *anchor, std::optional<Customer> customer)
    : RecordFormDialog(anchor, customer ? QStringLiteral("Edit Customer") : QStringLiteral("New Customer"),
                       customer ? QStringLiteral("Save") : QStringLiteral("Create")),
      m_customer(std::move(customer))
{
    setObjectName(QStringLiteral("customerForm"));
    using Kind = RecordTextField::Kind;
    auto make = [this](const char *name, const QString &label, int lines, Kind kind) {
        auto *f = new RecordTextField(label, lines, kind, box());
        f->setObjectName(QString::fromLatin1(name));
        addField(f);
        return f;
    };
    m_name = make("nameField", QStringLiteral("Name *"), 1, Kind::Text);
    m_location = make("locationField", QStringLiteral("Location"), 1, Kind::Text);
    m_email = make("emailField", QStringLiteral("Email"), 1, Kind::Email);
    m_phone = make("phoneField", QStringLiteral("Phone"), 1, Kind::Phone);
    m_website = make("websiteField", QStringLiteral("Website"), 1, Kind::Text);
    m_vat = make("vatField", QStringLiteral("VAT"), 1, Kind::Text);
    m_description = make("descriptionField", QStringLiteral("Description"), 4, Kind::Text);

    TenantDropdownLook look;
    look.states = TenantDropdownLook::States::None;
    look.noneLabel = QStringLiteral("No tenant");
    look.fieldLabel = QStringLiteral("Tenant");
    m_tenant = new TenantDropdown(Services::instance().container(), look, box());
    m_tenant->setObjectName(QStringLiteral("tenantField"));
    addField(m_tenant, 16);
    connect(m_tenant, &TenantDropdown::chosen, this, [this](std::optional<qint64> id) { m_tenantId = id; });

    m_contacts = new ContactsEditor({}, box());
    addField(m_contacts, 0);
    connect(m_contacts, &ContactsEditor::rowsChanged, this, [this] {
        if (isVisible())
            fitToContent();
    });

    if (m_customer) {
        const Customer &c = *m_customer;
        m_name->setText(c.name);
        m_location->setText(c.location.value_or(QString()));
        m_email->setText(c.email.value_or(QString()));
        m_phone->setText(c.phone.value_or(QString()));
        m_website->setText(c.website.value_or(QString()));
        m_vat->setText(c.vat.value_or(QString()));
        m_description->setText(c.description.value_or(QString()));
        m_tenantId = c.tenantId;
        for (const CustomerContact &contact : c.contacts)
            m_contacts->addContact(contact);
    }
    m_tenant->setValue(m_tenantId);
}

Json CustomerFormDialog::body() const
{
    Json b = Json::object();
    b["name"] = json::str(m_name->text().trimmed());
    b["location"] = cleanFormText(m_location->text());
    b["email"] = cleanFormText(m_email->text());
    b["phone"] = cleanFormText(m_phone->text());
    b["website"] = cleanFormText(m_website->text());
    b["vat"] = cleanFormText(m_vat->text());
    b["description"] = cleanFormText(m_description->text());
    b["tenantId"] = m_tenantId ? Json(*m_tenantId) : Json(nullptr);
    b["contacts"] = m_contacts->contactsJson();
    return b;
}

void CustomerFormDialog::submit()
{
    if (isSaving() || m_name->text().trimmed().isEmpty())
        return;
    const Json b = body();
    const std::optional<qint64> id = m_customer ? std::optional<qint64>(m_customer->id) : std::nullopt;
    startSave([id, b]() {
        if (id)
            return ApiClient::instance().updateCustomer(*id, b);
        return ApiClient::instance().createCustomer(b);
    });
}

