// The row layout helpers: fixed parts placed from the right, texts cut with "…" to one line or
// wrapped to a few lines, and long texts measured only as far as they can be shown.
#include "core/theme/fonts.h"
#include "widgets/rowlayout.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QTest>

using namespace Qt::StringLiterals;

// Calls the rowlayout helpers directly on rectangles, strings and the app's pixel font, then
// checks the results with QFontMetrics widths, rectangle edges and an elapsed-time bound.
// initTestCase registers the app fonts before any test, so cutTexts can build its 14-pixel
// DemiBold font. fixedPartsFirst and cutTexts are data driven: each row of their _data slot runs
// the test once with its width and expectations. cappedTooltips checks the plain character cut
// with no font involved.
class TestRowLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppFonts::registerAll(); }

    void fixedPartsFirst_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<bool>("chipShown");
        // 400 wide: the bin's 18 and a gap of 8, then the chip's 60 and another 8, leave 306 for
        // the text.
        QTest::newRow("room for all") << 400 << 400 - 18 - 8 - 60 - 8 << true;
        // 40 wide: after the bin's 18 and its gap of 8 only 14 is left, less than the chip's 60,
        // so the chip gets no width and the text takes the 14.
        QTest::newRow("room for the bin only") << 40 << 40 - 18 - 8 << false;
    }
    void fixedPartsFirst()
    {
        QFETCH(int, width);
        QFETCH(int, textWidth);
        QFETCH(bool, chipShown);
        QRect bin;
        QRect chip;
        const QRect area(10, 5, width, 30);
        // The first part listed is placed first, at the right edge, and each later one goes to its
        // left.
        const QRect text = rowlayout::placeRightToLeft(area, {{18, &bin}, {60, &chip}}, 8);
        QCOMPARE(bin, QRect(area.right() + 1 - 18, 5, 18, 30));
        QCOMPARE(chip.width() > 0, chipShown);
        if (chipShown)
            QCOMPARE(chip.right() + 1 + 8, bin.left());
        QCOMPARE(text.left(), area.left());
        // Clamped at zero, so a row narrower than the fixed parts expects an empty text rather
        // than a negative width.
        QCOMPARE(text.width(), std::max(0, textWidth));
    }

    void cutTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << u"Acme S.r.l."_s << 300 << false;
        QTest::newRow("long company") << u"Società Cooperativa Agricola e Forestale dell'Alto Adige per la "
                                         "Valorizzazione dei Prodotti Tipici di Montagna S.c.a.r.l."_s
                                      << 300 << true;
        QTest::newRow("markup stays text") << u"<b>Grassetto</b> <img src='x.png'> e molto altro testo ancora"_s << 120
                                           << true;
        // Holding 100000 characters, this row is there for the time bound below.
        QTest::newRow("document in a field") << QString(100000, u'x') << 300 << true;
        QTest::newRow("line breaks") << u"uno\ndue\ntre quattro cinque sei sette otto nove dieci"_s << 100 << true;
    }
    void cutTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, cut);
        const QFont font = AppFonts::pixelFont(14, QFont::DemiBold);
        // The clock times the cut, not the first read of the font from disk.
        QVERIFY(QFontMetrics(font).horizontalAdvance(u"Acme"_s) > 0);
        QElapsedTimer clock;
        clock.start();
        const QString one = rowlayout::elideLine(text, font, width);
        const QStringList lines = rowlayout::elideLines(text, font, width, 3);
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(QFontMetrics(font).horizontalAdvance(one) <= width);
        QCOMPARE(one.endsWith(QChar(0x2026)), cut);
        QVERIFY(!one.contains(u'\n'));
        QVERIFY(lines.size() <= 3);
        for (const QString &l : lines)
            QVERIFY2(QFontMetrics(font).horizontalAdvance(l) <= width, qPrintable(l));
        // Only a text wider than three whole lines must end its third line with the ellipsis; a
        // shorter one may wrap into three lines uncut.
        const bool threeCut = QFontMetrics(font).horizontalAdvance(text) > 3 * width;
        if (threeCut)
            QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.join(u'|')));
        if (!cut)
            QCOMPARE(one, text);
    }

    void cappedTooltips()
    {
        QCOMPARE(rowlayout::cut(u"short"_s, 2000), u"short"_s);
        const QString cut = rowlayout::cut(QString(100000, u'y'), 2000);
        // The 2000 characters kept plus the ellipsis make 2001.
        QCOMPARE(cut.size(), 2001);
        QVERIFY(cut.endsWith(QChar(0x2026)));
    }
};

QTEST_MAIN(TestRowLayout)
#include "tst_rowlayout.moc"
