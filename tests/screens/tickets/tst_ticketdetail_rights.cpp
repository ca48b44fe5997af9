// Who may do what on the ticket detail, as one table over the kinds of user and both layouts:
// the status, priority and agent controls, the header menu with rename and delete, the
// carbon-copy controls, the agent notes and the comment menus. The ticket is scripted on the
// local back-end peer so that its opener, its assignee (not staff) and its copied user are
// three different customers.
#include "core/controls/badges.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "screens/tickets/ticketdetail/infopanel.h"
#include "ticketdetailfixture.h"
#include "widgets/longtextview.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace fixture;
using ticketdetail::CommentTile;

namespace {

// Opened by bob (5), assigned to carla (4, a customer), anna (6) copied; comments by bob, carla,
// giulia (3, staff) and one imported without a writer.
const QByteArray rightsTicket = R"({"id":77,"title":"Rights","description":"Who may do what","status":"OPEN",
  "priority":"MEDIUM","createdAt":"2025-01-02T03:04:05Z","updatedAt":"2025-01-03T03:04:05Z",
  "openedById":5,"openedBy":{"id":5,"name":"Bob Bauer","email":"bob@acme.test"},
  "assigneeId":4,"assignee":{"id":4,"name":"Carla Cliente","email":"customer@acme.test"},"tenantId":1,
  "ccUsers":[{"userId":6,"user":{"id":6,"name":"Anna Verdi","email":"anna@bellavista.test"}}],
  "comments":[
    {"id":101,"body":"From bob","createdAt":"2025-01-02T04:00:00Z","userId":5,
     "user":{"id":5,"name":"Bob Bauer","email":"bob@acme.test"}},
    {"id":102,"body":"From carla","createdAt":"2025-01-02T05:00:00Z","userId":4,
     "user":{"id":4,"name":"Carla Cliente","email":"customer@acme.test"}},
    {"id":103,"body":"From giulia","createdAt":"2025-01-02T06:00:00Z","userId":3,
     "user":{"id":3,"name":"Giulia Bianchi","email":"giulia@velgrun.test"}},
    {"id":104,"body":"Imported","author":"Supporto via e-mail","createdAt":"2025-01-02T07:00:00Z"}],
  "agentSkip":false})";

const QByteArray rightsNotes = R"([{"id":1,"kind":"success","body":"Done","createdAt":"2025-01-02T08:00:00Z"}])";

} // namespace

class TestTicketDetailRights : public QObject {
    Q_OBJECT

    DetailFixture f;

    QList<qint64> editableComments() const
    {
        QList<qint64> out;
        if (QWidget *l = f.layout())
            for (CommentTile *t : l->findChildren<CommentTile *>())
                if (t->menuButton())
                    out.append(t->commentId());
        std::sort(out.begin(), out.end());
        return out;
    }

private slots:
    void initTestCase() { f.start(); }
    void init() { f.fresh(); }
    void cleanupTestCase() { f.stop(); }

    void rightsPerUser_data()
    {
        QTest::addColumn<QString>("email"); // empty: nobody signed in
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("choosers"); // status and priority choosers instead of badges
        QTest::addColumn<bool>("agent");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("del");
        QTest::addColumn<bool>("manageCc");
        QTest::addColumn<bool>("notes");
        QTest::addColumn<QList<qint64>>("editable");

        const QList<qint64> all{101, 102, 103, 104};
        for (int width : {1280, 500}) {
            const QByteArray layout = width >= 600 ? "wide" : "narrow";
            const auto row = [&](const char *who) -> QTestData & {
                const QByteArray tag = layout + QByteArray(", ") + QByteArray(who);
                return QTest::newRow(tag.constData());
            };
            row("staff") << giulia << width << true << true << true << true << true << true << all;
            row("opener") << bob << width << false << false << false << true << true << false << QList<qint64>{101};
            row("assignee, not staff") << carla << width << false << false << false << true << true << false
                                       << QList<qint64>{102};
            row("copied, neither") << anna << width << false << false << false << false << false << false
                                   << QList<qint64>{};
            row("nobody signed in") << QString() << width << false << false << false << false << false << false
                                    << QList<qint64>{};
        }
    }
    void rightsPerUser()
    {
        QFETCH(QString, email);
        QFETCH(int, width);
        QFETCH(bool, choosers);
        QFETCH(bool, manageCc);
        QFETCH(bool, notes);
        f.peer->script(always(u"GET"_s, u"/api/tickets/77"_s, rightsTicket));
        f.peer->script(always(u"GET"_s, u"/api/tickets/77/agent-notes"_s, rightsNotes));
        if (!email.isEmpty())
            f.signIn(email);
        QVERIFY(f.open(77, width));
        QCOMPARE(f.find<QWidget>(width >= 600 ? u"desktopLayout"_s : u"mobileLayout"_s) != nullptr, true);

        // Status and priority: choosers for staff, badges for everyone else.
        QCOMPARE(f.inLayout(u"statusDropdown"_s) != nullptr, choosers);
        QCOMPARE(f.inLayout(u"priorityDropdown"_s) != nullptr, choosers);
        QCOMPARE(f.inLayout<AppStatusBadge>() != nullptr, !choosers);
        QCOMPARE(f.inLayout<AppPriorityBadge>() != nullptr, !choosers);
        // The assignee chooser is there for everyone.
        QVERIFY(f.inLayout(u"assigneePicker"_s));
        QTEST(f.inLayout(u"agentToggle"_s) != nullptr, "agent");

        // The header menu: present only when it has an entry.
        auto *more = f.find(u"moreButton"_s);
        QFETCH(bool, rename);
        QFETCH(bool, del);
        QCOMPARE(more != nullptr, rename || del);
        if (more) {
            auto *menu = more->findChild<QMenu *>(u"moreMenu"_s);
            QCOMPARE(menu->findChild<QAction *>(u"rename"_s) != nullptr, rename);
            QCOMPARE(menu->findChild<QAction *>(u"delete"_s) != nullptr, del);
        }

        // Carbon copies: everyone sees the copied user; only managers get the close marks and
        // the chooser (which waits for the user list).
        QVERIFY(f.shows(u"ccSection"_s));
        QCOMPARE(f.inLayout<ticketdetail::CcChip>()->label(), u"Anna Verdi"_s);
        QCOMPARE(f.inLayout(u"ccRemove"_s) != nullptr, manageCc);
        if (manageCc && !email.isEmpty())
            QTRY_VERIFY(f.inLayout<QComboBox>(u"ccCombo"_s));
        else
            QVERIFY(!f.inLayout(u"ccAdd"_s) || !f.inLayout(u"ccAdd"_s)->isVisible());

        // Agent notes: staff only, and nobody else even asks for them.
        QCOMPARE(f.inLayout(u"agentNotes"_s) != nullptr, notes);
        if (notes)
            QTRY_COMPARE(f.inLayout(u"agentNotes"_s)->findChildren<LongTextView *>(u"noteBody"_s).size(), 1);
        else
            QCOMPARE(f.peer->requests(u"GET"_s, u"/api/tickets/77/agent-notes"_s).size(), 0);

        // Comment menus: staff on every comment, others on their own only.
        QTEST(editableComments(), "editable");
        // Everyone may comment.
        QVERIFY(f.screen->commentInput()->isVisible());
        QVERIFY(f.screen->commentInput()->sendButton()->isEnabled());
    }
};

QTEST_MAIN(TestTicketDetailRights)
#include "tst_ticketdetail_rights.moc"
