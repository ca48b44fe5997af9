// The rules of the ticket detail that need no back end: who may do what, the choosers'
// candidates, when the review prompt shows, the image positions of attachments, and the dates.
#include "screens/tickets/ticketdetail/detailcommon.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace ticketdetail;

// Registers both optional types with the meta-type system so that the data columns below can carry
// them and QFETCH and QTEST can read them back.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

User user(qint64 id, const QString &role, const QString &name = {})
{
    User u;
    u.id = id;
    u.email = u"user%1@example.test"_s.arg(id);
    if (!name.isEmpty())
        u.name = name;
    u.role = role;
    return u;
}

// Opened by 10, assigned to 20.
Ticket ticket()
{
    Ticket t;
    t.id = 1;
    t.title = u"T"_s;
    t.openedById = 10;
    t.assigneeId = 20;
    return t;
}

// A type of nullopt leaves the attachment known only by its url, so the image rules must judge it
// by the extension.
Media media(const QString &url, std::optional<QString> type = std::nullopt)
{
    Media m;
    m.url = url;
    m.type = type;
    return m;
}

} // namespace

class TestTicketDetailRules : public QObject {
    Q_OBJECT

private slots:
    // Staff uses id 99, which is neither the opener (10) nor the assignee (20), so its rights can
    // only come from isAdmin; the last row is a session with no user id yet.
    void ticketRights_data()
    {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<std::optional<qint64>>("uid");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("del");
        QTest::addColumn<bool>("cc");

        QTest::newRow("staff") << true << std::optional<qint64>(99) << true << true << true;
        QTest::newRow("opener") << false << std::optional<qint64>(10) << false << true << true;
        QTest::newRow("assignee") << false << std::optional<qint64>(20) << false << true << true;
        QTest::newRow("other") << false << std::optional<qint64>(30) << false << false << false;
        QTest::newRow("session not loaded") << false << std::optional<qint64>() << false << false << false;
    }
    void ticketRights()
    {
        QFETCH(bool, isAdmin);
        QFETCH(std::optional<qint64>, uid);
        // The session is built in the order {isAdmin, user id}.
        const Session s{isAdmin, uid};
        QTEST(mayRename(s), "rename");
        QTEST(mayDeleteTicket(ticket(), s), "del");
        QTEST(mayManageCc(ticket(), s), "cc");
    }

    // A default Ticket and Comment have no opener or writer; an anonymous session has no id
    // either, and two absent ids must never count as a match.
    void noIdNeverMatchesAnAbsentOpener()
    {
        Ticket t;
        const Session anonymous{false, std::nullopt};
        QVERIFY(!mayDeleteTicket(t, anonymous));
        QVERIFY(!mayManageCc(t, anonymous));
        Comment c;
        QVERIFY(!mayEditComment(c, anonymous));
    }

    void commentRights_data()
    {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<std::optional<qint64>>("uid");
        QTest::addColumn<std::optional<qint64>>("writer");
        QTest::addColumn<bool>("edit");

        QTest::newRow("staff, other's comment") << true << std::optional<qint64>(1) << std::optional<qint64>(5) << true;
        // Staff may edit a comment that has no writer at all.
        QTest::newRow("staff, no writer") << true << std::optional<qint64>(1) << std::optional<qint64>() << true;
        QTest::newRow("own comment") << false << std::optional<qint64>(5) << std::optional<qint64>(5) << true;
        QTest::newRow("other's comment") << false << std::optional<qint64>(5) << std::optional<qint64>(6) << false;
        // An imported comment has no writer, so a non-staff user gets no edit right on it, even
        // though both ids are absent or unequal.
        QTest::newRow("imported comment") << false << std::optional<qint64>(5) << std::optional<qint64>() << false;
    }
    void commentRights()
    {
        QFETCH(bool, isAdmin);
        QFETCH(std::optional<qint64>, uid);
        QFETCH(std::optional<qint64>, writer);
        Comment c;
        c.userId = writer;
        QTEST(mayEditComment(c, Session{isAdmin, uid}), "edit");
    }

    void ccCandidatesLeaveOutOpenerAssigneeAndCopied()
    {
        // Users 10 (opener), 20 (assignee) and 30 (copied) drop out whatever their role; the
        // others keep their list order, which gives 40 then 50.
        Ticket t = ticket();
        TicketCcUser cc;
        cc.userId = 30;
        t.ccUsers = {cc};
        const UserList users{user(10, u"CUSTOMER"_s), user(40, u"ADMIN"_s), user(20, u"ADMIN"_s),
                             user(30, u"CUSTOMER"_s), user(50, u"CUSTOMER"_s)};
        QList<qint64> ids;
        for (const User &u : ccCandidates(t, users))
            ids.append(u.id);
        QCOMPARE(ids, (QList<qint64>{40, 50}));

        // When every user is already on the ticket, no candidate is left.
        const UserList onlyTaken{user(10, u"CUSTOMER"_s), user(20, u"ADMIN"_s), user(30, u"CUSTOMER"_s)};
        QVERIFY(ccCandidates(t, onlyTaken).isEmpty());
    }

    void assigneeCandidatesAreStaffInOrder()
    {
        // The role is compared without regard to case, since "admin" counts as staff, and the
        // input order is kept: ids 2 then 3.
        const UserList users{user(1, u"CUSTOMER"_s), user(2, u"admin"_s), user(3, u"ADMIN"_s)};
        const UserList staff = assigneeCandidates(users);
        QCOMPARE(staff.size(), 2);
        QCOMPARE(staff[0].id, 2);
        QCOMPARE(staff[1].id, 3);
    }

    void assigneeSelection_data()
    {
        QTest::addColumn<std::optional<qint64>>("record");
        QTest::addColumn<std::optional<qint64>>("expected");
        // The assignee on record is selected only when it is among the staff candidates; customer
        // 1 and no record both give no selection.
        QTest::newRow("staff assignee") << std::optional<qint64>(3) << std::optional<qint64>(3);
        QTest::newRow("assignee who is no staff") << std::optional<qint64>(1) << std::optional<qint64>();
        QTest::newRow("no assignee record") << std::optional<qint64>() << std::optional<qint64>();
    }
    void assigneeSelection()
    {
        QFETCH(std::optional<qint64>, record);
        const UserList staff = assigneeCandidates({user(1, u"CUSTOMER"_s), user(3, u"ADMIN"_s)});
        QTEST(ticketdetail::assigneeSelection(record, staff), "expected");
    }

    void reviewPrompt_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<std::optional<QString>>("before");
        QTest::addColumn<bool>("asks");
        const auto s = [](const char *v) { return std::optional<QString>(QString::fromLatin1(v)); };
        // Only a change to RESOLVED or CLOSED from OPEN or IN_PROGRESS, or with no ticket loaded,
        // asks for a review; the status must be upper-case text, and a change without a status
        // never asks.
        QTest::newRow("open -> resolved") << u"{\"status\":\"RESOLVED\"}"_s << s("OPEN") << true;
        QTest::newRow("in progress -> closed") << u"{\"status\":\"CLOSED\"}"_s << s("IN_PROGRESS") << true;
        QTest::newRow("resolved -> closed") << u"{\"status\":\"CLOSED\"}"_s << s("RESOLVED") << false;
        QTest::newRow("resolved -> resolved") << u"{\"status\":\"RESOLVED\"}"_s << s("RESOLVED") << false;
        QTest::newRow("closed -> open") << u"{\"status\":\"OPEN\"}"_s << s("CLOSED") << false;
        QTest::newRow("no ticket loaded") << u"{\"status\":\"RESOLVED\"}"_s << std::optional<QString>() << true;
        QTest::newRow("priority change") << u"{\"priority\":\"HIGH\"}"_s << s("OPEN") << false;
        QTest::newRow("status not text") << u"{\"status\":null}"_s << s("OPEN") << false;
        QTest::newRow("lower case") << u"{\"status\":\"resolved\"}"_s << s("OPEN") << false;
    }
    void reviewPrompt()
    {
        QFETCH(QString, changes);
        QFETCH(std::optional<QString>, before);
        // The change is parsed from its JSON text first, since asksForReview reads a change
        // payload and not a bare status.
        QTEST(asksForReview(Json::parse(changes.toStdString()), before), "asks");
    }

    void imagePositionsCountImagesOnly()
    {
        // A file, then two images (the second one known by its extension only).
        const QList<Media> list{media(u"https://x.test/a.pdf"_s, u"application/pdf"_s),
                                media(u"https://x.test/b.png"_s, u"image/png"_s), media(u"https://x.test/c.PNG?x=1"_s)};
        // The pdf is left out; c.PNG counts as an image by its extension, despite the upper case
        // and the query string.
        QCOMPARE(imageUrls(list), (QStringList{u"https://x.test/b.png"_s, u"https://x.test/c.PNG?x=1"_s}));
        // imageIndex maps a position in the whole list to a position among the images: 0 (pdf)
        // gives -1, 1 gives 0, 2 gives 1, and 3, past the end, gives -1.
        QCOMPARE(imageIndex(list, 0), -1);
        QCOMPARE(imageIndex(list, 1), 0);
        QCOMPARE(imageIndex(list, 2), 1);
        QCOMPARE(imageIndex(list, 3), -1);
    }

    void datesUseEnglishMonthsInLocalTime()
    {
        // The default locale is saved and restored at the end; an Italian default shows that the
        // month names stay English.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // Built in local time and then turned into UTC, so the formatters must convert back to
        // local time to show 09:05.
        const QDateTime local(QDate(2025, 3, 7), QTime(9, 5));
        const QDateTime utc = local.toUTC();
        QCOMPARE(formatDateTime(utc), u"07 Mar 2025, 09:05"_s);
        QCOMPARE(formatShortDateTime(utc), u"07 Mar, 09:05"_s);
        QLocale::setDefault(before);
    }

    void labelsAndColours()
    {
        QCOMPARE(statusLabel(u"IN_PROGRESS"_s), u"IN PROGRESS"_s);
        // kindColor matches the kind exactly: "Success" in title case falls back to the same value
        // as "info", and "error" uses the shared red accent.
        QCOMPARE(kindColor(u"success"_s).rgba(), 0xFF10B981u);
        QCOMPARE(kindColor(u"warning"_s).rgba(), 0xFFF59E0Bu);
        QCOMPARE(kindColor(u"error"_s), redAccent());
        QCOMPARE(kindColor(u"info"_s).rgba(), 0xFF3B82F6u);
        QCOMPARE(kindColor(u"Success"_s).rgba(), 0xFF3B82F6u);
    }
};

QTEST_MAIN(TestTicketDetailRules)
#include "tst_ticketdetail_rules.moc"
