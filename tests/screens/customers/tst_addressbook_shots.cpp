// Renders the address-book screens offscreen, wide and narrow: lists, the tenant filter's menu,
// the forms and the deletion question. Set VELGRUN_SHOTS_DIR to keep the pictures.
#include "core/services.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/customers/customerform.h"
#include "screens/customers/customersscreen.h"
#include "screens/suppliers/supplierform.h"
#include "screens/suppliers/suppliersscreen.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/choicepopup.h"
#include "widgets/confirmdialog.h"
#include "widgets/recordlistarea.h"
#include "widgets/tenantfilter.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Renders each screen into a window, waits for a given list or dialog state, and grabs the window.
// ScreenFixture is inherited privately and supplies peer, fresh, signIn and clear.
class TestAddressBookShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    QString dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");

    // Waits for stillness before grabbing the widget, and requires the grab to be non-null. The
    // picture is saved only when the directory is set, so the test runs the same without it. A
    // failed QVERIFY here returns only from keep: the test is marked failed, but the caller goes
    // on.
    void keep(QWidget *w, const QString &name)
    {
        QVERIFY(testing::waitUntilStill(w));
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        if (!dir.isEmpty())
            shot.save(dir + u"/"_s + name + u".png"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        // The whole test case stops here if the peer is not running.
        QVERIFY(peer.isRunning());
    }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup()
    {
        // Widgets released with deleteLater are destroyed now, before the fixture's clear, rather
        // than leaking into the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    // Each width sizes both the window and the screen, and ends every file name, e.g.
    // "customers_500".
    void shots_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    void shots()
    {
        QFETCH(int, width);
        const QString w = QString::number(width);
        {
            // A stack window inside its own block: leaving the block destroys it and the screen it
            // parents before the suppliers part starts.
            QWidget window;
            window.resize(width, 800);
            auto *screen = new CustomersScreen(&window);
            screen->resize(width, 800);
            window.show();
            QTRY_VERIFY(screen->listArea()->state() == RecordListArea::State::Cards);
            keep(&window, u"customers_"_s + w);
            // Waits until the filter has its three options, so the menu is opened full.
            QTRY_VERIFY(screen->tenantFilter()->options().size() == 3);
            ChoicePopup *menu = screen->tenantFilter()->openMenu();
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(testing::waitUntilStill(menu));
            // The popup is grabbed on its own rather than through keep, and saved under its own
            // name.
            if (!dir.isEmpty())
                menu->grab().save(dir + u"/customers_filtermenu_"_s + w + u".png"_s);
            menu->close();
            screen->editCustomer(0);
            QTRY_VERIFY(window.findChild<CustomerFormDialog *>());
            keep(&window, u"customer_edit_"_s + w);
            // Each dialog is rejected before the next action, so nothing is saved or deleted.
            window.findChild<CustomerFormDialog *>()->done(QDialog::Rejected);
            screen->deleteCustomer(0);
            QTRY_VERIFY(ConfirmDialog::current(&window));
            keep(&window, u"customer_delete_"_s + w);
            ConfirmDialog::current(&window)->done(QDialog::Rejected);
            // A text that no customer matches, giving the Empty state.
            screen->searchField()->setText(u"zzzz"_s);
            QTRY_VERIFY(screen->listArea()->state() == RecordListArea::State::Empty);
            keep(&window, u"customers_empty_"_s + w);
            // The failure is scripted, then a different text is typed, so a new key sends a new
            // request to meet the scripted 500.
            peer.script(testing::scripted(u"GET"_s, u"/api/customers"_s, R"({"error": "Database unavailable"})", 500));
            screen->searchField()->setText(u"zzzy"_s);
            QTRY_VERIFY(screen->listArea()->state() == RecordListArea::State::Error);
            keep(&window, u"customers_error_"_s + w);
        }
        {
            QWidget window;
            window.resize(width, 800);
            auto *screen = new SuppliersScreen(&window);
            screen->resize(width, 800);
            window.show();
            QTRY_VERIFY(screen->listArea()->state() == RecordListArea::State::Cards);
            // Waits for the tenant filter line to show before the shot.
            QTRY_VERIFY(screen->tenantFilterLine()->isVisible());
            keep(&window, u"suppliers_"_s + w);
            screen->addSupplier();
            QTRY_VERIFY(window.findChild<SupplierFormDialog *>());
            keep(&window, u"supplier_new_"_s + w);
        }
    }
};

QTEST_MAIN(TestAddressBookShots)
#include "tst_addressbook_shots.moc"
