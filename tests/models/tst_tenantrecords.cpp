// The tenant record: strict types, absent against null, the counts with their zeros, the colour
// texts kept exactly as received, and the checked-and-dropped font family and creation time.
#include "models/tenant.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Wraps the bytes in a QByteArray before json::parse, so each fixture and each replacement value
// below is read as one whole JSON document.
Json trJs(const char *text) { return json::parse(QByteArray(text)); }

// A valid tenant whose colour texts come in several shapes (no '#', upper case, a leading blank, a
// colour word, empty and null), whose counts include a zero, and which carries an unknown key that
// parsing must tolerate, since valid() reads it without expecting a throw.
const char *const trTenant =
    R"({"id": 1, "url": "acme", "name": "Acme S.r.l.", "logoUrl": "/media/l.png",
        "primaryColor": "#6366f1", "secondaryColor": "8B5CF6", "backgroundColor": " #08080a",
        "surfaceColor": "red", "sidebarTextColor": "#80f1f0f5", "contentBgColor": "", "textColor": null,
        "fontFamily": "Inter", "createdAt": "2025-03-05T10:00:00.000Z",
        "_count": {"users": 3, "tickets": 0, "projects": 2}, "extra": [1]})";

// Returns the fixture with one key replaced by the parsed value, or removed when the value is the
// marker "<absent>"; the marker is not JSON, so it is compared before any parse.
Json trWith(const char *key, const char *value)
{
    Json t = trJs(trTenant);
    if (QByteArray(value) == "<absent>")
        t.erase(key);
    else
        t[key] = trJs(value);
    return t;
}

// No: parsing must succeed; Type: a TypeError is expected; Format: a FormatError, which the rows
// use for a value of the right type whose content cannot be read.
enum class TrFails { No, Type, Format };

} // namespace

Q_DECLARE_METATYPE(TrFails)

class TestTenantRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valid()
    {
        const Tenant t = Tenant::fromJson(trJs(trTenant));
        QCOMPARE(t.id, 1);
        QCOMPARE(t.url, u"acme"_s);
        QCOMPARE(t.name, u"Acme S.r.l."_s);
        QCOMPARE(t.logoUrl, std::optional<QString>(u"/media/l.png"_s));
        // Colour texts exactly as received: no trimming, no case change, no check.
        QCOMPARE(t.primaryColor, std::optional<QString>(u"#6366f1"_s));
        QCOMPARE(t.secondaryColor, std::optional<QString>(u"8B5CF6"_s));
        QCOMPARE(t.backgroundColor, std::optional<QString>(u" #08080a"_s));
        QCOMPARE(t.surfaceColor, std::optional<QString>(u"red"_s));
        QCOMPARE(t.sidebarTextColor, std::optional<QString>(u"#80f1f0f5"_s));
        // An empty text stays a present value holding an empty string, whereas the null textColor
        // on the next line becomes nullopt; the two are kept apart.
        QCOMPARE(t.contentBgColor, std::optional<QString>(QString()));
        QCOMPARE(t.textColor, std::nullopt);
        QVERIFY(t.counts.has_value());
        QCOMPARE(t.counts->users, 3);
        // This zero is read from the JSON, not filled in; countsDefaultToZero covers the filled-in
        // zeros.
        QCOMPARE(t.counts->tickets, 0);
        QCOMPARE(t.counts->projects, 2);
        // colorOf finds a colour by its JSON key and returns the same optional as the field; an
        // unknown key gives nullopt rather than a throw.
        QCOMPARE(t.colorOf("primaryColor"), t.primaryColor);
        QCOMPARE(t.colorOf("textColor"), t.textColor);
        QCOMPARE(t.colorOf("nope"), std::nullopt);
    }

    void cases_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<TrFails>("fails");
        auto row = [](const char *name, const char *key, const char *value, TrFails f) {
            QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(value) << f;
        };
        // Whole numbers only: a quoted number and 1.0 are both rejected, so no value is coerced.
        row("id text", "id", "\"3\"", TrFails::Type);
        row("id fraction", "id", "1.0", TrFails::Type);
        // id, url, name and createdAt are required, so absent and null both fail, while an empty
        // url or name passes: only the type is checked.
        row("id absent", "id", "<absent>", TrFails::Type);
        row("url absent", "url", "<absent>", TrFails::Type);
        row("url null", "url", "null", TrFails::Type);
        row("url number", "url", "7", TrFails::Type);
        row("url empty", "url", "\"\"", TrFails::No);
        row("name absent", "name", "<absent>", TrFails::Type);
        row("name null", "name", "null", TrFails::Type);
        row("name empty", "name", "\"\"", TrFails::No);
        // logoUrl is optional: null and absent both pass, yet a number still fails.
        row("logo null", "logoUrl", "null", TrFails::No);
        row("logo absent", "logoUrl", "<absent>", TrFails::No);
        row("logo number", "logoUrl", "1", TrFails::Type);
        row("primary a number", "primaryColor", "6366241", TrFails::Type);
        row("primary a list", "primaryColor", "[\"#fff\"]", TrFails::Type);
        row("primary null", "primaryColor", "null", TrFails::No);
        row("text colour a bool", "textColor", "true", TrFails::Type);
        // fontFamily is type-checked the same way, though valid() reads no field back from it.
        row("fontFamily null", "fontFamily", "null", TrFails::No);
        row("fontFamily absent", "fontFamily", "<absent>", TrFails::No);
        row("fontFamily a number", "fontFamily", "3", TrFails::Type);
        // _count may be absent or null, but a present one must be an object whose counts are whole
        // numbers.
        row("counts absent", "_count", "<absent>", TrFails::No);
        row("counts null", "_count", "null", TrFails::No);
        row("counts a list", "_count", "[3, 0, 0]", TrFails::Type);
        row("counts a number", "_count", "3", TrFails::Type);
        row("count a fraction", "_count", "{\"users\": 1.5}", TrFails::Type);
        row("count a text", "_count", "{\"tickets\": \"2\"}", TrFails::Type);
        row("createdAt absent", "createdAt", "<absent>", TrFails::Type);
        row("createdAt null", "createdAt", "null", TrFails::Type);
        row("createdAt a number", "createdAt", "1700000000", TrFails::Type);
        // A text that is not a timestamp fails as Format, not Type; a date alone and a time with
        // an offset both pass.
        row("createdAt not a date", "createdAt", "\"yesterday\"", TrFails::Format);
        row("createdAt a date alone", "createdAt", "\"2025-03-05\"", TrFails::No);
        row("createdAt with an offset", "createdAt", "\"2025-03-05T10:00:00+02:00\"", TrFails::No);
    }
    void cases()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(TrFails, fails);
        const Json j = trWith(key.toLatin1().constData(), value.toLatin1().constData());
        switch (fails) {
        // The result is discarded: the row passes as long as parsing does not throw.
        case TrFails::No: Tenant::fromJson(j); break;
        case TrFails::Type: QVERIFY_THROWS_EXCEPTION(TypeError, Tenant::fromJson(j)); break;
        case TrFails::Format: QVERIFY_THROWS_EXCEPTION(FormatError, Tenant::fromJson(j)); break;
        }
    }

    void countsDefaultToZero_data()
    {
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("users only") << u"{\"users\": 3}"_s << QList<qint64>{3, 0, 0};
        QTest::newRow("empty") << u"{}"_s << QList<qint64>{0, 0, 0};
        // Null counts are treated like missing ones: users and tickets become 0 while projects
        // keeps 4.
        QTest::newRow("nulls") << u"{\"users\": null, \"tickets\": null, \"projects\": 4}"_s << QList<qint64>{0, 0, 4};
    }
    void countsDefaultToZero()
    {
        QFETCH(QString, counts);
        QFETCH(QList<qint64>, expected);
        const Tenant t = Tenant::fromJson(trWith("_count", counts.toLatin1().constData()));
        QVERIFY(t.counts);
        // The braced list sits in parentheses so its commas are not taken as extra macro
        // arguments.
        QCOMPARE((QList<qint64>{t.counts->users, t.counts->tickets, t.counts->projects}), expected);
    }

    void notAnObjectFails()
    {
        // A top-level null is not read as an absent tenant: it fails with TypeError just as an
        // array does.
        QVERIFY_THROWS_EXCEPTION(TypeError, Tenant::fromJson(trJs("[1]")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Tenant::fromJson(trJs("null")));
    }
};

QTEST_MAIN(TestTenantRecords)
#include "tst_tenantrecords.moc"
