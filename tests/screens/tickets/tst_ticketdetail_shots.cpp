// Pictures of the ticket detail for a look by eye, written only when VELGRUN_SHOTS_DIR names a
// folder (otherwise every case is skipped): a ticket with comments, an image attachment and
// carbon copies, for a staff user and a customer, wide (1280x800) and narrow (500x800), plus the
// reopen prompt and the image viewer.
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "core/controls/apptextfield.h"
#include "screens/tickets/ticketdetail/attachments.h"
#include "screens/tickets/ticketdetail/conversation.h"
#include "support/stillness.h"
#include "ticketdetailfixture.h"
#include "widgets/imageviewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>

using namespace Qt::StringLiterals;
using namespace fixture;

class TicketDetailShots : public QObject {
    Q_OBJECT
    DetailFixture f;
    // The folder the pictures go to, read from VELGRUN_SHOTS_DIR in initTestCase.
    QString m_dir;

    // Waits until the window has loaded its images and is still.
    bool settle()
    {
        QWidget *window = f.screen->window();
        const auto imagesIn = [window] {
            for (auto *img : window->findChildren<NetworkImage *>())
                if (img->status() == NetworkImage::Status::Loading)
                    return false;
            return true;
        };
        // Waits for stillness, then for every NetworkImage to stop loading (up to 10 s), then for
        // stillness again, since images that finish can still change the layout; false when any
        // wait runs out.
        return testing::waitUntilStill(window) && QTest::qWaitFor(imagesIn, 10000) && testing::waitUntilStill(window);
    }
    void save(const QString &name)
    {
        // Each picture is named ticketdetail-<name>.png inside the folder; on failure the path is
        // printed.
        const QString path = QDir(m_dir).filePath(u"ticketdetail-%1.png"_s.arg(name));
        QVERIFY2(f.screen->window()->grab().save(path), qPrintable(path));
    }

private slots:
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        // A QSKIP in initTestCase skips every case of the class, so nothing is written without the
        // folder.
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        // mkpath also creates any missing parent folders.
        QVERIFY(QDir().mkpath(m_dir));
        // Fonts and theme are applied before the fixture starts, so the pictures show the
        // application's look.
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        f.start();
    }
    void init() { f.fresh(); }
    void cleanupTestCase() { f.stop(); }

    void views_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("staff wide") << staff << 1280 << u"staff-1280x800"_s;
        QTest::newRow("staff narrow") << staff << 500 << u"staff-500x800"_s;
        QTest::newRow("customer wide") << carla << 1280 << u"customer-1280x800"_s;
        QTest::newRow("customer narrow") << carla << 500 << u"customer-500x800"_s;
    }
    void views()
    {
        QFETCH(QString, email);
        QFETCH(int, width);
        QFETCH(QString, name);
        f.signIn(email);
        QVERIFY(f.open(1, width, 800)); // two comments (one with an image), an image, one copied user
        QVERIFY(settle());
        save(name);
    }

    void reopenPrompt()
    {
        f.signIn(carla);
        // As the customer, a comment sent on ticket 9 is expected to raise the reopenPrompt
        // dialog, which is then shot.
        QVERIFY(f.open(9, 500, 800));
        QVERIFY(settle());
        f.screen->commentInput()->field()->setText(u"Il problema si ripresenta"_s);
        QTest::mouseClick(f.screen->commentInput()->sendButton(), Qt::LeftButton);
        QTRY_VERIFY(f.dialog(u"reopenPrompt"_s));
        QVERIFY(settle());
        save(u"reopen-500x800"_s);
    }

    void dialogs()
    {
        f.signIn(staff);
        QVERIFY(f.open(1, 1280, 800));
        QVERIFY(settle());
        // The pointer goes to a fixed spot, so every run shows the same hover state.
        QCursor::setPos(f.screen->mapToGlobal(QPoint(640, 790)));
        // Opens the menu of the comment menu button found under the comments label's parent and
        // picks its "edit" entry, which raises the prompt dialog.
        QVERIFY(DetailFixture::choose(f.find(u"commentsLabel"_s)->parentWidget()->findChild<ticketdetail::IconBtn *>(
                                          u"commentMenuButton"_s),
                                      u"commentMenu"_s, u"edit"_s));
        QTRY_VERIFY(f.dialog(u"promptDialog"_s));
        QVERIFY(settle());
        save(u"edit-1280x800"_s);
        // The edit prompt is closed before the status change, so the next picture shows the review
        // dialog alone.
        QVERIFY(f.press(u"promptDialog"_s, u"cancelButton"_s));
        auto *status = f.inLayout<QWidget>(u"statusDropdown"_s)->findChild<QComboBox *>();
        // Emitting activated with the index of RESOLVED acts as a pick by the user, which raises
        // reviewDialog.
        Q_EMIT status->activated(status->findData(u"RESOLVED"_s));
        QTRY_VERIFY(f.dialog(u"reviewDialog"_s));
        QVERIFY(settle());
        save(u"review-1280x800"_s);
    }

    void viewer()
    {
        f.signIn(staff);
        QVERIFY(f.open(5, 1280, 800));
        QVERIFY(settle());
        QCursor::setPos(f.screen->mapToGlobal(QPoint(640, 400))); // away from the close button
        f.inLayout<ticketdetail::ImageThumb>(u"imageThumb"_s)->open();
        QVERIFY(settle());
        save(u"viewer-1280x800"_s);
        // A tall image fits inside the page without cropping.
        f.screen->findChild<ImageLightbox *>()->dismiss();
        const QString base = f.peer->baseUrl();
        // The tall image comes from the peer with its size in the query; the list opens on index
        // 0.
        imageviewer::showImageLightbox(f.screen.get(), {base + u"/media/tall.png?w=300&h=600"_s, base + u"/media/b.png"_s,
                                           base + u"/media/missing.gif"_s},
                          0);
        QVERIFY(settle());
        save(u"viewer-tall-1280x800"_s);
        // Index 2 is the missing image, so this picture shows the viewer's broken-image state.
        f.screen->findChild<ImageLightbox *>()->goTo(2, false);
        QVERIFY(settle());
        save(u"viewer-broken-1280x800"_s);
    }
};

QTEST_MAIN(TicketDetailShots)
#include "tst_ticketdetail_shots.moc"
