// The customers screen and form against the local back-end peer: keys to queries and the cache,
// the list states, the deletion question, the form's bodies, failures keeping the input, and a
// second activation while saving.
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "screens/customers/customerform.h"
#include "screens/customers/customersscreen.h"
#include "support/contactreveal.h"
#include "support/messagetext.h"
#include "support/quiet.h"
#include "support/screenfixture.h"
#include "widgets/confirmdialog.h"
#include "widgets/contactseditor.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"
#include "widgets/recordlistarea.h"
#include "widgets/tenantdropdown.h"
#include "widgets/tenantfilter.h"

#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
using CsQuery = QList<QPair<QString, QString>>;
// The collection path for list GETs and for POST. Requests for a single record add its id, e.g.
// "/api/customers/3".
const QString csPath = u"/api/customers"_s;
} // namespace

// Each test builds one window through openScreen. The window lives until cleanup, so helpers can
// reach its screen and its dialogs.
class TestCustomersScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Owned by window. It dangles once window is reset or replaced.
    CustomersScreen *screen = nullptr;

    // Replaces any earlier window, destroying it together with its screen. The screen is sized to
    // 1280×800.
    CustomersScreen *openScreen()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        screen = new CustomersScreen(window.get());
        screen->resize(1280, 800);
        window->show();
        return screen;
    }
    bool settled() const
    {
        // QTest::qWaitFor's default timeout is five seconds. Any state but Loading counts as
        // settled, Empty and Error included.
        return QTest::qWaitFor([this] { return screen->listArea()->state() != RecordListArea::State::Loading; });
    }
    // Only GETs to the collection path, as recorded since the last clearRequests.
    QList<RecordedRequest> gets() const { return peer.requests(u"GET"_s, csPath); }
    CustomerFormDialog *form() const { return window->findChild<CustomerFormDialog *>(); }
    // The test macro needs a function returning void. Wrapping it in a lambda lets this helper
    // return the form, but on failure f may be null or hidden, and the caller still gets it.
    CustomerFormDialog *openEdit(int row)
    {
        screen->editCustomer(row);
        CustomerFormDialog *f = nullptr;
        [&] { QTRY_VERIFY((f = form()) && f->isVisible()); }();
        return f;
    }
    // A linear scan returning the first row whose name matches, or -1. The row indexes
    // screen->customers(), which is what editCustomer and deleteCustomer take.
    int rowOf(const QString &name) const
    {
        for (int i = 0; i < screen->customers().size(); ++i)
            if (screen->customers().read(i).name == name)
                return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup()
    {
        // The window goes first, so the screen and any dialog die before deferred deletes are
        // flushed and the fixture clears.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    // page=1 and limit=30 always lead, q comes before tenantId, and the text goes out untrimmed
    // and unchanged. Three spaces stay three spaces, and &, #, + and | come back as typed.
    void keysToQueries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<qint64>>("tenant");
        QTest::addColumn<CsQuery>("query");
        QTest::newRow("nothing") << QString() << std::optional<qint64>() << CsQuery{{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}};
        QTest::newRow("tenant only") << QString() << std::optional<qint64>(2)
                                     << CsQuery{{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}, {u"tenantId"_s, u"2"_s}};
        QTest::newRow("three spaces") << u"   "_s << std::optional<qint64>()
                                      << CsQuery{{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}, {u"q"_s, u"   "_s}};
        QTest::newRow("signs as typed") << u"a&b#c+d|e"_s << std::optional<qint64>(1)
                                        << CsQuery{{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}, {u"q"_s, u"a&b#c+d|e"_s},
                                                   {u"tenantId"_s, u"1"_s}};
    }
    void keysToQueries()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<qint64>, tenant);
        QFETCH(CsQuery, query);
        openScreen();
        QVERIFY(settled());
        peer.clearRequests();
        // The tenant is set before the text, so the text's key, the last one, carries both.
        if (tenant)
            screen->setTenantFilter(tenant);
        if (!typed.isEmpty())
            screen->searchField()->setText(typed);
        if (!tenant && typed.isEmpty()) {
            // The empty key is cached already: a fresh screen asks for it again only when new.
            screen->setTenantFilter(5);
            // Tenant 5's own request is awaited first, so after clearRequests the only new GET is
            // the one the pull sends.
            QVERIFY(peer.waitForRequests(u"GET"_s, csPath));
            peer.clearRequests();
            screen->listArea()->pull()->refresh();
            QVERIFY(peer.waitForRequest(u"GET"_s, csPath,
                                        {{u"page"_s, u"1"_s}, {u"limit"_s, u"30"_s}, {u"tenantId"_s, u"5"_s}}, 5000, true));
            return;
        }
        // A tenant and a text make two keys, each with its request, and the two may arrive in
        // either order: the last key's request carries the query.
        auto asked = [this, &query] {
            const auto all = gets();
            return std::any_of(all.begin(), all.end(), [&query](const RecordedRequest &r) { return r.query == query; });
        };
        QTRY_VERIFY(asked());
    }

    // Typing "ac" key by key makes two keys, "a" and "ac", each with its own request.
    void keystrokesAndTheCache()
    {
        openScreen();
        QVERIFY(settled());
        peer.clearRequests();
        QLineEdit *search = screen->searchField();
        search->setFocus();
        QTest::keyClicks(search, u"ac"_s);
        QVERIFY(peer.waitForRequests(u"GET"_s, csPath, 2));
        // Both keys are asked for; the two requests run side by side, so either may arrive first.
        QStringList asked{gets()[0].queryValue(u"q"_s), gets()[1].queryValue(u"q"_s)};
        asked.sort();
        QCOMPARE(asked, (QStringList{u"a"_s, u"ac"_s}));
        QTRY_VERIFY(screen->listArea()->state() == RecordListArea::State::Cards);
        const int forAc = int(screen->customers().size());
        QTest::keyClick(search, Qt::Key_Backspace);
        // The first letter's list comes from the cache, at once and without a request.
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
        // Holds as long as every customer matching "ac" also matches "a".
        QVERIFY(screen->customers().size() >= forAc);
        // Leaves time for any stray request to show up before the count must be exactly two.
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 2);
    }

    // The settled first load is request 1, and "s" is request 2. That request meets the slow
    // reply, delayed 600 ms. "st" is request 3 and is answered at once, so the list leaves Loading
    // before the slow reply lands. Once all three replies are in, the shown list must still be the
    // "st" one.
    void lateReplyLandsInItsOwnKey()
    {
        openScreen();
        QVERIFY(settled());
        ScriptedReply slow = testing::scripted(u"GET"_s, csPath,
                                               R"({"customers": [{"id": 50, "name": "Slow", "createdAt": "2025-01-01T00:00:00Z"}]})");
        slow.delayMs = 600;
        peer.script(slow);
        screen->searchField()->setText(u"s"_s);
        QVERIFY(peer.waitForRequests(u"GET"_s, csPath, 2));
        screen->searchField()->setText(u"st"_s);
        QTRY_VERIFY(screen->listArea()->state() != RecordListArea::State::Loading);
        QVERIFY(waitForReplies(u"GET"_s, csPath, 3)); // the first letter's reply came last
        for (const Customer &c : screen->customers().readAll())
            QVERIFY(c.name != u"Slow");
    }

    // A missing member, a null member or a top-level list read as an empty list. A member of the
    // wrong type, a non-object element, or one bad date in any element fails the whole list. Pages
    // that are not JSON are checked only by their "Error: " prefix. An API error shows its status
    // and its error member verbatim, tags included.
    void listStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        using S = RecordListArea::State;
        QTest::newRow("no member") << 200 << QByteArray("{}") << u"application/json"_s << int(S::Empty) << u"No customers found"_s;
        QTest::newRow("member null") << 200 << QByteArray(R"({"customers": null})") << u"application/json"_s << int(S::Empty)
                                     << u"No customers found"_s;
        QTest::newRow("top level a list") << 200 << QByteArray("[]") << u"application/json"_s << int(S::Empty)
                                          << u"No customers found"_s;
        QTest::newRow("member an object") << 200 << QByteArray(R"({"customers": {}})") << u"application/json"_s << int(S::Error)
                                          << QString();
        QTest::newRow("element a number") << 200 << QByteArray(R"({"customers": [5]})") << u"application/json"_s
                                          << int(S::Error) << QString();
        QTest::newRow("one bad createdAt")
            << 200
            << QByteArray(R"({"customers": [{"id": 1, "name": "A", "createdAt": "2025-01-01T00:00:00Z"},
                                            {"id": 2, "name": "B", "createdAt": "soon"}]})")
            << u"application/json"_s << int(S::Error) << QString();
        QTest::newRow("not json") << 200 << QByteArray("<html>oops</html>") << u"text/html"_s << int(S::Error) << QString();
        QTest::newRow("server error page") << 500 << QByteArray("<html>500</html>") << u"text/html"_s << int(S::Error)
                                           << QString();
        QTest::newRow("api error") << 403 << QByteArray(R"({"error": "<b>no</b>"})") << u"application/json"_s << int(S::Error)
                                   << u"Error: ApiException(403): <b>no</b>"_s;
    }
    void listStates()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contentType);
        QFETCH(int, state);
        QFETCH(QString, text);
        // The scripted reply meets the screen's first GET, the one sent on opening.
        ScriptedReply reply = testing::scripted(u"GET"_s, csPath, body, status);
        reply.contentType = contentType;
        peer.script(reply);
        openScreen();
        QVERIFY(settled());
        QCOMPARE(int(screen->listArea()->state()), state);
        if (state == int(RecordListArea::State::Error)) {
            const QString shown = screen->listArea()->errorView()->text();
            QVERIFY(shown.startsWith(u"Error: "_s));
            if (!text.isEmpty())
                QCOMPARE(shown, text);
        } else if (state == int(RecordListArea::State::Empty)) {
            QCOMPARE(screen->listArea()->emptyLabel()->text(), text);
        }
        // The header stays usable.
        screen->searchField()->setText(u"Acme"_s);
        QTRY_COMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
    }

    void hangingReplyKeepsLoading()
    {
        // A reply that never arrives: the list must stay Loading, yet the search field stays
        // enabled.
        ScriptedReply hang = testing::scripted(u"GET"_s, csPath, QByteArray());
        hang.hang = true;
        peer.script(hang);
        openScreen();
        QVERIFY(peer.waitForRequests(u"GET"_s, csPath));
        testing::nothingMoreFor(200);
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Loading);
        QVERIFY(screen->searchField()->isEnabled());
        screen->searchField()->setText(u"Acme"_s);
        // The new key's answer shows cards without waiting for the hung request.
        QTRY_COMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
    }

    void cardsShowTheirLines()
    {
        openScreen();
        QVERIFY(settled());
        // Looks a card up by its name, or returns an empty RecordCardData when none matches.
        auto cardOf = [this](const QString &name) {
            const RecordCardList *cards = screen->listArea()->cardList();
            for (int row = 0; row < cards->count(); ++row)
                if (cards->cardAt(row).name == name)
                    return cards->cardAt(row);
            return RecordCardData{};
        };
        // The lines are email, then location. A record with neither has no lines. One with a
        // location but no email keeps an empty first line, so the location stays second.
        QCOMPARE(cardOf(u"Acme S.r.l."_s).lines, (QStringList{u"info@acme.test"_s, u"Torino"_s}));
        QCOMPARE(cardOf(u"Bottega Senza Recapiti"_s).lines, QStringList{});
        QCOMPARE(cardOf(u"Ferramenta Vuota"_s).lines, (QStringList{QString(), u"Asti"_s}));
        QCOMPARE(RecordCardList::avatarText(QString()), QString());
        // The first character, upper-cased. An empty name gives an empty text.
        QCOMPARE(RecordCardList::avatarText(u"acme"_s), u"A"_s);
        // A character that takes two UTF-16 units comes back whole, not cut in half.
        QCOMPARE(RecordCardList::avatarText(QString::fromUtf8("\xF0\x9F\x98\x80 Smile")), QString::fromUtf8("\xF0\x9F\x98\x80"));
    }

    // A record too long to show whole: its card reads it cut to what a line can show, while the
    // deletion question and the form get it whole.
    void longRecordIsCutOnItsCardAndWholeInItsActions()
    {
        // 15 characters × 1200 = 18000 for the name, and 19 × 1000 = 19000 for the description.
        // Plain concatenation makes valid JSON only because neither text holds a quote or a
        // backslash.
        const QString name = u"Rossi Impianti "_s.repeated(1200);
        const QString description = u"Impianti elettrici "_s.repeated(1000);
        peer.script(testing::scripted(u"GET"_s, csPath,
                                      "{\"customers\": [{\"id\": 7, \"name\": \"" + name.toUtf8() + "\", \"description\": \""
                                          + description.toUtf8() + "\", \"createdAt\": \"2025-01-01T00:00:00Z\"}]}"));
        openScreen();
        QTRY_COMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
        const RecordCardData card = screen->listArea()->cardList()->cardAt(0);
        // The card's name is shorter, ends in an ellipsis (U+2026), and without that ellipsis is a
        // prefix of the full name. The model still holds the name whole.
        QVERIFY(card.name.size() < name.size());
        QVERIFY(card.name.endsWith(QChar(0x2026)));
        QVERIFY(name.startsWith(card.name.chopped(1)));
        QCOMPARE(screen->customers().read(0).name, name);

        screen->deleteCustomer(0);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->text(), u"Delete \"%1\"? This cannot be undone."_s.arg(name));
        QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!ConfirmDialog::current(screen));

        CustomerFormDialog *f = openEdit(0);
        QVERIFY(f);
        QCOMPARE(f->descriptionField()->text(), description);
    }

    void deletion_data()
    {
        // "none" clicks the dialog's own corner at (3, 3), away from both buttons.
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
        const int row = rowOf(u"Nordic Foods"_s);
        QVERIFY(row >= 0);
        peer.clearRequests();
        screen->deleteCustomer(row);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->title(), u"Delete Customer"_s);
        QCOMPARE(q->text(), u"Delete \"Nordic Foods\"? This cannot be undone."_s);
        if (how == u"yes")
            QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        else if (how == u"no")
            QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
        else
            QTest::mouseClick(q, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!ConfirmDialog::current(screen));
        if (deletes) {
            // Nordic Foods has id 3. Confirming sends the DELETE and then reloads the current key.
            QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/customers/3"_s));
            QVERIFY(peer.waitForRequests(u"GET"_s, csPath));
            QTRY_COMPARE(rowOf(u"Nordic Foods"_s), -1);
        } else {
            testing::nothingMoreFor(100);
            // Unfiltered, so no request of any kind may have gone out.
            QCOMPARE(peer.requests().size(), 0);
            QVERIFY(rowOf(u"Nordic Foods"_s) >= 0);
        }
    }

    void failedDeletionShowsTheError()
    {
        openScreen();
        QVERIFY(settled());
        const int before = int(screen->customers().size());
        // Acme S.r.l. has id 1. The 409's error member appears in the message bar.
        peer.script(testing::scripted(u"DELETE"_s, u"/api/customers/1"_s, R"({"error": "in use"})", 409));
        screen->deleteCustomer(rowOf(u"Acme S.r.l."_s));
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(MessageBar::current(screen));
        QTRY_COMPARE(testing::messageText(screen), u"Error: ApiException(409): in use"_s);
        // A refused deletion leaves the row count as it was.
        QCOMPARE(screen->customers().size(), before);
    }

    // The delete happens under the "Nordic" key. Only that key is reloaded, with one GET carrying
    // q=Nordic, and it comes back empty.
    void onlyTheCurrentKeyReloads()
    {
        openScreen();
        QVERIFY(settled());
        screen->searchField()->setText(u"Nordic"_s);
        QTRY_COMPARE(screen->customers().size(), 1);
        peer.clearRequests();
        screen->deleteCustomer(0);
        ConfirmDialog *q = nullptr;
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        QVERIFY(peer.waitForRequests(u"GET"_s, csPath));
        QTRY_COMPARE(screen->listArea()->state(), RecordListArea::State::Empty);
        QCOMPARE(gets().size(), 1);
        QCOMPARE(gets()[0].queryValue(u"q"_s), u"Nordic"_s);
        // The empty search's list is still the cached one, with the deleted customer in it.
        screen->searchField()->clear();
        QVERIFY(rowOf(u"Nordic Foods"_s) >= 0);
        testing::nothingMoreFor(100);
        QCOMPARE(gets().size(), 1);
    }

    // Bodies are compared as compact strings, so key order matters: name, location, email, phone,
    // website, vat, description, tenantId, contacts. Text is trimmed and blank fields become null.
    // A contact whose fields are all blank is left out, whitespace-only notes included.
    void formBodies_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new, trimmed, nulls, rows left out")
            << u"new"_s
            << uR"({"name":"Nuovo","location":null,"email":"a@b.test","phone":null,"website":null,"vat":null,"description":null,"tenantId":null,"contacts":[{"label":null,"name":null,"role":null,"phone":"123","email":null,"notes":null}]})"_s;
        QTest::newRow("stray tenant kept untouched")
            << u"stray"_s
            << uR"({"name":"Orfano Tenant S.p.A.","location":null,"email":"orfano@example.test","phone":null,"website":null,"vat":null,"description":null,"tenantId":99,"contacts":[{"label":null,"name":"Rita Rossi","role":null,"phone":"+39 010 555","email":null,"notes":null}]})"_s;
        QTest::newRow("no tenant chosen")
            << u"notenant"_s
            << uR"({"name":"Orfano Tenant S.p.A.","location":"Genova","email":"orfano@example.test","phone":null,"website":null,"vat":null,"description":null,"tenantId":null,"contacts":[]})"_s;
    }
    void formBodies()
    {
        QFETCH(QString, which);
        QFETCH(QString, expected);
        openScreen();
        QVERIFY(settled());
        CustomerFormDialog *f = nullptr;
        if (which == u"new") {
            screen->addCustomer();
            QTRY_VERIFY((f = form()) && f->isVisible());
            // Trims to "Nuovo", and the blank location becomes null.
            f->nameField()->setText(u"  Nuovo "_s);
            f->emailField()->setText(u" a@b.test "_s);
            f->locationField()->setText(u"   "_s);
            f->contactsEditor()->addContact();
            f->contactsEditor()->addContact();
            f->contactsEditor()->addContact();
            // Only this middle row survives. The first has nothing in it and the third holds only
            // whitespace.
            f->contactsEditor()->rows()[1]->phone()->setText(u" 123 "_s);
            f->contactsEditor()->rows()[2]->notes()->setText(u"  \n "_s);
            QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
            QVERIFY(peer.waitForRequests(u"POST"_s, csPath));
            QCOMPARE(peer.requests(u"POST"_s, csPath)[0].body, expected);
        } else {
            f = openEdit(rowOf(u"Orfano Tenant S.p.A."_s));
            auto *combo = f->tenantField()->comboBox();
            // Waits until the tenant list has filled the combo with its four entries.
            QTRY_VERIFY(combo->count() == 4);
            // Not among the choices: "No tenant" shows, the tenant stays.
            QCOMPARE(combo->currentText(), u"No tenant"_s);
            // Tenant 99 is not a choice. The combo shows "No tenant", but the form keeps 99 and
            // sends it untouched.
            QCOMPARE(f->formTenant(), std::optional<qint64>(99));
            if (which == u"stray") {
                f->locationField()->setText(QString());
            } else {
                combo->setCurrentIndex(0);
                // setCurrentIndex does not emit activated, which Qt emits only for a user's
                // choice. It is emitted here so the form takes index 0, "No tenant", and sends
                // null.
                Q_EMIT combo->activated(0);
                ContactRowView *row = f->contactsEditor()->rows()[0];
                // Removing the only contact sends an empty list.
                QTest::mouseClick(row->removeButton(), Qt::LeftButton);
            }
            QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
            QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/customers/7"_s));
            QCOMPARE(peer.requests(u"PATCH"_s, u"/api/customers/7"_s)[0].body, expected);
        }
        if (which == u"stray")
            return; // the peer refuses a tenant it does not know; the body is what counts here
        // A successful save closes the form and reloads the list.
        QTRY_VERIFY(!form());
        QVERIFY(peer.waitForRequests(u"GET"_s, csPath));
    }

    // A name pasted at a megabyte goes out whole.
    void pastedNameArrivesWhole()
    {
        openScreen();
        QVERIFY(settled());
        screen->addCustomer();
        CustomerFormDialog *f = nullptr;
        QTRY_VERIFY((f = form()) && f->isVisible());
        // 15 × 70000 + 6 = 1,050,006 characters. QLineEdit's default maxLength is 32767, so the
        // name arriving whole means the field accepts more.
        const QString name = u"Rossi Impianti "_s.repeated(70000) + u"S.r.l."_s;
        QGuiApplication::clipboard()->setText(name);
        QLineEdit *edit = f->nameField()->lineEdit();
        edit->setFocus();
        edit->paste();
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        // A megabyte takes its time on a busy machine.
        QVERIFY(peer.waitForRequests(u"POST"_s, csPath, 1, 30000));
        // The body is parsed as JSON rather than compared as a string, and only its name is
        // checked.
        const QJsonObject body = QJsonDocument::fromJson(peer.requests(u"POST"_s, csPath)[0].bodyBytes).object();
        QCOMPARE(body[u"name"_s].toString(), name);
    }

    void blankNameSendsNothing()
    {
        openScreen();
        QVERIFY(settled());
        screen->addCustomer();
        CustomerFormDialog *f = nullptr;
        QTRY_VERIFY((f = form()) && f->isVisible());
        // A name of only spaces: no request, the form stays open, and no message bar shows.
        f->nameField()->setText(u"   "_s);
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        testing::nothingMoreFor(100);
        QCOMPARE(peer.requests(u"POST"_s, csPath).size(), 0);
        QVERIFY(f->isVisible());
        QVERIFY(!MessageBar::current(screen));
    }

    void removingARowRenumbers()
    {
        openScreen();
        QVERIFY(settled());
        screen->addCustomer();
        CustomerFormDialog *f = nullptr;
        QTRY_VERIFY((f = form()) && f->isVisible());
        ContactsEditor *e = f->contactsEditor();
        // The placeholder shown before any contact is added.
        QCOMPARE(e->emptyLabel()->text(), u"No contacts yet."_s);
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(e->addButton(), Qt::LeftButton);
            e->rows().last()->name()->setText(u"n%1"_s.arg(i + 1));
        }
        QCOMPARE(e->rows()[1]->removeButton()->toolTip(), u"Remove contact"_s);
        QTest::mouseClick(e->rows()[1]->removeButton(), Qt::LeftButton);
        QCOMPARE(e->rowCount(), 2);
        // Headings renumber after a removal, and the third row, "n3", becomes Contact 2.
        QCOMPARE(e->rows()[0]->heading(), u"Contact 1"_s);
        QCOMPARE(e->rows()[1]->heading(), u"Contact 2"_s);
        QCOMPARE(e->rows()[1]->name()->text(), u"n3"_s);
        // The removed row is deleted later. Only after the posted deletes does the form hold
        // exactly two row widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f->findChildren<ContactRowView *>().size(), 2);
    }

    void failureKeepsTheInputAndTwoActivationsSendOne()
    {
        openScreen();
        QVERIFY(settled());
        // The 300 ms delay keeps the save pending through two submit calls and a click, and only
        // one PATCH may go out.
        ScriptedReply refused = testing::scripted(u"PATCH"_s, u"/api/customers/1"_s, R"({"error": "Exception: bad"})", 422);
        refused.delayMs = 300;
        peer.script(refused);
        CustomerFormDialog *f = openEdit(rowOf(u"Acme S.r.l."_s));
        f->vatField()->setText(u"IT-NEW"_s);
        f->submit();
        f->submit();
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        QVERIFY(f->isSaving());
        QTRY_VERIFY(MessageBar::current(screen));
        QTRY_COMPARE(testing::messageText(screen), u"Error: ApiException(422): Exception: bad"_s);
        QCOMPARE(peer.requests(u"PATCH"_s, u"/api/customers/1"_s).size(), 1);
        QVERIFY(f->isVisible());
        // After the failure, the saving flag clears, the button is enabled again, and the typed
        // VAT and Acme's two contacts are all still in the form.
        QVERIFY(!f->isSaving());
        QVERIFY(f->confirmButton()->isEnabled());
        QCOMPARE(f->vatField()->text(), u"IT-NEW"_s);
        QCOMPARE(f->contactsEditor()->rowCount(), 2);
    }

    // A failed save leaves the focus where it was: the pressed "Save" gets it back, no field takes
    // it with all its text selected (the next key would replace the name).
    void failedSaveKeepsTheFocus()
    {
        openScreen();
        QVERIFY(settled());
        // With no active window, QApplication::focusWidget is null, so the window is made active
        // first for the focus checks to mean anything.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ScriptedReply refused = testing::scripted(u"PATCH"_s, u"/api/customers/1"_s, R"({"error": "Exception: bad"})", 422);
        refused.delayMs = 300;
        peer.script(refused);
        CustomerFormDialog *f = openEdit(rowOf(u"Acme S.r.l."_s));
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        QVERIFY(f->isSaving());
        // While saving, the focus must not have moved to the name field.
        QVERIFY(f->nameField()->lineEdit() != QApplication::focusWidget());
        QTRY_VERIFY(MessageBar::current(screen));
        QTRY_VERIFY(!f->isSaving());
        QCOMPARE(QApplication::focusWidget(), f->confirmButton());
        QVERIFY(f->nameField()->lineEdit()->selectedText().isEmpty());
        // The name is unchanged, with no selection that a keystroke would overwrite.
        QCOMPARE(f->nameField()->text(), u"Acme S.r.l."_s);
    }

    void cancelWhileSavingDoesNotReload()
    {
        openScreen();
        QVERIFY(settled());
        ScriptedReply slow = testing::scripted(u"PATCH"_s, u"/api/customers/1"_s, R"({"id": 1})");
        slow.delayMs = 300;
        peer.script(slow);
        CustomerFormDialog *f = openEdit(rowOf(u"Acme S.r.l."_s));
        // Cleared after opening, so the loads made so far do not count.
        peer.clearRequests();
        f->submit();
        // Cancel stays enabled while the save is pending.
        QVERIFY(f->cancelButton()->isEnabled());
        QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!form());
        QVERIFY(waitForReplies(u"PATCH"_s, u"/api/customers/1"_s, 1)); // the save's reply lands after the cancel
        // The save's reply has landed, yet no list reload was asked for.
        QCOMPARE(gets().size(), 0);
    }

    // "Add contact" in a form taller than the window: each new row's fields scroll into view, the
    // first one's included (the form of a new customer grows to its full height on that add).
    void addedContactScrollsIntoView_data()
    {
        // Each of the new form and Acme's edit form, in windows 500, 800 and 1080 high, with the
        // width kept at 1000.
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("height");
        QTest::newRow("new, low window") << u"new"_s << 500;
        QTest::newRow("new, common window") << u"new"_s << 800;
        QTest::newRow("new, tall window") << u"new"_s << 1080;
        QTest::newRow("edit, low window") << u"edit"_s << 500;
        QTest::newRow("edit, common window") << u"edit"_s << 800;
        QTest::newRow("edit, tall window") << u"edit"_s << 1080;
    }
    void addedContactScrollsIntoView()
    {
        QFETCH(QString, which);
        QFETCH(int, height);
        openScreen();
        window->resize(1000, height);
        screen->resize(1000, height);
        QVERIFY(settled());
        CustomerFormDialog *f = nullptr;
        if (which == u"new") {
            screen->addCustomer();
            QTRY_VERIFY((f = form()) && f->isVisible());
        } else {
            f = openEdit(rowOf(u"Acme S.r.l."_s));
        }
        ContactsEditor *contacts = f->contactsEditor();
        QScrollArea *area = f->scrollArea();
        // Four adds. Each waits for the new row to be laid out before it checks that the row is in
        // view, and a failure names the contact's number.
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(contacts->addButton(), Qt::LeftButton);
            ContactRowView *row = contacts->rows().last();
            QTRY_VERIFY(testing::contactLaidOut(contacts, row));
            QTRY_VERIFY2(testing::contactInView(area, row), qPrintable(u"contact %1"_s.arg(contacts->rowCount())));
        }
        // Always saved under the temporary directory, whatever VELGRUN_SHOTS_DIR says. mkpath
        // creates the directory when it is missing, and the file is named like
        // "customer-form-contacts-new-500.png".
        QDir dir(QDir::temp().filePath(u"velgrun-list-rows"_s));
        QDir().mkpath(dir.path());
        window->grab().save(dir.filePath(u"customer-form-contacts-%1-%2.png"_s.arg(which).arg(height)));
    }
};

QTEST_MAIN(TestCustomersScreen)
#include "tst_customersscreen.moc"
