// The security audit record: every field's rule, the dropped keys still checked for their type,
// the findings kept as decoded, and the lenient dates.
#include "models/security_audit.h"
#include "platform/errors.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
// Parses the text and reads it as a security audit. Bad input throws AppError from fromJson, which
// wrongTypesFail relies on.
SecurityAudit sarRead(const QString &text) { return SecurityAudit::fromJson(json::parse(text)); }
} // namespace

class TestSecurityAuditRecord : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is a JSON value and the date it must yield. An invalid QDateTime means no date.
    // Anything not a readable date string, including blanks, numbers and objects, gives none
    // rather than an error.
    void date_data()
    {
        QTest::addColumn<QString>("value"); // JSON
        QTest::addColumn<QDateTime>("date"); // invalid: none
        QTest::newRow("null") << u"null"_s << QDateTime();
        QTest::newRow("empty") << uR"("")"_s << QDateTime();
        QTest::newRow("no date") << uR"("soon")"_s << QDateTime();
        QTest::newRow("blanks") << uR"("   ")"_s << QDateTime();
        QTest::newRow("a number") << u"12"_s << QDateTime();
        QTest::newRow("a boolean") << u"true"_s << QDateTime();
        QTest::newRow("an object") << u"{}"_s << QDateTime();
        QTest::newRow("UTC") << uR"("2025-03-05T10:20:30Z")"_s << QDateTime(QDate(2025, 3, 5), QTime(10, 20, 30), QTimeZone::utc());
        QTest::newRow("offset") << uR"("2025-03-05T10:20:30+02:00")"_s
                                << QDateTime(QDate(2025, 3, 5), QTime(8, 20, 30), QTimeZone::utc());
        // With no zone the time is taken as local, so the expected instant depends on the
        // machine's zone, and both sides are built the same way.
        QTest::newRow("no zone is local") << uR"("2025-03-05T10:20:30")"_s << QDateTime(QDate(2025, 3, 5), QTime(10, 20, 30));
        QTest::newRow("day only") << uR"("2025-03-05")"_s << QDateTime(QDate(2025, 3, 5), QTime(0, 0));
    }
    // Comparing milliseconds since the epoch makes a UTC result equal to an offset or local one
    // for the same instant.
    void date()
    {
        QFETCH(QString, value);
        QFETCH(QDateTime, date);
        const std::optional<QDateTime> got = SecurityAudit::date(json::parse(value));
        QCOMPARE(got.has_value(), date.isValid());
        if (got)
            QCOMPARE(got->toMSecsSinceEpoch(), date.toMSecsSinceEpoch());
    }

    // The record carries every key. updatedAt "whenever" does not stop the read, because
    // unreadable dates become none.
    void everyField()
    {
        const SecurityAudit a = sarRead(uR"({"id": 4, "title": "T", "clientName": "C", "clientEmail": "e@x",
            "auditDate": "2025-03-05T00:00:00Z", "auditData": {"b": 1, "a": [null]}, "signatureName": "S",
            "signatureRole": "R", "signatureEmail": "s@x", "signaturePhone": "1", "signatureWebsite": "w",
            "signatureVat": "v", "tenantId": 2, "tenant": {"id": 2, "name": "Acme"},
            "createdBy": {"id": 1, "name": "Ada", "email": "a@x"}, "createdAt": "2025-03-06T00:00:00Z",
            "updatedAt": "whenever"})"_s);
        QCOMPARE(a.id, 4);
        QCOMPARE(a.title, u"T"_s);
        QCOMPARE(a.clientName, std::optional<QString>(u"C"_s));
        QCOMPARE(a.clientEmail, std::optional<QString>(u"e@x"_s));
        QVERIFY(a.auditDate.has_value());
        // The audit data keeps the key order it was decoded in ("b" before "a") and keeps nulls
        // inside arrays.
        QCOMPARE(json::dump(*a.auditData), uR"({"b":1,"a":[null]})"_s);
        QCOMPARE(a.signatureName, std::optional<QString>(u"S"_s));
        QCOMPARE(a.signatureRole, std::optional<QString>(u"R"_s));
        // tenantName and createdByName are taken from the nested tenant and createdBy objects.
        QCOMPARE(a.tenantName, std::optional<QString>(u"Acme"_s));
        QCOMPARE(a.createdByName, std::optional<QString>(u"Ada"_s));
        QVERIFY(a.createdAt.has_value());
    }

    // Only id is required. A null title reads as an empty QString, and null nested objects or a
    // null name leave their fields empty.
    void leastRecord()
    {
        const SecurityAudit a = sarRead(uR"({"id": 1, "title": null, "tenant": null, "createdBy": {"name": null}})"_s);
        QCOMPARE(a.title, QString());
        QVERIFY(!a.clientName && !a.clientEmail && !a.auditDate && !a.createdAt);
        QVERIFY(!a.tenantName && !a.createdByName && !a.signatureName && !a.signatureRole);
        // When auditData is absent, the optional still holds a value, and that value is JSON null.
        QVERIFY(a.auditData && a.auditData->is_null());
    }

    // Findings of any JSON type are stored unchanged and compared against a fresh parse of the
    // same text.
    void findingsOfAnyShape_data()
    {
        QTest::addColumn<QString>("findings");
        QTest::newRow("text") << uR"("plain")"_s;
        QTest::newRow("number") << u"97.5"_s;
        QTest::newRow("integer") << u"5"_s;
        QTest::newRow("boolean") << u"false"_s;
        QTest::newRow("null") << u"null"_s;
        QTest::newRow("empty object") << u"{}"_s;
        QTest::newRow("array of arrays") << u"[[1],[],[[null]]]"_s;
    }
    void findingsOfAnyShape()
    {
        QFETCH(QString, findings);
        const SecurityAudit a = sarRead(uR"({"id": 1, "auditData": )"_s + findings + u"}"_s);
        QCOMPARE(*a.auditData, json::parse(findings));
    }

    // Each record breaks one type rule and must throw. The id must be an integer written without a
    // fraction, so 1.0 fails. Signature and tenantId keys are type-checked here even though
    // everyField does not read them back.
    void wrongTypesFail_data()
    {
        QTest::addColumn<QString>("record");
        QTest::newRow("not an object") << u"[1]"_s;
        QTest::newRow("no id") << uR"({"title": "x"})"_s;
        QTest::newRow("id null") << uR"({"id": null})"_s;
        QTest::newRow("id fraction") << uR"({"id": 1.0})"_s;
        QTest::newRow("title number") << uR"({"id": 1, "title": 5})"_s;
        QTest::newRow("clientName object") << uR"({"id": 1, "clientName": {}})"_s;
        QTest::newRow("clientEmail bool") << uR"({"id": 1, "clientEmail": false})"_s;
        QTest::newRow("signatureName number") << uR"({"id": 1, "signatureName": 1})"_s;
        QTest::newRow("signatureRole list") << uR"({"id": 1, "signatureRole": []})"_s;
        QTest::newRow("tenant text") << uR"({"id": 1, "tenant": "Acme"})"_s;
        QTest::newRow("tenant name number") << uR"({"id": 1, "tenant": {"name": 3}})"_s;
        QTest::newRow("createdBy list") << uR"({"id": 1, "createdBy": []})"_s;
        QTest::newRow("createdBy email number") << uR"({"id": 1, "createdBy": {"email": 3}})"_s;
        QTest::newRow("signatureEmail number") << uR"({"id": 1, "signatureEmail": 1})"_s;
        QTest::newRow("signaturePhone number") << uR"({"id": 1, "signaturePhone": 39})"_s;
        QTest::newRow("signatureWebsite bool") << uR"({"id": 1, "signatureWebsite": true})"_s;
        QTest::newRow("signatureVat object") << uR"({"id": 1, "signatureVat": {}})"_s;
        QTest::newRow("tenantId text") << uR"({"id": 1, "tenantId": "2"})"_s;
    }
    void wrongTypesFail()
    {
        QFETCH(QString, record);
        QVERIFY_THROWS_EXCEPTION(AppError, sarRead(record));
    }
};

QTEST_MAIN(TestSecurityAuditRecord)
#include "tst_securityauditrecord.moc"
