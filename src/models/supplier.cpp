/*
 * Builds a Supplier from one JSON object: the required id and name, the optional contact fields
 * and tenant id, and each contact person through SupplierContact::fromJson. Any failing key or
 * contact throws out of the whole record.
 */
#include "models/supplier.h"

#include "models/recordreaders.h"

Supplier Supplier::fromJson(const Json &map)
{
    json::asObject(map, "supplier");
    Supplier s;
    s.id = json::reqInt(map, "id");
    s.name = json::reqString(map, "name");
    s.email = json::optString(map, "email");
    s.phone = json::optString(map, "phone");
    s.website = json::optString(map, "website");
    s.vat = json::optString(map, "vat");
    s.category = json::optString(map, "category");
    s.tenantId = json::optInt(map, "tenantId");
    records::reqTime(map, "createdAt");
    s.contacts = records::listOf(map, "contacts", [](const Json &e) { return SupplierContact::fromJson(e); });
    return s;
}
