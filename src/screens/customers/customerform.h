#pragma once
// The form in which staff create or change a customer with its contact persons. It sends every
// field (trimmed; empty as null) and the whole contact list in one request and answers yes only
// after a successful save.
#include "models/customer.h"
#include "widgets/contactrecordform.h"

#include <optional>

class CustomerFormDialog : public ContactRecordForm {
    Q_OBJECT
public:
    CustomerFormDialog(QWidget *anchor, std::optional<Customer> customer);

    RecordTextField *locationField() const { return field("location"); }
    RecordTextField *emailField() const { return field("email"); }
    RecordTextField *phoneField() const { return field("phone"); }
    RecordTextField *websiteField() const { return field("website"); }
    RecordTextField *vatField() const { return field("vat"); }
    RecordTextField *descriptionField() const { return field("description"); }
};
