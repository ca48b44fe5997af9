#pragma once
// The contact persons of customers and suppliers: seven optional fields, read strictly (text must
// be text, the id an integer) and written back without the id.
#include "platform/json.h"

#include <QString>
#include <optional>

struct RecordContact {
    std::optional<qint64> id;
    std::optional<QString> label;
    std::optional<QString> name;
    std::optional<QString> role;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> notes;

    // The six keys label, name, role, phone, email, notes in this order; an absent value is null.
    Json toJson() const;

    friend bool operator==(const RecordContact &, const RecordContact &) = default;

protected:
    static void read(RecordContact &into, const Json &map);
};

struct CustomerContact : RecordContact {
    static CustomerContact fromJson(const Json &map);
};

struct SupplierContact : RecordContact {
    static SupplierContact fromJson(const Json &map);
};
