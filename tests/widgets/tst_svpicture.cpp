// The saturation-and-value picture: every pixel is the colour of its hue, saturation and value
// (sampled at the pixel's centre), and the vector kernels write exactly what the plain one writes,
// whatever the size, including widths that end in the middle of a block.
#include "widgets/svpicture.h"

#include <QColor>
#include <QTest>
#include <cstdlib>

class TestSvPicture : public QObject {
    Q_OBJECT

    static QImage picture(QSize size, double hue, svpicture::Kernel kernel)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        svpicture::paint(image, hue, kernel);
        return image;
    }

    static int channelDistance(QRgb a, QRgb b)
    {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }

private Q_SLOTS:
    void pixelsAreTheirColour_data()
    {
        QTest::addColumn<double>("hue");
        // One hue inside each sixth of the wheel, the edges between them, and both ends.
        for (double hue : {0.0, 0.05, 1.0 / 6, 0.25, 1.0 / 3, 0.4, 0.5, 0.6, 2.0 / 3, 0.75, 5.0 / 6, 0.95, 1.0})
            QTest::newRow(qPrintable(QString::number(hue))) << hue;
    }
    void pixelsAreTheirColour()
    {
        QFETCH(double, hue);
        const QSize size(300, 300);
        const QImage image = picture(size, hue, svpicture::Kernel::Best);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        for (int y = 0; y < size.height(); y += 23) {
            for (int x = 0; x < size.width(); x += 19) {
                const double s = (x + 0.5) / size.width();
                const double v = 1.0 - (y + 0.5) / size.height();
                const QRgb expected = QColor::fromHsvF(float(hue), float(s), float(v)).rgb();
                const QRgb got = image.pixel(x, y);
                if (channelDistance(got, expected) > 2)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(QColor(got).name(), QColor(expected).name())));
                QCOMPARE(qAlpha(got), 255);
            }
        }
    }

    void kernelsAgree_data()
    {
        QTest::addColumn<int>("kernel");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("hue");
        const QList<QSize> sizes{{300, 300}, {1, 1}, {15, 4}, {16, 2}, {33, 7}, {64, 3}, {450, 450}};
        for (svpicture::Kernel k : {svpicture::Kernel::Sse2, svpicture::Kernel::Avx2}) {
            for (const QSize &size : sizes) {
                for (double hue : {0.0, 0.1, 0.3, 0.45, 0.55, 0.7, 0.9}) {
                    QTest::addRow("%s-%dx%d-%g", k == svpicture::Kernel::Sse2 ? "sse2" : "avx2", size.width(),
                                  size.height(), hue)
                        << int(k) << size << hue;
                }
            }
        }
    }
    void kernelsAgree()
    {
        QFETCH(int, kernel);
        QFETCH(QSize, size);
        QFETCH(double, hue);
        const auto k = svpicture::Kernel(kernel);
        if (!svpicture::available(k))
            QSKIP("this processor has no such kernel");
        const QImage plain = picture(size, hue, svpicture::Kernel::Plain);
        const QImage fast = picture(size, hue, k);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (plain.pixel(x, y) != fast.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
    }

    void aNarrowerPictureLeavesNothingOutside()
    {
        // Asked for 300 columns of a 320-wide image, the blocks may run past column 300 but never
        // past the image; the 300 columns are the same as those of a 300-wide picture.
        QImage wide(320, 40, QImage::Format_RGB32);
        wide.fill(Qt::magenta);
        svpicture::paint(wide, 300, 0.4);
        const QImage exact = picture(QSize(300, 40), 0.4, svpicture::Kernel::Best);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x)
                QCOMPARE(wide.pixel(x, y), exact.pixel(x, y));
    }

    void otherFormatsAreLeftAlone()
    {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        svpicture::paint(image, 0.5);
        QCOMPARE(image.pixel(5, 5), QColor(Qt::transparent).rgba());
        QImage none;
        svpicture::paint(none, 0.5); // nothing to write, nothing happens
        QVERIFY(none.isNull());
    }
};

QTEST_MAIN(TestSvPicture)
#include "tst_svpicture.moc"
