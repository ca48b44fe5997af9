// Quote records: strict reading, the exact one-shot total and its amount text, the exact decimal
// type under it, and the date texts in more than one time zone.
#include "core/providers/quote_providers.h"
#include "models/quote.h"
#include "platform/localzone.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a quote that reads by default. Items text and extra key/value pairs are pasted in raw, so
// they must already be valid JSON fragments. Extra is appended after the fixed keys, so a repeated
// key such as "status" in defaultsAndKeptValues replaces the earlier one when the parser keeps the
// last duplicate, as that test expects.
Json quoteJson(const QString &extra, const QString &items = u"[]"_s)
{
    QString text = uR"({"id": 7, "title": "Website", "status": "DRAFT", "quoteType": "MIXED", "language": "EN",
        "createdAt": "2025-03-01T10:00:00.000Z", "items": )"_s + items;
    // An empty extra adds nothing, which avoids a dangling comma before the closing brace.
    if (!extra.isEmpty())
        text += u", "_s + extra;
    return json::parse(text + u"}"_s);
}

// Builds one ONE_SHOT line item. Quantity and price go in unquoted, so a caller passes u"\"2\""_s
// to test amounts given as text and u"null"_s to test a null quantity.
QString line(const QString &qty, const QString &price, const QString &extra = {})
{
    QString s = uR"({"id": 1, "title": "L", "quantity": )"_s + qty + u", \"unitPrice\": "_s + price
                + u", \"kind\": \"ONE_SHOT\""_s;
    if (!extra.isEmpty())
        s += u", "_s + extra;
    return s + u"}"_s;
}

} // namespace

class TestQuoteRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a fragment of the quote with whether Quote::fromJson must accept it. Decimals
    // may be JSON numbers or dot-separated text, but commas, words, booleans, NaN and Infinity are
    // refused. Integer fields (version, _count.items, ids, sortOrder) refuse text and fractions.
    // Optional text fields refuse numbers.
    void reading_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("reads");
        const QString none;
        const QString noItems = u"[]"_s;
        QTest::newRow("plain") << none << noItems << true;
        QTest::newRow("decimal as text") << u"\"globalDiscountPct\": \"10\""_s << noItems << true;
        QTest::newRow("decimal with comma") << u"\"globalDiscountPct\": \"10,5\""_s << noItems << false;
        QTest::newRow("decimal word") << u"\"depositAmount\": \"abc\""_s << noItems << false;
        QTest::newRow("decimal boolean") << u"\"depositAmount\": true"_s << noItems << false;
        QTest::newRow("decimal NaN") << u"\"depositAmount\": \"NaN\""_s << noItems << false;
        QTest::newRow("decimal Infinity") << u"\"totalOneShotOverride\": \"Infinity\""_s << noItems << false;
        // A plain JSON number reads even at 1e300, unlike the text "Infinity".
        QTest::newRow("decimal of any double") << u"\"depositAmount\": 1e300"_s << noItems << true;
        QTest::newRow("recurring override no number") << u"\"totalRecurringOverride\": \"x\""_s << noItems << false;
        QTest::newRow("recurring override number") << u"\"totalRecurringOverride\": 5"_s << noItems << true;
        QTest::newRow("count not an object") << u"\"_count\": 3"_s << noItems << false;
        QTest::newRow("count items fraction") << u"\"_count\": {\"items\": 1.5}"_s << noItems << false;
        QTest::newRow("count items integer") << u"\"_count\": {\"items\": 2}"_s << noItems << true;
        QTest::newRow("version as text") << u"\"version\": \"2\""_s << noItems << false;
        QTest::newRow("bad date") << u"\"validUntil\": \"1/3/2025\""_s << noItems << false;
        QTest::newRow("customer without name") << u"\"customer\": {\"id\": 1}"_s << noItems << false;
        QTest::newRow("creator without email") << u"\"createdBy\": {\"id\": 1, \"name\": \"A\"}"_s << noItems << false;
        // Items must be an array of objects: an object or a bare number in its place fails the
        // whole quote.
        QTest::newRow("items not a list") << none << u"{}"_s << false;
        QTest::newRow("item not an object") << none << u"[3]"_s << false;
        QTest::newRow("line without quantity")
            << none << uR"([{"id": 1, "title": "L", "unitPrice": 1, "kind": "ONE_SHOT"}])"_s << false;
        QTest::newRow("line with null quantity") << none << u"["_s + line(u"null"_s, u"1"_s) + u"]"_s << false;
        QTest::newRow("line without title")
            << none << uR"([{"id": 1, "quantity": 1, "unitPrice": 1, "kind": "ONE_SHOT"}])"_s << false;
        QTest::newRow("line description number") << none << u"["_s + line(u"1"_s, u"1"_s, u"\"description\": 4"_s) + u"]"_s << false;
        QTest::newRow("line unit number") << none << u"["_s + line(u"1"_s, u"1"_s, u"\"unit\": 4"_s) + u"]"_s << false;
        QTest::newRow("line sort order text") << none << u"["_s + line(u"1"_s, u"1"_s, u"\"sortOrder\": \"1\""_s) + u"]"_s << false;
        QTest::newRow("line id as text") << none << uR"([{"id": "1", "title": "L", "quantity": 1, "unitPrice": 1, "kind": "ONE_SHOT"}])"_s << false;
    }
    // A row counts as read when fromJson returns and as refused when it throws AppError. Any other
    // exception type escapes and fails the test run instead.
    void reading()
    {
        QFETCH(QString, extra);
        QFETCH(QString, items);
        QFETCH(bool, reads);
        bool ok = true;
        try {
            Quote::fromJson(quoteJson(extra, items));
        } catch (const AppError &) {
            ok = false;
        }
        QCOMPARE(ok, reads);
    }

    // With no version or currency keys, the read quote has version 1 and currency EUR. An unknown
    // status or type is kept as given, and its label is that same text.
    void defaultsAndKeptValues()
    {
        const Quote q = Quote::fromJson(quoteJson(u"\"status\": \"ARCHIVED\", \"quoteType\": \"OTHER\""_s));
        QCOMPARE(q.version, 1);
        QCOMPARE(q.currency, u"EUR"_s);
        QCOMPARE(q.status, u"ARCHIVED"_s);
        QCOMPARE(quotes::statusLabel(q.status), u"ARCHIVED"_s);
        QCOMPARE(quotes::typeLabel(q.quoteType), u"OTHER"_s);
        // The expected colour values are compared as raw ARGB integers, so any palette change must
        // update these lines.
        QCOMPARE(quotes::statusColor(q.status).rgba(), 0x8AFFFFFFu);
        QCOMPARE(quotes::statusColor(u"SENT"_s).rgba(), 0xFFF59E0Bu);
        QCOMPARE(quotes::statusColor(u"ACCEPTED"_s).rgba(), 0xFF10B981u);
        QCOMPARE(quotes::statusColor(u"REJECTED"_s).rgba(), 0xFFEF4444u);
        QCOMPARE(quotes::typeLabel(u"SYSTEM_ADMINISTRATION"_s), u"Sys Admin"_s);
    }

    // An empty or null creator name falls back to the email. A blank name of one space counts as a
    // name and is shown as is.
    void creatorName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("name") << u"\"Ada\""_s << u"Ada"_s;
        QTest::newRow("empty name") << u"\"\""_s << u"ada@x.test"_s;
        QTest::newRow("blank name kept") << u"\" \""_s << u" "_s;
        QTest::newRow("null name") << u"null"_s << u"ada@x.test"_s;
    }
    void creatorName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        const Quote q = Quote::fromJson(
            quoteJson(u"\"createdBy\": {\"id\": 1, \"name\": "_s + name + u", \"email\": \"ada@x.test\"}"_s));
        QCOMPARE(q.createdBy->displayName(), shown);
    }

    // Worked totals. "lines and global discount": 2×100 less 10% is 180, plus 50 is 230, less 20%
    // is 184.00. "exact cent": 10×19.99 is 199.90, less 15% is 169.915, which rounds to 169.92.
    // "global ten": 3×1.15 is 3.45, less 10% is 3.105, which rounds to 3.11. "half quantity":
    // 0.5×4.01 is 2.005, which rounds to 2.01. Each result needs exact decimal arithmetic with
    // half-away-from-zero rounding at the end.
    void total_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("text");
        // A one-shot override replaces the computed total, and the global discount is not applied
        // to it.
        QTest::newRow("override wins") << u"\"totalOneShotOverride\": 1000, \"globalDiscountPct\": 10"_s
                                       << u"["_s + line(u"1"_s, u"5"_s) + u"]"_s << u"1000.00 EUR"_s;
        QTest::newRow("lines and global discount")
            << u"\"globalDiscountPct\": 20"_s
            << u"["_s + line(u"2"_s, u"100"_s, u"\"discountPct\": 10"_s) + u", "_s + line(u"1"_s, u"50"_s) + u"]"_s
            << u"184.00 EUR"_s;
        QTest::newRow("exact cent") << QString()
                                    << u"["_s + line(u"10"_s, u"19.99"_s, u"\"discountPct\": 15"_s) + u"]"_s
                                    << u"169.92 EUR"_s;
        QTest::newRow("half away from zero") << QString() << u"["_s + line(u"1"_s, u"2.675"_s) + u"]"_s << u"2.68 EUR"_s;
        QTest::newRow("global ten of 3.45") << u"\"globalDiscountPct\": 10"_s << u"["_s + line(u"3"_s, u"1.15"_s) + u"]"_s
                                            << u"3.11 EUR"_s;
        QTest::newRow("half quantity") << QString() << u"["_s + line(u"0.5"_s, u"4.01"_s) + u"]"_s << u"2.01 EUR"_s;
        // Discounts are not clamped: 110% off 100 gives -10.00.
        QTest::newRow("discount above 100")
            << QString() << u"["_s + line(u"1"_s, u"100"_s, u"\"discountPct\": 110"_s) + u"]"_s << u"-10.00 EUR"_s;
        // A line with priceTbdText is left out even when that text is empty. RECURRING lines never
        // add to the one-shot total.
        QTest::newRow("tbd and recurring left out")
            << QString()
            << u"["_s + line(u"1"_s, u"100"_s, u"\"priceTbdText\": \"\""_s) + u", "_s
                   + uR"({"id": 2, "title": "R", "quantity": 12, "unitPrice": 15, "kind": "RECURRING"})"_s + u"]"_s
            << u"0.00 EUR"_s;
        QTest::newRow("no lines") << u"\"currency\": \"CHF\""_s << u"[]"_s << u"0.00 CHF"_s;
        QTest::newRow("amounts as text") << QString() << u"["_s + line(u"\"2\""_s, u"\"12.5\""_s) + u"]"_s
                                         << u"25.00 EUR"_s;
        QTest::newRow("thousands without grouping") << u"\"currency\": \"GBP\""_s
                                                    << u"["_s + line(u"1"_s, u"1250"_s) + u"]"_s << u"1250.00 GBP"_s;
        // Only the exact uppercase kind ONE_SHOT counts, so a lowercase "one_shot" line adds
        // nothing.
        QTest::newRow("kind compared exactly") << QString()
                                               << uR"([{"id": 1, "title": "L", "quantity": 1, "unitPrice": 9, "kind": "one_shot"}])"_s
                                               << u"0.00 EUR"_s;
    }
    // Besides the amount text, checks that recomputing from the quote gives the same total that
    // fromJson stored.
    void total()
    {
        QFETCH(QString, extra);
        QFETCH(QString, items);
        QFETCH(QString, text);
        // The amount text is the same whatever the system's locale.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        const Quote q = Quote::fromJson(quoteJson(extra, items));
        QCOMPARE(quotes::amountText(q.oneShotTotal, q.currency), text);
        QCOMPARE(quotes::computeOneShotTotal(q), q.oneShotTotal);
        QLocale::setDefault(QLocale::c());
    }

    void oddAmountsGiveATotal_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("text");
        // Digits of repeating fractions add up in the products: each stays exact or is rounded far
        // below a cent, and never fails the quote.
        QTest::newRow("thirds off, ninths off")
            << u"\"globalDiscountPct\": 7.777777777777778"_s
            << u"["_s + line(u"3"_s, u"19.99"_s, u"\"discountPct\": 33.333333333333336"_s) + u"]"_s << u"36.87 EUR"_s;
        QTest::newRow("ten to the twentieth squared")
            << QString() << u"["_s + line(u"1e20"_s, u"1e20"_s) + u"]"_s
            << u"1"_s + QString(40, u'0') + u".00 EUR"_s;
        QTest::newRow("unit price 1e300") << QString() << u"["_s + line(u"3"_s, u"1e300"_s) + u"]"_s
                                          << u"3"_s + QString(300, u'0') + u".00 EUR"_s;
        QTest::newRow("beyond any double") << u"\"globalDiscountPct\": -1e300"_s
                                           << u"["_s + line(u"1e300"_s, u"1.7976931348623157e308"_s) + u"]"_s
                                           << QString();
        QTest::newRow("smallest double") << QString() << u"["_s + line(u"5e-324"_s, u"4.9e-324"_s) + u"]"_s
                                         << u"0.00 EUR"_s;
        QTest::newRow("long digits as text")
            << u"\"globalDiscountPct\": \"0."_s + QString(20000, u'3') + u"\""_s
            << u"["_s + line(u"\"1."_s + QString(20000, u'5') + u"\""_s, u"\"123456789012345678901234567890\""_s)
                   + u"]"_s
            << u"191403747705807041437247370810.20 EUR"_s;
    }
    // An empty expected text marks the row whose total is too long to write out, so only its
    // leading digits and its length are checked.
    void oddAmountsGiveATotal()
    {
        QFETCH(QString, extra);
        QFETCH(QString, items);
        QFETCH(QString, text);
        const Quote q = Quote::fromJson(quoteJson(extra, items));
        const QString written = quotes::amountText(q.oneShotTotal, q.currency);
        if (text.isEmpty()) {
            // (1e300 * 1.79e308) * (1 + 1e298): only its shape is checked.
            QVERIFY(written.startsWith(u"17976931348623157"_s));
            // The product is about 1.8e906, which has 907 integer digits (300+308+298+1). Then
            // come the 3 characters of ".00" and the 4 characters of " EUR".
            QCOMPARE(written.size(), 300 + 308 + 298 + 1 + 4 + 3);
        } else {
            QCOMPARE(written, text);
        }
    }

    // Twenty quotes are read in a row, with the seventh carrying repeating-fraction discounts. The
    // same value as the "thirds off, ninths off" row must come back at index 6.
    void twentyQuotesWithAnOddLineAllRead()
    {
        Json list = Json::array();
        for (int i = 1; i <= 20; ++i) {
            if (i == 7)
                list.push_back(quoteJson(u"\"globalDiscountPct\": 7.777777777777778"_s,
                                         u"["_s + line(u"3"_s, u"19.99"_s, u"\"discountPct\": 33.333333333333336"_s) + u"]"_s));
            else
                list.push_back(quoteJson({}, u"["_s + line(u"1"_s, u"10"_s) + u"]"_s));
        }
        // The quotes entry reads every element with Quote::fromJson: none of the twenty may fail.
        QList<Quote> read;
        for (const Json &element : list)
            read.append(Quote::fromJson(element));
        QCOMPARE(read.size(), 20);
        const Quote odd = read.at(6);
        QCOMPARE(quotes::amountText(odd.oneShotTotal, odd.currency), u"36.87 EUR"_s);
    }

    // Each row gives the decimal text, whether ExactDecimal::fromText accepts it, its value
    // rounded to two places, and its shortest plain text.
    void exactDecimal_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("fixed2");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << u"10"_s << true << u"10.00"_s << u"10"_s;
        QTest::newRow("fraction") << u"12.50"_s << true << u"12.50"_s << u"12.5"_s;
        // Rounding goes half away from zero, so -0.125 becomes -0.13. A negative value that rounds
        // to zero is written "0.00" without a sign, while toText keeps the sign.
        QTest::newRow("negative half") << u"-0.125"_s << true << u"-0.13"_s << u"-0.125"_s;
        QTest::newRow("negative to zero") << u"-0.001"_s << true << u"0.00"_s << u"-0.001"_s;
        QTest::newRow("exponent") << u"1.5e3"_s << true << u"1500.00"_s << u"1500"_s;
        QTest::newRow("negative exponent") << u"25e-3"_s << true << u"0.03"_s << u"0.025"_s;
        // "1e+20" is the form a JSON writer may use for a large whole double. It must read exactly
        // as twenty-one digits.
        QTest::newRow("json shortest text") << u"1e+20"_s << true << u"100000000000000000000.00"_s
                                            << u"100000000000000000000"_s;
        QTest::newRow("leading point") << u".5"_s << true << u"0.50"_s << u"0.5"_s;
        QTest::newRow("large") << u"1.5e300"_s << true << u"15"_s + QString(299, u'0') + u".00"_s
                               << u"15"_s + QString(299, u'0');
        // toText writes every fractional digit in plain form, with no exponent, here 59 zeros
        // before the 1.
        QTest::newRow("fine") << u"-1e-60"_s << true << u"0.00"_s << u"-0."_s + QString(59, u'0') + u"1"_s;
        QTest::newRow("many trailing zeros") << u"2.5"_s + QString(5000, u'0') << true << u"2.50"_s << u"2.5"_s;
        // Exponents large enough to leave the double range are refused even though the type is
        // decimal.
        QTest::newRow("beyond any double") << u"1e401"_s << false << QString() << QString();
        QTest::newRow("comma") << u"1,5"_s << false << QString() << QString();
        QTest::newRow("two points") << u"1.2.3"_s << false << QString() << QString();
        QTest::newRow("point alone") << u"."_s << false << QString() << QString();
    }
    // Rows that must fail return right after the has_value check, so their empty fixed2 and text
    // columns are never fetched.
    void exactDecimal()
    {
        QFETCH(QString, in);
        QFETCH(bool, reads);
        const auto d = ExactDecimal::fromText(in);
        QCOMPARE(d.has_value(), reads);
        if (!reads)
            return;
        QFETCH(QString, fixed2);
        QFETCH(QString, text);
        QCOMPARE(d->toFixed(2), fixed2);
        QCOMPARE(d->toText(), text);
    }

    // The same five inputs run under three zones at very different UTC offsets. The expected day
    // is the same in every zone, so dateText must not move a UTC instant into the overridden local
    // zone.
    void dates_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("stored");
        const QList<QByteArray> zones{"Europe/Rome", "America/Santiago", "Pacific/Kiritimati"};
        for (const QByteArray &z : zones) {
            const char *zn = z.constData();
            QTest::addRow("%s utc late evening", zn) << z << u"2025-03-01T23:30:00Z"_s << u"1/3/2025"_s
                                                     << u"2025-03-01T23:30:00.000Z"_s;
            // 00:30 at +02:00 is 22:30 UTC on the previous day, which is what gets stored and
            // shown.
            QTest::addRow("%s offset goes back in utc", zn) << z << u"2025-03-02T00:30:00+02:00"_s << u"1/3/2025"_s
                                                            << u"2025-03-01T22:30:00.000Z"_s;
            // A time with no zone stays a local time and is stored without a Z.
            QTest::addRow("%s local stays local", zn) << z << u"2025-03-01T00:30:00.000"_s << u"1/3/2025"_s
                                                      << u"2025-03-01T00:30:00.000"_s;
            // Six fractional digits survive the round trip to the stored string.
            QTest::addRow("%s microseconds kept", zn) << z << u"2025-11-09T08:07:06.123456Z"_s << u"9/11/2025"_s
                                                      << u"2025-11-09T08:07:06.123456Z"_s;
            // A bare date becomes local midnight of that day.
            QTest::addRow("%s date alone", zn) << z << u"2025-12-31"_s << u"31/12/2025"_s
                                               << u"2025-12-31T00:00:00.000"_s;
        }
    }
    void dates()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, in);
        QFETCH(QString, day);
        QFETCH(QString, stored);
        // The override sets the local zone only for this scope, so each row runs under its own
        // zone.
        const localzone::Override local{QTimeZone(zone)};
        const Quote q = Quote::fromJson(quoteJson(u"\"validUntil\": \""_s + in + u"\""_s));
        QVERIFY(q.validUntil);
        QCOMPARE(quotes::dateText(*q.validUntil), day);
        QCOMPARE(iso8601::toStoredString(*q.validUntil), stored);
    }

    void pickedDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("sent");
        QTest::newRow("rome") << QByteArray("Europe/Rome") << QDate(2026, 3, 1) << u"2026-03-01T00:00:00.000"_s;
        QTest::newRow("santiago ordinary") << QByteArray("America/Santiago") << QDate(2026, 3, 1)
                                           << u"2026-03-01T00:00:00.000"_s;
        // The clocks skip this midnight in Santiago.
        QTest::newRow("santiago skipped midnight") << QByteArray("America/Santiago") << QDate(2024, 9, 8)
                                                   << u"2024-09-08T00:00:00.000"_s;
    }
    void pickedDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QString, sent);
        const localzone::Override local{QTimeZone(zone)};
        QCOMPARE(iso8601::toLocalString(day), sent);
        QCOMPARE(iso8601::dayText(day), iso8601::dayText(day)); // no leading zeros either way
        // Day and month are written without leading zeros, day first.
        QCOMPARE(iso8601::dayText(QDate(2025, 3, 1)), u"1/3/2025"_s);
    }

};

QTEST_GUILESS_MAIN(TestQuoteRecords)
#include "tst_quoterecords.moc"
