// Renders the tenants screen offscreen, wide and narrow: the list with every colour case, empty
// and failed lists, the form new and editing, the colour picker from a named colour and from an
// empty field, the deletion question and a failed save. Set VELGRUN_SHOTS_DIR to keep the pictures.
#include "core/controls/messagebar.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/tenants/tenantform.h"
#include "screens/tenants/tenantsscreen.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/colorpicker.h"
#include "widgets/confirmdialog.h"
#include "widgets/floatinglabelfield.h"
#include "widgets/recordlistarea.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// One tenant per colour case of the cards: a full palette, a primary without a hash, no colours, a
// colour word, eight digits with alpha and a trailing blank. The last tenant has a very long name
// to test wrapping. These rows are added on top of the tenants the peer already has.
const char *const tshSeed = R"([
  {"id": 11, "url": "studio-full", "name": "Studio Palette Completa", "primaryColor": "#10b981", "secondaryColor": "#8b5cf6",
   "backgroundColor": "#08080a", "surfaceColor": "#111115", "sidebarTextColor": "#f1f0f5", "contentBgColor": "#0c0c0f",
   "textColor": "#f1f0f5", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 12, "url": "solo-primario", "name": "Solo Primario", "primaryColor": "6366f1", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 13, "url": "senza-colori", "name": "Senza Colori", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 14, "url": "parola", "name": "Colore a Parole", "primaryColor": "red", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 15, "url": "trasparente", "name": "Otto Cifre con Alfa", "primaryColor": "#80ef4444", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 16, "url": "spazio-finale", "name": "Spazio Finale", "primaryColor": "#f59e0b ", "createdAt": "2025-03-05T10:00:00Z"},
  {"id": 17, "url": "consorzio", "name": "Consorzio Intercomunale per la Gestione Integrata dei Servizi Digitali della Valle e delle Colline Circostanti",
   "primaryColor": "#ec4899", "createdAt": "2025-03-05T10:00:00Z"}
])";
} // namespace

// ScreenFixture is inherited privately and supplies the back-end peer, fresh(), signIn() and
// clear().
class TestTenantsShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    QString dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");

    // Waits until the widget stops changing before grabbing it, so the picture is stable. The
    // image is saved only when a directory is set; painting is exercised either way.
    void keep(QWidget *w, const QString &name)
    {
        QVERIFY(testing::waitUntilStill(w));
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        if (!dir.isEmpty())
            shot.save(dir + u"/"_s + name + u".png"_s);
    }

private Q_SLOTS:
    // Registers the fonts, then applies the theme by name. The run stops here if the back-end peer
    // is not running.
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
    }
    // Each test starts from a fresh peer state, signed in, with the seed rows added.
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
        peer.hook("POST", u"seed"_s,
                  {{u"collection"_s, u"tenants"_s}, {u"rows"_s, QJsonDocument::fromJson(QByteArray(tshSeed)).array()}});
    }
    void cleanup()
    {
        // Objects already scheduled for deletion are destroyed before the fixture clears its
        // state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
    }

    // The same walk is taken at two widths, so both the wide and the narrow layouts are pictured.
    void shots_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    // One window walks through every screen state in turn. Each dialog is closed and awaited
    // before the next opens, so the current() lookups find only one dialog.
    void shots()
    {
        QFETCH(int, width);
        const QString w = QString::number(width);
        QWidget window;
        window.resize(width, 800);
        auto *screen = new TenantsScreen(&window);
        screen->resize(width, 800);
        window.show();
        // The first shot waits until the cards are shown, not just until the window exists.
        QTRY_VERIFY(screen->listArea()->state() == RecordListArea::State::Cards);
        keep(&window, u"tenants_"_s + w);

        screen->editTenant(0);
        TenantFormDialog *f = nullptr;
        // The form appears asynchronously, so the lookup is retried until it succeeds.
        QTRY_VERIFY((f = window.findChild<TenantFormDialog *>()));
        keep(&window, u"tenant_edit_"_s + w);
        // Field 0 of the edited tenant holds a colour, so the picker opens from a named colour.
        f->colorFields()[0]->pick();
        QTRY_VERIFY(ColorPickerDialog::current(&window));
        keep(&window, u"picker_named_"_s + w);
        ColorPickerDialog::current(&window)->done(QDialog::Rejected);
        QTRY_VERIFY(!ColorPickerDialog::current(&window));
        f->done(QDialog::Rejected);
        // Either outcome is accepted: the rejected form may already be gone or only hidden.
        QTRY_VERIFY(!window.findChild<TenantFormDialog *>() || !window.findChild<TenantFormDialog *>()->isVisible());
        // Flushes deferred deletes so the findChild for the new form cannot return the closed one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        screen->newTenant();
        // Also requires visibility, to rule out a leftover hidden form.
        QTRY_VERIFY((f = window.findChild<TenantFormDialog *>()) && f->isVisible());
        // One field gets valid hex and one gets a word, so the picture shows a swatch with a
        // colour and one without.
        f->colorFields()[1]->setText(u"#8b5cf6"_s);
        f->colorFields()[2]->setText(u"red"_s);
        keep(&window, u"tenant_new_"_s + w);
        // Field 3 is empty, so this picker starts from the empty-field case.
        f->colorFields()[3]->pick();
        QTRY_VERIFY(ColorPickerDialog::current(&window));
        keep(&window, u"picker_empty_"_s + w);
        ColorPickerDialog::current(&window)->done(QDialog::Rejected);
        QTRY_VERIFY(!ColorPickerDialog::current(&window));
        // The 409 reply is scripted before submitting, so the save fails and the message bar can
        // be pictured with the form still open.
        peer.script(testing::scripted(u"POST"_s, u"/api/tenants"_s, R"({"error": "Tenant URL already in use"})", 409));
        f->nameField()->setText(u"Acme Bis"_s);
        f->urlField()->setText(u"acme"_s);
        f->submit();
        QTRY_VERIFY(MessageBar::current(&window));
        keep(&window, u"tenant_failed_"_s + w);
        f->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Asks to delete row 0 only to picture the question; it is rejected, so nothing is
        // deleted.
        screen->deleteTenant(0);
        QTRY_VERIFY(ConfirmDialog::current(&window));
        keep(&window, u"tenant_delete_"_s + w);
        ConfirmDialog::current(&window)->done(QDialog::Rejected);
        QTRY_VERIFY(!ConfirmDialog::current(&window));
    }

    // Empty and failed lists, each at both widths.
    void states_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("failed");
        QTest::newRow("empty wide") << 1280 << false;
        QTest::newRow("empty narrow") << 500 << false;
        QTest::newRow("error wide") << 1280 << true;
        QTest::newRow("error narrow") << 500 << true;
    }
    void states()
    {
        QFETCH(int, width);
        QFETCH(bool, failed);
        // The list reply is scripted before the screen exists, so the screen's first list request
        // receives it.
        if (failed)
            peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, R"({"error": "Database unavailable"})", 500));
        else
            peer.script(testing::scripted(u"GET"_s, u"/api/tenants"_s, "[]"));
        QWidget window;
        window.resize(width, 800);
        auto *screen = new TenantsScreen(&window);
        screen->resize(width, 800);
        window.show();
        // Waits for the list to leave Loading; the scripted reply decides whether it ends Empty or
        // Error.
        QTRY_VERIFY(screen->listArea()->state() != RecordListArea::State::Loading);
        keep(&window, (failed ? u"tenants_error_"_s : u"tenants_empty_"_s) + QString::number(width));
    }
};

QTEST_MAIN(TestTenantsShots)
#include "tst_tenants_shots.moc"
