// Pull to refresh with a wheel, a touchpad and a mouse drag.
#include "platform/async.h"
#include "widgets/pulltorefresh.h"

#include <QApplication>
#include <QCoroSignal>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// A scroll area of forty buttons wrapped in the pull-to-refresh view.
struct Fixture {
    // The window is the parent of the buttons' click connections and of the pull; refreshes counts
    // starts of the handler and clicks counts button clicks.
    QWidget window;
    QScrollArea *area;
    PullToRefresh *pull;
    QList<QPushButton *> buttons;
    int refreshes = 0;
    int clicks = 0;
    Trigger *gate = nullptr; // when set, a refresh runs until it fires

    Fixture()
    {
        area = new QScrollArea();
        auto *content = new QWidget();
        auto *column = new QVBoxLayout(content);
        for (int i = 0; i < 40; ++i) {
            auto *b = new QPushButton(u"Row %1"_s.arg(i), content);
            b->setFixedHeight(30);
            // The window is the connection's context, so the lambda, which captures this, is
            // dropped with the window.
            QObject::connect(b, &QPushButton::clicked, &window, [this] { ++clicks; });
            column->addWidget(b);
            buttons.append(b);
        }
        area->setWidget(content);
        area->setWidgetResizable(true);
        // The pull wraps the scroll area and is laid out with zero margins to fill the 400 x 300
        // window.
        pull = new PullToRefresh(area, &window);
        auto *l = new QVBoxLayout(&window);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(pull);
        // The count goes up before any wait on the gate, so refreshes counts refreshes begun, not
        // finished.
        pull->setOnRefresh([this]() -> QCoro::Task<> {
            ++refreshes;
            if (gate)
                co_await qCoro(gate, &Trigger::fired);
        });
        window.resize(400, 300);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    QWidget *viewport() const { return area->viewport(); }
    // A wheel or touchpad gesture ends when the view's pause timer (its one timer) runs out.
    bool gestureEnded() const
    {
        // Only direct children of the pull are searched; with no timer found the gesture is taken
        // as not ended.
        const auto *idle = pull->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        return idle && !idle->isActive();
    }
    void scrollTo(int value) { area->verticalScrollBar()->setValue(value); }
    int scrollValue() const { return area->verticalScrollBar()->value(); }

    void wheel(QPoint angle, QPoint pixels = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        const QPointF pos(200, 100);
        // The position is in viewport coordinates; an angle delta of 120 is one wheel notch, a
        // positive y pulls or scrolls up, and a negative y scrolls down.
        QWheelEvent e(pos, viewport()->mapToGlobal(pos), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(viewport(), &e);
    }
    void notches(int n)
    {
        for (int i = 0; i < n; ++i)
            wheel(QPoint(0, 120));
    }
    void touchpad(const QList<int> &updates, bool end = true)
    {
        // Each update sends dy as pixels and dy * 3 as angle. From the rows below, a pull of 50
        // pixels stays short and one of 90 refreshes, so the distance lies above 50 and at most
        // 90.
        wheel({}, {}, Qt::ScrollBegin);
        for (int dy : updates)
            wheel(QPoint(0, dy * 3), QPoint(0, dy), Qt::ScrollUpdate);
        if (end)
            wheel({}, {}, Qt::ScrollEnd);
    }
    // Presses `target` at its centre, moves the pointer down by each step, releases.
    void drag(QWidget *target, const QList<int> &steps)
    {
        // Moves are cumulative: steps {20, 40, 60} end 120 pixels below the start.
        const QPoint start = target->rect().center();
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        QPoint at = start;
        for (int dy : steps) {
            at += QPoint(0, dy);
            QTest::mouseMove(target, at);
        }
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    }
};

} // namespace

class TestPullToRefresh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wheelAtTop_data()
    {
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("refreshes");
        // One notch stays short of the distance; six notches are one burst, so they refresh only
        // once.
        QTest::newRow("one notch springs back") << 1 << 0;
        QTest::newRow("two notches refresh") << 2 << 1;
        QTest::newRow("more notches refresh once") << 6 << 1;
    }
    void wheelAtTop()
    {
        QFETCH(int, notches);
        QFETCH(int, refreshes);
        Fixture f;
        f.notches(notches);
        QCOMPARE(f.refreshes, refreshes);
        // QTRY because the indicator goes away over time after the burst, not at once.
        QTRY_VERIFY(!f.pull->isIndicatorShown());
        QCOMPARE(f.pull->pullDistance(), 0.0);
        QCOMPARE(f.scrollValue(), 0);
    }

    // A screen that builds its list and its pull anew for each reply: the rest of the burst that
    // pulled lands on the new pull and reloads nothing more.
    void burstGoesOnOverThePullAReloadMade()
    {
        Fixture f;
        int second = 0;
        PullToRefresh *next = nullptr;
        // The new pull is built during the refresh, in the same window, as a screen rebuilding its
        // list would do.
        QObject::connect(f.pull, &PullToRefresh::refreshStarted, &f.window, [&f, &next, &second] {
            auto *area = new QScrollArea;
            area->setWidget(new QWidget);
            next = new PullToRefresh(area, &f.window);
            next->setOnRefresh([&second]() -> QCoro::Task<> {
                ++second;
                co_return;
            });
            next->resize(f.window.size());
            next->show();
        });
        f.notches(2);
        QCOMPARE(f.refreshes, 1);
        QVERIFY(next);
        // Four more notches go to the new pull's viewport at once, still within the first burst,
        // so they neither pull it nor run its handler.
        for (int i = 0; i < 4; ++i) {
            const QPointF pos(200, 100);
            QWheelEvent e(pos, next->scrollArea()->viewport()->mapToGlobal(pos), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(next->scrollArea()->viewport(), &e);
        }
        QCOMPARE(second, 0);
        QCOMPARE(next->pullDistance(), 0.0);
        // Another window's pull is not held by this burst.
        Fixture other;
        other.notches(2);
        QCOMPARE(other.refreshes, 1);
    }

    void wheelPixelsAtTop()
    {
        Fixture f;
        // With pixel deltas the pull follows the pixels, not the angle: 50 shows the indicator
        // without refreshing, and a further 40 makes 90, which refreshes.
        f.wheel(QPoint(0, 60), QPoint(0, 50));
        QCOMPARE(f.refreshes, 0);
        QVERIFY(f.pull->isIndicatorShown());
        QCOMPARE(f.pull->pullDistance(), 50.0);
        f.wheel(QPoint(0, 60), QPoint(0, 40));
        QCOMPARE(f.refreshes, 1);
    }

    void wheelThatScrolledToTopDoesNotPull()
    {
        Fixture f;
        f.scrollTo(60);
        // From 60 the first notch already reaches the top; the rest of the same burst must not
        // pull.
        f.notches(8); // scrolls to the top and keeps going within the same burst
        QCOMPARE(f.scrollValue(), 0);
        QCOMPARE(f.refreshes, 0);
        QCOMPARE(f.pull->pullDistance(), 0.0);
        // Waits for the pause timer so the next two notches begin a new burst at the top.
        QTRY_VERIFY(f.gestureEnded()); // a pause ends the burst; a new one starts at the top
        f.notches(2);
        QCOMPARE(f.refreshes, 1);
    }

    void wheelDownScrollsNormally()
    {
        Fixture f;
        f.wheel(QPoint(0, -120));
        QVERIFY(f.scrollValue() > 0);
        QCOMPARE(f.refreshes, 0);
        QVERIFY(!f.pull->isIndicatorShown());
    }

    void touchpad_data()
    {
        QTest::addColumn<QList<int>>("updates");
        QTest::addColumn<bool>("end");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("past the distance") << QList<int>{30, 30, 30} << true << 1;
        QTest::newRow("short pull") << QList<int>{30, 20} << true << 0;
        QTest::newRow("pulled, then pushed back") << QList<int>{50, 40, -60} << true << 0;
        // Without ScrollEnd the refresh comes only when the pause timer runs out, so the test uses
        // QTRY for this row.
        QTest::newRow("no end event: the pause ends it") << QList<int>{50, 50} << false << 1;
    }
    void touchpad()
    {
        QFETCH(QList<int>, updates);
        QFETCH(bool, end);
        QFETCH(int, refreshes);
        Fixture f;
        f.touchpad(updates, end);
        if (end)
            QCOMPARE(f.refreshes, refreshes);
        else
            QTRY_COMPARE(f.refreshes, refreshes);
        QTRY_VERIFY(!f.pull->isIndicatorShown());
    }

    void touchpadPullRefreshesOnlyAtTheEnd()
    {
        Fixture f;
        // 120 pixels are pulled but nothing runs until the ScrollEnd below.
        f.touchpad({60, 60}, false);
        QCOMPARE(f.refreshes, 0);
        QCOMPARE(f.pull->pullDistance(), 120.0);
        f.wheel({}, {}, Qt::ScrollEnd);
        QCOMPARE(f.refreshes, 1);
    }

    void momentumNeverPulls()
    {
        Fixture f;
        // 500 pixels in momentum phase still leave the pull at zero.
        for (int i = 0; i < 5; ++i)
            f.wheel(QPoint(0, 300), QPoint(0, 100), Qt::ScrollMomentum);
        QCOMPARE(f.refreshes, 0);
        QCOMPARE(f.pull->pullDistance(), 0.0);
    }

    void mouseDrag_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("refreshes");
        // Totals of 120 refresh and 40 do not; a drag upward never pulls.
        QTest::newRow("long drag down") << QList<int>{20, 40, 60} << 1;
        QTest::newRow("short drag") << QList<int>{20, 20} << 0;
        QTest::newRow("drag up") << QList<int>{-20, -40} << 0;
    }
    void mouseDrag()
    {
        QFETCH(QList<int>, steps);
        QFETCH(int, refreshes);
        Fixture f;
        f.drag(f.buttons[1], steps);
        QCOMPARE(f.refreshes, refreshes);
        // The drag starts on a button, and no click may come of it.
        QCOMPARE(f.clicks, 0); // the press on the button was cancelled (or moved off it)
        QVERIFY(!f.buttons[1]->isDown());
        QTRY_VERIFY(!f.pull->isIndicatorShown());
    }

    void indicatorFollowsTheDrag()
    {
        Fixture f;
        QWidget *target = f.buttons[0];
        const QPoint start = target->rect().center();
        QTest::mousePress(target, Qt::LeftButton, {}, start);
        QTest::mouseMove(target, start + QPoint(0, 30));
        QTest::mouseMove(target, start + QPoint(0, 60));
        QVERIFY(f.pull->isIndicatorShown());
        const qreal pulled = f.pull->pullDistance();
        // The pulled distance need not equal the pointer's 60 pixels; it is checked to lie above
        // 40 and at most 60, and releasing there does not refresh.
        QVERIFY(pulled > 40 && pulled <= 60);
        QTest::mouseRelease(target, Qt::LeftButton, {}, start + QPoint(0, 60));
        QCOMPARE(f.refreshes, 0);
        QTRY_COMPARE(f.pull->pullDistance(), 0.0);
    }

    void clickStillClicks()
    {
        Fixture f;
        QTest::mouseClick(f.buttons[2], Qt::LeftButton);
        QCOMPARE(f.clicks, 1);
        QCOMPARE(f.refreshes, 0);
    }

    void dragWhenScrolledDoesNothing()
    {
        Fixture f;
        // Once scrolled down, a drag of 150 pixels neither pulls nor shows the indicator.
        f.scrollTo(100);
        f.drag(f.buttons[10], {30, 60, 60});
        QCOMPARE(f.refreshes, 0);
        QVERIFY(!f.pull->isIndicatorShown());
    }

    void ringStaysWhileTheTaskRuns()
    {
        Fixture f;
        Trigger gate;
        // The gate keeps the handler waiting, so the refresh stays running until gate.fire().
        f.gate = &gate;
        QSignalSpy finished(f.pull, &PullToRefresh::refreshFinished);
        f.notches(2);
        QCOMPARE(f.refreshes, 1);
        QVERIFY(f.pull->isRefreshing());
        QVERIFY(f.pull->isIndicatorShown());
        // Waiting for the burst's end makes the notches below a new burst, so they test the
        // refreshing state and not the end of the first burst.
        QTRY_VERIFY(f.gestureEnded());
        // A second pull while refreshing does nothing.
        f.notches(3);
        f.drag(f.buttons[0], {40, 80});
        QCOMPARE(f.refreshes, 1);
        QVERIFY(f.pull->isIndicatorShown());
        // Firing lets the awaiting handler finish, which is what emits refreshFinished.
        gate.fire();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!f.pull->isRefreshing());
        QTRY_VERIFY(!f.pull->isIndicatorShown());
    }

    void failingHandlerEndsTheRefresh()
    {
        Fixture f;
        f.pull->setOnRefresh([]() -> QCoro::Task<> {
            // The handler throws after a short delay; the refresh must still end and emit
            // refreshFinished.
            co_await async::delay(10);
            throw std::runtime_error("boom");
        });
        QSignalSpy finished(f.pull, &PullToRefresh::refreshFinished);
        f.notches(2);
        QVERIFY(f.pull->isRefreshing());
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!f.pull->isRefreshing());
    }

    void refreshCanDeleteTheView()
    {
        // The handler of a screen may replace the view it belongs to at once.
        auto f = std::make_unique<Fixture>();
        // QPointer becomes null once the pull is deleted, which is what QTRY_VERIFY(!pull) waits
        // for after deleteLater.
        QPointer<PullToRefresh> pull = f->pull;
        pull->setOnRefresh([pull]() -> QCoro::Task<> {
            pull->hide();
            pull->deleteLater();
            co_return;
        });
        f->notches(2);
        QTRY_VERIFY(!pull);
    }
};

QTEST_MAIN(TestPullToRefresh)
#include "tst_pulltorefresh.moc"
