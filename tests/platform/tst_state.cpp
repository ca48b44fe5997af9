/*
 * Exercises the state container with a loader driven by hand: gatedLoad counts each start and then
 * waits on the shared Gate's trigger, so each test chooses when a request settles and whether it
 * throws. Each test watches or reads providers on its own Container, calls release() to let the
 * waiting loads finish, and checks the AsyncValues its callbacks saw. init() resets the gate and
 * points g_gate at it before every test. The loaders need that, because they reach the gate only
 * through that global. The providers are constants at file level and are shared by all tests, but
 * their cached values live in each test's Container.
 */
#include "platform/async.h"
#include "platform/state.h"

#include "support/await.h"

#include <QtTest>

using namespace state;

namespace {

// A loader the test finishes by hand: each call waits for the next fire() of `gate`.
struct Gate {
    // Every suspended load waits on this one trigger, so a single fire() resumes all of them
    // together, including loads started for different providers or keys.
    Trigger trigger;
    // Incremented when a load starts, not when it ends, so it counts the requests the container
    // issued.
    int calls = 0;
    int value = 0;
    // Read only after the trigger fires, so setting value or fail between a load's start and
    // release() decides how that load ends.
    bool fail = false;
};

// Set by init() to the test object's gate. The loaders take no arguments and find the gate only
// through this pointer.
Gate *g_gate = nullptr;

QCoro::Task<int> gatedLoad()
{
    Gate *g = g_gate;
    ++g->calls;
    // Waits for the next emission of fired, so a fire() that came before this point does not
    // resume this load.
    co_await qCoro(&g->trigger, &Trigger::fired);
    // The thrown text comes back to watchers as "Exception: boom".
    if (g->fail)
        throw Exception(QStringLiteral("boom"));
    co_return g->value;
}

// Reads nothing through Ref, so it depends on nothing. Each load it starts goes through gatedLoad
// and adds one to gate.calls.
const FutureProvider<int> numberProvider{QStringLiteral("number"), [](Ref &) { return gatedLoad(); }};
// With autoDispose, the entry is dropped once its last watcher has gone and the event loop has
// turned.
const FutureProvider<int> disposableProvider{QStringLiteral("disposable"), [](Ref &) { return gatedLoad(); },
                                             EntryOptions{.autoDispose = true, .sessionData = true}};
// A family: each key has its own entry and load, matched by the key's value. After the gate opens,
// the result is the upper-cased key, so "x" gives "X".
const FutureFamily<QString, QString> echoProvider{
    QStringLiteral("echo"), [](Ref &, const QString &key) -> QCoro::Task<QString> {
        co_await gatedLoad();
        co_return key.toUpper();
    }};
const StateProvider<int> periodProvider{QStringLiteral("period"), [] { return 7; }};
// Watching periodProvider makes this entry depend on it, so set() on the period reloads it: 7
// gives 70 and 30 gives 300.
const FutureProvider<int> dependentProvider{QStringLiteral("dependent"), [](Ref &ref) -> QCoro::Task<int> {
                                                const int days = ref.watch(periodProvider);
                                                co_return days * 10;
                                            }};

// Synchronous notifier whose state starts at 1. Each bump() publishes state + 1.
class Counter : public Notifier<int> {
public:
    explicit Counter(Container &c) : Notifier(c) { setState(1); }
    void bump() { setState(state() + 1); }
};
const NotifierProvider<Counter> counterProvider{QStringLiteral("counter"),
                                                [](Container &c) { return std::make_unique<Counter>(c); }};

// Async notifier whose first value comes from build() after a short async::delay. change()
// replaces the data without building again.
class Session : public AsyncNotifier<QString> {
public:
    explicit Session(Container &c) : AsyncNotifier(c) {}
    QCoro::Task<QString> build() override
    {
        co_await async::delay(1);
        co_return QStringLiteral("restored");
    }
    void change(const QString &s) { setData(s); }
};
const NotifierProvider<Session> sessionProvider{QStringLiteral("session"),
                                                [](Container &c) { return std::make_unique<Session>(c); }};

} // namespace

class TestState : public QObject {
    Q_OBJECT

private:
    // Owned by the test object. init() points g_gate here before each test.
    Gate gate;
    // Lets every waiting load finish (a resumed coroutine runs on the next turn of the loop).
    void release()
    {
        gate.trigger.fire();
        // fire() only resumes the coroutines. The loop is turned a few times so they run to the
        // end and the container delivers their results before the test checks them.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Runs before every test and clears the counters and the failure flag, so gate state does not
    // carry over from one test to the next.
    void init()
    {
        gate.calls = 0;
        gate.value = 0;
        gate.fail = false;
        g_gate = &gate;
    }

    void watchersShareOneRequestAndSeeEveryChange()
    {
        Container c;
        QObject viewA, viewB;
        QList<AsyncValue<int>> seenA, seenB;
        c.watch(numberProvider, &viewA, [&](const AsyncValue<int> &v) { seenA << v; });
        c.watch(numberProvider, &viewB, [&](const AsyncValue<int> &v) { seenB << v; });
        // Watching delivers the current value at once, so each callback has already run once with
        // the loading state and only one load was started.
        QCOMPARE(gate.calls, 1);
        QCOMPARE(seenA.size(), 1);
        QVERIFY(seenA[0].isLoading());
        QVERIFY(seenB[0].isLoading());
        gate.value = 42;
        release();
        QCOMPARE(seenA.last().value(), 42);
        QCOMPARE(seenB.last().value(), 42);
        QCOMPARE(c.read(numberProvider).value(), 42);
        QCOMPARE(gate.calls, 1);
    }

    void invalidateKeepsThePreviousResultWhileReloading()
    {
        Container c;
        QObject view;
        QList<AsyncValue<int>> seen;
        c.watch(numberProvider, &view, [&](const AsyncValue<int> &v) { seen << v; });
        gate.value = 1;
        release();
        // Invalidating a watched entry restarts the load at once (calls goes to 2) and publishes
        // the old value 1, flagged as refreshing.
        c.invalidate(numberProvider);
        QCOMPARE(gate.calls, 2);
        QVERIFY(seen.last().hasData());
        QVERIFY(seen.last().isRefreshing());
        QCOMPARE(seen.last().value(), 1);
        // The reload throws: the error replaces the data and the refreshing flag is cleared.
        gate.fail = true;
        release();
        QVERIFY(seen.last().hasError());
        QVERIFY(!seen.last().isRefreshing());
        QCOMPARE(seen.last().errorText(), QStringLiteral("Exception: boom"));
        // An error is kept while reloading too.
        c.invalidate(numberProvider);
        QVERIFY(seen.last().hasError());
        QVERIFY(seen.last().isRefreshing());
    }

    // Without a watcher, invalidate starts no load (calls stays 1). The next read starts it (calls
    // goes to 2) and returns the old 5, flagged as refreshing.
    void unwatchedInvalidateLoadsAtNextRead()
    {
        Container c;
        QVERIFY(c.read(numberProvider).isLoading());
        gate.value = 5;
        release();
        c.invalidate(numberProvider);
        QCOMPARE(gate.calls, 1);
        const auto v = c.read(numberProvider);
        QCOMPARE(gate.calls, 2);
        QVERIFY(v.isRefreshing());
        QCOMPARE(v.value(), 5);
    }

    void replyAfterInvalidationOrDiscardIsDropped()
    {
        Container c;
        QObject view;
        QList<AsyncValue<int>> seen;
        c.watch(numberProvider, &view, [&](const AsyncValue<int> &v) { seen << v; });
        // First request in flight; sign-out discards the entry. The view is told the session
        // ended: no loading state is left without a request behind it.
        c.discardSessionData();
        QVERIFY(seen.last().hasError());
        QVERIFY(!seen.last().isLoading());
        QCOMPARE(seen.last().errorText(), SessionEnded().text());
        gate.value = 99; // the late reply of the previous session
        release();
        QVERIFY(seen.last().hasError());
        // The late 99 from before the discard must not show up as the entry's data.
        QVERIFY(!c.read(numberProvider).hasData() || c.read(numberProvider).value() != 99);
    }

    // A watched entry that was discarded loads again when it is invalidated, from loading (not
    // as a refresh of the discarded value), and its result arrives.
    void discardedWatchedEntryReloadsOnInvalidate()
    {
        Container c;
        QObject view;
        QList<AsyncValue<int>> seen;
        c.watch(numberProvider, &view, [&](const AsyncValue<int> &v) { seen << v; });
        gate.value = 5;
        release();
        QVERIFY(seen.last().hasData());
        c.discardSessionData();
        QVERIFY(seen.last().hasError());
        const int calls = gate.calls;
        // After a discard, invalidate starts a fresh load (calls + 1) that begins from plain
        // loading, since no discarded value is kept to refresh from.
        c.invalidate(numberProvider);
        QCOMPARE(gate.calls, calls + 1);
        QVERIFY(seen.last().isLoading());
        QVERIFY(!seen.last().isRefreshing());
        gate.value = 6;
        release();
        QCOMPARE(seen.last().value(), 6);
    }

    void discardDropsCachedKeysAndReloadsOnNextRead()
    {
        Container c;
        (void)c.read(echoProvider(QStringLiteral("a")));
        release();
        QCOMPARE(c.read(echoProvider(QStringLiteral("a"))).value(), QStringLiteral("A"));
        c.discardSessionData();
        // Discarding removes family entries outright. The next read creates a new entry and starts
        // a second load.
        QVERIFY(!c.hasEntry(echoProvider(QStringLiteral("a"))));
        QVERIFY(c.read(echoProvider(QStringLiteral("a"))).isLoading());
        QCOMPARE(gate.calls, 2);
    }

    void familyKeysByValue()
    {
        Container c;
        QObject view;
        QString a1, a2;
        c.watch(echoProvider(QStringLiteral("x")), &view, [&](const AsyncValue<QString> &v) {
            if (v.hasData())
                a1 = v.value();
        });
        // An equal key built separately reaches the same entry, so calls stays at 1.
        c.watch(echoProvider(QString(QStringLiteral("x"))), &view, [&](const AsyncValue<QString> &v) {
            if (v.hasData())
                a2 = v.value();
        });
        QCOMPARE(gate.calls, 1);
        (void)c.read(echoProvider(QStringLiteral("y")));
        // A different key starts a load of its own.
        QCOMPARE(gate.calls, 2);
        release(); // both loads wait on the same trigger
        QCOMPARE(a1, QStringLiteral("X"));
        QCOMPARE(a2, QStringLiteral("X"));
        QCOMPARE(c.read(echoProvider(QStringLiteral("y"))).value(), QStringLiteral("Y"));
    }

    void watchEndsWithItsViewAndAutoDisposeReleases()
    {
        Container c;
        int calls = 0;
        {
            QObject view;
            // The callback runs once with loading and once with the result after release(), which
            // makes two calls.
            c.watch(disposableProvider, &view, [&](const AsyncValue<int> &) { ++calls; });
            release();
            QCOMPARE(calls, 2);
        }
        // Destroying the view ends the watch, but the entry goes away only after the event loop
        // has turned.
        QVERIFY(c.hasEntry(&disposableProvider));
        QCoreApplication::processEvents();
        QVERIFY(!c.hasEntry(&disposableProvider));
        (void)c.read(disposableProvider);
        // Reading again creates a new entry, which starts a second load.
        QCOMPARE(gate.calls, 2);

        // A non-disposing entry stays cached after its last watcher goes.
        {
            QObject view;
            c.watch(numberProvider, &view, [](const AsyncValue<int> &) {});
        }
        QCoreApplication::processEvents();
        QVERIFY(c.hasEntry(&numberProvider));
    }

    void cancelledSubscriptionIsNotCalled()
    {
        Container c;
        QObject view;
        int calls = 0;
        auto sub = c.watch(numberProvider, &view, [&](const AsyncValue<int> &) { ++calls; });
        sub.cancel();
        release();
        // Only the first delivery, made while watching, reached the callback. The result that came
        // after cancel() did not.
        QCOMPARE(calls, 1);
        QVERIFY(!sub.isActive());
    }

    void futureAwaitsTheSettledValue()
    {
        Container c;
        // The timer fires after future() has started waiting, so the load is already suspended on
        // the trigger when it is released.
        QTimer::singleShot(5, &gate.trigger, [this] {
            gate.value = 3;
            release();
        });
        QCOMPARE(testing::await(c.future(numberProvider)), 3);
        gate.fail = true;
        // With fail set, the reload started here throws, and the future rethrows the exception.
        c.invalidate(numberProvider);
        QTimer::singleShot(5, &gate.trigger, [this] { gate.trigger.fire(); });
        QVERIFY_THROWS_EXCEPTION(Exception, testing::await(c.future(numberProvider)));
    }

    void notifiersAndListen()
    {
        Container c;
        QObject view;
        QList<int> watched, listened;
        c.watch(counterProvider, &view, [&](const int &v) { watched << v; });
        c.listen(counterProvider, &view, [&](const int &v) { listened << v; });
        c.notifier(counterProvider).bump();
        // watch delivers the current 1 and then the change to 2; listen reports only changes, so
        // it sees just 2.
        QCOMPARE(watched, (QList<int>{1, 2}));
        QCOMPARE(listened, (QList<int>{2}));
    }

    void asyncNotifierBuildsItsFirstValue()
    {
        Container c;
        QVERIFY(c.read(sessionProvider).isLoading());
        // QTRY keeps the loop turning, which lets build()'s delay run out.
        QTRY_VERIFY(c.read(sessionProvider).hasData());
        QCOMPARE(c.read(sessionProvider).value(), QStringLiteral("restored"));
        c.notifier(sessionProvider).change(QStringLiteral("other"));
        QCOMPARE(c.read(sessionProvider).value(), QStringLiteral("other"));
        // Controllers are not session data.
        c.discardSessionData();
        QCOMPARE(c.read(sessionProvider).value(), QStringLiteral("other"));
    }

    void dependencyChangeReloads()
    {
        Container c;
        QObject view;
        QList<int> seen;
        c.watch(dependentProvider, &view, [&](const AsyncValue<int> &v) {
            if (v.hasData() && !v.isRefreshing())
                seen << v.value();
        });
        // seen already holds 70 right after watch, with no release() needed.
        QCOMPARE(seen, (QList<int>{70}));
        c.set(periodProvider, 30);
        // set() to 30 reloads the dependent entry. The filter skips refreshing values, so only the
        // settled 300 is added.
        QCOMPARE(seen, (QList<int>{70, 300}));
    }
};

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
