// Pictures of the quotes list, its dialogs and the quote editor for a look by eye, written only
// when VELGRUN_SHOTS_DIR names a folder (otherwise every case is skipped), wide (1280x800) and
// narrow (500x800), against the local back-end peer.
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/quotes/quotedetailscreen.h"
#include "screens/quotes/quotefields.h"
#include "screens/quotes/quotecards.h"
#include "screens/quotes/quotesscreen.h"
#include "screens/quotes/quoteviews.h"
#include "support/screenfixture.h"
#include "support/stillness.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The ScreenFixture base supplies fresh, route, signIn and clear, and the back-end peer that the
// later cases script with hanging or failing replies.
class QuotesShots : public QObject, private testing::ScreenFixture {
    Q_OBJECT
    QString m_dir;

    // Waits until the window is reported still, then grabs the whole top-level window rather than
    // just w and writes it to m_dir as quotes-<name>.png. A failed write reports the path it
    // tried.
    void save(QWidget *w, const QString &name)
    {
        // A grab taken before the window is still could catch a frame while it is still changing.
        QVERIFY(testing::waitUntilStill(w->window()));
        const QString path = QDir(m_dir).filePath(u"quotes-%1.png"_s.arg(name));
        QVERIFY2(w->window()->grab().save(path), qPrintable(path));
    }

private Q_SLOTS:
    // A QSKIP here skips every case in the class, so with the variable unset nothing is drawn or
    // written.
    void initTestCase()
    {
        m_dir = qEnvironmentVariable("VELGRUN_SHOTS_DIR");
        if (m_dir.isEmpty())
            QSKIP("set VELGRUN_SHOTS_DIR to write the pictures");
        // mkpath also creates any missing parent folders, and it succeeds when the folder already
        // exists.
        QVERIFY(QDir().mkpath(m_dir));
        // The fonts are registered before the theme that names one of them is applied.
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
    }
    void init()
    {
        // Each data row starts from a fresh fixture and a signed-in admin, with the router sitting
        // on /quotes.
        fresh();
        std::vector<Route> routes;
        // The route's page is a bare QWidget; the screens under test are built directly in each
        // block.
        routes.push_back(Route{u"/quotes"_s, [](const RouteMatch &) -> QWidget * { return new QWidget(); }, {}, {}});
        route(std::move(routes), u"/quotes"_s);
        signIn(u"admin@velgrun.test"_s);
    }
    void cleanup() { clear(); }

    void views_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 500;
    }
    // Each row writes one set of files, e.g. the narrow row gives size "500x800" and files such as
    // quotes-list-500x800.png. Each block's screen is destroyed at its closing brace, before the
    // next block scripts the peer.
    void views()
    {
        QFETCH(int, width);
        const QString size = u"%1x800"_s.arg(width);
        {
            QuotesScreen list;
            list.resize(width, 800);
            list.show();
            QTRY_COMPARE(list.stateName(), u"data"_s);
            save(&list, u"list-"_s + size);
            // Opens the status dialog for the first card; Escape to the focused widget then closes
            // it, and the wait lets it finish closing before the next dialog opens.
            list.changeStatus(list.cardList()->quotes().read(0));
            save(&list, u"status-"_s + size);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(testing::waitUntilStill(list.window()));
            list.confirmDelete(list.cardList()->quotes().read(0));
            save(&list, u"delete-"_s + size);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(testing::waitUntilStill(list.window()));
            list.showCreate();
            save(&list, u"new-"_s + size);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(testing::waitUntilStill(list.window()));
            // A search that no quote matches is what moves the list into its empty state.
            list.searchField()->setText(u"nothing matches this"_s);
            QTRY_COMPARE(list.stateName(), u"empty"_s);
            save(&list, u"empty-"_s + size);
        }
        {
            QuoteDetailScreen editor(5);
            editor.resize(width, 800);
            editor.show();
            QTRY_COMPARE(editor.stateName(), u"form"_s);
            save(&editor, u"editor-"_s + size);
            // Opens the date picker of the valid-until field for the calendar picture.
            editor.validUntilField()->openPicker();
            save(&editor, u"calendar-"_s + size);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(testing::waitUntilStill(editor.window()));
            // A hanging PATCH never answers, so after save() the editor stays in its saving look
            // for the picture.
            ScriptedReply slow = testing::scripted(u"PATCH"_s, u"/api/quotes/5"_s, "{}");
            slow.hang = true;
            peer.script(slow);
            editor.save();
            save(&editor, u"saving-"_s + size);
        }
        {
            // The GET is scripted before the editor is built, so its first load meets the hang.
            // There is no wait on the state, because it never leaves loading.
            ScriptedReply hang = testing::scripted(u"GET"_s, u"/api/quotes/1"_s, "{}");
            hang.hang = true;
            peer.script(hang);
            QuoteDetailScreen editor(1);
            editor.resize(width, 800);
            editor.show();
            save(&editor, u"editor-loading-"_s + size);
        }
        {
            peer.reset();
            peer.script(testing::scripted(u"GET"_s, u"/api/quotes/99"_s, R"({"error": "Quote not found"})", 404));
            QuoteDetailScreen editor(99);
            editor.resize(width, 800);
            editor.show();
            QTRY_COMPARE(editor.stateName(), u"error"_s);
            save(&editor, u"editor-failed-"_s + size);
        }
        {
            // The 503 is scripted before the list is built, so its loads fail; typing starts a
            // further load under a new key.
            peer.script(testing::scripted(u"GET"_s, u"/api/quotes"_s, R"({"error": "Service unavailable"})", 503));
            QuotesScreen list;
            list.resize(width, 800);
            list.show();
            list.searchField()->setText(u"failing search"_s);
            // A longer timeout than the QTRY default is allowed for the failing search to reach
            // the error state.
            QTRY_COMPARE_WITH_TIMEOUT(list.stateName(), u"error"_s, 10000);
            save(&list, u"error-"_s + size);
        }
    }
};

// QTEST_MAIN creates the QApplication that initTestCase themes through qApp.
QTEST_MAIN(QuotesShots)
#include "tst_quotes_shots.moc"
