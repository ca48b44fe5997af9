// The program's type against the fonts a platform names for kinds of widgets of its own (Windows
// names one for menus, tooltips, message boxes, status bars and item views). Under Wine this
// program runs on the windows platform, whose fonts those are; elsewhere on the one the suite uses.
// The theme is applied once, as at the start of a restored session, or again, as after a sign-in.
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "core/tray/qttrayhost.h"

#include <QApplication>
#include <QFontInfo>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlatformFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(AppFonts::registerAll().contains(AppFonts::spaceGrotesk()));
        // What the platform itself gives a menu, for the record of the run.
        QMenu bare;
        qInfo().noquote() << "platform" << QGuiApplication::platformName() << "names for menus"
                          << QApplication::font(&bare).family();
    }

    void widgetsAreInTheProgramsType_data()
    {
        QTest::addColumn<int>("applies");
        QTest::newRow("theme applied once (restored session)") << 1;
        QTest::newRow("theme applied again (after a sign-in)") << 2;
    }
    void widgetsAreInTheProgramsType()
    {
        QFETCH(int, applies);
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        for (int i = 0; i < applies; ++i)
            AppTheme::apply(*app, u"space_grotesk"_s);

        QtTrayHost tray;
        tray.setMenu({TrayMenuEntry::item(u"show"_s, u"Mostra attività"_s)});
        QMessageBox box;
        QListView list;
        QStatusBar status;
        const QList<QPair<QString, QWidget *>> widgets{
            {u"tray menu"_s, tray.menu()}, {u"message box"_s, &box}, {u"item view"_s, &list},
            {u"status bar"_s, &status}};
        for (const auto &[what, widget] : widgets) {
            widget->ensurePolished();
            QVERIFY2(QFontInfo(widget->font()).family() == AppFonts::spaceGrotesk(),
                     qPrintable(what + u": "_s + QFontInfo(widget->font()).family()));
            QCOMPARE(widget->font().pixelSize(), QApplication::font().pixelSize());
        }
    }
};

QTEST_MAIN(TestPlatformFonts)
#include "tst_platformfonts.moc"
