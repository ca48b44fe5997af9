// The full-screen image viewer and the network image it pages through: the index rules, the
// counter, paging by drags, zoom, closing, and both ways of opening (over the window, or
// pushed onto a running router). Images come from the local back-end peer.
#include "core/appconfig.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/storage.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/backendpeer.h"
#include "support/stillness.h"
#include "widgets/imageviewer.h"
#include "widgets/networkimage.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Notes whether a widget ever took the focus.
class FocusSpy : public QObject {
public:
    // The flag is written through a raw pointer that the spy does not own, so it must outlive
    // every event the filter sees. In holdsTheKeyboard, the flag and the spy share one stack
    // frame.
    FocusSpy(QWidget *w, bool *seen) : m_seen(seen) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Only FocusIn sets the flag, and nothing clears it, so a single moment of focus anywhere
        // in a test is enough to make it true.
        if (e->type() == QEvent::FocusIn)
            *m_seen = true;
        // Returning false passes every event on unchanged, so the spy watches focus without
        // altering how the widget handles it.
        return false;
    }

private:
    bool *m_seen;
};

// Each test opens viewers over a fresh 800x600 window built in init. The back-end peer and
// Services are created once and serve every test.
class TestImageViewer : public QObject {
    Q_OBJECT

    QStringList urls(int n) const
    {
        // Builds n addresses under the peer's /media/ path. For example, n = 3 gives image-0.png,
        // image-1.png and image-2.png. n = 0 gives an empty list, which the "empty list" row
        // relies on.
        QStringList out;
        for (int i = 0; i < n; ++i)
            out.append(m_peer->baseUrl() + u"/media/image-%1.png"_s.arg(i));
        return out;
    }
    // A sideways drag across the viewer, then the wait for its slide to end.
    [[nodiscard]] static bool drag(ImageLightbox *box, int dx)
    {
        // Starts at the centre of the 800x600 window. With dx = -300, the moves go to x = 325,
        // 250, 175 and 100, and the release is at 100.
        const QPoint from(400, 300);
        QTest::mousePress(box, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(box, from + QPoint(dx * step / 4, 0));
        QTest::mouseRelease(box, Qt::LeftButton, {}, from + QPoint(dx, 0));
        // Returns false if the slide has not ended within 5000 ms. [[nodiscard]] makes callers
        // check it, which they do with QVERIFY.
        return QTest::qWaitFor([box] { return !testing::isMoving(box); }, 5000);
    }
    // findChildren searches recursively, so a viewer is found whether its parent is the window
    // itself or a widget inside it, such as the opener button.
    QList<ImageLightbox *> open() const { return m_window->findChildren<ImageLightbox *>(); }
    ImageLightbox *only() const
    {
        const auto boxes = open();
        // Returns nullptr both when no viewer is open and when more than one is, so
        // QVERIFY(only()) also catches a duplicate viewer.
        return boxes.size() == 1 ? boxes.first() : nullptr;
    }

private slots:
    // Creates state that lasts for the whole run: the running peer, and a Services built on a
    // config whose API address points at the peer.
    void initTestCase()
    {
        m_peer = std::make_unique<BackendPeer>();
        QVERIFY(m_peer->isRunning());
        // The temporary directory must be valid before the preference file path inside it is
        // handed to PreferenceStore.
        QVERIFY(m_dir.isValid());
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = m_peer->baseUrl();
        m_services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(m_dir.filePath(u"p.json"_s)),
                                                std::make_unique<MemorySecretStore>());
    }
    void init()
    {
        // Clears the NetworkImage cache before each test, so that each test loads its images
        // afresh.
        NetworkImage::clearCache();
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        // Mouse clicks, key clicks and geometry checks in the tests need the window actually
        // exposed, not merely told to show.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Deleting the window also deletes any viewer still parented to it, so a viewer left open by
    // one test cannot make only() fail in the next.
    void cleanup() { m_window.reset(); }
    void cleanupTestCase()
    {
        // Tears down in the reverse order of creation: Services first, then the peer.
        m_services.reset();
        m_peer.reset();
    }

    void outOfRangeOpensNothing_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        // With an empty list no index is valid, so even index 0 is out of range.
        QTest::newRow("empty list") << 0 << 0;
        QTest::newRow("index -1") << 3 << -1;
        QTest::newRow("index equal to the length") << 3 << 3;
        QTest::newRow("index past the end") << 3 << 7;
    }
    void outOfRangeOpensNothing()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        imageviewer::showImageLightbox(m_window.get(), urls(count), index);
        // Runs pending events, so that anything the call posts has happened before the check that
        // no viewer exists.
        QCoreApplication::processEvents();
        QVERIFY(open().isEmpty());
    }

    void oneAddressShowsNoCounter()
    {
        imageviewer::showImageLightbox(m_window.get(), urls(1));
        ImageLightbox *box = only();
        QVERIFY(box);
        QCOMPARE(box->index(), 0);
        // With a single image the counter is hidden and its text is empty, rather than showing
        // "1/1".
        QVERIFY(box->counter()->isHidden());
        QCOMPARE(box->counterText(), QString());
        QCOMPARE(box->geometry(), m_window->rect());
        // Views added to the window later stay beneath the viewer.
        auto *late = new QWidget(m_window.get());
        late->setGeometry(m_window->rect());
        late->show();
        QWidget *hit = m_window->childAt(m_window->rect().center());
        QVERIFY(hit == box || box->isAncestorOf(hit));
    }

    void startsAtTheIndexAndPagesByDragging()
    {
        imageviewer::showImageLightbox(m_window.get(), urls(5), 2);
        ImageLightbox *box = only();
        QVERIFY(box);
        QCOMPARE(box->index(), 2);
        QVERIFY(box->counter()->isVisible());
        // The counter is one-based: index 2 of 5 reads "3/5".
        QCOMPARE(box->counter()->text(), u"3/5"_s);
        QVERIFY(drag(box, -300));
        QCOMPARE(box->index(), 3);
        QCOMPARE(box->counter()->text(), u"4/5"_s);
        QVERIFY(drag(box, -300));
        // The third leftward drag starts from index 4, the last page, so the counter stays at
        // "5/5".
        QVERIFY(drag(box, -300)); // already at the last page
        QCOMPARE(box->counter()->text(), u"5/5"_s);
        QVERIFY(drag(box, 300));
        QCOMPARE(box->counter()->text(), u"4/5"_s);
        // The shown page is the image at that index, loaded from the network.
        QCOMPARE(box->page(3)->url(), urls(5)[3]);
        QTRY_COMPARE(box->page(3)->status(), NetworkImage::Status::Ready);
        // QTRY is used because the page's geometry only equals the viewer's rect after the sliding
        // animation has finished.
        QTRY_COMPARE(box->page(3)->geometry(), box->rect()); // once the slide has ended
    }

    // Left and Right turn the pages wherever the viewer's focus is, as far as the first and the
    // last image.
    void leftAndRightTurnThePages_data()
    {
        QTest::addColumn<bool>("onClose");
        QTest::newRow("focus on the viewer") << false;
        QTest::newRow("focus on the close button") << true;
    }
    void leftAndRightTurnThePages()
    {
        QFETCH(bool, onClose);
        imageviewer::showImageLightbox(m_window.get(), urls(3), 1);
        ImageLightbox *box = only();
        QVERIFY(box);
        QWidget *focus = box;
        if (onClose) {
            // Tab focus reason is used so the close button takes focus the way keyboard navigation
            // would give it.
            box->closeButton()->setFocus(Qt::TabFocusReason);
            focus = box->closeButton();
        }
        // Waits for focus, because the viewer or its button may only receive it once the window is
        // active.
        QTRY_VERIFY(focus->hasFocus());
        QTest::keyClick(focus, Qt::Key_Right);
        QCOMPARE(box->counter()->text(), u"3/3"_s);
        QTest::keyClick(focus, Qt::Key_Right); // already at the last image
        QCOMPARE(box->index(), 2);
        QTest::keyClick(focus, Qt::Key_Left);
        QTest::keyClick(focus, Qt::Key_Left);
        QCOMPARE(box->counter()->text(), u"1/3"_s);
        QTest::keyClick(focus, Qt::Key_Left); // already at the first
        QCOMPARE(box->index(), 0);
        // The key presses turn the pages without moving the focus away from the widget that had
        // it.
        QVERIFY(focus->hasFocus());
        // The accessible name is one-based like the counter: index 0 of 3 reads "Image 1 of 3".
        QCOMPARE(box->accessibleName(), u"Image 1 of 3"_s);
        QTRY_COMPARE(box->page(0)->geometry(), box->rect()); // the slide ends on the shown page
    }

    void withoutAnIndexTheFirstImageIsShown()
    {
        imageviewer::showImageLightbox(m_window.get(), urls(3));
        ImageLightbox *box = only();
        QVERIFY(box);
        QCOMPARE(box->index(), 0);
        QCOMPARE(box->counter()->text(), u"1/3"_s);
    }

    void dragsPageAndSmallDragsStay()
    {
        imageviewer::showImageLightbox(m_window.get(), urls(3), 0);
        ImageLightbox *box = only();
        QVERIFY(box);
        QVERIFY(drag(box, -300)); // to the left: the next image
        QCOMPARE(box->index(), 1);
        // A 40-pixel drag is below the paging threshold, so the index stays at 1.
        QVERIFY(drag(box, -40)); // too short to turn the page
        QCOMPARE(box->index(), 1);
        QVERIFY(drag(box, 300));
        QCOMPARE(box->index(), 0);
        QVERIFY(drag(box, 300)); // nothing before the first page
        QCOMPARE(box->index(), 0);
        // A non-null only() means exactly one viewer is still open, even after the drag against
        // the first page.
        QVERIFY(only()); // drags never close
    }

    void tapAndCloseButtonClose()
    {
        imageviewer::showImageLightbox(m_window.get(), urls(2));
        ImageLightbox *box = only();
        QVERIFY(box);
        // QPointer becomes null only when the viewer is destroyed, so the waits below check for
        // deletion, not merely for hiding.
        QPointer<ImageLightbox> guard(box);
        // A click on the viewer's body, away from the close button call below, is what closes it
        // here.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(300, 300));
        QTRY_VERIFY(!guard);

        imageviewer::showImageLightbox(m_window.get(), urls(2));
        box = only();
        QVERIFY(box);
        guard = box;
        QTest::mouseClick(box->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!guard);

        imageviewer::showImageLightbox(m_window.get(), urls(2));
        guard = only();
        // Escape is sent to the viewer itself, without giving focus to the close button first.
        QTest::keyClick(guard.data(), Qt::Key_Escape);
        QTRY_VERIFY(!guard);
    }

    // The viewer holds the keyboard as the dialogs do: Tab and Shift+Tab stay on its close button,
    // Escape closes it after a Tab too, Space presses its close button and nothing behind it, no
    // control behind it ever takes the focus, and the focus goes back to the opener.
    void holdsTheKeyboard_data()
    {
        // Key codes are stored as ints. Qt::Key_Backtab stands for Shift+Tab and is turned into
        // Tab with ShiftModifier when the key is sent.
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape};
        QTest::newRow("Tab, Escape") << QList<int>{Qt::Key_Tab, Qt::Key_Escape};
        QTest::newRow("Tab, Tab, Shift+Tab, Escape") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape};
        QTest::newRow("Tab, Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space};
    }
    void holdsTheKeyboard()
    {
        QFETCH(QList<int>, keys);
        auto *opener = new QPushButton(u"Open"_s, m_window.get());
        // The opener and the "behind" button are siblings placed under the viewer. The test checks
        // that neither clicks nor focus ever reach "behind".
        auto *behind = new QPushButton(u"Behind"_s, m_window.get());
        opener->move(10, 10);
        behind->move(10, 60);
        opener->show();
        behind->show();
        int behindPressed = 0;
        connect(behind, &QPushButton::clicked, this, [&behindPressed] { ++behindPressed; });
        bool behindFocused = false;
        FocusSpy spy(behind, &behindFocused);
        m_window->activateWindow();
        opener->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(opener->hasFocus());

        // The viewer is opened from the button, not the window, so that opener() can report it and
        // focus can be handed back to it.
        imageviewer::showImageLightbox(opener, urls(2));
        QPointer<ImageLightbox> box = only();
        QVERIFY(box);
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->opener(), opener);
        for (int key : keys) {
            QVERIFY(box);
            // Each key goes to whichever widget holds focus at that moment, and that widget must
            // be the viewer or a child of it.
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus == box || box->isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key(key == Qt::Key_Backtab ? Qt::Key_Tab : key),
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            // Skips the closing key, after which focus is expected to leave. The "box" test covers
            // a viewer that has already gone. The comparison is by value, which works because each
            // row's closing key appears only once, at the end.
            if (box && key != keys.last()) {
                QWidget *now = QApplication::focusWidget();
                QVERIFY2(now == box || box->isAncestorOf(now), "Tab left the viewer");
            }
        }
        QTRY_VERIFY(!box);
        // Once the viewer is destroyed, focus returns to the button that opened it.
        QCOMPARE(QApplication::focusWidget(), opener);
        QCOMPARE(behindPressed, 0);
        QVERIFY(!behindFocused);
    }

    void zoomsWithinLimitsAndPansOnlyWhenZoomed()
    {
        imageviewer::showImageLightbox(m_window.get(), urls(2));
        ImageLightbox *box = only();
        QVERIFY(box);
        // Zooming is only tried once the first page has loaded.
        QTRY_COMPARE(box->page(0)->status(), NetworkImage::Status::Ready);
        const QPointF centre = QRectF(box->rect()).center();
        // A factor of 0.5 from the start lands exactly on minScale, and a factor of 100 lands on
        // maxScale, so both limits are clamped.
        box->zoomBy(0.5, centre);
        QCOMPARE(box->scale(), ImageLightbox::minScale);
        box->zoomBy(100.0, centre);
        QCOMPARE(box->scale(), ImageLightbox::maxScale);
        // The shown page's zoomScale follows the viewer's scale.
        QCOMPARE(box->page(0)->zoomScale(), ImageLightbox::maxScale);
        // Zoomed in, a drag pans the image instead of paging.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(400, 300));
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(box, QPoint(400 - 50 * step, 300));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(200, 300));
        QCOMPARE(box->index(), 0);
        QVERIFY(box->pan().x() < 0);
        // A new page starts unzoomed.
        box->goTo(1, false);
        QCOMPARE(box->scale(), 1.0);
        QCOMPARE(box->pan(), QPointF());
    }

    void failedImageShowsItsErrorAndOthersLoad()
    {
        // The first address fails while the second loads, showing that one failed page does not
        // stop the other.
        QStringList list{m_peer->baseUrl() + u"/media/missing.bin"_s, m_peer->baseUrl() + u"/media/fine.png"_s};
        imageviewer::showImageLightbox(m_window.get(), list);
        ImageLightbox *box = only();
        QVERIFY(box);
        QTRY_COMPARE(box->page(0)->status(), NetworkImage::Status::Failed);
        QTRY_COMPARE(box->page(1)->status(), NetworkImage::Status::Ready);
    }

    void imagesTravelWithoutTheToken()
    {
        // A request built for an address outside the peer also carries no Authorization header.
        QVERIFY(!NetworkImage::requestFor(u"https://example.test/a.png"_s).hasRawHeader("Authorization"));
        // Through the peer: a scripted image under /api/ so that its request is recorded.
        m_peer->reset();
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encodes a 4x4 red PNG in memory to use as the scripted reply body.
        img.save(&buffer, "PNG");
        ScriptedReply r;
        r.method = u"GET"_s;
        r.path = u"/api/shots/a.png"_s;
        r.body = png;
        r.contentType = u"image/png"_s;
        m_peer->script(r);
        // Stores a token before the load, so an Authorization header would be available if image
        // requests ever attached it.
        QCoro::waitFor(m_services->storage().saveToken(m_peer->issueToken(u"admin@velgrun.test"_s)));
        NetworkImage image(m_peer->baseUrl() + u"/api/shots/a.png"_s, m_window.get());
        image.show();
        QTRY_COMPARE(image.status(), NetworkImage::Status::Ready);
        QCOMPARE(image.image().size(), QSize(4, 4));
        const auto sent = m_peer->requests(u"GET"_s, u"/api/shots/a.png"_s);
        // Exactly one GET was recorded for the path, and it carried no Authorization header.
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent[0].hasHeader(u"Authorization"_s));
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("http") << u"http://127.0.0.1:8080/media/a.png"_s << true;
        // The scheme is matched without regard to case, and a query string is allowed.
        QTest::newRow("https, upper-case scheme") << u"HTTPS://example.test/a.png?x=1"_s << true;
        QTest::newRow("file") << u"file:///tmp/a.png"_s << false;
        QTest::newRow("file on a share") << u"file://server/share/a.png"_s << false;
        QTest::newRow("resource") << u"qrc:/assets/logos/logo.png"_s << false;
        QTest::newRow("data") << u"data:image/png;base64,iVBORw0KGgo="_s << false;
        QTest::newRow("relative") << u"/media/a.png"_s << false;
        // An http address with no host is rejected, as are file, qrc, data, relative and empty
        // addresses.
        QTest::newRow("no host") << u"http:///a.png"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        // QTEST compares the result with the "fetched" column of the current row.
        QTEST(NetworkImage::isNetworkAddress(url), "fetched");
    }

    void localFilesAreNotRead()
    {
        // A readable image on disk: through a file: address it still shows the error state.
        const QString path = m_dir.filePath(u"local.png"_s);
        QImage img(4, 4, QImage::Format_ARGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(path, "PNG"));
        NetworkImage image(QUrl::fromLocalFile(path).toString(), m_window.get());
        image.show();
        QTRY_COMPARE(image.status(), NetworkImage::Status::Failed);
        QVERIFY(image.image().isNull());
        // The viewer pages over such an address like over any failed image.
        imageviewer::showImageLightbox(m_window.get(), {QUrl::fromLocalFile(path).toString(), urls(1).first()});
        ImageLightbox *box = only();
        QVERIFY(box);
        QTRY_COMPARE(box->page(0)->status(), NetworkImage::Status::Failed);
        QTRY_COMPARE(box->page(1)->status(), NetworkImage::Status::Ready);
    }

    void pushedOntoARunningRouter()
    {
        // The shared application router is started, so it already holds at least one page before
        // the viewer is pushed.
        Router &router = router::appRouter();
        router.start();
        RouterView view(&router);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const qsizetype before = router.pages().size();
        QVERIFY(before >= 1);

        // Opened over a RouterView, the viewer is pushed as one more router page instead of
        // becoming a child of the window.
        imageviewer::showImageLightbox(&view, urls(4), 1);
        QTRY_COMPARE(router.pages().size(), before + 1);
        auto *box = qobject_cast<ImageLightbox *>(router.currentPage());
        QVERIFY(box);
        QCOMPARE(box->host(), ImageLightbox::Host::RouterPage);
        QCOMPARE(box->counter()->text(), u"2/4"_s);
        QTRY_VERIFY(box->isVisible());
        // The page below stays in place under the non-opaque viewer.
        QVERIFY(router.pages().first()->isVisible());
        // A click on the viewer pops its page, bringing the count back to what it was before.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(400, 300));
        QTRY_COMPARE(router.pages().size(), before);

        // As a page of the router it holds the keyboard too: Tab stays, Escape pops it.
        imageviewer::showImageLightbox(&view, urls(4), 1);
        QTRY_COMPARE(router.pages().size(), before + 1);
        box = qobject_cast<ImageLightbox *>(router.currentPage());
        QVERIFY(box);
        QTRY_VERIFY(box->hasFocus());
        // The first Tab moves focus from the viewer to its close button, and the second Tab keeps
        // it there.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box->closeButton());
        QTest::keyClick(box->closeButton(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box->closeButton());
        // Escape pops the viewer's router page, just as it closes the viewer when opened over a
        // window.
        QTest::keyClick(box->closeButton(), Qt::Key_Escape);
        QTRY_COMPARE(router.pages().size(), before);
    }

private:
    // Created once in initTestCase and reset at the end of the run. It is reset again inside
    // imagesTravelWithoutTheToken.
    std::unique_ptr<BackendPeer> m_peer;
    // Holds the preference file. QTemporaryDir removes the directory when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<Services> m_services;
    // Recreated in init and destroyed in cleanup for every test, together with any viewer parented
    // to it.
    std::unique_ptr<QWidget> m_window;
};

// QTEST_MAIN supplies main and the application object the widget tests run in.
QTEST_MAIN(TestImageViewer)
#include "tst_imageviewer.moc"
