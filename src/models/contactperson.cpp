/*
 * Reads contact persons strictly through the json helpers and writes them back as JSON. The
 * customer and supplier kinds share one reader, read, which fills the RecordContact base in place.
 */
#include "models/contactperson.h"

namespace {
// An absent optional becomes an explicit JSON null, so toJson always writes all six keys, even for
// an empty contact.
Json contactPersonText(const std::optional<QString> &v) { return v ? json::str(*v) : Json(nullptr); }
} // namespace

void RecordContact::read(RecordContact &c, const Json &map)
{
    json::asObject(map, "contact");
    c.id = json::optInt(map, "id");
    c.label = json::optString(map, "label");
    c.name = json::optString(map, "name");
    c.role = json::optString(map, "role");
    c.phone = json::optString(map, "phone");
    c.email = json::optString(map, "email");
    c.notes = json::optString(map, "notes");
}

Json RecordContact::toJson() const
{
    Json out = Json::object();
    out["label"] = contactPersonText(label);
    out["name"] = contactPersonText(name);
    out["role"] = contactPersonText(role);
    out["phone"] = contactPersonText(phone);
    out["email"] = contactPersonText(email);
    out["notes"] = contactPersonText(notes);
    return out;
}

CustomerContact CustomerContact::fromJson(const Json &map)
{
    CustomerContact c;
    read(c, map);
    return c;
}

SupplierContact SupplierContact::fromJson(const Json &map)
{
    SupplierContact c;
    read(c, map);
    return c;
}
