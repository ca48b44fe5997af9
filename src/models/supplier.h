#pragma once
// A supplier of the agency with its contact persons, as /api/suppliers gives it.
#include "models/contactperson.h"
#include "platform/jsonlists.h"

#include <QList>

struct Supplier {
    qint64 id = 0;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> website;
    std::optional<QString> vat;
    std::optional<QString> category;
    std::optional<qint64> tenantId;
    QList<SupplierContact> contacts;

    // Reads the keys in order (createdAt, required and a date-time, before the contacts and then
    // dropped); the first broken key fails the record with its error.
    static Supplier fromJson(const Json &map);
};

// A list of suppliers kept as the text they came in, each read when asked for.
using SupplierList = json::KeptRecords<Supplier>;
