// The painted bar list and day columns: what they show, how they scale, and their texts.
#include "core/theme/appcolors.h"
#include "models/activity_summary.h"
#include "widgets/barlistview.h"
#include "widgets/daycolumnsview.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What is wrong with the texts the day columns draw now, or an empty text: each text belongs to a
// column and stands centred on it (a value on its own block, a label on its column; at the ends of
// the row a text may be kept inside the row, still over its column), a value just above its own
// block (or inside it) and, at rest, over no other column's block; no two texts meet and none
// leaves the row.
QString misplacedDayTexts(const DayColumnsView &view)
{
    const QList<DayColumnsView::DrawnText> texts = view.drawnTexts();
    const qreal width = view.width();
    const QRectF row(0, 0, width, DayColumnsView::rowHeight);
    const int days = int(view.days().size());
    for (qsizetype a = 0; a < texts.size(); ++a) {
        const DayColumnsView::DrawnText &t = texts[a];
        const QString what = u"%1 of day %2%3"_s.arg(t.isValue ? u"value"_s : u"label"_s).arg(t.column)
                                 .arg(t.lifted ? u" (hovered)"_s : QString());
        if (t.column < 0 || t.column >= days)
            return what + u": no such column"_s;
        if (t.rect.isEmpty() || !row.contains(t.rect))
            return what + u": outside the row"_s;
        const QRectF block = view.blockRect(t.column);
        const qreal centre = t.isValue ? block.center().x() : view.columnRect(t.column).center().x();
        const bool keptInside = qFuzzyIsNull(t.rect.left()) || qFuzzyCompare(t.rect.right(), width);
        const bool centred = std::abs(t.rect.center().x() - centre) <= 0.5;
        if (!centred && !(keptInside && t.rect.left() <= centre && t.rect.right() >= centre))
            return what + u": centred at %1, its column at %2"_s.arg(t.rect.center().x()).arg(centre);
        if (t.isValue) {
            if (t.inBlock) {
                if (t.rect.top() < block.top() || t.rect.bottom() > block.bottom())
                    return what + u": not inside its block"_s;
            } else if (std::abs(t.rect.bottom() + 2 - block.top()) > 0.01 && !(t.lifted && qFuzzyIsNull(t.rect.top()))) {
                return what + u": its foot at %1, its block's top at %2"_s.arg(t.rect.bottom()).arg(block.top());
            }
            if (!t.lifted)
                for (int j = 0; j < days; ++j)
                    if (j != t.column && t.rect.intersects(view.blockRect(j)))
                        return what + u": over the block of day %1"_s.arg(j);
        }
        for (qsizetype b = a + 1; b < texts.size(); ++b)
            if (t.rect.intersects(texts[b].rect))
                return what + u": meets the %1 of day %2"_s.arg(texts[b].isValue ? u"value"_s : u"label"_s)
                                  .arg(texts[b].column);
    }
    return QString();
}

// What is wrong with the row's picture, or an empty text: ink only on blocks and in the boxes of
// the texts it draws, and ink in every such box.
QString misplacedDayInk(const DayColumnsView &view)
{
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    // Without the window background: only what the row paints.
    const_cast<DayColumnsView &>(view).render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QList<DayColumnsView::DrawnText> texts = view.drawnTexts();
    QImage allowed(view.size(), QImage::Format_Grayscale8);
    allowed.fill(0);
    {
        QPainter mark(&allowed);
        for (int i = 0; i < view.days().size(); ++i)
            mark.fillRect(view.blockRect(i).toAlignedRect(), Qt::white);
        for (const DayColumnsView::DrawnText &t : texts)
            mark.fillRect(t.rect.toAlignedRect().adjusted(-1, -1, 1, 1), Qt::white);
    }
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(0, 0, 0) && qGray(allowed.pixel(x, y)) == 0)
                return u"ink at %1,%2 outside every block and text"_s.arg(x).arg(y);
    for (const DayColumnsView::DrawnText &t : texts) {
        const QRect box = t.rect.toAlignedRect() & picture.rect();
        int inked = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                inked += picture.pixel(x, y) != qRgb(0, 0, 0);
        if (inked == 0)
            return u"nothing painted for the text of day %1"_s.arg(t.column);
    }
    return QString();
}

} // namespace

class TestActivityBars : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barListShowsFifteenScaledByAll()
    {
        BarListView view;
        QList<BarListView::Bar> bars;
        for (int i = 0; i < 20; ++i)
            bars.append({u"Tenant %1"_s.arg(i), qint64(100 + i * 10)}); // the largest, 290, is not shown
        view.setBars(bars);
        view.resize(300, view.heightForWidth(300));
        QCOMPARE(view.visibleCount(), 15);
        QCOMPARE(view.scale(), 290.0);
        QCOMPARE(view.fraction(0), 100.0 / 290.0);
        QCOMPARE(view.fraction(14), 240.0 / 290.0);
        QCOMPARE(view.heightForWidth(300), 15 * 28 + 14 * BarListView::rowGap);
        QVERIFY(view.rowAt(view.rowRect(14).center()) == 14);
        QCOMPARE(view.rowAt(QPoint(5, view.heightForWidth(300) + 5)), -1);
    }

    void barListEdges_data()
    {
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("first");
        QTest::newRow("empty") << QList<qint64>{} << 1.0 << 0.0;
        QTest::newRow("one of 0 seconds") << QList<qint64>{0} << 0.0 << 0.0;
        QTest::newRow("a negative bar") << QList<qint64>{-5, 10} << 10.0 << 0.0;
        QTest::newRow("one bar") << QList<qint64>{60} << 60.0 << 1.0;
    }
    void barListEdges()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(double, scale);
        QFETCH(double, first);
        BarListView view;
        QList<BarListView::Bar> bars;
        for (qint64 v : values)
            bars.append({u"x"_s, v});
        view.setBars(bars);
        QCOMPARE(view.scale(), scale);
        QCOMPARE(view.fraction(0), first);
    }

    void barListPaintsItsFill()
    {
        BarListView view;
        view.setBars({{u"A"_s, 50}, {u"B"_s, 100}});
        view.setFill([] { return QColor(Qt::red); });
        view.resize(200, view.heightForWidth(200));
        const QImage image = view.grab().toImage();
        const int y = int(view.barRect(0).center().y());
        QCOMPARE(image.pixelColor(10, y), QColor(Qt::red));
        QCOMPARE(image.pixelColor(150, y), AppColors::inputFill); // past the half
        QCOMPARE(image.pixelColor(190, int(view.barRect(1).center().y())), QColor(Qt::red));
    }

    void barListTooltipIsPlainText()
    {
        BarListView view;
        view.setBars({{u"<b>Acme</b>"_s, 3660}});
        QCOMPARE(view.toolTipFor(0), u"<qt>&lt;b&gt;Acme&lt;/b&gt; · 1h 1m</qt>"_s);
    }

    // Assistive technology reads every bar drawn, label and value, as plain text.
    void barListDescribesItsBars()
    {
        BarListView view;
        view.setMaxBars(2);
        view.setBars({{u"<b>Acme</b>"_s, 3660}, {u"Bella"_s, 60}, {u"Hidden"_s, 1}});
        QCOMPARE(view.accessibleDescription(), u"<b>Acme</b> · 1h 1m\nBella · 1m"_s);
    }

    void dayBlocks_data()
    {
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<QList<double>>("heights");
        QTest::newRow("all zero: stubs") << QList<qint64>{0, 0, 0} << QList<double>{2, 2, 2};
        QTest::newRow("scaled by the largest") << QList<qint64>{100, 50, 1, 0} << QList<double>{78, 39, 2, 2};
        QTest::newRow("negative") << QList<qint64>{-10, 10} << QList<double>{2, 78};
    }
    void dayBlocks()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(QList<double>, heights);
        DayColumnsView view;
        QList<DayColumnsView::Day> days;
        for (qint64 v : values)
            days.append({u"2025-03-01"_s, v});
        view.setDays(days);
        view.resize(400, DayColumnsView::rowHeight);
        for (int i = 0; i < heights.size(); ++i) {
            QCOMPARE(view.blockHeight(i), heights[i]);
            QCOMPARE(view.blockRect(i).height(), heights[i]);
        }
        QCOMPARE(view.height(), 120);
    }

    void dayLabels_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("date");
        QTest::newRow("ISO date") << u"2025-03-05"_s << u"05"_s << u"5/3/2025"_s;
        QTest::newRow("date and time") << u"2025-03-05T10:00"_s << u"05"_s << u"2025-03-05T10:00"_s;
        QTest::newRow("short text") << u"lun"_s << u"lun"_s << u"lun"_s;
        QTest::newRow("null") << u"null"_s << u"null"_s << u"null"_s;
    }
    void dayLabels()
    {
        QFETCH(QString, day);
        QFETCH(QString, label);
        QFETCH(QString, date);
        QCOMPARE(DayColumnsView::labelOf(day), label);
        QCOMPARE(DayColumnsView::fullDate(day), date);
    }

    void crowdedTextsAreThinned()
    {
        DayColumnsView view;
        QList<DayColumnsView::Day> days;
        for (int i = 0; i < 91; ++i)
            days.append({QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), qint64(3600 + i * 60)});
        view.setDays(days);
        view.resize(500, DayColumnsView::rowHeight);
        int shown = 0;
        for (int i = 0; i < 91; ++i) {
            shown += view.labelShown(i);
            QVERIFY(view.blockRect(i).width() > 0); // every column is drawn
        }
        QVERIFY(shown < 91);
        QVERIFY(shown > 5);
        QVERIFY(view.labelShown(0));
        // Shown labels do not collide: neighbours with a label lie far enough apart.
        QFont f = view.font();
        f.setPixelSize(10);
        const int labelWidth = QFontMetrics(f).horizontalAdvance(u"00"_s);
        int last = -1;
        for (int i = 0; i < 91; ++i) {
            if (!view.labelShown(i))
                continue;
            if (last >= 0)
                QVERIFY(view.columnRect(i).center().x() - view.columnRect(last).center().x() >= labelWidth);
            last = i;
        }
        // The hovered column shows its texts.
        const int hidden = view.labelShown(1) ? 2 : 1;
        QVERIFY(!view.labelShown(hidden));
        const QPointF at = view.columnRect(hidden).center();
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        QCOMPARE(view.hoveredColumn(), hidden);
        QVERIFY(view.labelShown(hidden));
        QCOMPARE(view.toolTipFor(0), u"<qt>1/1/2025 · 1h</qt>"_s);

        // At 7 days every text fits.
        days.resize(7);
        view.setDays(days);
        for (int i = 0; i < 7; ++i)
            QVERIFY(view.labelShown(i) && view.valueShown(i));
    }

    // Every column shows its duration where it fits, across or upright; no text is painted over
    // another or over a block, and none leaves the row. Only where not even an upright text fits
    // (90 days in a narrow view) are the durations thinned, still apart.
    void dayTextsNeverCollide_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("everyValue");
        for (int width : {560, 760, 960, 1400}) {
            QTest::addRow("7 days in %d", width) << 7 << width << true;
            QTest::addRow("30 days in %d", width) << 30 << width << true;
            QTest::addRow("90 days in %d", width) << 90 << width << (width >= 1400);
            // A year: every label but a few gives way, each found once.
            QTest::addRow("365 days in %d", width) << 365 << width << false;
        }
    }
    void dayTextsNeverCollide()
    {
        QFETCH(int, days);
        QFETCH(int, width);
        QFETCH(bool, everyValue);
        DayColumnsView view;
        QList<DayColumnsView::Day> list;
        for (int i = 0; i < days; ++i)
            list.append({QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), qint64((i * 37 % 11) * 900 + 6480)});
        view.setDays(list);
        view.resize(width, DayColumnsView::rowHeight);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.width(), width);
        const QRectF row(0, 0, width, DayColumnsView::rowHeight);
        QList<QRectF> texts;
        int values = 0;
        for (int i = 0; i < days; ++i) {
            const QRectF v = view.valueRect(i);
            if (!v.isEmpty()) {
                ++values;
                QVERIFY2(row.contains(v), qPrintable(u"value %1"_s.arg(i)));
                if (!view.valueInBlock(i))
                    for (int j = 0; j < days; ++j)
                        QVERIFY2(!v.intersects(view.blockRect(j)), qPrintable(u"value %1 over block %2"_s.arg(i).arg(j)));
                texts << v;
            }
            const QRectF l = view.labelRect(i);
            if (!l.isEmpty()) {
                QVERIFY2(row.contains(l), qPrintable(u"label %1"_s.arg(i)));
                texts << l;
            }
        }
        for (qsizetype a = 0; a < texts.size(); ++a)
            for (qsizetype b = a + 1; b < texts.size(); ++b)
                QVERIFY2(!texts[a].intersects(texts[b]), qPrintable(u"texts %1 and %2 meet"_s.arg(a).arg(b)));
        // 90 days show every value only where a column holds an upright line of the small type.
        QFont small = view.font();
        small.setPixelSize(9);
        if (days == 90)
            everyValue = double(width) / days >= QFontMetrics(small).height() + 1;
        QCOMPARE(values == days, everyValue);
        QVERIFY(values > 0);
        QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        view.render(&picture);
        const QString dir = QDir::temp().filePath(u"velgrun-day-columns"_s);
        QDir().mkpath(dir);
        picture.save(QDir(dir).filePath(u"days-%1-%2.png"_s.arg(days).arg(width)));
    }

    // Every drawn text stands over its own column at 7, 30 and 90 days, at the widths the page
    // gives the row from 600 to 1440 logical pixels, at rest and with each column under the
    // pointer; the picture has ink only where those texts and the blocks are. The "weekly" days
    // hold a short day beside a much taller one (1h 34m then 4h 8m), whose value must not be
    // raised to the taller neighbour's block.
    void dayTextsStandOverTheirColumns_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("pattern");
        for (int days : {7, 30, 90})
            for (int width : {520, 720, 920, 1360})
                for (const QString &pattern : {u"weekly"_s, u"varied"_s, u"rising"_s})
                    QTest::addRow("%d days in %d, %s", days, width, qPrintable(pattern)) << days << width << pattern;
    }
    void dayTextsStandOverTheirColumns()
    {
        QFETCH(int, days);
        QFETCH(int, width);
        QFETCH(QString, pattern);
        const qint64 week[] = {5640, 14880, 9000, 7200, 12000, 900, 0};
        QList<DayColumnsView::Day> list;
        for (int i = 0; i < days; ++i) {
            qint64 v = pattern == u"weekly" ? week[i % 7] : pattern == u"varied" ? (i * 37 % 11) * 900 + 6480 : 600 + i * 240;
            list.append({QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), v});
        }
        DayColumnsView view;
        view.setDays(list);
        view.resize(width, DayColumnsView::rowHeight);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.drawnTexts().isEmpty());
        QString wrong = misplacedDayTexts(view);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        wrong = misplacedDayInk(view);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        for (int i = 0; i < days; ++i) {
            const QPointF at = view.columnRect(i).center();
            QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &move);
            QCOMPARE(view.hoveredColumn(), i);
            QVERIFY(view.valueShown(i) && view.labelShown(i));
            wrong = misplacedDayTexts(view);
            QVERIFY2(wrong.isEmpty(), qPrintable(u"day %1 hovered: "_s.arg(i) + wrong));
            if (i == 0 || i == days / 2 || i == days - 1) {
                wrong = misplacedDayInk(view);
                QVERIFY2(wrong.isEmpty(), qPrintable(u"day %1 hovered: "_s.arg(i) + wrong));
            }
        }
    }

    // Where the width leaves a day without its texts, the keyboard reaches it: Left and Right move
    // the column whose day and duration show, as the pointer does.
    void keysReachEveryDay()
    {
        DayColumnsView view;
        QList<DayColumnsView::Day> days;
        for (int i = 0; i < 90; ++i)
            days.append({QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), qint64(3600 + i * 60)});
        view.setDays(days);
        view.resize(500, DayColumnsView::rowHeight);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
        const int hidden = view.labelShown(1) ? 2 : 1;
        QVERIFY(!view.labelShown(hidden) || !view.valueShown(hidden));
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.hoveredColumn(), 0);
        for (int i = 0; i < hidden; ++i)
            QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.hoveredColumn(), hidden);
        QVERIFY(view.labelShown(hidden) && view.valueShown(hidden));
        QCOMPARE(view.accessibleDescription(),
                 DayColumnsView::fullDate(days[hidden].day) + u" · "_s + activitysummary::formatDuration(days[hidden].value));
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.hoveredColumn(), 89);
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.hoveredColumn(), 89);
    }

    // A duration set inside its block (no room above it) reads on the block: on the white default
    // accent it is dark, not white on white.
    void valueInBlockReadsOnTheAccent()
    {
        const QColor before = AppColors::primary;
        AppColors::primary = QColor(Qt::white);
        DayColumnsView view;
        QList<DayColumnsView::Day> days;
        for (int i = 0; i < 30; ++i)
            days.append({QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate), i == 7 ? qint64(37800) : qint64(600)});
        view.setDays(days);
        view.resize(760, DayColumnsView::rowHeight);
        QCOMPARE(view.valueMode(), DayColumnsView::ValueMode::Upright);
        QVERIFY(view.valueInBlock(7));
        QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        view.render(&picture);
        const QRect text = view.valueRect(7).toAlignedRect() & view.blockRect(7).toAlignedRect();
        int dark = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        AppColors::primary = before;
        QVERIFY2(dark > 3, qPrintable(QString::number(dark)));
    }
};

QTEST_MAIN(TestActivityBars)
#include "tst_activitybars.moc"
