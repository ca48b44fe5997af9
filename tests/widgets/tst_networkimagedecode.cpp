// The size a network image decodes at when it is asked to decode at its view's size.
#include "widgets/networkimage.h"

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
};

QTEST_GUILESS_MAIN(TestNetworkImageDecode)
#include "tst_networkimagedecode.moc"
