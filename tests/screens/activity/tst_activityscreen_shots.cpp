// Pictures of the activity screen for a look by eye, written only when VELGRUN_SHOTS_DIR names a
// folder (otherwise every case is skipped): the periods with the peer's sample data, wide
// (1280x800) and narrow (500x800), the sync card's states, the error box, an open tile, the
// suggestions, the keyword dialog and the red bar. The card's states must paint pictures that
// differ from one another.
#include "core/controls/messagebar.h"
#include "platform/async.h"
#include "screens/activity/activityscreen.h"
#include "screens/activity/activityviews.h"
#include "screens/activity/assigndialog.h"
#include "screens/activity/breakdownsection.h"
#include "screens/activity/breakdownview.h"
#include "screens/activity/suggestions.h"
#include "screens/activity/synccard.h"
#include "support/activityscreenfixture.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace activity;

// Shared test object: m_dir and m_cards persist across every test function and data row, and the
// fixture supplies screen, peer and the open and activity calls.
class ActivityShots : public QObject, private testing::ActivityScreenFixture {
    Q_OBJECT
    QString m_dir;
    // Filled by card() in data-row order, so each state is compared only with the states run
    // before it.
    QMap<QString, QImage> m_cards; // the card's picture in each state painted so far

    void openAt(int width)
    {
        // The summary's outcome is ignored, so a picture is still taken when loading fails, as
        // errorBox needs; the half-second wait lets painting catch up before any grab.
        open(width);
        (void)summarySettled();
        QTest::qWait(500);
    }
    void savePage(const QString &name)
    {
        // Pending layout and paint events are run first so the grab shows the latest state.
        QApplication::processEvents();
        // Grabbing the scroll area's inner widget captures the whole page, including parts
        // scrolled out of view; the file is named activity-<name>.png.
        QVERIFY(screen->scrollArea()->widget()->grab().save(QDir(m_dir).filePath(u"activity-%1.png"_s.arg(name))));
    }
    void saveWindow(const QString &name)
    {
        QApplication::processEvents();
        // Unlike savePage, only the window as currently seen is captured.
        QVERIFY(screen->grab().save(QDir(m_dir).filePath(u"activity-%1.png"_s.arg(name))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        // mkpath also succeeds when the folder already exists.
        QVERIFY(QDir().mkpath(m_dir));
        applyLook();
    }
    void init() { startActivity(); }
    void cleanup() { endActivity(); }

    void periods_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("width");
        // Data tags become file names, e.g. "7g-500" is saved as activity-7g-500.png.
        QTest::newRow("7g-1280") << 7 << 1280;
        QTest::newRow("90g-1280") << 90 << 1280;
        QTest::newRow("7g-500") << 7 << 500;
        QTest::newRow("90g-500") << 90 << 500;
    }
    void periods()
    {
        QFETCH(int, days);
        QFETCH(int, width);
        container().set(rangeProvider, days);
        openAt(width);
        (void)QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }, 3000);
        savePage(QString::fromLatin1(QTest::currentDataTag()));
        container().set(rangeProvider, 7);
    }

    void card_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("tracking") << 0;
        QTest::newRow("paused") << 1;
        QTest::newRow("syncing") << 2;
        QTest::newRow("unavailable") << 3;
    }
    void card()
    {
        QFETCH(int, kind);
        openAt(1280);
        ActivitySyncState s;
        // Only one flag is set per kind, and kind 3 sets none, which gives the unavailable card.
        s.available = kind == 0;
        s.paused = kind == 1;
        s.syncing = kind == 2;
        // The time and count stay fixed in every row, so the pictures differ only through the
        // state flags.
        s.lastSyncAt = QDateTime(QDate::currentDate(), QTime(9, 5));
        s.lastSynced = 12;
        screen->syncCard()->render(s);
        saveWindow(u"card-"_s + QString::fromLatin1(QTest::currentDataTag()));
        // Each state paints a card of its own: a picture equal to another state's shows nothing
        // of what tells them apart.
        const QImage painted = screen->syncCard()->grab().toImage();
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
            QVERIFY2(it.value() != painted, qPrintable(u"the card paints the same for %1 and %2"_s.arg(
                                                 it.key(), QString::fromLatin1(QTest::currentDataTag()))));
        m_cards.insert(QString::fromLatin1(QTest::currentDataTag()), painted);
        // The narrow shot comes after the card picture is stored, so every stored picture is taken
        // at 1280 px.
        if (kind == 3) {
            screen->resize(500, 800);
            saveWindow(u"card-unavailable-500"_s);
        }
    }

    void errorBox()
    {
        // The summary request is scripted to fail with 500 before the screen opens, so the error
        // box is shown.
        peer.script(testing::scripted(u"GET"_s, u"/api/activity/summary"_s, R"({"error":"Database non raggiungibile"})", 500));
        openAt(1280);
        saveWindow(u"error-1280"_s);
    }

    void tileOpen()
    {
        openAt(1280);
        (void)QTest::qWaitFor([this] { return screen->breakdown()->isVisible(); }, 3000);
        // Opens the first tile of the breakdown.
        screen->breakdown()->view()->toggle(0);
        QApplication::processEvents();
        QScrollArea *scroll = screen->scrollArea();
        scroll->ensureWidgetVisible(screen->breakdown(), 0, 0);
        QTest::qWait(100);
        saveWindow(u"tile-open-1280"_s);
        screen->resize(500, 800);
        QTest::qWait(100);
        // Scrolled again after the resize, since the narrow layout moves the breakdown.
        scroll->ensureWidgetVisible(screen->breakdown(), 0, 0);
        saveWindow(u"tile-open-500"_s);
    }

    void dialogAndRedBar()
    {
        openAt(1280);
        (void)QTest::qWaitFor([this] { return screen->suggestions()->isVisible(); }, 3000);
        saveWindow(u"suggestions-1280"_s);
        // Spawned rather than awaited so the test goes on and polls for the dialog while the
        // coroutine waits.
        async::spawn([this]() -> QCoro::Task<> { co_await assignKeyword(screen.get(), u"velgrun-portal — api.ts"_s); });
        (void)QTest::qWaitFor([this] { return AssignDialog::current(screen.get()) != nullptr; }, 3000);
        QTest::qWait(100);
        saveWindow(u"collega-1280"_s);
        // Cancelled so the dialog is closed before the suggestion is accepted.
        AssignDialog::current(screen.get())->cancelButton()->click();
        QTest::qWait(100);
        // The worklog post is scripted to fail with 409, so accepting a suggestion raises the red
        // bar.
        peer.script(testing::scripted(u"POST"_s, u"/api/projects/1/worklogs"_s, R"({"error":"Project is closed"})", 409));
        const QList<WorklogSuggestion> shown = screen->suggestions()->visibleSuggestions();
        QVERIFY(!shown.isEmpty());
        screen->suggestions()->accept(shown.front());
        (void)QTest::qWaitFor([this] { return MessageBar::current(screen.get()) != nullptr; }, 3000);
        QTest::qWait(100);
        saveWindow(u"redbar-1280"_s);
    }
};

QTEST_MAIN(ActivityShots)
#include "tst_activityscreen_shots.moc"
