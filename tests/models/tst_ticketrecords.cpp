// The ticket desk's records: strict types, defaults of absent keys, display rules.
#include "models/tenantoption.h"
#include "models/ticket.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Json js(const char *text) { return json::parse(QByteArray(text)); }

// A minimal valid ticket with one member replaced (or removed when `value` is "<absent>").
Json ticketWith(const char *key, const char *value)
{
    // Only id, title and createdAt are given, and the rows that remove any of these three expect a
    // TypeError.
    Json t = js(R"({"id": 1, "title": "T", "createdAt": "2026-01-02T03:04:05Z"})");
    // The marker is not JSON, so it is compared before any parse.
    if (QByteArray(value) == "<absent>")
        t.erase(key);
    else
        t[key] = js(value);
    return t;
}

enum class Fails { No, Type, Format };

// Runs fn under the expected outcome; for Fails::No it is just called, so the test only fails
// there if fn throws.
template<class Fn>
void expectFailure(Fails expected, Fn fn)
{
    switch (expected) {
    case Fails::No: fn(); break;
    case Fails::Type: QVERIFY_THROWS_EXCEPTION(TypeError, fn()); break;
    case Fails::Format: QVERIFY_THROWS_EXCEPTION(FormatError, fn()); break;
    }
}

} // namespace

// Needed so Fails can be the type of a QTest data column.
Q_DECLARE_METATYPE(Fails)

class TestTicketRecords : public QObject {
    Q_OBJECT

private slots:
    // Every key beyond the three required ones is absent here, so each check below reads a
    // default: status OPEN, priority MEDIUM, no people or ids, zero comments, empty lists,
    // agentSkip false.
    void ticketMinimalDefaults()
    {
        const Ticket t = Ticket::fromJson(js(R"({"id": 1, "title": "T", "createdAt": "2026-01-02T03:04:05Z"})"));
        QCOMPARE(t.id, 1);
        QCOMPARE(t.title, u"T"_s);
        QCOMPARE(t.status, u"OPEN"_s);
        QCOMPARE(t.priority, u"MEDIUM"_s);
        QCOMPARE(t.createdAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        // Checked apart because QDateTime equality compares instants, so a local time naming the
        // same instant would pass the line above.
        QCOMPARE(t.createdAt.timeSpec(), Qt::UTC);
        // With no updatedAt the ticket takes its createdAt value.
        QCOMPARE(t.updatedAt, t.createdAt);
        QVERIFY(!t.description && !t.openedBy && !t.assignee && !t.openedById && !t.assigneeId && !t.tenantId);
        QCOMPARE(t.commentCount, 0);
        QVERIFY(t.comments.isEmpty() && t.media.isEmpty() && t.ccUsers.isEmpty());
        QCOMPARE(t.agentSkip, false);
    }

    void ticketFull()
    {
        // The nested tenant object and the text under _count.other are accepted without a throw,
        // so only the comments entry of _count is type-checked.
        const Ticket t = Ticket::fromJson(js(R"({
            "id": 12, "title": "Down", "description": "502", "status": "IN_PROGRESS", "priority": "HIGH",
            "createdAt": "2026-01-02T03:04:05.250+01:00", "updatedAt": "2026-01-03T10:00:00",
            "tenantId": 3, "agentSkip": true,
            "openedBy": {"id": 5, "name": "Carla", "email": "carla@acme.test"},
            "assignee": {"id": 2, "name": null, "email": "marco@velgrun.test"},
            "ccUsers": [{"userId": 4, "user": {"id": 4, "email": "ann@x.test"}}, {"userId": 9}],
            "media": [{"id": 1, "url": "/media/a.png", "type": "image/png"}],
            "comments": [{"id": 7, "body": "hi", "createdAt": "2026-01-02T04:00:00Z",
                          "user": {"id": 5, "email": "carla@acme.test"}, "media": [{"id": 2, "url": "x.pdf"}]}],
            "tenant": {"id": 3, "name": "ignored"}, "_count": {"comments": 1, "other": "x"}})"));
        QCOMPARE(t.id, 12);
        QCOMPARE(*t.description, u"502"_s);
        QCOMPARE(t.status, u"IN_PROGRESS"_s);
        QCOMPARE(t.priority, u"HIGH"_s);
        // The offset is applied and the milliseconds kept: 03:04:05.250 at +01:00 becomes
        // 02:04:05.250 in UTC.
        QCOMPARE(t.createdAt, QDateTime(QDate(2026, 1, 2), QTime(2, 4, 5, 250), Qt::UTC));
        // A timestamp with neither Z nor an offset is kept as local time, not UTC; the next check
        // pins the spec.
        QCOMPARE(t.updatedAt, QDateTime(QDate(2026, 1, 3), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(t.updatedAt.timeSpec(), Qt::LocalTime);
        // No flat openedById, assigneeId or tenantId in the JSON except tenantId, so the two
        // person ids come from the nested objects' id: 5 and 2.
        QCOMPARE(*t.openedById, 5);
        QCOMPARE(*t.assigneeId, 2);
        QCOMPARE(*t.tenantId, 3);
        QCOMPARE(t.openedBy->displayName(), u"Carla"_s);
        // The assignee's name is null, so the display name falls back to the part of the e-mail
        // before '@'.
        QCOMPARE(t.assignee->displayName(), u"marco"_s);
        QCOMPARE(t.ccUsers.size(), 2);
        // The first cc entry shows its nested user's name; the second has only userId 9, so it
        // shows "User #9".
        QCOMPARE(t.ccUsers[0].displayName(), u"ann"_s);
        QCOMPARE(t.ccUsers[1].displayName(), u"User #9"_s);
        QCOMPARE(t.media.size(), 1);
        // With no name given, the media name is the last path segment of the url.
        QCOMPARE(t.media[0].name, u"a.png"_s);
        QCOMPARE(t.comments.size(), 1);
        QCOMPARE(*t.comments[0].userId, 5);
        QCOMPARE(t.comments[0].media[0].name, u"x.pdf"_s);
        // The count comes from _count.comments; the list holds one comment as well, so
        // commentCount_data tells the two sources apart.
        QCOMPARE(t.commentCount, 1);
        QCOMPARE(t.agentSkip, true);
    }

    // Each member given a value of another type, null, or left out.
    void ticketMembers_data()
    {
        // Each row changes one key of the minimal ticket, so a failure points at that key alone.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Fails>("fails");
        const auto row = [](const char *name, const char *key, const char *value, Fails f) {
            QTest::newRow(name) << QString::fromLatin1(key) << QString::fromLatin1(value) << f;
        };
        row("id text", "id", R"("5")", Fails::Type);
        // 5.0 is rejected even though whole: ids must be written as integers.
        row("id fraction", "id", "5.0", Fails::Type);
        row("id null", "id", "null", Fails::Type);
        row("id absent", "id", "<absent>", Fails::Type);
        row("title number", "title", "5", Fails::Type);
        row("title absent", "title", "<absent>", Fails::Type);
        row("title null", "title", "null", Fails::Type);
        row("description number", "description", "1", Fails::Type);
        // Optional members accept null and fall back to their defaults; a value of another type
        // still fails.
        row("description null", "description", "null", Fails::No);
        row("status number", "status", "1", Fails::Type);
        row("status null", "status", "null", Fails::No);
        row("priority list", "priority", "[]", Fails::Type);
        row("createdAt number", "createdAt", "1700000000", Fails::Type);
        // A text of the right type that is not a timestamp gives FormatError rather than
        // TypeError.
        row("createdAt bad text", "createdAt", R"("yesterday")", Fails::Format);
        row("createdAt absent", "createdAt", "<absent>", Fails::Type);
        // Month 13 fails too, so the text is checked as a real date, not only by its shape.
        row("updatedAt bad text", "updatedAt", R"("2026-13-01T00:00:00Z")", Fails::Format);
        row("updatedAt number", "updatedAt", "3", Fails::Type);
        row("updatedAt null", "updatedAt", "null", Fails::No);
        row("openedById fraction", "openedById", "3.0", Fails::Type);
        row("openedById text", "openedById", R"("3")", Fails::Type);
        row("assigneeId bool", "assigneeId", "true", Fails::Type);
        row("tenantId fraction", "tenantId", "1.5", Fails::Type);
        row("tenantId null", "tenantId", "null", Fails::No);
        row("openedBy text", "openedBy", R"("ann")", Fails::Type);
        row("openedBy list", "openedBy", "[]", Fails::Type);
        // A nested person needs an email as well as an id.
        row("openedBy without email", "openedBy", R"({"id": 1})", Fails::Type);
        row("openedBy id fraction", "openedBy", R"({"id": 1.0, "email": "a@b"})", Fails::Type);
        row("openedBy null", "openedBy", "null", Fails::No);
        row("assignee number", "assignee", "2", Fails::Type);
        row("assignee name number", "assignee", R"({"id": 1, "email": "a@b", "name": 3})", Fails::Type);
        row("_count list", "_count", "[]", Fails::Type);
        row("_count comments text", "_count", R"({"comments": "7"})", Fails::Type);
        // 7.0 fails like a text does: the count must be an integer.
        row("_count comments fraction", "_count", R"({"comments": 7.0})", Fails::Type);
        row("_count null", "_count", "null", Fails::No);
        row("comments object", "comments", "{}", Fails::Type);
        row("comments element number", "comments", "[1]", Fails::Type);
        // This element has id and createdAt but no body, and one bad element fails the whole
        // ticket.
        row("comments bad element", "comments", R"([{"id": 1, "createdAt": "2026-01-01T00:00:00Z"}])", Fails::Type);
        row("comments null", "comments", "null", Fails::No);
        row("media text", "media", R"("a.png")", Fails::Type);
        row("media element list", "media", "[[]]", Fails::Type);
        row("media null", "media", "null", Fails::No);
        row("ccUsers object", "ccUsers", R"({"userId": 1})", Fails::Type);
        row("ccUsers element text", "ccUsers", R"(["x"])", Fails::Type);
        // agentSkip must be a JSON boolean; 1 and "true" fail, null gives false.
        row("agentSkip number", "agentSkip", "1", Fails::Type);
        row("agentSkip text", "agentSkip", R"("true")", Fails::Type);
        row("agentSkip null", "agentSkip", "null", Fails::No);
    }

    void ticketMembers()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(Fails, fails);
        const Json t = ticketWith(key.toLatin1().constData(), value.toLatin1().constData());
        expectFailure(fails, [&] { Ticket::fromJson(t); });
        // Every No row sets its key to null, so each default below holds for all of them; a No row
        // with a real value would break these checks.
        if (fails == Fails::No) {
            // Null stands for absent: the defaults of a minimal ticket.
            const Ticket r = Ticket::fromJson(t);
            QCOMPARE(r.status, u"OPEN"_s);
            QCOMPARE(r.updatedAt, r.createdAt);
            QVERIFY(!r.description && !r.tenantId && !r.openedBy);
            QCOMPARE(r.agentSkip, false);
            QCOMPARE(r.commentCount, 0);
        }
    }

    // A top-level array or text is rejected with TypeError.
    void ticketNotAnObject()
    {
        QVERIFY_THROWS_EXCEPTION(TypeError, Ticket::fromJson(js("[]")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Ticket::fromJson(js(R"("ticket")")));
    }

    // Empty texts are kept as given and not replaced by the OPEN or MEDIUM defaults, unlike null.
    void ticketEmptyTextsStay()
    {
        Json t = ticketWith("status", R"("")");
        t["priority"] = "";
        t["description"] = "";
        const Ticket r = Ticket::fromJson(t);
        QCOMPARE(r.status, QString());
        QCOMPARE(r.priority, QString());
        QCOMPARE(*r.description, QString());
    }

    // _count.comments wins whenever it is a number, even 0; otherwise the length of the comments
    // list counts; with neither, 0.
    void commentCount_data()
    {
        QTest::addColumn<QString>("count"); // "<absent>" or a JSON value
        QTest::addColumn<int>("comments");  // entries of `comments`; -1: no such key
        QTest::addColumn<qint64>("expected");
        // `two` holds the absent marker, so the rows using it remove _count.
        const char *two = "<absent>";
        QTest::newRow("_count 7 beside two") << u"{\"comments\": 7}"_s << 2 << qint64(7);
        // An empty _count object falls back to the list: 2.
        QTest::newRow("empty _count beside two") << u"{}"_s << 2 << qint64(2);
        // An explicit 0 is kept, not treated as missing, though two comments are listed.
        QTest::newRow("_count 0 beside two") << u"{\"comments\": 0}"_s << 2 << qint64(0);
        QTest::newRow("_count comments null") << u"{\"comments\": null}"_s << 2 << qint64(2);
        QTest::newRow("no _count, two") << QString::fromLatin1(two) << 2 << qint64(2);
        // -1 leaves out the comments key as well, giving 0.
        QTest::newRow("nothing") << QString::fromLatin1(two) << -1 << qint64(0);
    }

    void commentCount()
    {
        QFETCH(QString, count);
        QFETCH(int, comments);
        QFETCH(qint64, expected);
        Json t = ticketWith("_count", count.toLatin1().constData());
        // Builds the list only for rows with a count of zero or more; 2 gives two copies of one
        // minimal comment.
        if (comments >= 0) {
            Json list = Json::array();
            for (int i = 0; i < comments; ++i)
                list.push_back(js(R"({"id": 1, "body": "b", "createdAt": "2026-01-01T00:00:00Z"})"));
            t["comments"] = list;
        }
        QCOMPARE(Ticket::fromJson(t).commentCount, expected);
    }

    // The flat id wins over the nested object's id; a null flat id falls back to the nested one;
    // with neither the id is none, shown here as -1.
    void peopleIds_data()
    {
        QTest::addColumn<QString>("flat");   // openedById / assigneeId value, or "<absent>"
        QTest::addColumn<QString>("nested"); // openedBy / assignee value, or "<absent>"
        QTest::addColumn<qint64>("expected"); // -1: none
        QTest::newRow("from the object") << u"<absent>"_s << uR"({"id": 5, "email": "a@b"})"_s << qint64(5);
        QTest::newRow("flat key wins") << u"3"_s << uR"({"id": 5, "email": "a@b"})"_s << qint64(3);
        QTest::newRow("flat null, object") << u"null"_s << uR"({"id": 5, "email": "a@b"})"_s << qint64(5);
        QTest::newRow("flat only") << u"3"_s << u"<absent>"_s << qint64(3);
        QTest::newRow("neither") << u"<absent>"_s << u"null"_s << qint64(-1);
    }

    void peopleIds()
    {
        QFETCH(QString, flat);
        QFETCH(QString, nested);
        QFETCH(qint64, expected);
        // Each row runs twice, once for the opener pair and once for the assignee pair, so both
        // follow the same rule.
        for (const auto &[flatKey, nestedKey] : {std::pair{"openedById", "openedBy"}, std::pair{"assigneeId", "assignee"}}) {
            Json t = ticketWith(flatKey, flat.toLatin1().constData());
            // The nested value goes through ticketWith only to reuse its absent marker; it is
            // copied over only when the key is there, so "<absent>" leaves t without it.
            const Json n = ticketWith(nestedKey, nested.toLatin1().constData());
            if (n.contains(nestedKey))
                t[nestedKey] = n[nestedKey];
            const Ticket r = Ticket::fromJson(t);
            const auto id = QByteArray(flatKey) == "openedById" ? r.openedById : r.assigneeId;
            // value_or(-1) turns a missing id into the -1 the rows use for none.
            QCOMPARE(id.value_or(-1), expected);
        }
    }

    // A non-empty name is shown as given, blanks included; an empty or null name falls back to the
    // e-mail up to its first '@', the whole e-mail when it has none, and an empty text when '@'
    // comes first.
    void userDisplayName_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << uR"({"id": 1, "name": "Ann Lee", "email": "ann@x.test"})"_s << u"Ann Lee"_s;
        QTest::newRow("empty name") << uR"({"id": 1, "name": "", "email": "ann@x.test"})"_s << u"ann"_s;
        QTest::newRow("blank name kept") << uR"({"id": 1, "name": "  ", "email": "ann@x.test"})"_s << u"  "_s;
        QTest::newRow("null name") << uR"({"id": 1, "name": null, "email": "ann@x@y"})"_s << u"ann"_s;
        QTest::newRow("no at") << uR"({"id": 1, "email": "ann"})"_s << u"ann"_s;
        QTest::newRow("leading at") << uR"({"id": 1, "email": "@x"})"_s << QString();
    }

    void userDisplayName()
    {
        QFETCH(QString, user);
        QFETCH(QString, expected);
        const Json j = json::parse(user);
        // Both user types are fed the same JSON and must follow the same rule.
        QCOMPARE(TicketUser::fromJson(j).displayName(), expected);
        QCOMPARE(CommentUser::fromJson(j).displayName(), expected);
    }

    void userTypes()
    {
        // Ids must be numbers and email a text; a null email fails, so email is required.
        QVERIFY_THROWS_EXCEPTION(TypeError, TicketUser::fromJson(js(R"({"id": "1", "email": "a@b"})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, CommentUser::fromJson(js(R"({"id": 1, "email": 5})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, CommentUser::fromJson(js(R"({"id": 1, "email": null})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, TicketUser::fromJson(js("[]")));
    }

    // userId comes from the flat key, else the nested user's id, else 0; the name comes from the
    // nested user, else "User #" with the id.
    void ccUser_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Fails>("fails");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << u"{}"_s << Fails::No << qint64(0) << u"User #0"_s;
        QTest::newRow("only userId") << uR"({"userId": 9})"_s << Fails::No << qint64(9) << u"User #9"_s;
        QTest::newRow("only user") << uR"({"user": {"id": 4, "name": "", "email": "ann@x.test"}})"_s
                                   << Fails::No << qint64(4) << u"ann"_s;
        // The flat userId 3 wins for the id, yet the name still comes from the nested user's
        // e-mail.
        QTest::newRow("userId wins") << uR"({"userId": 3, "user": {"id": 4, "email": "bo@x.test"}})"_s
                                     << Fails::No << qint64(3) << u"bo"_s;
        QTest::newRow("user null") << uR"({"userId": 2, "user": null})"_s << Fails::No << qint64(2) << u"User #2"_s;
        QTest::newRow("userId text") << uR"({"userId": "9"})"_s << Fails::Type << qint64(0) << QString();
        QTest::newRow("userId fraction") << uR"({"userId": 9.0})"_s << Fails::Type << qint64(0) << QString();
        QTest::newRow("user text") << uR"({"user": "ann"})"_s << Fails::Type << qint64(0) << QString();
        // A nested user without an id fails even though the entry itself needs nothing.
        QTest::newRow("user without id") << uR"({"user": {"email": "a@b"}})"_s << Fails::Type << qint64(0) << QString();
    }

    void ccUser()
    {
        QFETCH(QString, entry);
        QFETCH(Fails, fails);
        const Json j = json::parse(entry);
        expectFailure(fails, [&] { TicketCcUser::fromJson(j); });
        // Failing rows stop here, so their userId and name columns are never read.
        if (fails != Fails::No)
            return;
        const TicketCcUser cc = TicketCcUser::fromJson(j);
        QTEST(cc.userId, "userId");
        QTEST(cc.displayName(), "name");
    }

    // Without author, user or media a comment gets an empty author, no user or userId, and an
    // empty media list.
    void comment()
    {
        const Comment c = Comment::fromJson(js(R"({"id": 1, "body": "b", "createdAt": "2026-01-01T00:00:00Z"})"));
        QCOMPARE(c.author, QString());
        QVERIFY(!c.user && !c.userId);
        QVERIFY(c.media.isEmpty());

        const Comment u = Comment::fromJson(js(R"({"id": 1, "body": "b", "author": "Mail", "createdAt": "2026-01-01T00:00:00Z",
            "user": {"id": 6, "email": "anna@b.test"}, "media": null})"));
        QCOMPARE(u.author, u"Mail"_s);
        QCOMPARE(*u.userId, 6);
        QCOMPARE(u.user->displayName(), u"anna"_s);
        const Comment flat = Comment::fromJson(js(R"({"id": 1, "body": "b", "createdAt": "2026-01-01T00:00:00Z",
            "userId": 2, "user": {"id": 6, "email": "anna@b.test"}})"));
        // A flat userId wins over the nested user's id: 2, not 6.
        QCOMPARE(*flat.userId, 2);
    }

    void commentMembers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Fails>("fails");
        QTest::newRow("id fraction") << u"id"_s << u"1.0"_s << Fails::Type;
        // body and createdAt are required; author may be null.
        QTest::newRow("body absent") << u"body"_s << u"<absent>"_s << Fails::Type;
        QTest::newRow("body number") << u"body"_s << u"2"_s << Fails::Type;
        QTest::newRow("author number") << u"author"_s << u"2"_s << Fails::Type;
        QTest::newRow("author null") << u"author"_s << u"null"_s << Fails::No;
        QTest::newRow("createdAt bad") << u"createdAt"_s << uR"("01/02/2026")"_s << Fails::Format;
        QTest::newRow("createdAt absent") << u"createdAt"_s << u"<absent>"_s << Fails::Type;
        QTest::newRow("user list") << u"user"_s << u"[]"_s << Fails::Type;
        QTest::newRow("userId text") << u"userId"_s << uR"("2")"_s << Fails::Type;
        QTest::newRow("media object") << u"media"_s << u"{}"_s << Fails::Type;
    }

    void commentMembers()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(Fails, fails);
        Json c = js(R"({"id": 1, "body": "b", "createdAt": "2026-01-01T00:00:00Z"})");
        // Keys are converted with toStdString to index the Json object; the absent marker is
        // compared before any parse.
        if (value == u"<absent>"_s)
            c.erase(key.toStdString());
        else
            c[key.toStdString()] = json::parse(value);
        expectFailure(fails, [&] { Comment::fromJson(c); });
    }

    // The name is the given name, even an empty one, else the url's text after its last '/', query
    // and fragment included; isImage holds for a type that starts with lower-case "image/" or for
    // an image extension on the url path, read without case.
    void media_data()
    {
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isImage");
        QTest::newRow("upper-case JPG with query")
            << uR"({"id": 1, "url": "https://cdn.test/files/PHOTO.JPG?v=2"})"_s << u"PHOTO.JPG?v=2"_s << true;
        QTest::newRow("pdf typed image/png") << uR"({"id": 1, "url": "/m/a.pdf", "type": "image/png"})"_s
                                             << u"a.pdf"_s << true;
        // An upper-case type is not taken as an image type here; the png extension decides.
        QTest::newRow("IMAGE/PNG by extension") << uR"({"id": 1, "url": "/m/a.png", "type": "IMAGE/PNG"})"_s
                                                << u"a.png"_s << true;
        // The same type with a pdf path gives false, so the type test is case-sensitive.
        QTest::newRow("capital type, pdf") << uR"({"id": 1, "url": "/m/a.pdf", "type": "IMAGE/PNG"})"_s
                                           << u"a.pdf"_s << false;
        QTest::newRow("ends in slash") << uR"({"id": 1, "url": "https://cdn.test/files/"})"_s << QString() << false;
        QTest::newRow("no url") << uR"({"id": 1})"_s << QString() << false;
        QTest::newRow("null url and name") << uR"({"id": 1, "url": null, "name": null})"_s << QString() << false;
        QTest::newRow("no slash") << uR"({"id": 1, "url": "shot.webp"})"_s << u"shot.webp"_s << true;
        QTest::newRow("fragment") << uR"({"id": 1, "url": "/a/b.heic#x"})"_s << u"b.heic#x"_s << true;
        QTest::newRow("name given") << uR"({"id": 1, "name": "Scan", "url": "/a/b.gif"})"_s << u"Scan"_s << true;
        QTest::newRow("empty name kept") << uR"({"id": 1, "name": "", "url": "/a/b.gif"})"_s << QString() << true;
        // The jpg sits only in the query, and the path's extension alone counts, so this is no
        // image.
        QTest::newRow("jpg in query only") << uR"({"id": 1, "url": "/view?file=a.jpg"})"_s
                                           << u"view?file=a.jpg"_s << false;
        QTest::newRow("text/plain") << uR"({"id": 1, "url": "/a/log.txt", "type": "text/plain"})"_s
                                    << u"log.txt"_s << false;
        // A url that cannot be parsed still yields its last segment, and the upper-case PNG
        // extension still counts.
        QTest::newRow("unparsable url") << uR"({"id": 1, "url": "http://[bad/x.PNG"})"_s << u"x.PNG"_s << true;
    }

    void media()
    {
        QFETCH(QString, media);
        const Media m = Media::fromJson(json::parse(media));
        QTEST(m.name, "name");
        QTEST(m.isImage(), "isImage");
    }

    void mediaTypesAndList()
    {
        // url, type and name must be texts when present, and id is required.
        QVERIFY_THROWS_EXCEPTION(TypeError, Media::fromJson(js(R"({"id": 1, "url": 5})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Media::fromJson(js(R"({"id": 1, "type": 5})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Media::fromJson(js(R"({"id": 1, "name": []})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Media::fromJson(js(R"({"url": "a"})")));
        // A null Json gives an empty list; an object, a text or any bad element fails the whole
        // list.
        QVERIFY(Media::listFrom(Json()).isEmpty());
        const auto two = Media::listFrom(js(R"([{"id": 1, "url": "a"}, {"id": 2, "url": "b"}])"));
        QCOMPARE(two.size(), 2);
        QCOMPARE(two[1].id, 2);
        QVERIFY_THROWS_EXCEPTION(TypeError, Media::listFrom(js(R"({"id": 1})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Media::listFrom(js(R"("a.png")")));
        QVERIFY_THROWS_EXCEPTION(TypeError, Media::listFrom(js(R"([{"id": 1}, 2])")));
    }

    void agentNote()
    {
        // kind defaults to "info" and body to empty, for absent and null alike; id and createdAt
        // are required, and an empty createdAt text fails as FormatError.
        const AgentNote n = AgentNote::fromJson(js(R"({"id": 3, "createdAt": "2026-01-01T00:00:00Z"})"));
        QCOMPARE(n.kind, u"info"_s);
        QCOMPARE(n.body, QString());
        const AgentNote nulls = AgentNote::fromJson(js(R"({"id": 3, "kind": null, "body": null, "createdAt": "2026-01-01T00:00:00Z"})"));
        QCOMPARE(nulls.kind, u"info"_s);
        const AgentNote w = AgentNote::fromJson(js(R"({"id": 3, "kind": "warning", "body": "b", "createdAt": "2026-01-01T00:00:00Z"})"));
        QCOMPARE(w.kind, u"warning"_s);
        QCOMPARE(w.body, u"b"_s);
        QVERIFY_THROWS_EXCEPTION(TypeError, AgentNote::fromJson(js(R"({"id": 3, "kind": 1, "createdAt": "2026-01-01T00:00:00Z"})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, AgentNote::fromJson(js(R"({"id": 3, "body": false, "createdAt": "2026-01-01T00:00:00Z"})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, AgentNote::fromJson(js(R"({"id": 3.0, "createdAt": "2026-01-01T00:00:00Z"})")));
        QVERIFY_THROWS_EXCEPTION(TypeError, AgentNote::fromJson(js(R"({"id": 3})")));
        QVERIFY_THROWS_EXCEPTION(FormatError, AgentNote::fromJson(js(R"({"id": 3, "createdAt": ""})")));
    }

    // The label is the trimmed url when it is not blank, else the trimmed name when that is not
    // blank, else "Tenant #" with the id.
    void tenantOption_data()
    {
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<Fails>("fails");
        QTest::addColumn<QString>("label");
        // "  acme " gives "acme": the url wins over the name and is trimmed.
        QTest::newRow("url and name") << uR"({"id": 1, "url": "  acme ", "name": "Acme"})"_s << Fails::No << u"acme"_s;
        QTest::newRow("blank url, no name") << uR"({"id": 7, "url": "   "})"_s << Fails::No << u"Tenant #7"_s;
        QTest::newRow("blank url, name") << uR"({"id": 7, "url": " ", "name": " Hotel "})"_s << Fails::No << u"Hotel"_s;
        QTest::newRow("null url, name") << uR"({"id": 7, "url": null, "name": "Hotel"})"_s << Fails::No << u"Hotel"_s;
        // An empty url and a tab-only name are both blank, so the id gives "Tenant #2".
        QTest::newRow("both blank") << uR"({"id": 2, "url": "", "name": "\t"})"_s << Fails::No << u"Tenant #2"_s;
        QTest::newRow("only id") << uR"({"id": 4})"_s << Fails::No << u"Tenant #4"_s;
        QTest::newRow("id text") << uR"({"id": "4", "name": "x"})"_s << Fails::Type << QString();
        QTest::newRow("id fraction") << uR"({"id": 4.0, "name": "x"})"_s << Fails::Type << QString();
        QTest::newRow("id absent") << uR"({"name": "x"})"_s << Fails::Type << QString();
        QTest::newRow("url number") << uR"({"id": 4, "url": 5})"_s << Fails::Type << QString();
        QTest::newRow("name list") << uR"({"id": 4, "name": []})"_s << Fails::Type << QString();
        QTest::newRow("not an object") << uR"([4])"_s << Fails::Type << QString();
    }

    void tenantOption()
    {
        QFETCH(QString, tenant);
        QFETCH(Fails, fails);
        const Json j = json::parse(tenant);
        expectFailure(fails, [&] { TenantOption::fromJson(j); });
        // The label is read only when parsing succeeds; failing rows leave their label column
        // unused.
        if (fails == Fails::No)
            QTEST(TenantOption::fromJson(j).label, "label");
    }
};

// Runs with a core application only, as these records need no GUI.
QTEST_GUILESS_MAIN(TestTicketRecords)
#include "tst_ticketrecords.moc"
