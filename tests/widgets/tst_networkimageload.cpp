// Media, attachment and site images loaded from the local back-end peer: bodies above the limit
// stop early, images of too many pixels show the broken image, and large images decode without
// holding up the window.
#include "core/appconfig.h"
#include "core/services.h"
#include "platform/preferences.h"
#include "platform/secretstore.h"
#include "support/backendpeer.h"
#include "support/pngfixture.h"
#include "support/responsiveness.h"
#include "widgets/imageviewer.h"
#include "widgets/marketingimage.h"
#include "widgets/networkimage.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestNetworkImageLoad : public QObject {
    Q_OBJECT

    // A reply of the peer under /api/ (so that its request is recorded); times 0: every request.
    QString scriptImage(const QString &name, const QByteArray &body, int times = 1)
    {
        ScriptedReply r;
        r.method = u"GET"_s;
        r.path = u"/api/images/"_s + name;
        r.body = body;
        r.contentType = u"image/png"_s;
        r.times = times;
        m_peer->script(r);
        return m_peer->baseUrl() + r.path;
    }

private slots:
    void initTestCase()
    {
        m_peer = std::make_unique<BackendPeer>();
        QVERIFY(m_peer->isRunning());
        AppConfig cfg = AppConfig::fromBuild();
        cfg.apiBaseUrl = m_peer->baseUrl();
        m_services = std::make_unique<Services>(cfg, std::make_unique<PreferenceStore>(m_dir.filePath(u"p.json"_s)),
                                                std::make_unique<MemorySecretStore>());
    }
    void init()
    {
        m_peer->reset();
        NetworkImage::clearCache();
        m_window = std::make_unique<QWidget>();
        m_window->resize(640, 480);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }
    void cleanupTestCase()
    {
        m_services.reset();
        m_peer.reset();
    }

    // A body larger than the limit is never read whole: the transfer stops once its length (or
    // what arrived) passes the limit, and the view shows the broken image.
    void bodyAboveTheLimit_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("with a length") << false;
        QTest::newRow("without a length") << true;
    }
    void bodyAboveTheLimit()
    {
        QFETCH(bool, chunked);
        const qint64 size = 64LL * 1024 * 1024;
        m_peer->hook("POST", u"hostile"_s,
                     QJsonObject{{u"kind"_s, u"size"_s}, {u"path"_s, u"/api/images/big.png"_s},
                                 {u"size"_s, double(size)}, {u"chunked"_s, chunked}});
        testing::resetPeakMemory();
        const qint64 before = testing::residentMemory();
        NetworkImage media(m_peer->baseUrl() + u"/api/images/big.png"_s, m_window.get());
        media.resize(200, 200);
        media.show();
        QTRY_COMPARE_WITH_TIMEOUT(media.status(), NetworkImage::Status::Failed, 20000);
        const qint64 grown = testing::peakMemory() - before;
        if (testing::boundsApply) {
            QVERIFY2(grown < size / 2, qPrintable(u"%1 MiB more at the peak"_s.arg(grown / (1024 * 1024))));
        }
    }

    // The one limit is also the site images'.
    void siteImageAboveTheLimit()
    {
        m_peer->hook("POST", u"hostile"_s,
                     QJsonObject{{u"kind"_s, u"size"_s}, {u"path"_s, u"/api/images/cover.png"_s},
                                 {u"size"_s, double(NetworkImage::maxBodyBytes + 1024 * 1024)}, {u"chunked"_s, true}});
        MarketingImage cover(m_peer->baseUrl() + u"/api/images/cover.png"_s, MarketingImage::Fit::Cover, m_window.get());
        cover.resize(200, 120);
        cover.show();
        QTRY_COMPARE_WITH_TIMEOUT(cover.status(), MarketingImage::Status::Failed, 20000);
    }

    // An image of too many pixels shows the broken image in every view, also when the view only
    // wants a thumbnail of it; a large one within the bound loads.
    void imagesOfTooManyPixels_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("media thumbnail") << u"thumbnail"_s;
        QTest::newRow("full size") << u"full"_s;
        QTest::newRow("viewer") << u"viewer"_s;
        QTest::newRow("site image") << u"site"_s;
    }
    void imagesOfTooManyPixels()
    {
        // A 6000 x 6000 picture takes seconds to decode on a busy core: the wait is for the
        // decode's end, not a bound on it.
        constexpr int decodeWaitMs = 30000;
        QFETCH(QString, view);
        const QString huge = scriptImage(u"huge.png"_s, testing::blackPng(8000, 8000));
        const QString large = scriptImage(u"large.png"_s, testing::blackPng(6000, 6000));
        if (view == u"site"_s) {
            MarketingImage refused(huge, MarketingImage::Fit::Cover, m_window.get());
            MarketingImage shown(large, MarketingImage::Fit::Cover, m_window.get());
            refused.resize(200, 120);
            shown.resize(200, 120);
            refused.show();
            shown.show();
            QTRY_COMPARE_WITH_TIMEOUT(refused.status(), MarketingImage::Status::Failed, decodeWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(shown.status(), MarketingImage::Status::Ready, decodeWaitMs);
            return;
        }
        if (view == u"viewer"_s) {
            imageviewer::showImageLightbox(m_window.get(), {huge, large}, 0);
            const auto boxes = m_window->findChildren<ImageLightbox *>();
            QCOMPARE(boxes.size(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(boxes[0]->page(0)->status(), NetworkImage::Status::Failed, decodeWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(boxes[0]->page(1)->status(), NetworkImage::Status::Ready, decodeWaitMs);
            // Decoded for the page at the deepest zoom, not at full size.
            const QSize page = boxes[0]->page(1)->size() * boxes[0]->page(1)->devicePixelRatioF();
            const QSize decoded = boxes[0]->page(1)->image().size();
            QVERIFY2(decoded.width() <= page.width() * ImageLightbox::maxScale + 1
                         && decoded.height() <= page.height() * ImageLightbox::maxScale + 1
                         && decoded.width() < 6000,
                     qPrintable(u"%1x%2"_s.arg(decoded.width()).arg(decoded.height())));
            return;
        }
        NetworkImage::Look look;
        look.decodeAtViewSize = view == u"thumbnail"_s;
        NetworkImage refused(huge, look, m_window.get());
        NetworkImage shown(large, look, m_window.get());
        refused.resize(200, 200);
        shown.resize(200, 200);
        refused.show();
        shown.show();
        QTRY_COMPARE_WITH_TIMEOUT(refused.status(), NetworkImage::Status::Failed, decodeWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(shown.status(), NetworkImage::Status::Ready, decodeWaitMs);
        QCOMPARE(shown.image().size(), look.decodeAtViewSize ? QSize(200, 200) : QSize(6000, 6000));
    }

    // A large photograph decodes on a worker thread: the window goes on answering meanwhile.
    void largeImageDecodesOffTheWindowsThread()
    {
        NetworkImage::Look look;
        look.decodeAtViewSize = true;
        qint64 stalled = 0;
        const QString url = m_peer->baseUrl() + u"/media/gen/7.png?w=4000&h=4000"_s;
        for (int attempt = 1;; ++attempt) {
            NetworkImage image(url, look, m_window.get());
            image.resize(300, 300);
            testing::StallWatch watch;
            image.show();
            QTRY_COMPARE_WITH_TIMEOUT(image.status(), NetworkImage::Status::Ready, 20000);
            stalled = watch.longestStallMs();
            QCOMPARE(image.image().size(), QSize(300, 300));
            qInfo("a 4000 x 4000 photograph: longest stall %lld ms", stalled);
            if (!testing::boundsApply || stalled < 250 || attempt == testing::stallTries())
                break;
            qInfo("measured again (Wine, try %d of %d)", attempt + 1, testing::stallTries());
            NetworkImage::clearCache(); // the picture is loaded and decoded again
        }
        if (testing::boundsApply) {
            QVERIFY2(stalled < 250, qPrintable(u"the window stalled %1 ms"_s.arg(stalled)));
        }
    }

    // Views that go while their image loads or decodes are not called back.
    void viewsGoneWhileLoading()
    {
        const QString url = scriptImage(u"many.png"_s, testing::blackPng(6000, 6000), 0);
        for (int i = 0; i < 6; ++i) {
            auto image = std::make_unique<NetworkImage>(url, m_window.get());
            image->show();
            QTest::qWait(i * 40); // gone at a different step each time (a deliberate stagger)
        }
        NetworkImage again(scriptImage(u"after.png"_s, testing::blackPng(64, 64)), m_window.get());
        again.show();
        // Decodes that had begun for the views gone may still hold the workers on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(again.status(), NetworkImage::Status::Ready, 30000);
    }

private:
    std::unique_ptr<BackendPeer> m_peer;
    QTemporaryDir m_dir;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(TestNetworkImageLoad)
#include "tst_networkimageload.moc"
