// The administration's records: feature requests with their statuses and authors, and the
// recipients, templates and send counts of the notification e-mails.
#include "models/featurerequest.h"
#include "models/notificationoptions.h"
#include "platform/localzone.h"

#include <QSet>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Parses a raw literal through json::parse from a byte array.
Json adminJs(const char *text) { return json::parse(QByteArray(text)); }

// The smallest request that reads: id, title and both timestamps. Every other key is left absent,
// so each test sees its defaults.
const char *validRequest = R"({"id": 1, "title": "T", "createdAt": "2026-01-02T03:04:05Z",
                               "updatedAt": "2026-01-03T03:04:05Z"})";

// A valid feature request with one member replaced (or removed when `value` is "<absent>").
Json requestWith(const QByteArray &key, const QByteArray &value)
{
    // The "<absent>" marker removes the key. Any other value is parsed, so the text null gives a
    // JSON null rather than a missing key.
    Json r = adminJs(validRequest);
    if (value == "<absent>")
        r.erase(key.toStdString());
    else
        r[key.toStdString()] = json::parse(value);
    return r;
}

} // namespace

class TestAdminRecords : public QObject {
    Q_OBJECT

    // Local time ahead of UTC for the date rule.
    const localzone::Override m_rome{QTimeZone("Europe/Rome")};

private slots:
    // The four known codes each map to their own label and colour. Any other code, including a
    // lowercase "done", falls back to Backlog's label and colour, and isKnown reports false, so
    // codes are matched case by case.
    void statusTable_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("color");
        QTest::addColumn<bool>("known");
        QTest::newRow("backlog") << u"BACKLOG"_s << u"Backlog"_s << 0xFF6B7280u << true;
        QTest::newRow("in progress") << u"IN_PROGRESS"_s << u"In progress"_s << 0xFFF59E0Bu << true;
        QTest::newRow("review") << u"REVIEW"_s << u"Review"_s << 0xFFF59E0Bu << true;
        QTest::newRow("done") << u"DONE"_s << u"Done"_s << 0xFF10B981u << true;
        QTest::newRow("unknown") << u"WONTFIX"_s << u"Backlog"_s << 0xFF6B7280u << false;
        QTest::newRow("lower case is unknown") << u"done"_s << u"Backlog"_s << 0xFF6B7280u << false;
    }
    void statusTable()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(quint32, color);
        QFETCH(bool, known);
        QCOMPARE(featurestatus::label(status), label);
        QCOMPARE(featurestatus::color(status).rgba(), color);
        QCOMPARE(featurestatus::isKnown(status), known);
    }

    // A non-blank name is shown untrimmed. A blank or null name falls back to the e-mail. Only a
    // missing or null e-mail gives "Unknown", since an empty e-mail text shows as an empty string.
    void authorRule_data()
    {
        QTest::addColumn<QByteArray>("author");
        QTest::addColumn<QString>("display");
        QTest::newRow("name") << QByteArray(R"({"id": 1, "name": "Ada", "email": "a@x.it"})") << u"Ada"_s;
        QTest::newRow("name untrimmed") << QByteArray(R"({"id": 1, "name": " Ada "})") << u" Ada "_s;
        QTest::newRow("blank name, e-mail") << QByteArray(R"({"id": 1, "name": "  ", "email": "a@x.it"})") << u"a@x.it"_s;
        QTest::newRow("blank name, no e-mail") << QByteArray(R"({"id": 1, "name": "  "})") << u"Unknown"_s;
        QTest::newRow("blank name, empty e-mail") << QByteArray(R"({"id": 1, "name": "", "email": ""})") << QString();
        QTest::newRow("null name, null e-mail") << QByteArray(R"({"id": 1, "name": null, "email": null})") << u"Unknown"_s;
    }
    void authorRule()
    {
        QFETCH(QByteArray, author);
        QFETCH(QString, display);
        const FeatureRequest r = FeatureRequest::fromJson(requestWith("createdBy", author));
        // The author is present whenever a createdBy object was given.
        QVERIFY(r.createdBy);
        QCOMPARE(r.createdBy->display(), display);
    }

    // A missing status reads as BACKLOG, and missing description and author stay unset. A project
    // reference holding only an id reads with an empty name, not "Unknown".
    void requestDefaultsAndRefs()
    {
        Json j = adminJs(validRequest);
        j["project"] = adminJs(R"({"id": 4})");
        j["tenant"] = adminJs(R"({"id": 5, "name": "Acme"})");
        const FeatureRequest r = FeatureRequest::fromJson(j);
        QCOMPARE(r.status, u"BACKLOG"_s);
        QVERIFY(!r.description && !r.createdBy);
        QCOMPARE(r.project->name, QString());
        QCOMPARE(r.tenant->name, u"Acme"_s);
    }

    // Every row must throw an AppError of some kind. Both timestamps are required, and updatedAt
    // may not be null. A text that is not a valid date fails. The id must be a number, priority
    // and sectionTitle must be text, a project reference needs an id, and the author must be an
    // object.
    void requestFailures_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("createdAt missing") << QByteArray("createdAt") << QByteArray("<absent>");
        QTest::newRow("createdAt unreadable") << QByteArray("createdAt") << QByteArray(R"("yesterday")");
        QTest::newRow("updatedAt missing") << QByteArray("updatedAt") << QByteArray("<absent>");
        QTest::newRow("updatedAt null") << QByteArray("updatedAt") << QByteArray("null");
        QTest::newRow("updatedAt unreadable") << QByteArray("updatedAt") << QByteArray(R"("2026-13-40")");
        QTest::newRow("id text") << QByteArray("id") << QByteArray(R"("1")");
        QTest::newRow("priority number") << QByteArray("priority") << QByteArray("3");
        QTest::newRow("sectionTitle list") << QByteArray("sectionTitle") << QByteArray("[]");
        QTest::newRow("project without id") << QByteArray("project") << QByteArray(R"({"name": "P"})");
        QTest::newRow("author not an object") << QByteArray("createdBy") << QByteArray(R"("Ada")");
    }
    void requestFailures()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QVERIFY_THROWS_EXCEPTION(AppError, FeatureRequest::fromJson(requestWith(key, value)));
    }

    // dateText gives the local calendar date of createdAt under the member's zone override, and
    // prints the year without zero padding.
    void dateInLocalTime_data()
    {
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("text");
        QTest::newRow("23:30 UTC is the next day in Rome") << u"2024-03-06T23:30:00Z"_s << u"2024-03-07"_s;
        QTest::newRow("morning") << u"2024-03-07T08:00:00Z"_s << u"2024-03-07"_s;
        QTest::newRow("year unpadded") << u"0999-01-02T12:00:00Z"_s << u"999-01-02"_s;
    }
    void dateInLocalTime()
    {
        QFETCH(QString, createdAt);
        QFETCH(QString, text);
        // The instant is dumped as a JSON string and parsed again inside requestWith, so it
        // arrives as a quoted JSON string value.
        const FeatureRequest r = FeatureRequest::fromJson(requestWith("createdAt", json::dump(json::str(createdAt)).toUtf8()));
        QCOMPARE(r.dateText(), text);
    }

    void recipientReading_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("chip");
        QTest::newRow("all keys") << QByteArray(R"({"email": "a@x.it", "name": "Ada", "kind": "user"})") << u"a@x.it"_s
                                  << u"Ada"_s << u"user"_s << u"Ada <a@x.it>"_s;
        QTest::newRow("no name") << QByteArray(R"({"email": "a@x.it"})") << u"a@x.it"_s << u"a@x.it"_s << u"custom"_s
                                 << u"a@x.it"_s;
        QTest::newRow("neither key") << QByteArray("{}") << QString() << QString() << u"custom"_s << QString();
        QTest::newRow("name differs in case") << QByteArray(R"({"email": "a@x.it", "name": "A@x.it"})") << u"a@x.it"_s
                                              << u"A@x.it"_s << u"custom"_s << u"A@x.it <a@x.it>"_s;
    }
    void recipientReading()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, chip);
        const NotificationRecipient r = NotificationRecipient::fromJson(json::parse(input));
        QCOMPARE(r.email, email);
        QCOMPARE(r.name, name);
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.chipLabel(), chip);
        // toJson writes only email and name, in that order, and leaves out the kind.
        QCOMPARE(json::dump(r.toJson()), u"{\"email\":\"%1\",\"name\":\"%2\"}"_s.arg(email, name));
    }

    // Equality and hashing compare e-mails regardless of case and ignore name and kind, so the set
    // keeps one entry. appendRecipients skips any recipient already present, including repeats
    // within the batch, and returns how many it added: b is skipped, z is added, and b is skipped
    // again, which gives 1. The existing entry keeps its name.
    void recipientEquality()
    {
        const auto a = NotificationRecipient::fromJson(adminJs(R"({"email": "Laura@X.it", "name": "L", "kind": "user"})"));
        const auto b = NotificationRecipient::custom(u"laura@x.it"_s);
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(QSet<NotificationRecipient>({a, b}).size(), 1);
        QVERIFY(!(a == NotificationRecipient::custom(u"laura@x.com"_s)));
        NotificationRecipientList list{a};
        QCOMPARE(notificationoptions::appendRecipients(list, {b, NotificationRecipient::custom(u"z@x.it"_s), b}), 1);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].name, u"L"_s);
    }

    // Each row puts one malformed recipient or template in the reply, and the whole reply must
    // throw TypeError. A template needs a non-null id, isDefault must be a boolean, and subject
    // must be text.
    void recipientAndTemplateFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("recipient email number") << QByteArray(R"({"recipients": [{"email": 1}]})");
        QTest::newRow("recipient kind bool") << QByteArray(R"({"recipients": [{"kind": true}]})");
        QTest::newRow("recipient not an object") << QByteArray(R"({"recipients": ["a@x.it"]})");
        QTest::newRow("recipients not a list") << QByteArray(R"({"recipients": {}})");
        QTest::newRow("template without id") << QByteArray(R"({"templates": [{"name": "T"}]})");
        QTest::newRow("template id null") << QByteArray(R"({"templates": [{"id": null}]})");
        QTest::newRow("isDefault as text") << QByteArray(R"({"templates": [{"id": 1, "isDefault": "true"}]})");
        QTest::newRow("subject number") << QByteArray(R"({"templates": [{"id": 1, "subject": 5}]})");
        QTest::newRow("templates text") << QByteArray(R"({"templates": "none"})");
    }
    void recipientAndTemplateFailures()
    {
        QFETCH(QByteArray, reply);
        QVERIFY_THROWS_EXCEPTION(TypeError, NotificationOptions::fromJson(json::parse(reply)));
    }

    // A null recipients member reads as an empty list. The default template's label gains "
    // (default)". A null name falls back to "Template", and a missing isDefault reads as false.
    void options()
    {
        const NotificationOptions empty = NotificationOptions::fromJson(adminJs(R"({"recipients": null})"));
        QVERIFY(empty.recipients.isEmpty() && empty.templates.isEmpty());
        const NotificationOptions o = NotificationOptions::fromJson(adminJs(
            R"({"templates": [{"id": 2, "name": "Std", "isDefault": true, "subject": "S"}, {"id": 3, "name": null}]})"));
        QCOMPARE(o.templates.size(), 2);
        QCOMPARE(o.templates.read(0).label(), u"Std (default)"_s);
        QCOMPARE(o.templates.read(1).label(), u"Template"_s);
        QCOMPARE(o.templates.read(1).isDefault, false);
    }

    // An absent or null count gives 0, and a fraction is truncated toward zero. A value outside
    // the qint64 range is clamped to the nearest end, including the unsigned 2^64-1 integer. The
    // activity bars in this document give 0 in that case instead.
    void counts_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("count");
        QTest::newRow("absent") << QByteArray("{}") << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"sent": null})") << qint64(0);
        QTest::newRow("integer") << QByteArray(R"({"sent": 3})") << qint64(3);
        QTest::newRow("fraction cut") << QByteArray(R"({"sent": 2.9})") << qint64(2);
        QTest::newRow("negative fraction cut toward zero") << QByteArray(R"({"sent": -2.9})") << qint64(-2);
        QTest::newRow("huge double") << QByteArray(R"({"sent": 1e300})") << std::numeric_limits<qint64>::max();
        QTest::newRow("huge negative") << QByteArray(R"({"sent": -1e300})") << std::numeric_limits<qint64>::min();
        QTest::newRow("beyond int64") << QByteArray(R"({"sent": 18446744073709551615})")
                                      << std::numeric_limits<qint64>::max();
    }
    void counts()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, count);
        QCOMPARE(notificationoptions::notificationCount(json::parse(reply), "sent"), count);
    }

    // A count must be a JSON number. The text "3" and a boolean both throw TypeError.
    void countOfWrongType()
    {
        QVERIFY_THROWS_EXCEPTION(TypeError, notificationoptions::notificationCount(adminJs(R"({"sent": "3"})"), "sent"));
        QVERIFY_THROWS_EXCEPTION(TypeError, notificationoptions::notificationCount(adminJs(R"({"failed": true})"), "failed"));
    }
};

QTEST_GUILESS_MAIN(TestAdminRecords)
#include "tst_adminrecords.moc"
