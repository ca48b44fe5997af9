// The fraction bar: clamping, and fills that end on whole device pixels at any scale.
#include "widgets/fractionbar.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <limits>

class TestFractionBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clamps_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("below") << -0.5 << 0.0;
        QTest::newRow("inside") << 0.25 << 0.25;
        QTest::newRow("above") << 1.7 << 1.0;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("inf") << std::numeric_limits<double>::infinity() << 1.0;
    }
    void clamps()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(FractionBar::clampFraction(in), out);
    }

    // At 1.5 device pixels per logical pixel, a third of a 100-pixel bar ends on a whole device
    // pixel: every pixel of the row is either all fill or all track, none blended.
    void fillIsSnapped_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<double>("fraction");
        QTest::newRow("1x third") << qreal(1.0) << 1.0 / 3.0;
        QTest::newRow("1.5x third") << qreal(1.5) << 1.0 / 3.0;
        QTest::newRow("1.25x 0.707") << qreal(1.25) << 0.707;
        QTest::newRow("2x empty") << qreal(2.0) << 0.0;
        QTest::newRow("2x full") << qreal(2.0) << 1.0;
    }
    void fillIsSnapped()
    {
        QFETCH(qreal, dpr);
        QFETCH(double, fraction);
        const QColor fill(255, 0, 0), track(0, 0, 255);
        QImage img(int(std::ceil(100 * dpr)), int(std::ceil(6 * dpr)), QImage::Format_ARGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            FractionBar::paint(p, QRectF(0.3, 0, 100, 6), fraction, fill, track, dpr);
        }
        int fillPixels = 0;
        const int y = img.height() / 2;
        for (int x = 1; x < img.width() - 1; ++x) {
            const QColor c = img.pixelColor(x, y);
            QVERIFY2(c == fill || c == track, qPrintable(QStringLiteral("blended pixel at %1").arg(x)));
            fillPixels += c == fill;
        }
        QVERIFY(std::abs(fillPixels - fraction * 100 * dpr) <= 2);
    }
};

QTEST_MAIN(TestFractionBar)
#include "tst_fractionbar.moc"
