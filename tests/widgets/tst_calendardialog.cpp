// The shared day picker: its month and year stay readable on every accent, also after paging to
// another month. With VELGRUN_SHOTS_DIR set, a picture of the open picker is written there.
#include "core/theme/appcolors.h"
#include "core/theme/apptheme.h"
#include "widgets/calendardialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestCalendarDialog : public QObject {
    Q_OBJECT

    // The share of the bar's pixels that are light (the text) and dark (the ground).
    static std::pair<int, int> lightAndDark(const QImage &image)
    {
        int light = 0;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int l = QColor(image.pixel(x, y)).lightness();
                if (l > 200)
                    ++light;
                else if (l < 90)
                    ++dark;
            }
        return {light, dark};
    }

private Q_SLOTS:
    void cleanup() { AppColors::apply({QColor(Qt::white), QColor(Qt::black)}); }

    void monthAndYearReadAfterPaging_data()
    {
        QTest::addColumn<quint32>("accent");
        QTest::newRow("white accent") << 0xFFFFFFFFu;
        QTest::newRow("cyan accent") << 0xFF4ED8F0u;
        QTest::newRow("violet accent") << 0xFF8B5CF6u;
    }
    void monthAndYearReadAfterPaging()
    {
        QFETCH(quint32, accent);
        AppColors::apply({AppColors::argb(accent), QColor(Qt::black)});
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            AppTheme::apply(*app, u"space_grotesk"_s);
        QWidget window;
        window.resize(700, 640);
        window.show();
        auto *dialog = new CalendarDialog(&window, QDate(2026, 3, 15), QDate(2016, 1, 1), QDate(2036, 1, 1));
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        QCalendarWidget *calendar = dialog->calendar();
        auto *previous = calendar->findChild<QToolButton *>(u"qt_calendar_prevmonth"_s);
        auto *month = calendar->findChild<QToolButton *>(u"qt_calendar_monthbutton"_s);
        auto *year = calendar->findChild<QToolButton *>(u"qt_calendar_yearbutton"_s);
        auto *bar = calendar->findChild<QWidget *>(u"qt_calendar_navigationbar"_s);
        QVERIFY(previous && month && year && bar);
        QTest::mouseClick(previous, Qt::LeftButton);
        QTRY_COMPARE(calendar->monthShown(), 2);
        QCOMPARE(month->text(), calendar->locale().standaloneMonthName(2));
        QCOMPARE(year->text(), u"2026"_s);
        QTRY_VERIFY(month->isVisible() && year->isVisible());
        // White text on a dark ground: both the text and the ground are there to be seen.
        const QImage image = bar->grab().toImage();
        const auto [light, dark] = lightAndDark(image);
        QVERIFY2(dark > image.width() * image.height() / 2, qPrintable(u"dark %1"_s.arg(dark)));
        QVERIFY2(light > 30, qPrintable(u"light %1"_s.arg(light)));
        const QString dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (!dir.isEmpty() && QDir(dir).exists())
            window.grab().save(QDir(dir).filePath(u"calendar-%1.png"_s.arg(accent, 8, 16, u'0')));
        dialog->done(0);
        delete dialog;
    }
};

QTEST_MAIN(TestCalendarDialog)
#include "tst_calendardialog.moc"
