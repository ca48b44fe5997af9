// Customers, suppliers and their contact persons: strict types, absent against null, the contact
// shapes, the required creation time, and the first broken key's error.
#include "models/customer.h"
#include "models/supplier.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parses through json::parse from a byte array, the same entry point the records use.
Json abJs(const char *text) { return json::parse(QByteArray(text)); }

// A customer with every field filled in. The unrelated "category" key must not stop it from
// reading, as customerValid shows.
const char *const abCustomer =
    R"({"id": 7, "name": "Acme", "location": "Milano", "email": "info@acme.test", "phone": "+39 02",
        "website": "acme.test", "vat": "IT123", "description": "two\nlines", "tenantId": 1,
        "contacts": [{"id": 3, "label": "Billing", "name": "Ada", "role": "CFO", "phone": "1", "email": "a@x", "notes": "n"}],
        "createdAt": "2025-03-05T10:00:00.000Z", "category": "ignored"})";
// The one contact is an empty map, which must read as a default-constructed SupplierContact.
const char *const abSupplier =
    R"({"id": 9, "name": "Parts", "email": "p@x", "phone": "2", "website": "w", "vat": "v", "category": "Hardware",
        "tenantId": 2, "createdAt": "2025-03-05T10:00:00Z", "contacts": [{}], "location": "x", "description": "y"})";

// Copies the base record and either removes one key or replaces its value with the parsed text.
// The "<absent>" marker is what separates a missing key from an explicit JSON null, because the
// text "null" parses to null.
Json abWith(const char *base, const char *key, const char *value)
{
    Json t = abJs(base);
    if (QByteArray(value) == "<absent>")
        t.erase(key);
    else
        t[key] = abJs(value);
    return t;
}

// The expected outcome of a case: the record reads, it throws TypeError, or it throws FormatError.
enum class AbFails { No, Type, Format };

} // namespace

Q_DECLARE_METATYPE(AbFails)

class TestAddressBookRecords : public QObject {
    Q_OBJECT

    static void addCases()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<AbFails>("fails");
        auto row = [](const char *name, const char *key, const char *value, AbFails f) {
            QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(value) << f;
        };
        row("id fraction", "id", "7.0", AbFails::Type);
        row("id text", "id", "\"7\"", AbFails::Type);
        row("id absent", "id", "<absent>", AbFails::Type);
        row("name null", "name", "null", AbFails::Type);
        row("name empty", "name", "\"\"", AbFails::No);
        row("name number", "name", "5", AbFails::Type);
        row("email null", "email", "null", AbFails::No);
        row("email absent", "email", "<absent>", AbFails::No);
        row("email number", "email", "1", AbFails::Type);
        row("tenant digits text", "tenantId", "\"3\"", AbFails::Type);
        row("tenant null", "tenantId", "null", AbFails::No);
        row("tenant fraction", "tenantId", "1.5", AbFails::Type);
        row("contacts null", "contacts", "null", AbFails::No);
        row("contacts absent", "contacts", "<absent>", AbFails::No);
        row("contacts object", "contacts", "{}", AbFails::Type);
        row("contacts holding a number", "contacts", "[{}, 5]", AbFails::Type);
        row("contact with a number name", "contacts", "[{\"name\": 1}]", AbFails::Type);
        row("contact id fraction", "contacts", "[{\"id\": 1.0}]", AbFails::Type);
        row("createdAt absent", "createdAt", "<absent>", AbFails::Type);
        row("createdAt null", "createdAt", "null", AbFails::Type);
        row("createdAt number", "createdAt", "1700000000", AbFails::Type);
        row("createdAt not a date", "createdAt", "\"yesterday\"", AbFails::Format);
    }

    // For AbFails::No the call simply runs, so any exception it throws fails the row.
    template<class Fn>
    static void expect(AbFails f, Fn fn)
    {
        switch (f) {
        case AbFails::No: fn(); break;
        case AbFails::Type: QVERIFY_THROWS_EXCEPTION(TypeError, fn()); break;
        case AbFails::Format: QVERIFY_THROWS_EXCEPTION(FormatError, fn()); break;
        }
    }

private Q_SLOTS:
    void customerValid()
    {
        const Customer c = Customer::fromJson(abJs(abCustomer));
        QCOMPARE(c.id, 7);
        QCOMPARE(c.name, u"Acme"_s);
        QCOMPARE(c.location, std::optional<QString>(u"Milano"_s));
        QCOMPARE(c.description, std::optional<QString>(u"two\nlines"_s));
        QCOMPARE(c.tenantId, std::optional<qint64>(1));
        QCOMPARE(c.contacts.size(), 1);
        QCOMPARE(c.contacts[0].id, std::optional<qint64>(3));
        QCOMPARE(c.contacts[0].label, std::optional<QString>(u"Billing"_s));
        QCOMPARE(c.contacts[0].notes, std::optional<QString>(u"n"_s));
    }

    void supplierValid()
    {
        const Supplier s = Supplier::fromJson(abJs(abSupplier));
        QCOMPARE(s.id, 9);
        QCOMPARE(s.category, std::optional<QString>(u"Hardware"_s));
        QCOMPARE(s.tenantId, std::optional<qint64>(2));
        QCOMPARE(s.contacts.size(), 1);
        // An empty contact map gives a contact equal to the default-constructed one, with every
        // member unset.
        QCOMPARE(s.contacts[0], SupplierContact{});
    }

    void customerCases_data() { addCases(); }
    void customerCases()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(AbFails, fails);
        // The keys and values are plain ASCII, so the round trip through Latin-1 leaves them
        // unchanged.
        const Json j = abWith(abCustomer, key.toLatin1().constData(), value.toLatin1().constData());
        expect(fails, [&] { Customer::fromJson(j); });
    }

    void supplierCases_data() { addCases(); }
    void supplierCases()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(AbFails, fails);
        const Json j = abWith(abSupplier, key.toLatin1().constData(), value.toLatin1().constData());
        expect(fails, [&] { Supplier::fromJson(j); });
    }

    // The customer reads its contacts before its creation time, the supplier after it: with both
    // broken, the error names the first one read.
    void firstBrokenKeyNamesTheError()
    {
        // "nope" is a text, so a bad date throws FormatError, while the contacts map throws
        // TypeError. The two error kinds are what show which key was read first.
        Json c = abWith(abCustomer, "contacts", "{}");
        c["createdAt"] = "nope";
        QVERIFY_THROWS_EXCEPTION(TypeError, Customer::fromJson(c));
        Json s = abWith(abSupplier, "contacts", "{}");
        s["createdAt"] = "nope";
        QVERIFY_THROWS_EXCEPTION(FormatError, Supplier::fromJson(s));
    }

    // A top-level value that is not an object throws TypeError for both record kinds.
    void notAnObjectFails()
    {
        QVERIFY_THROWS_EXCEPTION(TypeError, Customer::fromJson(abJs("5")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Supplier::fromJson(abJs("[]")));
    }

    void contactToJson()
    {
        // An empty contact still writes every key, each as null. Both outputs keep the same fixed
        // key order.
        const CustomerContact empty = CustomerContact::fromJson(abJs("{}"));
        QCOMPARE(json::dump(empty.toJson()),
                 u"{\"label\":null,\"name\":null,\"role\":null,\"phone\":null,\"email\":null,\"notes\":null}"_s);
        const CustomerContact full = CustomerContact::fromJson(
            abJs(R"({"notes": "n", "id": 4, "email": "e", "phone": "p", "role": "r", "name": "m", "label": "l"})"));
        // Key order fixed, values unchanged, no id.
        QCOMPARE(json::dump(full.toJson()),
                 u"{\"label\":\"l\",\"name\":\"m\",\"role\":\"r\",\"phone\":\"p\",\"email\":\"e\",\"notes\":\"n\"}"_s);
    }
};

QTEST_MAIN(TestAddressBookRecords)
#include "tst_addressbookrecords.moc"
