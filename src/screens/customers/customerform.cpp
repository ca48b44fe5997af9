/*
 * Builds the setup that the shared contact-record form needs for a customer and hands it to
 * ContactRecordForm. The setup holds the six text fields with their starting text, the look of the
 * tenant dropdown, the existing record's id, name, tenant and contacts, and the create and update
 * calls to the API client.
 */
#include "screens/customers/customerform.h"

#include "core/apiclient.h"

namespace {

ContactRecordForm::Setup customerFormSetup(const std::optional<Customer> &customer)
{
    using Kind = RecordTextField::Kind;
    // With no customer, every field starts from a default Customer, so each optional text reads as
    // empty.
    const Customer c = customer.value_or(Customer{});
    ContactRecordForm::Setup setup;
    setup.noun = QStringLiteral("Customer");
    setup.objectName = QStringLiteral("customerForm");
    // Each entry gives the object name, the label, a line count (4 for the description), the field
    // kind, the key that the header's accessors pass to field(), and the starting text.
    setup.fields = {
        {"locationField", QStringLiteral("Location"), 1, Kind::Text, "location", c.location.value_or(QString())},
        {"emailField", QStringLiteral("Email"), 1, Kind::Email, "email", c.email.value_or(QString())},
        {"phoneField", QStringLiteral("Phone"), 1, Kind::Phone, "phone", c.phone.value_or(QString())},
        {"websiteField", QStringLiteral("Website"), 1, Kind::Text, "website", c.website.value_or(QString())},
        {"vatField", QStringLiteral("VAT"), 1, Kind::Text, "vat", c.vat.value_or(QString())},
        {"descriptionField", QStringLiteral("Description"), 4, Kind::Text, "description",
         c.description.value_or(QString())},
    };
    setup.tenantLook.states = TenantDropdownLook::States::None;
    setup.tenantLook.noneLabel = QStringLiteral("No tenant");
    setup.tenantLook.fieldLabel = QStringLiteral("Tenant");
    // Only an existing customer fills in the id, name, tenant and contacts; a new one leaves them
    // as Setup has them.
    if (customer) {
        setup.id = c.id;
        setup.name = c.name;
        setup.tenantId = c.tenantId;
        for (const CustomerContact &contact : c.contacts)
            setup.contacts.append(contact);
    }
    setup.create = [](const Json &body) { return ApiClient::instance().createCustomer(body); };
    setup.update = [](qint64 id, const Json &body) { return ApiClient::instance().updateCustomer(id, body); };
    return setup;
}

} // namespace

CustomerFormDialog::CustomerFormDialog(QWidget *anchor, std::optional<Customer> customer)
    : ContactRecordForm(anchor, customerFormSetup(customer))
{
}
