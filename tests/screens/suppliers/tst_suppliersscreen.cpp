// The suppliers screen and form against the local back-end peer: the header's tenant filter by the
// state of the tenant choices, the deletion question, the form's tenant field states and its body.
#include "core/controls/progressring.h"
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "screens/suppliers/supplierform.h"
#include "screens/suppliers/suppliersscreen.h"
#include "support/contactreveal.h"
#include "support/screenfixture.h"
#include "widgets/confirmdialog.h"
#include "widgets/contactseditor.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/liststateviews.h"
#include "widgets/recordlistarea.h"
#include "widgets/tenantdropdown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Drives a SuppliersScreen inside a fresh top-level window against the scripted peer, one scenario
// per private slot, checking list states, the delete question, card lines and the exact JSON the
// form sends. init resets the peer's data and signs in before each slot. cleanup destroys the
// window and flushes deferred deletes before clearing, so no widget survives into the next slot.
// Every slot that scripts a reply does so before openScreen. settled, form and rowOf read the
// screen only through its accessors.
const QString ssPath = u"/api/suppliers"_s;
} // namespace

// The fixture is inherited privately and supplies peer, fresh, signIn, clear and waitForReplies to
// the slots.
class TestSuppliersScreen : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // The screen is parented to window, so resetting window in cleanup deletes the screen as well.
    SuppliersScreen *screen = nullptr;

    void openScreen()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        screen = new SuppliersScreen(window.get());
        // The screen is a child with no layout around it, so it does not follow the window's size
        // and needs its own resize.
        screen->resize(1280, 800);
        window->show();
    }
    bool settled() const
    {
        // qWaitFor gives up after its default timeout and returns false, so QVERIFY(settled())
        // fails instead of hanging when the list stays in Loading.
        return QTest::qWaitFor([this] { return screen->listArea()->state() != RecordListArea::State::Loading; });
    }
    // Yields null while no form exists, which lets the slots poll for the form opening and, after
    // a save, for it having closed.
    SupplierFormDialog *form() const { return window->findChild<SupplierFormDialog *>(); }
    int rowOf(const QString &name) const
    {
        // Returns the first row whose name matches; -1 when none does, which deletionQuestion
        // relies on to see the row gone.
        for (int i = 0; i < screen->suppliers().size(); ++i)
            if (screen->suppliers().read(i).name == name)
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
        window.reset();
        // Objects queued with deleteLater are destroyed here, before the peer is cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    void headerFilterFollowsTheChoices()
    {
        ScriptedReply slow = testing::scripted(u"GET"_s, u"/api/tenants"_s,
                                               R"([{"id": 1, "url": "acme", "name": "Acme"}, {"id": 2, "url": null, "name": "Bella"}])");
        // The 400 ms delay lets the list settle while the tenant choices are still pending, so the
        // filter line can be seen hidden first and shown later.
        slow.delayMs = 400;
        peer.script(slow);
        openScreen();
        QVERIFY(settled());
        QVERIFY(!screen->tenantFilterLine()->isVisible());
        QTRY_VERIFY(screen->tenantFilterLine()->isVisible());
        QComboBox *filter = screen->tenantFilter();
        // "All tenants" plus the two tenants; Bella is listed even though its url is null.
        QCOMPARE(filter->count(), 3);
        QCOMPARE(filter->itemText(0), u"All tenants"_s);
        QCOMPARE(filter->itemText(2), u"Bella"_s);
        // Dropping the initial requests makes the wait below match only the filtered list request.
        peer.clearRequests();
        filter->setCurrentIndex(1);
        // setCurrentIndex never emits activated, which comes only from user interaction, so the
        // slot emits it by hand.
        Q_EMIT filter->activated(1);
        QCOMPARE(screen->tenantId(), std::optional<qint64>(1));
        QVERIFY(peer.waitForRequest(u"GET"_s, ssPath, {{u"tenantId"_s, u"1"_s}}));
        QTRY_VERIFY(rowOf(u"DomainHub"_s) >= 0);
        // Only one seeded supplier belongs to tenant 1.
        QCOMPARE(screen->suppliers().size(), 1);
        // "All tenants" clears the filter again.
        filter->setCurrentIndex(0);
        Q_EMIT filter->activated(0);
        QCOMPARE(screen->tenantId(), std::nullopt);
        QTRY_COMPARE(screen->suppliers().size(), 3);
    }

    void headerFilterHiddenWhenChoicesFail()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, R"({"error": "down"})", 500));
        openScreen();
        QVERIFY(settled());
        // Waiting for the failed reply keeps the hidden-line check from passing merely because the
        // choices had not arrived yet.
        QVERIFY(waitForReplies(u"GET"_s, u"/api/tenants"_s, 1));
        QVERIFY(!screen->tenantFilterLine()->isVisible());
        QCOMPARE(screen->listArea()->state(), RecordListArea::State::Cards);
    }

    // The shapes of the list reply, as the screen reads them.
    void listReplies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fails");
        // An absent member, a null member and a bare top-level list all read as an empty list; a
        // wrong-typed member or any bad element, such as the string id "2", fails the whole reply.
        QTest::newRow("no member") << QByteArray("{}") << false;
        QTest::newRow("member null") << QByteArray(R"({"suppliers": null})") << false;
        QTest::newRow("top level a list") << QByteArray("[]") << false;
        QTest::newRow("member an object") << QByteArray(R"({"suppliers": {}})") << true;
        QTest::newRow("element a number") << QByteArray(R"({"suppliers": [5]})") << true;
        QTest::newRow("one bad element") << QByteArray(R"({"suppliers": [{"id": 1, "name": "A"}, {"id": "2", "name": "B"}]})")
                                         << true;
    }
    void listReplies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fails);
        peer.script(testing::scripted(u"GET"_s, ssPath, body));
        openScreen();
        QVERIFY(settled());
        QCOMPARE(screen->listArea()->state(), fails ? RecordListArea::State::Error : RecordListArea::State::Empty);
        if (fails)
            QVERIFY(screen->listArea()->errorView()->text().startsWith(u"Error: "_s));
    }

    void deletionQuestion()
    {
        openScreen();
        QVERIFY(settled());
        screen->deleteSupplier(rowOf(u"HostItalia"_s));
        ConfirmDialog *q = nullptr;
        // The question is polled for, and the assignment sits in double parentheses so it is used
        // as a condition.
        QTRY_VERIFY((q = ConfirmDialog::current(screen)));
        QCOMPARE(q->title(), u"Delete Supplier"_s);
        QCOMPARE(q->text(), u"Delete \"HostItalia\"?"_s);
        QTest::mouseClick(q->confirmButton(), Qt::LeftButton);
        // HostItalia has id 1 in the seeded data.
        QVERIFY(peer.waitForRequests(u"DELETE"_s, u"/api/suppliers/1"_s));
        QTRY_COMPARE(rowOf(u"HostItalia"_s), -1);
    }

    void cardsShowEmailThenCategory()
    {
        openScreen();
        QVERIFY(settled());
        const RecordCardList *cards = screen->listArea()->cardList();
        auto linesOf = [&](const QString &n) {
            for (int row = 0; row < cards->count(); ++row)
                if (cards->cardAt(row).name == n)
                    return cards->cardAt(row).lines;
            return QStringList{u"missing"_s};
        };
        QCOMPARE(linesOf(u"HostItalia"_s), (QStringList{u"support@hostitalia.test"_s, u"Hosting"_s}));
        // An empty list rather than "missing" shows the card was found and simply has no lines.
        QCOMPARE(linesOf(u"Stampa Rapida"_s), QStringList{});
    }

    void tenantFieldStates_data()
    {
        QTest::addColumn<QString>("tenants");
        // "hang" keeps the tenants request pending so the loading row stays; "fail" lets the 500
        // reply through.
        QTest::newRow("loading") << u"hang"_s;
        QTest::newRow("failed") << u"fail"_s;
    }
    void tenantFieldStates()
    {
        QFETCH(QString, tenants);
        // Both rows script the same 500 reply, and the hang flag only holds it back.
        ScriptedReply r = testing::scripted(u"GET"_s, u"/api/tenants"_s, R"({"error": "down"})", 500);
        if (tenants == u"hang")
            r.hang = true;
        peer.script(r);
        openScreen();
        QVERIFY(settled());
        screen->editSupplier(rowOf(u"DomainHub"_s));
        SupplierFormDialog *f = nullptr;
        QTRY_VERIFY((f = form()) && f->isVisible());
        QWidget *loading = f->findChild<QWidget *>(u"tenantsLoading"_s);
        QLabel *error = f->findChild<QLabel *>(u"tenantsError"_s);
        if (tenants == u"hang") {
            QVERIFY(loading->isVisible());
            // The loading placeholder is 44 pixels high and holds a 16-pixel ring.
            QCOMPARE(loading->height(), 44);
            QCOMPARE(loading->findChild<ProgressRing *>()->diameter(), 16);
        } else {
            QTRY_VERIFY(error->isVisible());
            QCOMPARE(error->text(), u"Failed to load tenants"_s);
        }
        QVERIFY(!f->tenantField()->comboBox()->isVisible());
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        QVERIFY(peer.waitForRequests(u"PATCH"_s, u"/api/suppliers/2"_s));
        // The body keeps the supplier's tenantId 1 even though the choices never loaded, lists
        // every key in a fixed order and sends empty fields as null.
        QCOMPARE(peer.requests(u"PATCH"_s, u"/api/suppliers/2"_s)[0].body,
                 uR"({"name":"DomainHub","category":"Domini","email":"billing@domainhub.test","phone":null,"website":null,"vat":null,"tenantId":1,"contacts":[]})"_s);
    }

    void newSupplierBody()
    {
        openScreen();
        QVERIFY(settled());
        screen->addSupplier();
        SupplierFormDialog *f = nullptr;
        QTRY_VERIFY((f = form()) && f->isVisible());
        QCOMPARE(f->heading()->text(), u"New Supplier"_s);
        QCOMPARE(f->confirmButton()->text(), u"Create"_s);
        ContactsEditor *e = f->contactsEditor();
        QCOMPARE(e->emptyLabel()->text(), u"No contacts yet"_s);
        // Index 0 of a new form's tenant combo is "None", which is why the posted tenantId is
        // null.
        QTRY_COMPARE(f->tenantField()->comboBox()->itemText(0), u"None"_s);
        // Padded text is trimmed in the body.
        f->nameField()->setText(u" Carta "_s);
        f->categoryField()->setText(u" Cancelleria "_s);
        QTest::mouseClick(e->addButton(), Qt::LeftButton);
        QTest::mouseClick(e->addButton(), Qt::LeftButton);
        QVERIFY(e->rows()[0]->removeButton()->toolTip().isEmpty());
        QCOMPARE(e->rows()[0]->notes()->lines(), 1);
        // A whitespace-only label leaves the first contact with nothing to send, so it is dropped;
        // the second is kept with its notes trimmed and its other fields null.
        e->rows()[0]->label()->setText(u"   "_s);
        e->rows()[1]->notes()->setText(u" solo nota "_s);
        QTest::mouseClick(f->confirmButton(), Qt::LeftButton);
        QVERIFY(peer.waitForRequests(u"POST"_s, ssPath));
        QCOMPARE(peer.requests(u"POST"_s, ssPath)[0].body,
                 uR"({"name":"Carta","category":"Cancelleria","email":null,"phone":null,"website":null,"vat":null,"tenantId":null,"contacts":[{"label":null,"name":null,"role":null,"phone":null,"email":null,"notes":"solo nota"}]})"_s);
        // The form closes once the create request has gone out.
        QTRY_VERIFY(!form());
    }

    // "Add contact" on a new supplier's form: the first new contact's fields scroll into view as
    // soon as the form has grown around it, and so does each one after it.
    void addedContactScrollsIntoView_data()
    {
        QTest::addColumn<int>("height");
        // The low window forces the form to scroll; the tall window checks the same behaviour when
        // there is more room.
        QTest::newRow("low window") << 500;
        QTest::newRow("tall window") << 1080;
    }
    void addedContactScrollsIntoView()
    {
        QFETCH(int, height);
        openScreen();
        window->resize(1000, height);
        screen->resize(1000, height);
        QVERIFY(settled());
        screen->addSupplier();
        SupplierFormDialog *f = nullptr;
        QTRY_VERIFY((f = form()) && f->isVisible());
        ContactsEditor *contacts = f->contactsEditor();
        // Two passes cover the first added contact and one added after it.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(contacts->addButton(), Qt::LeftButton);
            ContactRowView *row = contacts->rows().last();
            // Waiting for the row's layout first keeps the in-view check from reading stale
            // geometry.
            QTRY_VERIFY(testing::contactLaidOut(contacts, row));
            // The message names which contact failed to come into view.
            QTRY_VERIFY2(testing::contactInView(f->scrollArea(), row), qPrintable(u"contact %1"_s.arg(i + 1)));
        }
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSuppliersScreen)
#include "tst_suppliersscreen.moc"
