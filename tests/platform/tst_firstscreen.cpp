// The first screen's settling: what waits for it goes on once the screen was shown, no request is
// under way and the window has painted since, or at the time limit; nothing waits unless the gate
// is held.
#include "platform/async.h"
#include "platform/firstscreen.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>

class TestFirstScreen : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The gate goes with its window.
        m_window.reset();
        QVERIFY(firstscreen::isPassed());
    }

    void nothingWaitsWhenTheGateIsNotHeld()
    {
        QVERIFY(firstscreen::isPassed());
        bool resumed = false;
        async::spawn([&resumed]() -> QCoro::Task<> {
            co_await firstscreen::passed();
            resumed = true;
        });
        QVERIFY(resumed);
    }

    void opensAtThePaintAfterTheRequestsEnd()
    {
        makeWindow(60000);
        bool resumed = false;
        async::spawn([&resumed]() -> QCoro::Task<> {
            co_await firstscreen::passed();
            resumed = true;
        });
        // Not shown yet: a paint of the window opens nothing.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->repaint();
        QCoreApplication::processEvents();
        QVERIFY(!resumed);

        std::optional<firstscreen::Request> underWay;
        underWay.emplace();
        firstscreen::shown();
        // A frame painted while a request is under way (a progress ring turning) opens nothing.
        m_window->repaint();
        QCoreApplication::processEvents();
        QVERIFY(!resumed);
        QVERIFY(!firstscreen::isPassed());

        // The answer is in: the next frame shows it, and the gate opens after that frame.
        underWay.reset();
        m_window->repaint();
        QTRY_VERIFY(resumed);
        QVERIFY(firstscreen::isPassed());
    }

    void opensAtTheLimitWithoutAPaint()
    {
        makeWindow(200);
        bool resumed = false;
        async::spawn([&resumed]() -> QCoro::Task<> {
            co_await firstscreen::passed();
            resumed = true;
        });
        // The limit runs from the moment the screen is shown.
        QCoreApplication::processEvents();
        QVERIFY(!resumed);
        QElapsedTimer clock;
        clock.start();
        firstscreen::shown();
        QTRY_VERIFY(resumed);
        QVERIFY(clock.elapsed() >= 150);
    }

private:
    void makeWindow(int limitMs)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(200, 100);
        firstscreen::holdUntilSettled(m_window.get(), limitMs);
        QVERIFY(!firstscreen::isPassed());
    }

    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(TestFirstScreen)
#include "tst_firstscreen.moc"
