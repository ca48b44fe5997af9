// The tenants screen and its form against the local back-end peer: the list with every colour
// case, its empty, error and loading states, reloads after a yes only, the deletion question and
// a failed deletion, the form's texts and bodies, failures keeping the input, and the colour
// fields with their swatches and the picker.
#include "core/controls/messagebar.h"
#include "core/providers/ticket_providers.h"
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/tenants/tenantcard.h"
#include "screens/tenants/tenantform.h"
#include "screens/tenants/tenantsdata.h"
#include "screens/tenants/tenantsscreen.h"
#include "support/await.h"
#include "support/messagetext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/colorpicker.h"
#include "widgets/confirmdialog.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"
#include "widgets/recordlistarea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Path of the list and create requests. Requests for a single tenant append its id.
const QString tsPath = u"/api/tenants"_s;

// One tenant per colour case of the cards.
const char *const tsSeed = R"([
  {"id": 11, "url": "studio-full", "name": "Studio Palette Completa", "logoUrl": "/media/logo-studio.png",
   "primaryColor": "#10b981", "secondaryColor": "#8b5cf6", "backgroundColor": "#08080a", "surfaceColor": "#111115",
   "sidebarTextColor": "#f1f0f5", "contentBgColor": "#0c0c0f", "textColor": "#f1f0f5", "fontFamily": null,
   "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 12, "url": "solo-primario", "name": "Solo Primario", "primaryColor": "6366f1", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 13, "url": "senza-colori", "name": "Senza Colori", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 14, "url": "parola", "name": "Colore a Parole", "primaryColor": "red", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 15, "url": "trasparente", "name": "Otto Cifre con Alfa", "primaryColor": "#80ef4444", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 16, "url": "spazio-finale", "name": "Spazio Finale", "primaryColor": "#f59e0b ", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 17, "url": "consorzio", "name": "Consorzio Intercomunale per la Gestione Integrata dei Servizi Digitali della Valle e delle Colline Circostanti",
   "primaryColor": "#ec4899", "createdAt": "2025-03-05T10:00:00Z"}
])";

// A valid element, joined to an invalid one in some rows to show that one bad element fails the
// whole list.
const char *const tsElementOk = R"({"id": 1, "url": "a", "name": "A", "createdAt": "2025-01-01T00:00:00Z"})";

} // namespace

namespace {
// The hint a tenant form field shows while it is empty.
QString tenantHint(QLineEdit *line)
{
    // Finds the hint label by object name; a field without one yields an empty string.
    auto *hint = line->findChild<QLabel *>(u"tenantFieldHint"_s);
    return hint ? hint->text() : QString();
}
} // namespace

// The window is held in a unique_ptr so cleanup can destroy it, taking the screen and any dialogs
// with it.
class TestTenantsScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    TenantsScreen *screen = nullptr;
    QColor savedAccent;

    // Builds a new window and screen on each call; assigning window destroys any previous one. The
    // screen is stored in the member as well as returned.
    TenantsScreen *openScreen(QSize size = {1280, 800})
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        screen = new TenantsScreen(window.get());
        screen->resize(size);
        window->show();
        return screen;
    }
    // Returns false if the list is still loading when qWaitFor times out, so callers wrap it in
    // QVERIFY.
    bool settled() const
    {
        return QTest::qWaitFor([this] { return screen->listArea()->state() != RecordListArea::State::Loading; });
    }
    // Adds the seed rows to the peer's tenants collection, alongside the tenants it already holds.
    void seed()
    {
        const QJsonArray rows = QJsonDocument::fromJson(QByteArray(tsSeed)).array();
        peer.hook("POST", u"seed"_s, {{u"collection"_s, u"tenants"_s}, {u"rows"_s, rows}});
    }
    QList<RecordedRequest> gets() const { return peer.requests(u"GET"_s, tsPath); }
    // Only a visible form counts, since a closed form may still exist as a child until it is
    // deleted.
    TenantFormDialog *form() const
    {
        for (TenantFormDialog *f : window->findChildren<TenantFormDialog *>())
            if (f->isVisible())
                return f;
        return nullptr;
    }
    TenantFormDialog *openNew()
    {
        screen->newTenant();
        TenantFormDialog *f = nullptr;
        // QTRY_VERIFY returns from its function on failure, which a function returning a pointer
        // cannot do. The lambda contains it; on failure f stays null and the caller's QVERIFY(f)
        // reports it.
        [&] { QTRY_VERIFY((f = form())); }();
        return f;
    }
    TenantFormDialog *openEdit(int row)
    {
        screen->editTenant(row);
        TenantFormDialog *f = nullptr;
        [&] { QTRY_VERIFY((f = form())); }();
        return f;
    }
    // Linear search of the screen's tenant list; returns -1 when the name is absent.
    int rowOf(const QString &name) const
    {
        for (int i = 0; i < screen->tenants().size(); ++i)
            if (screen->tenants().read(i).name == name)
                return i;
        return -1;
    }
    std::optional<Tenant> tenantNamed(const QString &name) const
    {
        const int row = rowOf(name);
        return row < 0 ? std::nullopt : std::optional<Tenant>(screen->tenants().read(row));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    // Fixes the accent exactly as the colour tests do, then starts each test fresh and signed in.
    void init()
    {
        savedAccent = AppColors::primary;
        AppColors::primary = QColor::fromRgba(0xFF4ED8F0u);
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup()
    {
        // The window goes first, so the screen and its dialogs are destroyed before the fixture
        // clears and the accent is restored.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
        AppColors::primary = savedAccent;
    }

    void headerAndList()
    {
        seed();
        openScreen();
        QVERIFY(settled());
        QCOMPARE(screen->titleLabel()->text(), u"Tenants"_s);
        QCOMPARE(screen->newButton()->text(), u"New Tenant"_s);
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
        // Seven seeded rows plus three from the peer gives 10. The model, the card delegate and
        // the card view must all agree on that count.
        QCOMPARE(screen->tenants().size(), 10);
        QCOMPARE(screen->cardDelegate()->tenants().size(), 10);
        QCOMPARE(screen->listArea()->cardList()->count(), 10);
        // The reply's order, no sorting.
        QCOMPARE(screen->tenants().read(0).name, u"Acme S.r.l."_s);
        // The peer's three tenants come first and the seed rows follow, so the first seeded tenant
        // sits at row 3.
        QCOMPARE(screen->tenants().read(3).name, u"Studio Palette Completa"_s);
        // Asked once, without a query.
        QCOMPARE(gets().size(), 1);
        QVERIFY(!gets()[0].hasQuery);
        // The peer counts the tenant's users, tickets and projects.
        const std::optional<Tenant> acme = tenantNamed(u"Acme S.r.l."_s);
        QVERIFY(acme && acme->counts);
        QCOMPARE(tenants::countsLine(*acme->counts).endsWith(u" projects"_s), true);
    }

    // The card colour applies the hexColor rule to primaryColor and falls back to the accent. The
    // dot depends only on whether primaryColor is present. A colour word or a trailing blank
    // therefore shows a dot but paints the accent.
    void tenantColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<bool>("dot");
        const quint32 accent = 0xFF4ED8F0u;
        QTest::newRow("full palette") << u"Studio Palette Completa"_s << 0xFF10B981u << true;
        QTest::newRow("primary only, no hash") << u"Solo Primario"_s << 0xFF6366F1u << true;
        QTest::newRow("no colours") << u"Senza Colori"_s << accent << false;
        QTest::newRow("a colour word") << u"Colore a Parole"_s << accent << true;
        // Eight digits keep their alpha in the card colour: 0x80 here.
        QTest::newRow("eight digits with alpha") << u"Otto Cifre con Alfa"_s << 0x80EF4444u << true;
        QTest::newRow("a trailing blank") << u"Spazio Finale"_s << accent << true;
    }
    void tenantColours()
    {
        QFETCH(QString, name);
        QFETCH(quint32, colour);
        QFETCH(bool, dot);
        seed();
        openScreen();
        QVERIFY(settled());
        const std::optional<Tenant> t = tenantNamed(name);
        QVERIFY(t);
        QCOMPARE(TenantCardDelegate::tenantColor(*t).rgba(), colour);
        QCOMPARE(t->primaryColor.has_value(), dot);
    }

    void cardPartsAndCounts()
    {
        // The reply covers _count missing, partial and null, an empty name and url, a date without
        // a time, and a time with an offset. None of these makes the list fail.
        const QByteArray reply = R"([
            {"id": 1, "url": "nocount", "name": "Senza Conti", "createdAt": "2025-01-01T00:00:00Z"},
            {"id": 2, "url": "users", "name": "solo utenti", "createdAt": "2025-01-01", "_count": {"users": 3}},
            {"id": 3, "url": "", "name": "", "createdAt": "2025-01-01T00:00:00+01:00", "_count": null}
        ])";
        peer.script(testing::scripted(u"GET"_s, tsPath, reply));
        openScreen();
        QVERIFY(settled());
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
        // Without _count there are no counts. A partial object such as {"users": 3} fills the
        // missing counts with zeros. A null _count gives none.
        QVERIFY(!screen->tenants().read(0).counts);
        QVERIFY(screen->tenants().read(1).counts);
        QCOMPARE(tenants::countsLine(*screen->tenants().read(1).counts), u"3 users \u2022 0 tickets \u2022 0 projects"_s);
        QVERIFY(!screen->tenants().read(2).counts);
        // A card with counts is taller than one without, unless its name, address and counts
        // together fit in the avatar's height (a type with short lines).
        RecordCardList *list = screen->listArea()->cardList();
        // Row 1 has counts and row 0 does not, so their heights are compared.
        const int withCounts = list->visualRect(list->model()->index(1, 0)).height();
        const int without = list->visualRect(list->model()->index(0, 0)).height();
        const auto lineOf = [](int px, QFont::Weight weight) {
            return QFontMetrics(AppFonts::pixelFont(px, weight)).height();
        };
        // Rebuilds the text column's height from three font lines plus two 2-pixel gaps. With
        // lines of 18, 16 and 14 pixels the sum is 52, and the counts line adds height only when
        // the sum passes the avatar size.
        const int texts = lineOf(14, QFont::DemiBold) + 2 + lineOf(12, QFont::Normal) + lineOf(11, QFont::Normal) + 2;
        if (texts > TenantCardDelegate::avatarSize)
            QVERIFY2(withCounts > without, qPrintable(u"%1 against %2"_s.arg(withCounts).arg(without)));
        else
            QCOMPARE(withCounts, without);
        // An empty name gives an empty avatar; the first code point upper-cased otherwise.
        QCOMPARE(RecordCardList::avatarText(QString()), QString());
        QCOMPARE(RecordCardList::avatarText(u"solo utenti"_s), u"S"_s);
        // The buttons lie where the card list hit-tests them; the dot sits left of the edit button.
        const QRect card = list->cardRect(0);
        // The dot's right edge must stay more than 9 pixels left of the edit button's centre.
        QVERIFY(TenantCardDelegate::dotIn(card).right() < list->editButtonRect(0).center().x() - 9);
        QVERIFY(card.contains(TenantCardDelegate::avatarIn(card)));
        // Painting every case (an empty name included) does not trip.
        QVERIFY(!screen->grab().isNull());
    }

    // An empty array, an object and null all count as an empty list. Any element of the wrong
    // shape turns the whole reply into an error.
    void listStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        using S = RecordListArea::State;
        const QString js = u"application/json"_s;
        QTest::newRow("empty list") << 200 << QByteArray("[]") << js << int(S::Empty) << u"No tenants"_s;
        // An object or null reply is treated as no tenants, not as a failure.
        QTest::newRow("an object") << 200 << QByteArray(R"({"tenants": []})") << js << int(S::Empty) << u"No tenants"_s;
        QTest::newRow("null") << 200 << QByteArray("null") << js << int(S::Empty) << u"No tenants"_s;
        // One bad element fails the whole list; no partial list is shown.
        QTest::newRow("element without createdAt")
            << 200 << QByteArray(R"([{"id": 1, "url": "a", "name": "A"}])") << js << int(S::Error) << QString();
        QTest::newRow("createdAt no date")
            << 200 << (QByteArray("[") + tsElementOk + R"(, {"id": 2, "url": "b", "name": "B", "createdAt": "ieri"}])") << js
            << int(S::Error) << QString();
        QTest::newRow("_count a list")
            << 200 << QByteArray(R"([{"id": 1, "url": "a", "name": "A", "createdAt": "2025-01-01T00:00:00Z", "_count": [3]}])")
            << js << int(S::Error) << QString();
        QTest::newRow("id a text")
            << 200 << QByteArray(R"([{"id": "3", "url": "a", "name": "A", "createdAt": "2025-01-01T00:00:00Z"}])") << js
            << int(S::Error) << QString();
        QTest::newRow("primaryColor a number")
            << 200 << QByteArray(R"([{"id": 3, "url": "a", "name": "A", "primaryColor": 6366, "createdAt": "2025-01-01T00:00:00Z"}])")
            << js << int(S::Error) << QString();
        QTest::newRow("element a number") << 200 << QByteArray("[5]") << js << int(S::Error) << QString();
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << u"text/html"_s << int(S::Error) << QString();
        // The server's error text is shown as received, markup included, after the status.
        QTest::newRow("api error") << 500 << QByteArray(R"({"error": "<b>down</b>"})") << js << int(S::Error)
                                   << u"Error: ApiException(500): <b>down</b>"_s;
    }
    void listStates()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(int, state);
        QFETCH(QString, text);
        ScriptedReply reply = testing::scripted(u"GET"_s, tsPath, body, status);
        reply.contentType = contentType;
        peer.script(reply);
        openScreen();
        QVERIFY(settled());
        QCOMPARE(int(screen->listArea()->state()), state);
        // Every error text begins with "Error: ". The exact text is checked only where the row
        // supplies one.
        if (state == int(RecordListArea::State::Error)) {
            const QString shown = screen->listArea()->errorView()->text();
            QVERIFY(shown.startsWith(u"Error: "_s));
            if (!text.isEmpty())
                QCOMPARE(shown, text);
        } else {
            QCOMPARE(screen->listArea()->emptyLabel()->text(), text);
        }
        // Neither state offers pull to refresh, and nothing reloads by itself.
        QVERIFY(!screen->listArea()->pull()->isVisible());
        // Waits 100 ms to show that no retry follows the first list request.
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 1);
        // The header stays usable: a yes from "New Tenant" loads the list again.
        TenantFormDialog *f = openNew();
        QVERIFY(f);
        f->nameField()->setText(u"Nuovo"_s);
        f->urlField()->setText(u"nuovo"_s);
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!form());
        QTRY_COMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
        QVERIFY(rowOf(u"Nuovo"_s) >= 0);
        QCOMPARE(gets().size(), 2);
    }

    // The peer never answers, so the list must stay in Loading while the header button still opens
    // a form.
    void hangingReplyKeepsLoading()
    {
        ScriptedReply hang = testing::scripted(u"GET"_s, tsPath, QByteArray());
        hang.hang = true;
        peer.script(hang);
        openScreen();
        // Waits for the request to arrive before checking that nothing else changes.
        QVERIFY(peer.waitForRequests(u"GET"_s, tsPath));
        testing::nothingMoreFor(200);
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Loading);
        QVERIFY(screen->newButton()->isEnabled());
        TenantFormDialog *f = openNew();
        QVERIFY(f);
        QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form());
    }

    // Only a confirmed create or save reloads the list. Cancel, pressing outside, Escape and a
    // failed save followed by cancel do not.
    void reloadsAfterAYesOnly_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("create") << u"create"_s << true;
        QTest::newRow("save an edit") << u"edit"_s << true;
        QTest::newRow("cancel") << u"cancel"_s << false;
        QTest::newRow("press outside") << u"outside"_s << false;
        QTest::newRow("escape") << u"escape"_s << false;
        QTest::newRow("failed save, then cancel") << u"failed"_s << false;
    }
    void reloadsAfterAYesOnly()
    {
        QFETCH(QString, how);
        QFETCH(bool, reloads);
        openScreen();
        QVERIFY(settled());
        const qsizetype before = screen->tenants().size();
        // The tenant choices of the other screens, loaded once.
        const TenantOptionList choices = testing::await(container().future(tenantsProvider));
        // Clears earlier requests so only those made after the form opens are counted.
        peer.clearRequests();
        TenantFormDialog *f = how == u"edit" ? openEdit(rowOf(u"Nordic Foods"_s)) : openNew();
        QVERIFY(f);
        f->nameField()->setText(u"Nuova Srl"_s);
        f->urlField()->setText(u"nuova"_s);
        if (how == u"create" || how == u"edit") {
            QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
            QTRY_VERIFY(!form());
            QCOMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
        } else if (how == u"cancel") {
            QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
        } else if (how == u"outside") {
            // The row treats a click at (3, 3) of the dialog as a press outside its content.
            QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(3, 3));
        } else if (how == u"escape") {
            QTest::keyClick(f, Qt::Key_Escape);
        } else {
            // The failed save is shown through the message bar while the form stays open, then the
            // form is cancelled.
            peer.script(testing::scripted(u"POST"_s, tsPath, R"({"error": "Tenant URL already in use"})", 409));
            QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
            QTRY_VERIFY(MessageBar::current(screen));
            QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(!form());
        if (reloads) {
            QVERIFY(peer.waitForRequests(u"GET"_s, tsPath));
            // A create adds exactly one row. An edit renames a row, so the new name is looked up
            // instead.
            if (how == u"create")
                QTRY_COMPARE(screen->tenants().size(), before + 1);
            else
                QTRY_VERIFY(rowOf(u"Nuova Srl"_s) >= 0);
        } else {
            testing::nothingMoreFor(150);
            QCOMPARE(gets().size(), 0);
            QCOMPARE(screen->tenants().size(), before);
        }
        // The choices of the tenant pickers stay as they were loaded.
        const state::AsyncValue<TenantOptionList> now = container().read(tenantsProvider);
        QVERIFY(now.hasData() && !now.isRefreshing());
        QCOMPARE(now.value().size(), choices.size());
        testing::nothingMoreFor(50);
        QCOMPARE(gets().size(), reloads ? 1 : 0);
    }

    void pullReloadsAndTheCardsStay()
    {
        openScreen();
        QVERIFY(settled());
        peer.clearRequests();
        // A one-element reply delayed by 400 ms leaves time to see the old cards while the request
        // is pending.
        ScriptedReply slow = testing::scripted(u"GET"_s, tsPath, QByteArray("[") + tsElementOk + "]");
        slow.delayMs = 400;
        peer.script(slow);
        PullToRefresh *pull = screen->listArea()->pull();
        pull->refresh();
        // The gesture ends at once; the old cards stay while the list reloads.
        QTRY_VERIFY(!pull->isRefreshing());
        QVERIFY(peer.waitForRequests(u"GET"_s, tsPath));
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
        // No seed here, so the peer's 3 tenants are still shown until the 1-element reply replaces
        // them.
        QCOMPARE(screen->tenants().size(), 3);
        QTRY_COMPARE(screen->tenants().size(), 1);
    }

    // Only a yes deletes. Cancel and a click at the dialog's corner both leave the tenant.
    void deletion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("yes") << u"yes"_s << true;
        QTest::newRow("no") << u"no"_s << false;
        QTest::newRow("none") << u"none"_s << false;
    }
    void deletion()
    {
        QFETCH(QString, how);
        QFETCH(bool, deletes);
        openScreen();
        QVERIFY(settled());
        const int row = rowOf(u"Acme S.r.l."_s);
        QVERIFY(row >= 0);
        peer.clearRequests();
        // Through the card's bin button.
        RecordCardList *list = screen->listArea()->cardList();
        // Clicks the centre of the bin button in viewport coordinates, where the card list
        // hit-tests it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deleteButtonRect(row).center());
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->title(), u"Delete Tenant"_s);
        QCOMPARE(q->text(), u"Delete \"Acme S.r.l.\"? All associated data will be removed."_s);
        QCOMPARE(q->cancelButton()->text(), u"Cancel"_s);
        QCOMPARE(q->confirmButton()->text(), u"Delete"_s);
        if (how == u"yes")
            QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        else if (how == u"no")
            QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!ConfirmDialog::current(screen));
        if (deletes) {
            // The tenant is deleted by id at /api/tenants/1 with an empty body, and the list is
            // then requested again.
            QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/tenants/1"_s));
            QVERIFY(peer.requests(u"DELETE"_s, u"/api/tenants/1"_s)[0].body.isEmpty());
            QVERIFY(peer.waitForRequests(u"GET"_s, tsPath));
            QTRY_COMPARE(rowOf(u"Acme S.r.l."_s), -1);
        } else {
            testing::nothingMoreFor(100);
            // Not a single request of any kind is sent when the question is declined.
            QCOMPARE(peer.requests().size(), 0);
            QVERIFY(rowOf(u"Acme S.r.l."_s) >= 0);
        }
    }

    void failedDeletionKeepsTheListAndSaysWhy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error") << 500 << QByteArray(R"({"error": "boom"})") << u"application/json"_s
                                      << u"Error: ApiException(500): boom"_s;
        QTest::newRow("not json") << 502 << QByteArray("<html>bad gateway</html>") << u"text/html"_s << QString();
    }
    void failedDeletionKeepsTheListAndSaysWhy()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(QString, message);
        openScreen();
        QVERIFY(settled());
        const qsizetype before = screen->tenants().size();
        // The refused DELETE targets id 2, the row found by name below.
        ScriptedReply refused = testing::scripted(u"DELETE"_s, u"/api/tenants/2"_s, body, status);
        refused.contentType = contentType;
        peer.script(refused);
        // Cleared after scripting, so only requests made by this deletion are counted.
        peer.clearRequests();
        screen->deleteTenant(rowOf(u"Hotel Bellavista"_s));
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(screen));
        const QString shown = testing::messageText(screen);
        QVERIFY(shown.startsWith(u"Error: "_s));
        if (!message.isEmpty())
            QCOMPARE(shown, message);
        // Alive, unchanged, not reloaded.
        testing::nothingMoreFor(100);
        // A failed deletion does not reload the list; the rows and the Cards state stay as they
        // were.
        QCOMPARE(gets().size(), 0);
        QCOMPARE(screen->tenants().size(), before);
        QVERIFY(rowOf(u"Hotel Bellavista"_s) >= 0);
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
    }

    void formTexts()
    {
        openScreen();
        QVERIFY(settled());
        TenantFormDialog *f = openNew();
        QVERIFY(f);
        QCOMPARE(f->heading()->text(), u"New Tenant"_s);
        QCOMPARE(f->confirmButton()->text(), u"Create"_s);
        QCOMPARE(f->cancelButton()->text(), u"Cancel"_s);
        QCOMPARE(f->nameField()->label(), u"Name *"_s);
        QCOMPARE(f->urlField()->label(), u"URL slug *"_s);
        QCOMPARE(tenantHint(f->urlField()->lineEdit()), u"e.g. acme"_s);
        QCOMPARE(f->logoField()->label(), u"Logo URL"_s);
        QCOMPARE(tenantHint(f->logoField()->lineEdit()), u"https://..."_s);
        // The hint is drawn at 13 pixels while the field is empty, and goes with the first character.
        auto *hint = f->urlField()->lineEdit()->findChild<QLabel *>(u"tenantFieldHint"_s);
        QVERIFY(hint);
        QCOMPARE(hint->text(), u"e.g. acme"_s);
        // The hint is drawn at 13 pixels and shown only while the field is empty; clearing the
        // field brings it back.
        QCOMPARE(hint->font().pixelSize(), 13);
        QVERIFY(!hint->isHidden());
        f->urlField()->lineEdit()->setText(u"a"_s);
        QVERIFY(hint->isHidden());
        f->urlField()->lineEdit()->clear();
        QVERIFY(!hint->isHidden());
        QCOMPARE(f->paletteCaption()->text(), u"Brand palette"_s);
        const QStringList labels{u"Primary color"_s, u"Secondary color"_s, u"Background color"_s, u"Surface color"_s,
                                 u"Sidebar text color"_s, u"Content background"_s, u"Text color"_s};
        const QStringList hints{u"#6366f1"_s, u"#8b5cf6"_s, u"#08080a"_s, u"#111115"_s,
                                u"#f1f0f5"_s, u"#0c0c0f"_s, u"#f1f0f5"_s};
        // The seven colour fields follow the token order, with the same labels and hints as the
        // colour tokens.
        for (int i = 0; i < 7; ++i) {
            TenantColorField *c = f->colorFields()[size_t(i)];
            QCOMPARE(c->textField()->label(), labels[i]);
            QCOMPARE(tenantHint(c->textField()->lineEdit()), hints[i]);
            // Hints are never copied into a field.
            QCOMPARE(c->text(), QString());
            QVERIFY(!c->swatch()->color());
            QCOMPARE(c->swatch()->size(), QSize(40, 40));
        }
        // The content column is 420 pixels wide.
        QCOMPARE(f->scrollArea()->width(), TenantFormDialog::formWidth);
        // Enter in a field presses no button.
        f->nameField()->setText(u"Nome"_s);
        f->urlField()->setText(u"nome"_s);
        f->urlField()->lineEdit()->setFocus();
        // Pressing Return in the slug field sends no create request and leaves the form open.
        QTest::keyClick(f->urlField()->lineEdit(), Qt::Key_Return);
        testing::nothingMoreFor(100);
        QVERIFY(form());
        QCOMPARE(peer.requests(u"POST"_s, tsPath).size(), 0);
    }

    void editOpensWithTheTenant()
    {
        openScreen();
        QVERIFY(settled());
        TenantFormDialog *f = openEdit(rowOf(u"Hotel Bellavista"_s));
        QCOMPARE(f->heading()->text(), u"Edit Tenant"_s);
        QCOMPARE(f->confirmButton()->text(), u"Save"_s);
        QCOMPARE(f->nameField()->text(), u"Hotel Bellavista"_s);
        QCOMPARE(f->urlField()->text(), u"bellavista"_s);
        // The stored colour is shown as text, and its swatch is the opaque decoded value.
        QCOMPARE(f->colorFields()[0]->text(), u"#f59e0b"_s);
        QCOMPARE(f->colorFields()[0]->swatch()->color()->rgba(), 0xFFF59E0Bu);
        QCOMPARE(f->colorFields()[1]->text(), QString());
        QVERIFY(!f->colorFields()[1]->swatch()->color());
    }

    // Bodies are compared as exact JSON text, so key order and null versus string both matter.
    // Colours follow the cleanHex rule: "12" becomes "#12", "##0c0c0f" is kept, and upper case is
    // kept. An unchanged edit still sends every key.
    void formBodies_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new, every colour empty")
            << u"empty"_s
            << uR"({"name":"Nuova","url":"nuova","logoUrl":null,"primaryColor":null,"secondaryColor":null,"backgroundColor":null,"surfaceColor":null,"sidebarTextColor":null,"contentBgColor":null,"textColor":null})"_s;
        QTest::newRow("new, typed colours")
            << u"typed"_s
            << uR"({"name":"Nuova","url":"nuova","logoUrl":"/media/logo.png","primaryColor":"#ABCDEF","secondaryColor":"#8b5cf6","backgroundColor":"#red","surfaceColor":null,"sidebarTextColor":"#12","contentBgColor":"##0c0c0f","textColor":"#F1F0F5"})"_s;
        QTest::newRow("edit without a logo, unchanged")
            << u"nologo"_s
            << uR"({"name":"Nordic Foods","url":"nordicfoods","logoUrl":null,"primaryColor":null,"secondaryColor":null,"backgroundColor":null,"surfaceColor":null,"sidebarTextColor":null,"contentBgColor":null,"textColor":null})"_s;
        QTest::newRow("edit, a colour cleared")
            << u"cleared"_s
            << uR"({"name":"Hotel Bellavista","url":"bellavista","logoUrl":"LOGO","primaryColor":null,"secondaryColor":null,"backgroundColor":null,"surfaceColor":null,"sidebarTextColor":null,"contentBgColor":null,"textColor":null})"_s;
    }
    void formBodies()
    {
        QFETCH(QString, which);
        QFETCH(QString, expected);
        openScreen();
        QVERIFY(settled());
        QString method = u"POST"_s;
        QString path = tsPath;
        TenantFormDialog *f = nullptr;
        if (which == u"empty" || which == u"typed") {
            f = openNew();
            f->nameField()->setText(u"  Nuova "_s);
            f->urlField()->setText(u" nuova  "_s);
            if (which == u"typed") {
                f->logoField()->setText(u"  /media/logo.png "_s);
                const QStringList typed{u"ABCDEF"_s, u"  #8b5cf6 "_s, u"red"_s, u"   "_s, u"12"_s, u"##0c0c0f"_s, u"F1F0F5"_s};
                for (int i = 0; i < 7; ++i)
                    f->colorFields()[size_t(i)]->setText(typed[i]);
            } else {
                f->logoField()->setText(u"   "_s);
            }
        } else if (which == u"nologo") {
            f = openEdit(rowOf(u"Nordic Foods"_s));
            QCOMPARE(f->logoField()->text(), QString());
            // Edits are sent as PATCH to /api/tenants/ followed by the tenant's id, which is 3
            // here.
            method = u"PATCH"_s;
            path = u"/api/tenants/3"_s;
        } else {
            f = openEdit(rowOf(u"Hotel Bellavista"_s));
            // The expected body takes whatever logo text the form loaded for this tenant.
            expected.replace(u"LOGO"_s, f->logoField()->text());
            f->colorFields()[0]->setText(QString());
            method = u"PATCH"_s;
            path = u"/api/tenants/2"_s;
        }
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        QVERIFY(peer.waitForRequests(method, path));
        QCOMPARE(peer.requests(method, path)[0].body, expected);
        QTRY_VERIFY(!form());
    }

    void blankNameOrSlugSendsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("blank name") << u"   "_s << u"acme2"_s;
        QTest::newRow("blank slug") << u"Acme 2"_s << u" \t "_s;
        QTest::newRow("both empty") << QString() << QString();
    }
    void blankNameOrSlugSendsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        openScreen();
        QVERIFY(settled());
        TenantFormDialog *f = openNew();
        f->nameField()->setText(name);
        f->urlField()->setText(url);
        // The confirm button stays enabled with a blank name or slug. The check happens on submit,
        // which sends nothing, shows no message and leaves the form idle.
        QVERIFY(f->confirmButton()->isEnabled());
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"POST"_s, tsPath).size(), 0);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isSaving());
        QVERIFY(!MessageBar::current(screen));
    }

    void failureKeepsTheInputAndTwoActivationsSendOne()
    {
        openScreen();
        QVERIFY(settled());
        // The 409 reply is delayed by 300 ms, so the saving state can be checked and a second
        // submit attempted.
        ScriptedReply refused = testing::scripted(u"POST"_s, tsPath, R"({"error": "Tenant URL already in use"})", 409);
        refused.delayMs = 300;
        peer.script(refused);
        TenantFormDialog *f = openNew();
        f->nameField()->setText(u"Doppio"_s);
        f->urlField()->setText(u"acme"_s);
        f->colorFields()[2]->setText(u"Red"_s);
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        // Saving starts at once on the click and disables the confirm button.
        QVERIFY(f->isSaving());
        QVERIFY(!f->confirmButton()->isEnabled());
        // A direct second submit while saving must not add a request; exactly one POST is counted
        // below.
        f->submit();
        // The fields stay editable while saving.
        QVERIFY(f->nameField()->lineEdit()->isEnabled() && !f->nameField()->lineEdit()->isReadOnly());
        f->logoField()->setText(u"typed while saving"_s);
        QTRY_VERIFY(MessageBar::current(screen));
        QTRY_COMPARE(testing::messageText(screen), u"Error: ApiException(409): Tenant URL already in use"_s);
        QCOMPARE(peer.requests(u"POST"_s, tsPath).size(), 1);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isSaving());
        QVERIFY(f->confirmButton()->isEnabled());
        QCOMPARE(f->nameField()->text(), u"Doppio"_s);
        QCOMPARE(f->urlField()->text(), u"acme"_s);
        // Text typed during the failed save survives, along with the earlier input.
        QCOMPARE(f->logoField()->text(), u"typed while saving"_s);
        QCOMPARE(f->colorFields()[2]->text(), u"Red"_s);
        // Pressed again, it goes through.
        f->urlField()->setText(u"doppio"_s);
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!form());
        QTRY_VERIFY(rowOf(u"Doppio"_s) >= 0);
    }

    void swatchFollowsTheTyping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("named");
        QTest::newRow("hash") << u"#6366f1"_s << true;
        QTest::newRow("no hash") << u"6366f1"_s << true;
        QTest::newRow("two hashes") << u"##6366f1"_s << true;
        QTest::newRow("three digits") << u"#fff"_s << false;
        QTest::newRow("not hex") << u"12345g"_s << false;
        QTest::newRow("a sign") << u"+12345"_s << false;
    }
    // Typing character by character, the swatch follows the tryHexColor rule on every edit.
    void swatchFollowsTheTyping()
    {
        QFETCH(QString, text);
        QFETCH(bool, named);
        openScreen();
        QVERIFY(settled());
        TenantFormDialog *f = openNew();
        TenantColorField *c = f->colorFields()[0];
        c->textField()->lineEdit()->setFocus();
        QTest::keyClicks(c->textField()->lineEdit(), text);
        QCOMPARE(c->swatch()->color().has_value(), named);
        if (named)
            QCOMPARE(c->swatch()->color()->rgba(), 0xFF6366F1u);
        // One backspace leaves five digits or a broken prefix, which never names a colour.
        QTest::keyClick(c->textField()->lineEdit(), Qt::Key_Backspace);
        QVERIFY(!c->swatch()->color());
    }

    // Apply writes colorToHex of the picker's colour, so typed upper case comes back lower case.
    // An empty field or a word starts the picker at the accent: 0xFF4ED8F0 without its alpha is
    // "#4ed8f0".
    void pickerFromAField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("after");
        QTest::newRow("named, apply untouched") << u"#6366F1"_s << u"apply"_s << u"#6366f1"_s;
        QTest::newRow("grey, apply untouched") << u"7f7f7f"_s << u"apply"_s << u"#7f7f7f"_s;
        QTest::newRow("empty: starts at the accent") << QString() << u"apply"_s << u"#4ed8f0"_s;
        QTest::newRow("a word: starts at the accent") << u"red"_s << u"apply"_s << u"#4ed8f0"_s;
        QTest::newRow("cancel leaves the text") << u"red"_s << u"cancel"_s << u"red"_s;
        QTest::newRow("press outside leaves the text") << u"#6366f1"_s << u"outside"_s << u"#6366f1"_s;
        QTest::newRow("hex bar, then apply") << u"#6366f1"_s << u"typed"_s << u"#abcdef"_s;
    }
    void pickerFromAField()
    {
        QFETCH(QString, text);
        QFETCH(QString, how);
        QFETCH(QString, after);
        openScreen();
        QVERIFY(settled());
        TenantFormDialog *f = openNew();
        // Field 3 is used, so field 0 can be checked to stay untouched.
        TenantColorField *c = f->colorFields()[3];
        c->setText(text);
        QTest::mouseClick(c->swatch(), Qt::LeftButton);
        ColorPickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = ColorPickerDialog::current(screen)));
        if (how == u"apply") {
            QTest::mouseClick(picker->applyButton(), Qt::LeftButton);
        } else if (how == u"cancel") {
            QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
        } else if (how == u"outside") {
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            // Selecting all first makes the typed digits replace the hex bar's text instead of
            // adding to it.
            picker->hexField()->selectAll();
            QTest::keyClicks(picker->hexField(), u"ABCDEF"_s);
            QTest::mouseClick(picker->applyButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(!ColorPickerDialog::current(screen));
        QCOMPARE(c->text(), after);
        // The form below is still open, with its other fields untouched.
        QVERIFY(form() == f);
        QCOMPARE(f->colorFields()[0]->text(), QString());
        // Both applying paths leave six hex digits, so the swatch then holds a colour.
        if (how == u"apply" || how == u"typed")
            QVERIFY(c->swatch()->color().has_value());
    }

    void dragInThePickerChangesTheField()
    {
        openScreen();
        QVERIFY(settled());
        TenantFormDialog *f = openNew();
        TenantColorField *c = f->colorFields()[0];
        c->setText(u"#6366f1"_s);
        c->pick();
        ColorPickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = ColorPickerDialog::current(screen)));
        // A press and release at (30, 30) in the picking area moves the pending colour away from
        // the starting one.
        QTest::mousePress(picker->area(), Qt::LeftButton, {}, QPoint(30, 30));
        QTest::mouseRelease(picker->area(), Qt::LeftButton, {}, QPoint(30, 30));
        const QColor pending = picker->pendingColor();
        QVERIFY(pending.rgba() != 0xFF6366F1u);
        QTest::mouseClick(picker->applyButton(), Qt::LeftButton);
        // The field receives exactly colorToHex of the pending colour: a hash and six lower-case
        // digits.
        QCOMPARE(c->text(), tenants::colorToHex(pending));
        QVERIFY(QRegularExpression(u"^#[0-9a-f]{6}$"_s).match(c->text()).hasMatch());
    }
};

QTEST_MAIN(TestTenantsScreen)
#include "tst_tenantsscreen.moc"
