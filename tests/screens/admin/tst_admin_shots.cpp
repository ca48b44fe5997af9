// Pictures of the administration screens for a look by eye, written only when VELGRUN_SHOTS_DIR
// names a folder (otherwise every case is skipped): users with the form and the delete question,
// the GDPR tools with an export and the erase question, the feature requests with a status menu,
// and the notification e-mails with chips, the picker and a message; wide and narrow.
#include "core/controls/apptextfield.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/featurerequests/featurerequestsscreen.h"
#include "screens/gdpr/gdprscreen.h"
#include "screens/notifications/notificationsscreen.h"
#include "screens/users/userformdialog.h"
#include "screens/users/usersscreen.h"
#include "adminsample.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/choicepopup.h"
#include "widgets/confirmdialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

// Each test shows one admin screen in a new window and drives it into states, and save writes a
// PNG per state. init seeds the peer and signs in first, so every screen loads real data from it.
class AdminShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT
    QString m_dir;
    // Owns the current top-level window and, through it, the screen. show replaces it and cleanup
    // resets it, so each test starts with one window only.
    std::unique_ptr<QWidget> m_window;

    // Making a new window destroys the previous one and its screen. The screen fills the window at
    // the given width and a fixed height of 800.
    template<class S>
    S *show(int width)
    {
        m_window = std::make_unique<QWidget>();
        auto *screen = new S(m_window.get());
        m_window->resize(width, 800);
        screen->setGeometry(0, 0, width, 800);
        m_window->show();
        return screen;
    }
    // Nothing asked for is on its way, and the window and every dialog over it are still.
    bool settle()
    {
        // Waits for outstanding requests before stillness, since a reply can still change the
        // layout. Every other visible top-level window, such as a dialog or a popup list, must
        // also be still. Any failure returns false.
        if (!waitForQuiet() || !testing::waitUntilStill(m_window.get()))
            return false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != m_window.get() && w->isVisible() && !testing::waitUntilStill(w))
                return false;
        return true;
    }
    // The window with every visible top-level dialog of the process drawn over it, centred.
    void save(const QString &name)
    {
        // If the screen does not settle, a failure is recorded and no picture is written.
        QVERIFY(settle());
        // grab only paints this window. Dialogs and popup lists are separate windows, so the loops
        // below paste them onto the image.
        QImage image = m_window->grab().toImage();
        QPainter p(&image);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Only dialogs are pasted here, and they are centred instead of placed at their real
            // position. Other top-level windows, such as combo lists, are handled further down.
            if (w == m_window.get() || !w->isVisible() || !qobject_cast<QDialog *>(w))
                continue;
            const QPixmap pm = w->grab();
            p.drawPixmap((image.width() - pm.width()) / 2, (image.height() - pm.height()) / 2, pm);
        }
        // Choice popups are drawn where they really are, by mapping their global top-left corner
        // into window coordinates.
        for (auto *popup : m_window->findChildren<ChoicePopup *>()) {
            if (popup->isVisible())
                p.drawPixmap(m_window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        }
        // Open drop-down lists are windows of their own.
        for (auto *combo : m_window->findChildren<QComboBox *>()) {
            // A closed list is hidden and is skipped. The comparison keeps a view that lives
            // inside the main window from being drawn over itself.
            QWidget *list = combo->view() ? combo->view()->window() : nullptr;
            if (list && list != m_window.get() && list->isVisible())
                p.drawPixmap(m_window->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab());
        }
        // The painter must finish before the image is saved.
        p.end();
        // For example, save("users-list-1280") writes admin-users-list-1280.png into m_dir.
        const QString path = QDir(m_dir).filePath(u"admin-%1.png"_s.arg(name));
        QVERIFY2(image.save(path), qPrintable(path));
    }
    void closeDialogs()
    {
        // QTRY_VERIFY processes events and polls until no visible dialog remains. If one outlives
        // the timeout, the test fails.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->close();
        const auto dialogShown = [] {
            const QWidgetList tops = QApplication::topLevelWidgets();
            return std::any_of(tops.cbegin(), tops.cend(), [](QWidget *w) { return qobject_cast<QDialog *>(w) && w->isVisible(); });
        };
        QTRY_VERIFY(!dialogShown());
    }

private slots:
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        // A skip in initTestCase skips every case in the class.
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        // mkpath also creates missing parent folders, and it succeeds if the folder already
        // exists.
        QVERIFY(QDir().mkpath(m_dir));
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }
    void init()
    {
        // Users are seeded before sign-in, so the users screen lists them on its first load.
        fresh();
        adminsample::seedUsers(peer);
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup()
    {
        // Dialogs are closed before the window they sit over is destroyed.
        closeDialogs();
        m_window.reset();
        clear();
    }

    // Shared by the users, featureRequests and notifications data functions: one row at 1280
    // pixels and one at 500.
    void widths_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }

    void users_data() { widths_data(); }
    void users()
    {
        QFETCH(int, width);
        const QString w = QString::number(width);
        auto *screen = show<UsersScreen>(width);
        save(u"users-list-"_s + w);
        screen->openCreate();
        save(u"users-create-"_s + w);
        // The tenant list, open: as tall as its entries.
        if (auto *form = m_window->findChild<UserFormDialog *>(); form && form->tenantBox()) {
            form->tenantBox()->showPopup();
            save(u"users-create-tenants-"_s + w);
            form->tenantBox()->hidePopup();
        }
        closeDialogs();
        // The PATCH reply is scripted before submit, so saving the edit gets a 409 and the form
        // shows the server's error.
        peer.script(testing::scripted(u"PATCH"_s, u"/api/users"_s, R"({"error":"Email already in use"})", 409));
        screen->openEdit(User::fromJson(json::parse(QByteArray(
            R"({"id":21,"email":"auditor@velgrun.test","name":"Otto Auditor","role":"AUDITOR"})"))));
        // The edit dialog must be still before submit is pressed.
        QVERIFY(settle());
        if (auto *form = screen->findChild<UserFormDialog *>())
            form->submit();
        save(u"users-edit-error-"_s + w);
        closeDialogs();
        screen->confirmDelete(User::fromJson(json::parse(QByteArray(R"({"id":5,"email":"bob@acme.test"})"))));
        save(u"users-delete-"_s + w);
    }

    // Window widths of the shell, whose sidebar takes 240 pixels of them.
    void gdpr_data()
    {
        QTest::addColumn<int>("width");
        // The row is named after the window width and the screen gets the rest. For example, row
        // "1000" shows the screen 760 pixels wide and writes admin-gdpr-empty-760.png.
        for (const int window : {600, 800, 1000, 1440})
            QTest::addRow("%d", window) << window - 240;
    }
    void gdpr()
    {
        QFETCH(int, width);
        const QString w = QString::number(width);
        auto *screen = show<GdprScreen>(width);
        save(u"gdpr-empty-"_s + w);
        screen->searchField()->setText(u"acme"_s);
        screen->search();
        (void)QTest::qWaitFor([screen] { return !screen->isSearching(); });
        // The export and the erase below both act on the first search result.
        screen->exportUser(screen->results().read(0));
        (void)QTest::qWaitFor([screen] { return screen->paneName() == u"export"; });
        save(u"gdpr-export-"_s + w);
        screen->erase(screen->results().read(0));
        save(u"gdpr-erase-"_s + w);
    }

    void featureRequests_data() { widths_data(); }
    void featureRequests()
    {
        QFETCH(int, width);
        const QString w = QString::number(width);
        auto *screen = show<FeatureRequestsScreen>(width);
        save(u"features-"_s + w);
        // Request 20 is the one the feature requests test treats as having an unrecognised status.
        screen->openStatusMenu(20);
        save(u"features-menu-"_s + w);
    }

    void notifications_data() { widths_data(); }
    void notifications()
    {
        QFETCH(int, width);
        const QString w = QString::number(width);
        auto *screen = show<NotificationsScreen>(width);
        QVERIFY(settle());
        // Each address goes through the field and addCustomEmail, which gives three chips.
        for (const QString &a : {u"Mario.Rossi@example.com"_s, u"laura.neri@partner.test"_s, u"team@velgrun.test"_s}) {
            screen->addressField()->setText(a);
            screen->addCustomEmail();
        }
        screen->setTemplate(1);
        screen->subjectField()->setText(u"Manutenzione programmata"_s);
        screen->messageField()->setText(u"<p>Buongiorno,</p>\n<p>sabato il portale sarà offline dalle 8 alle 10.</p>"_s);
        save(u"notifications-form-"_s + w);
        // The picker is photographed, then closeDialogs shuts every dialog before sending.
        screen->openPicker();
        save(u"notifications-picker-"_s + w);
        closeDialogs();
        screen->send();
        (void)QTest::qWaitFor([screen] { return !screen->isSending(); });
        save(u"notifications-sent-"_s + w);
        // This second send is saved without waiting for it, as the error picture.
        screen->send();
        save(u"notifications-error-"_s + w);
    }
};

QTEST_MAIN(AdminShots)
#include "tst_admin_shots.moc"
