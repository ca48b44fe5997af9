/*
 * Builds the setup that the shared contact-record form is made from, so the supplier dialog adds
 * no behaviour of its own. The setup holds the five text fields, the looks of the tenant dropdown
 * and the contact list, the starting values, and both the create and the update request. With no
 * supplier, every field starts empty and no id, name, tenant or contacts are set. With a supplier,
 * all of these are copied from it.
 */
#include "screens/suppliers/supplierform.h"

#include "core/apiclient.h"

namespace {

ContactRecordForm::Setup supplierFormSetup(const std::optional<Supplier> &supplier)
{
    using Kind = RecordTextField::Kind;
    // An absent supplier is read as a default one, so the field values are built the same way in
    // both cases. The id, name, tenant and contacts are copied only inside the check below.
    const Supplier s = supplier.value_or(Supplier{});
    ContactRecordForm::Setup setup;
    setup.noun = QStringLiteral("Supplier");
    setup.objectName = QStringLiteral("supplierForm");
    // The fifth item of each row is the key that the header's accessors pass to field(), so it
    // must stay in step with them.
    setup.fields = {
        {"categoryField", QStringLiteral("Category"), 1, Kind::Text, "category", s.category.value_or(QString())},
        {"emailField", QStringLiteral("Email"), 1, Kind::Email, "email", s.email.value_or(QString())},
        {"phoneField", QStringLiteral("Phone"), 1, Kind::Phone, "phone", s.phone.value_or(QString())},
        {"websiteField", QStringLiteral("Website"), 1, Kind::Text, "website", s.website.value_or(QString())},
        {"vatField", QStringLiteral("VAT"), 1, Kind::Text, "vat", s.vat.value_or(QString())},
    };
    setup.tenantLook.states = TenantDropdownLook::States::Ring;
    setup.tenantLook.noneLabel = QStringLiteral("None");
    setup.tenantLook.fieldLabel = QStringLiteral("Tenant");
    setup.contactsLook.headingColor = QColor(Qt::white);
    setup.contactsLook.headingPixels = 14;
    setup.contactsLook.emptyText = QStringLiteral("No contacts yet");
    setup.contactsLook.removeIcon = QStringLiteral("delete");
    setup.contactsLook.removeToolTip = QString();
    setup.contactsLook.notesLines = 1;
    if (supplier) {
        setup.id = s.id;
        setup.name = s.name;
        setup.tenantId = s.tenantId;
        for (const SupplierContact &contact : s.contacts)
            setup.contacts.append(contact);
    }
    // Both requests are stored as callables that take the body the form builds. The API client is
    // looked up when a request is made, not when the setup is built.
    setup.create = [](const Json &body) { return ApiClient::instance().createSupplier(body); };
    setup.update = [](qint64 id, const Json &body) { return ApiClient::instance().updateSupplier(id, body); };
    return setup;
}

} // namespace

SupplierFormDialog::SupplierFormDialog(QWidget *anchor, std::optional<Supplier> supplier)
    : ContactRecordForm(anchor, supplierFormSetup(supplier))
{
}
