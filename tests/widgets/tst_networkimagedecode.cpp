// The size a network image decodes at when it is asked to decode at its view's size, and the
// limits of what it decodes at all.
#include "support/pngfixture.h"
#include "widgets/networkimage.h"

#include <QBuffer>
#include <QTest>

class TestNetworkImageDecode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodeSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("cover wide photo") << QSize(1600, 1200) << QSize(220, 210) << true << QSize(280, 210);
        QTest::newRow("cover tall photo") << QSize(1200, 1600) << QSize(220, 210) << true << QSize(220, 293);
        QTest::newRow("contain wide photo") << QSize(1600, 1200) << QSize(220, 210) << false << QSize(220, 165);
        QTest::newRow("never larger") << QSize(100, 80) << QSize(220, 210) << true << QSize(100, 80);
        QTest::newRow("same size") << QSize(220, 210) << QSize(220, 210) << true << QSize(220, 210);
        QTest::newRow("sliver stays one pixel") << QSize(10000, 1) << QSize(100, 100) << false << QSize(100, 1);
        QTest::newRow("no target") << QSize(1600, 1200) << QSize() << true << QSize();
        QTest::newRow("unknown source") << QSize() << QSize(220, 210) << true << QSize();
    }
    void decodeSize()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(bool, cover);
        QFETCH(QSize, decoded);
        QCOMPARE(NetworkImage::decodeSizeFor(source, target, cover ? NetworkImage::Fit::Cover : NetworkImage::Fit::Contain),
                 decoded);
    }

    // Images of more pixels than the bound are refused from their header, before anything is
    // decoded; up to the bound they decode, at full size or at the size asked for.
    void pixelBound_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("decoded"); // empty: refused
        QTest::newRow("8000 x 8000") << QSize(8000, 8000) << QSize() << QSize();
        QTest::newRow("8000 x 8000 for a thumbnail") << QSize(8000, 8000) << QSize(200, 200) << QSize();
        QTest::newRow("one row past the bound") << QSize(8000, 5001) << QSize() << QSize();
        QTest::newRow("a wide one past the bound") << QSize(20000, 2001) << QSize(100, 100) << QSize();
        QTest::newRow("just at the bound") << QSize(8000, 5000) << QSize() << QSize(8000, 5000);
        QTest::newRow("large, for a thumbnail") << QSize(4000, 3000) << QSize(200, 200) << QSize(200, 150);
        QTest::newRow("6000 x 6000 at full size") << QSize(6000, 6000) << QSize() << QSize(6000, 6000);
        QTest::newRow("small") << QSize(64, 48) << QSize() << QSize(64, 48);
    }
    void pixelBound()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QFETCH(QSize, decoded);
        const QByteArray png = testing::blackPng(source.width(), source.height());
        QVERIFY(png.size() < NetworkImage::maxBodyBytes);
        const QImage image = NetworkImage::decodeBody(png, target, NetworkImage::Fit::Contain);
        QCOMPARE(image.isNull() ? QSize() : image.size(), decoded);
    }

    void bodiesThatAreNoImageOrTooLarge()
    {
        QCOMPARE(NetworkImage::decodeBody({}, {}, NetworkImage::Fit::Cover), QImage());
        QCOMPARE(NetworkImage::decodeBody("<html>not an image</html>", {}, NetworkImage::Fit::Cover), QImage());
        // A body above the limit is not looked at, whatever it holds.
        QByteArray big = testing::blackPng(16, 16);
        big.append(QByteArray(NetworkImage::maxBodyBytes, '\0'));
        QCOMPARE(NetworkImage::decodeBody(big, {}, NetworkImage::Fit::Cover), QImage());
        QVERIFY(!NetworkImage::decodeBody(testing::blackPng(16, 16), {}, NetworkImage::Fit::Cover).isNull());
    }

    // The worker thread gives the same image.
    void decodeInBackground()
    {
        const QByteArray png = testing::blackPng(640, 480);
        QFuture<QImage> future = NetworkImage::decodeInBackground(png, QSize(64, 64), NetworkImage::Fit::Contain);
        future.waitForFinished();
        QCOMPARE(future.resultCount(), 1);
        QCOMPARE(future.result().size(), QSize(64, 48));
    }
};

QTEST_GUILESS_MAIN(TestNetworkImageDecode)
#include "tst_networkimagedecode.moc"
