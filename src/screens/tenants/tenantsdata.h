#pragma once
// The tenants screen's cached list (no key, never released, dropped at sign-out) and the colour
// rules of its cards and its form.
#include "models/tenant.h"
#include "platform/state.h"

#include <QColor>
#include <array>
#include <optional>

// The tenant records of the tenants screen, from the reply of GET /api/tenants in its order: a
// reply that is no list gives none, and one bad element fails them all. The tenant pickers of the
// other screens read their own entry and are never reloaded from here.
extern const state::FutureProvider<TenantList> tenantsListProvider;

namespace tenants {

// One colour of the brand palette: the key it is read and sent under, the field's label and the
// hint shown while the field is empty.
struct ColorToken {
    const char *key;
    const char *label;
    const char *hint;
};
extern const std::array<ColorToken, 7> colorTokens;

// The colour of a card: every "#" removed, "FF" put in front, read in base 16, the lowest 32
// bits as ARGB; text that is not all hexadecimal digits gives the accent colour.
QColor hexColor(const QString &text);
// The colour a field's text names: trimmed, every "#" removed, exactly six hexadecimal digits,
// opaque; none otherwise.
std::optional<QColor> tryHexColor(const QString &text);
// "#" and six lower-case digits.
QString colorToHex(const QColor &color);
// The value sent for one colour field: the trimmed text with a "#" in front unless it has one;
// null for a blank field. The text is not checked for being a colour.
Json cleanHex(const QString &text);

// The line of counts on a card: "3 users • 0 tickets • 0 projects".
QString countsLine(const TenantCounts &counts);
// The deletion question's message.
QString deleteMessage(const QString &name);

// The form's fields as typed, in the order of the palette's tokens.
struct TenantFormInput {
    QString name;
    QString url;
    QString logoUrl;
    std::array<QString, 7> colors;
};
// The request body: name and url trimmed, logoUrl trimmed or null, then the seven colours.
Json tenantBody(const TenantFormInput &input);

} // namespace tenants
