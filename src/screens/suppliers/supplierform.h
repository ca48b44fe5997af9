#pragma once
// The form in which staff create or change a supplier with its contact persons. It sends every
// field (trimmed; empty as null) and the whole contact list in one request and answers yes only
// after a successful save.
#include "models/supplier.h"
#include "widgets/contactrecordform.h"

#include <optional>

class SupplierFormDialog : public ContactRecordForm {
    Q_OBJECT
public:
    SupplierFormDialog(QWidget *anchor, std::optional<Supplier> supplier);

    RecordTextField *categoryField() const { return field("category"); }
    RecordTextField *emailField() const { return field("email"); }
    RecordTextField *phoneField() const { return field("phone"); }
    RecordTextField *websiteField() const { return field("website"); }
    RecordTextField *vatField() const { return field("vat"); }
};
