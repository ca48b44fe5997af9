// Pictures of the appearance screen and the media library for a look by eye, written only when
// VELGRUN_SHOTS_DIR names a folder (otherwise every case is skipped): appearance with the
// defaults, changed and with the colour picker open; the media grid, its filter open, empty and
// failed; wide and narrow.
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/admin/settingsscreen.h"
#include "screens/admin/settingsviews.h"
#include "screens/medialibrary/mediagrid.h"
#include "screens/medialibrary/medialibraryscreen.h"
#include "support/screenfixture.h"
#include "support/stillness.h"
#include "widgets/colorpicker.h"
#include "widgets/elidingcombobox.h"
#include "widgets/networkimage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

// Each data row of each test rebuilds the screen in a new window and saves a PNG named after the
// step and the row tag, so "wide" and "narrow" give two files per step.
class AppearanceMediaShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT
    QString m_dir;
    // Owns the top-level window and, through Qt parenting, the screen inside it; replacing or
    // resetting it deletes both.
    std::unique_ptr<QWidget> m_window;

    // The previous window is destroyed as soon as the new one is assigned. The screen's geometry
    // is set by hand because nothing lays it out in the plain parent; 800 is the fixed height of
    // every picture.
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
    // Fails the test if either widget never settles or the file can't be written; the failure
    // message carries the path.
    void save(const QString &name, QWidget *popup = nullptr)
    {
        QVERIFY(testing::waitUntilStill(m_window.get()));
        if (popup)
            QVERIFY(testing::waitUntilStill(popup));
        // A popup is its own top-level window, so grabbing the main window leaves it out; it is
        // painted on top afterwards, at its position relative to the window. For example, a popup
        // at global (300, 500) over a window at global (100, 100) is drawn at (200, 400).
        QImage image = m_window->grab().toImage();
        if (popup && popup->isVisible()) {
            QPainter p(&image);
            p.drawPixmap(m_window->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        }
        const QString path = QDir(m_dir).filePath(name + u".png"_s);
        QVERIFY2(image.save(path), qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        // A skip in initTestCase skips every test function, so nothing is written without the
        // folder.
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        QVERIFY(QDir().mkpath(m_dir));
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }
    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
        // The image cache is emptied so that each row loads its pictures again instead of reusing
        // the previous row's.
        NetworkImage::clearCache();
    }
    void cleanup()
    {
        // The window goes first, so the screen is gone before the fixture clears the signed-in
        // state.
        m_window.reset();
        clear();
    }

    void appearance_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    void appearance()
    {
        QFETCH(int, width);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        auto *s = show<SettingsScreen>(width);
        save(u"appearance-defaults-"_s + tag);
        // Index 3 requires at least four background swatches.
        s->accentSwatches()[0]->press();
        s->backgroundSwatches()[3]->press();
        s->fontChips()[0]->press();
        save(u"appearance-changed-"_s + tag);
        s->accentRow()->press();
        QTRY_VERIFY(s->window()->findChild<QDialog *>());
        save(u"appearance-picker-"_s + tag);
        // The picker is rejected so it is closed before the screen is saved and the later pictures
        // don't show it.
        if (auto *picker = s->window()->findChild<QDialog *>()) {
            picker->reject();
            QVERIFY(testing::waitUntilStill(m_window.get()));
        }
        // Saved: the whole screen in the new look at once, as the application root applies it.
        s->save();
        QTRY_VERIFY(!s->isSaving());
        AppTheme::apply(*qApp, u"system"_s);
        save(u"appearance-saved-"_s + tag);
        // Colours and theme are put back so that the next data row starts from the same look and
        // not from the one just saved.
        AppColors::apply({QColor(Qt::white), QColor(Qt::black)});
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }

    void media_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    void media()
    {
        QFETCH(int, width);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        auto *s = show<MediaLibraryScreen>(width);
        // Waits up to ten seconds for a state that is set and no longer "loading".
        QTRY_VERIFY_WITH_TIMEOUT(!s->stateName().isEmpty() && s->stateName() != u"loading"_s, 10000);
        save(u"media-grid-"_s + tag);
        s->categoryFilter()->combo()->showPopup();
        QTRY_VERIFY(s->categoryFilter()->combo()->view()->window()->isVisible());
        // The combo's list lives in its own popup window, which is passed so that save paints it
        // over the grab.
        save(u"media-filter-"_s + tag, s->categoryFilter()->combo()->view()->window());
        s->categoryFilter()->combo()->hidePopup();
        // A search no item matches leads to the "empty" state.
        s->searchField()->setText(u"nothing matches this"_s);
        QTRY_COMPARE_WITH_TIMEOUT(s->stateName(), u"empty"_s, 10000);
        save(u"media-empty-"_s + tag);
        // The scripted 500 is there before the next key is typed, so the request for "x" gets it
        // and the screen shows "error".
        peer.script(testing::scripted(u"GET"_s, u"/api/media-library"_s, R"({"error": "Boom"})", 500));
        s->searchField()->setText(u"x"_s);
        QTRY_COMPARE_WITH_TIMEOUT(s->stateName(), u"error"_s, 10000);
        save(u"media-error-"_s + tag);
    }
};

QTEST_MAIN(AppearanceMediaShots)
#include "tst_appearance_media_shots.moc"
