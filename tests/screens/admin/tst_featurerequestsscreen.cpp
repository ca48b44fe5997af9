// The feature requests screen against the local back-end peer: list keys, cards, the status
// menus and changes, and the list's error states.
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/featurerequests/featurerequestsscreen.h"
#include "support/messagetext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/choicepopup.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Every recorded list GET, in the order the peer received it.
QList<RecordedRequest> featureLists(const BackendPeer &peer) { return peer.requests(u"GET"_s, u"/api/feature-requests"_s); }

QString chipText(const FeatureCardList::Parts &card, const QString &name)
{
    for (const FeatureCardList::MetaChip &chip : card.meta)
        if (chip.name == name)
            return chip.text;
    return u"<none>"_s;
}

} // namespace

class TestFeatureRequestsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<FeatureRequestsScreen> screen;

    // A new screen replaces any earlier one and starts its list load by itself. keysAndRefresh
    // expects exactly one request after this.
    FeatureRequestsScreen *open()
    {
        screen = std::make_unique<FeatureRequestsScreen>();
        screen->resize(1100, 900);
        screen->show();
        return screen.get();
    }
    // True once the state leaves "loading", and false if it stays there until the wait times out.
    bool settled()
    {
        return QTest::qWaitFor([this] { return screen->stateName() != u"loading"; });
    }
    // Counts list requests whose q and status values match both arguments. For example, once Done
    // is chosen from the filter, loadsWith(QString(), "DONE") is 1.
    int loadsWith(const QString &q, const QString &status)
    {
        int n = 0;
        for (const RecordedRequest &r : featureLists(peer))
            if (r.queryValue(u"q"_s) == q && r.queryValue(u"status"_s) == status)
                ++n;
        return n;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }

    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
        // Requests from sign-in are dropped, so the counts in the tests see only the screen's own
        // requests.
        peer.clearRequests();
    }

    void cleanup()
    {
        // The screen is destroyed before the fixture clears its state.
        screen.reset();
        clear();
    }

    void cardsPerStatus_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<quint32>("color");
        // marked is the menu entry shown as current. -1 never equals the loop index, so no entry
        // may be marked.
        QTest::addColumn<int>("marked"); // the menu entry drawn as current, -1 none
        QTest::newRow("backlog") << qint64(1) << u"Backlog"_s << 0xFF6B7280u << 0;
        QTest::newRow("in progress") << qint64(2) << u"In progress"_s << 0xFFF59E0Bu << 1;
        QTest::newRow("review") << qint64(3) << u"Review"_s << 0xFFF59E0Bu << 2;
        QTest::newRow("done") << qint64(4) << u"Done"_s << 0xFF10B981u << 3;
        // An unrecognised status is drawn like Backlog, with the same label and colour, but its
        // menu marks no entry.
        QTest::newRow("unknown") << qint64(20) << u"Backlog"_s << 0xFF6B7280u << -1;
    }
    void cardsPerStatus()
    {
        QFETCH(qint64, id);
        QFETCH(QString, label);
        QFETCH(quint32, color);
        QFETCH(int, marked);
        open();
        QVERIFY(settled());
        const std::optional<FeatureCardList::Parts> card = screen->card(id);
        QVERIFY(card);
        QCOMPARE(card->chipText, label);
        QCOMPARE(card->color.rgba(), color);
        QCOMPARE(card->dropdownText, label);
        ChoicePopup *menu = screen->openStatusMenu(id);
        QVERIFY(menu);
        QCOMPARE(menu->count(), 4);
        // The "current" flag sits on the parent of each entry's menuLabel. Exactly the marked
        // entry must carry it.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(menu->entry(i)->findChild<QLabel *>(u"menuLabel"_s)->parentWidget()->property("current").toBool(),
                     i == marked);
        menu->close();
    }

    void metaChips_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("project");
        QTest::addColumn<bool>("description");
        QTest::newRow("named author") << qint64(1) << u"Carla Cliente"_s << u"<project>"_s << true;
        QTest::newRow("no author") << qint64(4) << u"<none>"_s << u"<none>"_s << false;
        QTest::newRow("blank name, no e-mail") << qint64(21) << u"Unknown"_s << u"<none>"_s << false;
        QTest::newRow("blank name, empty e-mail") << qint64(22) << QString() << u"<none>"_s << false;
        QTest::newRow("project without name") << qint64(23) << u"<none>"_s << QString() << false;
        QTest::newRow("description of blanks") << qint64(5) << u"<author>"_s << u"<none>"_s << false;
    }
    void metaChips()
    {
        QFETCH(qint64, id);
        QFETCH(QString, author);
        QFETCH(QString, project);
        QFETCH(bool, description);
        open();
        QVERIFY(settled());
        const std::optional<FeatureCardList::Parts> card = screen->card(id);
        QVERIFY(card);
        if (author != u"<author>")
            QCOMPARE(chipText(*card, u"authorChip"_s), author);
        if (project != u"<project>")
            QCOMPARE(chipText(*card, u"projectChip"_s), project);
        QCOMPARE(!card->description.isEmpty(), description);
        // The date chip must read as year-month-day, with a year of any number of digits and two
        // digits for month and day, such as 2026-01-01.
        QVERIFY(chipText(*card, u"dateChip"_s).contains(QRegularExpression(u"^\\d+-\\d\\d-\\d\\d$"_s)));
    }

    void keysAndRefresh()
    {
        open();
        QVERIFY(settled());
        QCOMPARE(featureLists(peer).size(), 1);
        const RecordedRequest first = featureLists(peer).first();
        // The first load sends only page=1 and limit=30, in that order, because the list
        // comparison depends on order.
        QCOMPARE(first.query, (QList<QPair<QString, QString>>{{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}}));

        // Blanks are a search text, sent as typed.
        screen->searchField()->setText(u"  "_s);
        // Waits for a request whose q is two spaces, which shows that blanks are not trimmed.
        const auto typed = peer.waitForRequest(u"GET"_s, u"/api/feature-requests"_s, {{u"q"_s, u"  "_s}});
        QVERIFY(typed);
        QCOMPARE(typed->queryValue(u"q"_s), u"  "_s);

        screen->searchField()->setText(QString());
        ChoicePopup *menu = screen->openFilterMenu();
        // Five entries: index 0 is all statuses and index 4 is Done.
        QCOMPARE(menu->count(), 5);
        menu->choose(4);
        QCOMPARE(screen->status(), std::optional<QString>(u"DONE"_s));
        QCOMPARE(screen->statusFilter()->property("label").toString(), u"Done"_s);
        // By now there are at least three list requests: the first load, the blank search and the
        // DONE filter.
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/feature-requests"_s, 3));
        QCOMPARE(loadsWith(QString(), u"DONE"_s), 1);
        QTRY_COMPARE(screen->stateName(), u"data"_s);
        // The filtered list holds the done request 4 but not the backlog request 1.
        QVERIFY(screen->card(4) && !screen->card(1));

        // A pull reloads the current pair only.
        screen->pullToRefresh()->refresh();
        QVERIFY(QTest::qWaitFor([&] { return loadsWith(QString(), u"DONE"_s) == 2; }));
        // The short pause lets any stray request arrive, so the counts below prove that only the
        // current q/status pair was reloaded.
        testing::nothingMoreFor(50);
        QCOMPARE(loadsWith(QString(), QString()), 1);
        QCOMPARE(loadsWith(u"  "_s, QString()), 1);

        // Back to all statuses: the cached list, no request.
        screen->openFilterMenu()->choose(0);
        QVERIFY(!screen->status());
        QCOMPARE(screen->stateName(), u"data"_s);
        testing::nothingMoreFor(50);
        QCOMPARE(loadsWith(QString(), QString()), 1);
    }

    void statusChanges()
    {
        open();
        QVERIFY(settled());
        // The current status sends nothing.
        screen->openStatusMenu(2)->choose(1);
        testing::nothingMoreFor(80);
        QCOMPARE(peer.requests(u"PATCH"_s, u"/api/feature-requests"_s).size(), 0);

        // An unknown status moved to "Backlog" sends BACKLOG, and the list reloads.
        screen->openStatusMenu(20)->choose(0);
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/feature-requests"_s));
        const RecordedRequest sent = peer.requests(u"PATCH"_s, u"/api/feature-requests"_s).first();
        QCOMPARE(sent.path, u"/api/feature-requests"_s);
        QCOMPARE(sent.rawQuery, QString());
        // The body is parsed and dumped before comparing, so spacing in the sent bytes does not
        // matter.
        QCOMPARE(json::dump(json::parse(sent.bodyBytes)), u"{\"id\":20,\"status\":\"BACKLOG\"}"_s);
        // The second GET is the reload that follows the change.
        QVERIFY(peer.waitForRequests(u"GET"_s, u"/api/feature-requests"_s, 2));
        // While card 20 is missing, the default Parts has an empty chip text, so QTRY keeps
        // polling instead of failing.
        QTRY_COMPARE(screen->card(20).value_or(FeatureCardList::Parts{}).chipText, u"Backlog"_s);
    }

    void failedChangeShowsTheErrorAndReloadsNothing()
    {
        // Every PATCH gets a 400 reply with an error body.
        peer.script(testing::scripted(u"PATCH"_s, u"/api/feature-requests"_s, R"({"error":"Invalid status"})", 400));
        open();
        QVERIFY(settled());
        // Request 1 is Backlog, so choosing Done, entry 3, really sends a PATCH.
        screen->openStatusMenu(1)->choose(3);
        QTRY_VERIFY(MessageBar::current(screen.get()));
        // The message shows the status code and the server's error text, in the form "Error:
        // ApiException(400): ...".
        QTRY_COMPARE(testing::messageText(screen.get()), u"Error: ApiException(400): Invalid status"_s);
        testing::nothingMoreFor(80);
        // Still one list request: a failed change does not reload.
        QCOMPARE(featureLists(peer).size(), 1);
    }

    void copyTitle()
    {
        open();
        QVERIFY(settled());
        FeatureCardList *cards = screen->cards();
        // The row is scrolled into view first, so the centre of its copy zone lies inside the
        // viewport when it is clicked.
        const int row = cards->rowOf(3);
        cards->scrollToRow(row);
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->zoneRect(row, FeatureCardList::CopyTitle).center());
        QCOMPARE(QApplication::clipboard()->text(), u"Tema scuro per il portale"_s);
        QTRY_VERIFY(MessageBar::current(screen.get()));
        QTRY_COMPARE(testing::messageText(screen.get()), u"Title copied"_s);
    }

    void badLists_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("state");
        // A list that is not an array, an item missing either timestamp, or an item that is not an
        // object puts the screen in the error state.
        QTest::newRow("not a list") << QByteArray(R"({"featureRequests":{"id":1}})") << u"error"_s;
        QTest::newRow("createdAt missing")
            << QByteArray(R"({"featureRequests":[{"id":1,"updatedAt":"2026-01-01T00:00:00Z"}]})") << u"error"_s;
        QTest::newRow("updatedAt missing")
            << QByteArray(R"({"featureRequests":[{"id":1,"createdAt":"2026-01-01T00:00:00Z"}]})") << u"error"_s;
        QTest::newRow("element not an object") << QByteArray(R"({"featureRequests":[7]})") << u"error"_s;
        // A missing or null list counts as no requests at all.
        QTest::newRow("absent is empty") << QByteArray("{}") << u"empty"_s;
        QTest::newRow("null is empty") << QByteArray(R"({"featureRequests":null})") << u"empty"_s;
    }
    void badLists()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, state);
        peer.script(testing::scripted(u"GET"_s, u"/api/feature-requests"_s, body));
        open();
        QVERIFY(settled());
        QCOMPARE(screen->stateName(), state);
        if (state == u"error") {
            // In the error state the body is a ListErrorView whose text starts with "Error: ".
            auto *view = qobject_cast<ListErrorView *>(screen->body());
            QVERIFY(view);
            QVERIFY(view->text().startsWith(u"Error: "_s));
        } else {
            QCOMPARE(screen->body()->findChild<QLabel *>(u"noFeatureRequests"_s)->text(), u"No feature requests found"_s);
        }
    }
};

QTEST_MAIN(TestFeatureRequestsScreen)
#include "tst_featurerequestsscreen.moc"
