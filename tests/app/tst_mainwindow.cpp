// The window itself: the state it comes back in when it is brought forward after being minimised
// (a second start, the tray's "Mostra attività", a notification all bring it forward this way),
// and its icon.
#include "app/mainwindow.h"
#include "core/theme/assets.h"

#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = new MainWindow;
        m_window->setPreventClose(true);
    }
    void cleanup() { delete m_window.data(); }

    void minimisedWindowComesBackAsItWas_data()
    {
        QTest::addColumn<QString>("before"); // how the window was when it was minimised
        QTest::addColumn<bool>("raisedBySecondStart");
        QTest::newRow("maximised") << u"maximised"_s << false;
        QTest::newRow("maximised, raised by a second start") << u"maximised"_s << true;
        QTest::newRow("normal size") << u"normal"_s << false;
        QTest::newRow("full screen") << u"full screen"_s << false;
        QTest::newRow("maximised, then hidden to the tray") << u"maximised, hidden"_s << false;
    }
    void minimisedWindowComesBackAsItWas()
    {
        QFETCH(QString, before);
        QFETCH(bool, raisedBySecondStart);
        MainWindow &w = *m_window;
        w.showWindow(); // the first time: maximised
        QTRY_VERIFY(w.isMaximized());
        const QRect available = w.screen()->availableGeometry();
        QTRY_COMPARE(w.frameGeometry().size(), available.size());
        if (before == u"normal") {
            w.showNormal();
            w.resize(700, 520);
            QTRY_COMPARE(w.size(), QSize(700, 520));
        } else if (before == u"full screen") {
            w.showFullScreen();
            QTRY_VERIFY(w.isFullScreen());
        }
        const QSize shownSize = w.size();
        const Qt::WindowStates shownState = w.windowState();

        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        if (before.endsWith(u"hidden"))
            w.hideWindow();

        if (raisedBySecondStart)
            w.showAndFocus();
        else
            w.showWindow();
        QTRY_VERIFY(!w.isMinimized());
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowState() & ~Qt::WindowActive, shownState & ~Qt::WindowActive);
        QTRY_COMPARE(w.size(), shownSize);
    }

    // A window shown again when it was not minimised keeps its state and size as well.
    void hiddenNormalWindowComesBackAtItsSize()
    {
        MainWindow &w = *m_window;
        w.showWindow();
        QTRY_VERIFY(w.isMaximized());
        w.showNormal();
        w.resize(640, 500);
        QTRY_COMPARE(w.size(), QSize(640, 500));
        w.hideWindow();
        w.showWindow();
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMaximized());
        QTRY_COMPARE(w.size(), QSize(640, 500));
    }

    // The window carries the program's icon: the tray's mark.
    void windowHasTheProgramsIcon_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("drawing");
        QTest::newRow("32 px") << 32 << assets::trayIcon32();
        QTest::newRow("64 px") << 64 << assets::trayIcon();
    }
    void windowHasTheProgramsIcon()
    {
        QFETCH(int, pixels);
        QFETCH(QString, drawing);
        const QIcon icon = m_window->windowIcon();
        QVERIFY(!icon.isNull());
        const QImage shown = icon.pixmap(QSize(pixels, pixels), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage expected = QImage(drawing).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!expected.isNull());
        QCOMPARE(shown.size(), QSize(pixels, pixels));
        QVERIFY(shown == expected);
    }

private:
    QPointer<MainWindow> m_window;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
