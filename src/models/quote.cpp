/*
 * Turns quote JSON into Quote records and supplies the vocabularies and display texts the quote
 * screens use. Quote::fromJson reads its own keys first, then the customer, the creator and the
 * items through their own fromJson. It works out oneShotTotal last with computeOneShotTotal, so
 * the total reflects the items and discounts just read. Each amount goes through quoteAmountOf,
 * which keeps its double, its text and an ExactDecimal; each instant goes through iso8601::parse.
 * A bad value throws TypeError or FormatError, and the whole quote fails.
 */
#include "models/quote.h"

namespace {

// An absent key and a JSON null both give nullptr, so the optional readers give none for both and
// quoteReqAmount throws for both.
const Json *quoteMember(const Json &obj, std::string_view key)
{
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

QString quoteKeyName(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// A decimal from a number or its text, strictly: a text that is no number (a comma, a word, "NaN",
// "Infinity") and a value of any other type fail. Every number that reads has its exact value.
QuoteAmount quoteAmountOf(const Json &value, std::string_view key)
{
    // Booleans, objects and arrays fail here with a TypeError that names the JSON type and the
    // key; only numbers and strings go on to be read as decimals.
    if (!value.is_number() && !value.is_string())
        throw TypeError(QStringLiteral("type '%1' is not a subtype of type 'num' of '%2'")
                            .arg(json::typeName(value), quoteKeyName(key)));
    // Strings and numbers both pass through decimal::read; a text that does not read, such as
    // "1,5", throws FormatError with the value's text form.
    const auto reading = decimal::read(value);
    if (!reading)
        throw FormatError(QStringLiteral("Invalid double %1").arg(json::textForm(value)));
    // The exact value is built from the text that was read, not from the double, so the double's
    // rounding never reaches the totals; a reading that ExactDecimal cannot hold fails as out of
    // range.
    const auto exact = ExactDecimal::fromText(reading->text);
    if (!exact)
        throw FormatError(QStringLiteral("Amount out of range %1").arg(reading->text));
    return QuoteAmount{reading->value, reading->text, *exact};
}

std::optional<QuoteAmount> quoteOptAmount(const Json &obj, std::string_view key)
{
    const Json *v = quoteMember(obj, key);
    if (!v)
        return std::nullopt;
    return quoteAmountOf(*v, key);
}

// Absent and null both give the TypeError naming type 'Null'; a present value is then read the way
// quoteAmountOf reads any amount.
QuoteAmount quoteReqAmount(const Json &obj, std::string_view key)
{
    const Json *v = quoteMember(obj, key);
    if (!v)
        throw TypeError(QStringLiteral("type 'Null' is not a subtype of type 'num' of '%1'").arg(quoteKeyName(key)));
    return quoteAmountOf(*v, key);
}

// A text that iso8601::parse rejects throws FormatError, with the text on a second line.
iso8601::Instant quoteInstantOf(const QString &text)
{
    const auto instant = iso8601::parse(text);
    if (!instant)
        throw FormatError(QStringLiteral("Invalid date format\n%1").arg(text));
    return *instant;
}

// Absent or null gives none; a value that is not text fails inside json::optString before any
// parse is tried.
std::optional<iso8601::Instant> quoteOptInstant(const Json &obj, std::string_view key)
{
    const auto text = json::optString(obj, key);
    if (!text)
        return std::nullopt;
    return quoteInstantOf(*text);
}

// The fallback colour of statusColor for every status without a colour of its own.
const QColor quoteWhite54 = QColor::fromRgba(0x8AFFFFFFu);

// A linear search for the first choice whose value matches exactly, with case counting; with no
// match the value itself comes back, so statusLabel("ARCHIVED") gives "ARCHIVED".
QString quoteLabelOf(const QList<QuoteChoice> &choices, const QString &value)
{
    for (const auto &c : choices)
        if (c.value == value)
            return c.label;
    return value;
}

} // namespace

QuoteItem QuoteItem::fromJson(const Json &map)
{
    // Fails at once when the element is not an object, before any key is read.
    json::asObject(map, "quote item");
    QuoteItem item;
    item.id = json::reqInt(map, "id");
    // title, description, unit and sortOrder are read only so that a value of the wrong type fails
    // the item; their values are not kept.
    json::reqString(map, "title");
    json::optString(map, "description");
    item.quantity = quoteReqAmount(map, "quantity");
    item.unitPrice = quoteReqAmount(map, "unitPrice");
    item.discountPct = quoteOptAmount(map, "discountPct");
    item.kind = json::reqString(map, "kind");
    json::optString(map, "unit");
    // A present priceTbdText, even an empty one, keeps this line out of the one-shot total.
    item.priceTbdText = json::optString(map, "priceTbdText");
    json::optInt(map, "sortOrder");
    return item;
}

QuoteRef QuoteRef::fromJson(const Json &map)
{
    json::asObject(map, "customer");
    QuoteRef ref;
    ref.id = json::reqInt(map, "id");
    ref.name = json::reqString(map, "name");
    return ref;
}

QuoteUserRef QuoteUserRef::fromJson(const Json &map)
{
    json::asObject(map, "createdBy");
    QuoteUserRef ref;
    ref.id = json::reqInt(map, "id");
    ref.name = json::optString(map, "name");
    ref.email = json::reqString(map, "email");
    return ref;
}

QString QuoteUserRef::displayName() const
{
    return name && !name->isEmpty() ? *name : email;
}

Quote Quote::fromJson(const Json &map)
{
    // The scalar keys are read in order; the first broken key throws, and later keys are never
    // looked at.
    json::asObject(map, "quote");
    Quote q;
    q.id = json::reqInt(map, "id");
    q.title = json::reqString(map, "title");
    q.quoteNumber = json::optString(map, "quoteNumber");
    q.clientName = json::optString(map, "clientName");
    q.clientCompany = json::optString(map, "clientCompany");
    q.clientAddress = json::optString(map, "clientAddress");
    q.introText = json::optString(map, "introText");
    q.technicalProposal = json::optString(map, "technicalProposal");
    q.economicNotes = json::optString(map, "economicNotes");
    q.hostingDetails = json::optString(map, "hostingDetails");
    q.status = json::reqString(map, "status");
    q.quoteType = json::reqString(map, "quoteType");
    q.language = json::reqString(map, "language");
    // version falls back to 1 and currency to "EUR" when absent or null, the same values as the
    // member defaults.
    q.version = json::optInt(map, "version").value_or(1);
    q.currency = json::optString(map, "currency").value_or(QStringLiteral("EUR"));
    q.globalDiscountPct = quoteOptAmount(map, "globalDiscountPct");
    q.depositAmount = quoteOptAmount(map, "depositAmount");
    q.totalOneShotOverride = quoteOptAmount(map, "totalOneShotOverride");
    // The recurring override here, and _count.items below, are checked for their type and then
    // dropped, because no member keeps them.
    quoteOptAmount(map, "totalRecurringOverride");
    q.validUntil = quoteOptInstant(map, "validUntil");
    // createdAt is required: a missing or non-text value throws from json::reqString, and an
    // unparsable text throws FormatError.
    q.createdAt = quoteInstantOf(json::reqString(map, "createdAt"));
    q.updatedAt = quoteOptInstant(map, "updatedAt");
    if (const Json *c = json::optObject(map, "customer"))
        q.customer = QuoteRef::fromJson(*c);
    if (const Json *u = json::optObject(map, "createdBy"))
        q.createdBy = QuoteUserRef::fromJson(*u);
    // Every element of items must read as a QuoteItem; one failing element fails the quote.
    if (const Json *list = json::optList(map, "items"))
        q.items = json::mapList(*list, [](const Json &e) { return QuoteItem::fromJson(e); });
    if (const Json *count = json::optObject(map, "_count"))
        json::optInt(*count, "items");
    // Must come after the items and the discounts are set, since it reads them; computed earlier,
    // it would total an empty item list.
    q.oneShotTotal = quotes::computeOneShotTotal(q);
    return q;
}

ExactDecimal quotes::computeOneShotTotal(const Quote &quote)
{
    // An override replaces the whole sum, including the line discounts and the global discount.
    if (quote.totalOneShotOverride)
        return quote.totalOneShotOverride->exact;
    const ExactDecimal one = ExactDecimal::fromInt(1);
    ExactDecimal sum;
    for (const QuoteItem &item : quote.items) {
        // Only lines whose kind is exactly "ONE_SHOT" (case-sensitive) and that have no
        // price-to-be-determined text are counted.
        if (item.kind != QLatin1String("ONE_SHOT") || item.priceTbdText)
            continue;
        // Each line adds quantity × unitPrice × (1 − discount/100): 2 × 100 at 10 % adds 180, and
        // 1 × 50 with no discount adds 50, for a sum of 230.
        const ExactDecimal product = item.quantity.exact.times(item.unitPrice.exact);
        const ExactDecimal discount = item.discountPct ? item.discountPct->exact : ExactDecimal();
        sum = sum.plus(product.times(one.minus(discount.dividedByHundred())));
    }
    const ExactDecimal global = quote.globalDiscountPct ? quote.globalDiscountPct->exact : ExactDecimal();
    // The global discount applies once, to the summed lines: 230 less 10 % gives 207. An absent
    // discount is a default ExactDecimal, which leaves the sum unchanged.
    return sum.times(one.minus(global.dividedByHundred()));
}

namespace quotes {

const QList<QuoteChoice> &statuses()
{
    // Function-local statics are built once, on the first call, and live until exit, so callers
    // may keep the returned reference.
    static const QList<QuoteChoice> list{{QStringLiteral("DRAFT"), QStringLiteral("Draft")},
                                         {QStringLiteral("SENT"), QStringLiteral("Sent")},
                                         {QStringLiteral("ACCEPTED"), QStringLiteral("Accepted")},
                                         {QStringLiteral("REJECTED"), QStringLiteral("Rejected")}};
    return list;
}

const QList<QuoteChoice> &types()
{
    static const QList<QuoteChoice> list{{QStringLiteral("WEB_DEVELOPMENT"), QStringLiteral("Web Dev")},
                                         {QStringLiteral("SYSTEM_ADMINISTRATION"), QStringLiteral("Sys Admin")},
                                         {QStringLiteral("MIXED"), QStringLiteral("Mixed")}};
    return list;
}

const QList<QuoteChoice> &languages()
{
    static const QList<QuoteChoice> list{{QStringLiteral("IT"), QStringLiteral("IT")},
                                         {QStringLiteral("EN"), QStringLiteral("EN")}};
    return list;
}

const QList<QuoteChoice> &currencies()
{
    static const QList<QuoteChoice> list{{QStringLiteral("EUR"), QStringLiteral("EUR")},
                                         {QStringLiteral("USD"), QStringLiteral("USD")},
                                         {QStringLiteral("GBP"), QStringLiteral("GBP")},
                                         {QStringLiteral("CHF"), QStringLiteral("CHF")}};
    return list;
}

// Only statuses and kinds of work have label lookups; the languages and currencies use labels
// equal to their values.
QString statusLabel(const QString &status) { return quoteLabelOf(statuses(), status); }
QString typeLabel(const QString &quoteType) { return quoteLabelOf(types(), quoteType); }

QColor statusColor(const QString &status)
{
    // The matches are exact and case-sensitive, so "DRAFT", a lowercase status and any unknown
    // status all get the fallback colour.
    if (status == QLatin1String("SENT"))
        return QColor::fromRgba(0xFFF59E0Bu);
    if (status == QLatin1String("ACCEPTED"))
        return QColor::fromRgba(0xFF10B981u);
    if (status == QLatin1String("REJECTED"))
        return QColor::fromRgba(0xFFEF4444u);
    return quoteWhite54;
}

// The instant is reduced to its calendar date first, so the time of day never shows.
QString dateText(const iso8601::Instant &instant) { return iso8601::dayText(iso8601::calendarDate(instant)); }

QString amountText(const ExactDecimal &amount, const QString &currency)
{
    // toFixed(2) pads as well as rounds, so 3 with "USD" gives "3.00 USD"; the currency is written
    // as given and is not checked against currencies().
    return amount.toFixed(2) + QLatin1Char(' ') + currency;
}

} // namespace quotes
