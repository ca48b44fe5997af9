/*
 * Reads one customer strictly from an /api/customers record, with its contacts parsed as
 * CustomerContact records through records::listOf.
 */
#include "models/customer.h"

#include "models/recordreaders.h"

Customer Customer::fromJson(const Json &map)
{
    json::asObject(map, "customer");
    Customer c;
    c.id = json::reqInt(map, "id");
    c.name = json::reqString(map, "name");
    c.location = json::optString(map, "location");
    c.email = json::optString(map, "email");
    c.phone = json::optString(map, "phone");
    c.website = json::optString(map, "website");
    c.vat = json::optString(map, "vat");
    c.description = json::optString(map, "description");
    c.tenantId = json::optInt(map, "tenantId");
    c.contacts = records::listOf(map, "contacts", [](const Json &e) { return CustomerContact::fromJson(e); });
    // createdAt is only validated, not stored: a missing or malformed date still fails the
    // customer.
    records::reqTime(map, "createdAt");
    return c;
}
