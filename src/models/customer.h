#pragma once
// A customer of the agency with its contact persons, as /api/customers gives it.
#include "models/contactperson.h"
#include "platform/jsonlists.h"

#include <QList>

struct Customer {
    qint64 id = 0;
    QString name;
    std::optional<QString> location;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> website;
    std::optional<QString> vat;
    std::optional<QString> description;
    std::optional<qint64> tenantId;
    QList<CustomerContact> contacts;

    // Reads the keys in order (createdAt, required and a date-time, after the contacts and then
    // dropped); the first broken key fails the record with its error.
    static Customer fromJson(const Json &map);
};

// A list of customers kept as the text they came in, each read when asked for.
using CustomerList = json::KeptRecords<Customer>;
