#pragma once
// Quote records as the back end's quote endpoints return them, the quote vocabularies, and the
// texts both quote screens write: the day of a date, an amount with its currency, the one-shot total.
//
// Amounts are kept as they were read (the decimal text of a JSON number or of a JSON string) and
// the one-shot total is worked out in exact decimal arithmetic, rounded once when written.
#include "platform/decimal.h"
#include "platform/exactdecimal.h"
#include "platform/iso8601.h"
#include "platform/json.h"
#include "platform/jsonlists.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// A decimal amount of a quote: the double the back end's number stands for, its text as read and
// its exact value.
struct QuoteAmount {
    double value = 0.0;
    QString text;
    ExactDecimal exact;
};

struct QuoteItem {
    qint64 id = 0;
    QuoteAmount quantity;
    QuoteAmount unitPrice;
    std::optional<QuoteAmount> discountPct; // none counts as 0
    QString kind;
    std::optional<QString> priceTbdText;

    static QuoteItem fromJson(const Json &map);
};

struct QuoteRef {
    qint64 id = 0;
    QString name;

    static QuoteRef fromJson(const Json &map);
};

struct QuoteUserRef {
    qint64 id = 0;
    std::optional<QString> name;
    QString email;

    static QuoteUserRef fromJson(const Json &map);
    // The name when it is present and not empty (untrimmed), else the e-mail.
    QString displayName() const;
};

struct Quote {
    qint64 id = 0;
    QString title;
    std::optional<QString> quoteNumber;
    std::optional<QString> clientName;
    std::optional<QString> clientCompany;
    std::optional<QString> clientAddress;
    std::optional<QString> introText;
    std::optional<QString> technicalProposal;
    std::optional<QString> economicNotes;
    std::optional<QString> hostingDetails;
    QString status;
    QString quoteType;
    QString language;
    qint64 version = 1;
    QString currency = QStringLiteral("EUR");
    std::optional<QuoteAmount> globalDiscountPct;
    std::optional<QuoteAmount> depositAmount;
    std::optional<QuoteAmount> totalOneShotOverride;
    std::optional<iso8601::Instant> validUntil;
    iso8601::Instant createdAt;
    std::optional<iso8601::Instant> updatedAt;
    std::optional<QuoteRef> customer;
    std::optional<QuoteUserRef> createdBy;
    QList<QuoteItem> items;
    // The one-shot total, worked out once when the quote is read.
    ExactDecimal oneShotTotal;

    // Reads one quote, or throws TypeError / FormatError; every inner record and line must read.
    static Quote fromJson(const Json &map);
};

// A list of quotes as a screen holds it: each kept as the text it came in, read when it is asked for.
using QuoteList = json::KeptRecords<Quote>;

// One value of a vocabulary and its label.
struct QuoteChoice {
    QString value;
    QString label;
};

namespace quotes {

// The one-shot total: the override when present, else the sum of the one-shot lines without a
// price still to be determined, each less its own discount, less the global discount. Exact but for
// the digits beyond the scale a product keeps; every amount that reads gives a total.
ExactDecimal computeOneShotTotal(const Quote &quote);

// The statuses, kinds of work, languages and currencies in the order the screens offer them.
const QList<QuoteChoice> &statuses();
const QList<QuoteChoice> &types();
const QList<QuoteChoice> &languages();
const QList<QuoteChoice> &currencies();

// The label of a status or a kind of work; the value itself when it has none.
QString statusLabel(const QString &status);
QString typeLabel(const QString &quoteType);
// "SENT" amber, "ACCEPTED" green, "REJECTED" red; every other value white at 54 %.
QColor statusColor(const QString &status);

// A date as "1/3/2025", from the value's own calendar fields (its UTC day when it came in UTC).
QString dateText(const iso8601::Instant &instant);
// Two places after a point, rounded half away from zero, a blank and the currency: "1250.00 EUR".
QString amountText(const ExactDecimal &amount, const QString &currency);

} // namespace quotes
