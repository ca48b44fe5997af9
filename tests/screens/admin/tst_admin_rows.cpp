// The painted rows of the administration lists against replies a back end should never send but
// may: twenty thousand well-formed records, and a page of records whose texts run to a hundred
// thousand characters. The screen shows them; the peak memory above the empty screen and the
// longest lateness of the window's thread are printed and held under a bound. Then
// the rows' geometry at the widths people use, with long texts holding markup: every action lies
// inside the view, and a cut text ends with "…".
#include "core/theme/apptheme.h"
#include "core/theme/fonts.h"
#include "screens/featurerequests/featurerequestsscreen.h"
#include "screens/gdpr/gdprscreen.h"
#include "screens/notifications/notificationsscreen.h"
#include "screens/users/usersscreen.h"
#include "support/responsiveness.h"
#include "support/screenfixture.h"
#include "support/stillness.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString rowsEllipsis = u"\u2026"_s;

// A text of `length` characters with markup and spaces in it, as a migration might leave.
QByteArray rowsLongText(int length, char seed)
{
    QByteArray out;
    out.reserve(length);
    const QByteArray piece = QByteArray("<b>Ragione sociale ") + seed + "</b> & <i>Partner</i> ";
    while (out.size() < length)
        out += piece;
    out.truncate(length);
    return out;
}

// The text of the JSON string `text` (plain ASCII without quotes or backslashes here).
QByteArray rowsQuoted(const QByteArray &text) { return '"' + text + '"'; }

// `count` records of a screen; with `longTexts` every text of each runs to 100,000 characters,
// else each record is a well-formed everyday one of about a kilobyte.
QByteArray rowsReply(const QString &screen, int count, bool longTexts)
{
    const QByteArray filler(800, 'x');
    QByteArray out;
    out.reserve(longTexts ? count * 420000 : count * 1200);
    const bool wrapped = screen == u"features" || screen == u"picker";
    if (screen == u"features")
        out += "{\"featureRequests\":[";
    else if (screen == u"picker")
        out += "{\"templates\":[],\"recipients\":[";
    else
        out += "[";
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        const QByteArray name = longTexts ? rowsLongText(100000, 'A') : QByteArray("Utente numero " + n);
        const QByteArray email =
            longTexts ? QByteArray(rowsLongText(100000, 'e') + "@example.test") : QByteArray("utente" + n + "@example.test");
        if (screen == u"users" || screen == u"gdpr") {
            out += "{\"id\":" + n + ",\"email\":" + rowsQuoted(email) + ",\"name\":" + rowsQuoted(name) +
                   ",\"role\":" + rowsQuoted(longTexts ? rowsLongText(100000, 'R') : QByteArray("CUSTOMER")) +
                   ",\"tenantId\":null,\"bio\":" + rowsQuoted(longTexts ? QByteArray() : filler) + "}";
        } else if (screen == u"features") {
            out += "{\"id\":" + n + ",\"title\":" + rowsQuoted(name) +
                   ",\"description\":" + rowsQuoted(longTexts ? rowsLongText(100000, 'D') : filler) +
                   ",\"status\":\"IN_PROGRESS\",\"createdAt\":\"2026-03-07T10:00:00Z\","
                   "\"updatedAt\":\"2026-03-08T10:00:00Z\",\"createdBy\":{\"id\":1,\"name\":" +
                   rowsQuoted(longTexts ? rowsLongText(100000, 'U') : QByteArray("Carla Cliente")) +
                   "},\"project\":{\"id\":2,\"name\":" +
                   rowsQuoted(longTexts ? rowsLongText(100000, 'P') : QByteArray("Portale clienti")) +
                   "},\"tenant\":{\"id\":3,\"name\":" +
                   rowsQuoted(longTexts ? rowsLongText(100000, 'T') : QByteArray("Acme")) + "}}";
        } else {
            out += "{\"email\":" + rowsQuoted(email) + ",\"name\":" + rowsQuoted(name) + ",\"kind\":" +
                   rowsQuoted(longTexts ? rowsLongText(100000, 'K') : QByteArray("customer")) +
                   ",\"note\":" + rowsQuoted(longTexts ? QByteArray() : filler) + "}";
        }
    }
    out += wrapped ? "]}" : "]";
    return out;
}

QString rowsPath(const QString &screen)
{
    if (screen == u"users" || screen == u"gdpr")
        return u"/api/users"_s;
    if (screen == u"features")
        return u"/api/feature-requests"_s;
    return u"/api/notifications"_s;
}

} // namespace

class TestAdminRows : public QObject, private testing::ScreenFixture {
    Q_OBJECT

    std::unique_ptr<QWidget> screen;

    // Opens a screen and brings it to the list under test; returns the list (null on failure).
    PaintedRowList *openList(const QString &name, int width)
    {
        screen.reset();
        QWidget *w = nullptr;
        if (name == u"users")
            w = new UsersScreen();
        else if (name == u"gdpr")
            w = new GdprScreen();
        else if (name == u"features")
            w = new FeatureRequestsScreen();
        else
            w = new NotificationsScreen();
        screen.reset(w);
        screen->resize(width, 800);
        screen->show();
        if (auto *users = qobject_cast<UsersScreen *>(w)) {
            if (!QTest::qWaitFor([users] { return users->stateName() != u"loading"; }, 20000))
                return nullptr;
            return users->list();
        }
        if (auto *features = qobject_cast<FeatureRequestsScreen *>(w)) {
            if (!QTest::qWaitFor([features] { return features->stateName() != u"loading"; }, 20000))
                return nullptr;
            return features->cards();
        }
        if (auto *gdpr = qobject_cast<GdprScreen *>(w)) {
            gdpr->searchField()->setText(u"utente"_s);
            gdpr->search();
            if (!QTest::qWaitFor([gdpr] { return !gdpr->isSearching(); }, 20000))
                return nullptr;
            return gdpr->resultsList()->count() > 0 ? gdpr->resultsList() : nullptr;
        }
        auto *notes = static_cast<NotificationsScreen *>(w);
        if (!QTest::qWaitFor([notes] { return notes->stateName() != u"loading"; }, 20000) ||
            notes->stateName() != u"data" || !notes->pickerButton()->isEnabled())
            return nullptr;
        notes->openPicker();
        if (!QTest::qWaitFor([notes] { return notes->picker() && notes->picker()->isVisible(); }))
            return nullptr;
        return notes->picker()->list();
    }

    // Paints the list at its top, middle and end, as a user scrolling through it would see.
    static void scrollThrough(PaintedRowList *list)
    {
        QScrollBar *bar = list->verticalScrollBar();
        // One step per turn of the event loop, as one wheel turn after another would come.
        for (int step = 0; step <= 4; ++step) {
            bar->setValue(bar->maximum() * step / 4);
            list->viewport()->repaint();
            QTest::qWait(30); // a deliberate pace: the wheel turns come apart
        }
        bar->setValue(0);
        list->viewport()->repaint();
        QTest::qWait(30); // a deliberate pace
    }

    // The rows in view and their action rectangles.
    static QList<int> rowsInView(PaintedRowList *list)
    {
        QList<int> rows;
        for (int row = 0; row < list->count(); ++row) {
            const QRect r = list->rowRect(row);
            if (r.bottom() < 0)
                continue;
            if (r.top() > list->viewport()->height())
                break;
            rows.append(row);
        }
        return rows;
    }

    static QList<int> actionZones(const QString &name)
    {
        if (name == u"users")
            return {UsersList::Edit, UsersList::Delete};
        if (name == u"gdpr")
            return {GdprResultsList::Export, GdprResultsList::Erase};
        if (name == u"features")
            return {FeatureCardList::StatusMenu, FeatureCardList::CopyTitle};
        return {0};
    }

    // The texts of a row as painted.
    static QStringList shownTexts(const QString &name, PaintedRowList *list, int row)
    {
        const QRect box = list->rowRect(row);
        if (auto *users = qobject_cast<UsersList *>(list)) {
            const auto p = users->parts(box, users->users().read(row));
            return {p.nameText, p.emailText, p.badgeText};
        }
        if (auto *gdpr = qobject_cast<GdprResultsList *>(list)) {
            const auto p = gdpr->parts(box, gdpr->users().read(row));
            return {p.nameText, p.emailText};
        }
        if (auto *cards = qobject_cast<FeatureCardList *>(list)) {
            const auto p = cards->parts(box, cards->requests().read(row));
            QStringList out{p.titleText};
            if (!p.description.isEmpty())
                out.append(p.description.last());
            for (const auto &chip : p.meta)
                if (chip.name != u"dateChip")
                    out.append(chip.shown);
            if (name == u"features")
                QTest::qVerify(p.description.size() <= 2, "two lines", "", __FILE__, __LINE__);
            return out;
        }
        auto *picks = static_cast<RecipientPickList *>(list);
        const auto p = picks->parts(box, row);
        QTest::qVerify(!p.box.intersects(p.title) && !p.box.intersects(p.subtitle), "box beside texts", "", __FILE__,
                       __LINE__);
        return {p.titleText, p.subtitleText};
    }

    QString shotsDir() const
    {
        const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath(u"shots/admin-rows"_s);
        QDir().mkpath(dir);
        return dir;
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppFonts::registerAll();
        AppTheme::apply(*qApp, u"space_grotesk"_s);
        QVERIFY(peer.isRunning());
        // Fonts, icons and styles load once per process, before anything is measured.
        fresh();
        signIn(u"admin@velgrun.test"_s);
        for (const QString &name : {u"users"_s, u"gdpr"_s, u"features"_s, u"picker"_s}) {
            peer.script(testing::scripted(u"GET"_s, rowsPath(name), rowsReply(name, 3, false)));
            if (PaintedRowList *list = openList(name, 1000))
                scrollThrough(list);
            screen.reset();
        }
        clear();
    }

    void init()
    {
        fresh();
        signIn(u"admin@velgrun.test"_s);
    }

    void cleanup()
    {
        screen.reset();
        clear();
    }

    void hostileReplies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("longTexts");
        for (const QString &name : {u"users"_s, u"gdpr"_s, u"features"_s, u"picker"_s}) {
            QTest::addRow("%s: 20,000 records", qPrintable(name)) << name << 20000 << false;
            QTest::addRow("%s: 100,000-character texts", qPrintable(name)) << name << 30 << true;
        }
    }
    void hostileReplies()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QFETCH(bool, longTexts);

        // The empty screen first, in a session of its own.
        const QByteArray empty = rowsReply(name, 0, false);
        peer.script(testing::scripted(u"GET"_s, rowsPath(name), empty));
        openList(name, 1000);
        QVERIFY(testing::waitUntilStill(screen.get()));
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clear();
        fresh();
        signIn(u"admin@velgrun.test"_s);

        qint64 size = 0;
        qint64 base = 0;
        qint64 stall = 0;
        qint64 peak = 0;
        for (int attempt = 1;; ++attempt) {
            {
                const QByteArray body = rowsReply(name, count, longTexts);
                size = body.size();
                peer.script(testing::scripted(u"GET"_s, rowsPath(name), body));
            }
            testing::startPeakMemory();
            base = testing::residentMemory();
            testing::StallWatch watch;
            PaintedRowList *list = openList(name, 1000);
            QVERIFY(list);
            QCOMPARE(list->count(), count);
            scrollThrough(list);
            // Tooltips and the rows under the pointer cost no more than the rows.
            for (int row : rowsInView(list)) {
                QHelpEvent tip(QEvent::ToolTip, list->rowRect(row).center(),
                               list->viewport()->mapToGlobal(list->rowRect(row).center()));
                QCoreApplication::sendEvent(list->viewport(), &tip);
                QTest::qWait(30); // a deliberate pace: one tooltip after another
            }
            if (auto *notes = qobject_cast<NotificationsScreen *>(screen.get())) {
                // The search runs over every recipient on each key.
                QTest::keyClicks(notes->picker()->searchField(), u"e"_s);
                QVERIFY(notes->picker()->list()->count() > 0);
                notes->picker()->list()->viewport()->repaint();
            }
            if (auto *features = qobject_cast<FeatureRequestsScreen *>(screen.get())) {
                // The copy action still copies the whole title.
                const FeatureRequest &first = features->cards()->requests().read(0);
                features->copyTitle(first.id);
                QCOMPARE(QApplication::clipboard()->text(), first.title);
            }
            QVERIFY(testing::waitUntilStill(screen.get()));
            stall = watch.longestStallMs();
            peak = testing::peakMemory();
            qInfo("%s: reply %.1f MB, peak %.1f MB above the empty screen (%.2f x the reply), longest stall %lld ms",
                  qPrintable(name), size / 1e6, (peak - base) / 1e6, double(peak - base) / double(size), stall);
            if (!testing::boundsApply || stall <= 250 || attempt == testing::stallTries())
                break;
            qInfo("%s: measured again (Wine, try %d of %d)", qPrintable(name), attempt + 1, testing::stallTries());
            screen.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            clear();
            fresh();
            signIn(u"admin@velgrun.test"_s);
        }
        // The lists keep each record as the text it came in and read it when it is shown or
        // acted on, with long texts cut in the form a row shows: about 1.2-1.9 times the reply,
        // and up to about 2.4 for the recipients, whose names and e-mails are kept beside them
        // for the search on each key. The bound is 3 times the reply.
        // The window answers within a quarter of a second while the reply lands.
        if (testing::boundsApply) {
            QVERIFY2(stall <= 250, qPrintable(u"stall %1 ms"_s.arg(stall)));
            QVERIFY2(peak - base <= 3 * size, qPrintable(u"peak %1 MB above the empty screen, reply %2 MB"_s.arg(
                                                  (peak - base) / 1e6).arg(size / 1e6)));
        }
    }

    void longTextGeometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        for (const QString &name : {u"users"_s, u"gdpr"_s, u"features"_s, u"picker"_s})
            for (int width : {600, 800, 1000, 1440})
                QTest::addRow("%s at %d px", qPrintable(name), width) << name << width;
    }
    void longTextGeometry()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        // A 115-character company name and a 60-character e-mail, and texts far longer.
        peer.script(testing::scripted(u"GET"_s, rowsPath(name), rowsReply(name, 6, true)));
        PaintedRowList *list = openList(name, width);
        QVERIFY(list);
        QVERIFY(testing::waitUntilStill(screen.get()));
        QCOMPARE(list->horizontalScrollBar()->isVisible(), false);
        const QRect view = list->viewport()->rect();
        const QList<int> rows = rowsInView(list);
        QVERIFY(!rows.isEmpty());
        for (int row : rows) {
            const QRect box = list->rowRect(row);
            if (box.bottom() > view.bottom())
                continue; // cut by the view's end
            QVERIFY2(view.left() <= box.left() && box.right() <= view.right(), qPrintable(QString::number(row)));
            for (int zone : actionZones(name)) {
                const QRect r = list->zoneRect(row, zone);
                QVERIFY2(!r.isEmpty() && view.contains(r) && box.contains(r),
                         qPrintable(u"row %1 zone %2"_s.arg(row).arg(zone)));
            }
            for (const QString &text : shownTexts(name, list, row))
                QVERIFY2(text.endsWith(rowsEllipsis), qPrintable(text.left(80)));
        }
        if (auto *gdpr = qobject_cast<GdprScreen *>(screen.get())) {
            // The export bar keeps "Copy JSON" whole and inside the pane, beside a cut title.
            peer.script(testing::scripted(u"GET"_s, u"/api/gdpr"_s, R"({"exportedAt":"2026-03-07T10:00:00Z"})"));
            gdpr->exportUser(gdpr->results().read(0));
            QVERIFY(QTest::qWaitFor([gdpr] { return gdpr->paneName() == u"export"; }));
            QVERIFY(testing::waitUntilStill(gdpr));
            QPushButton *copy = gdpr->copyButton();
            QVERIFY(copy);
            QCOMPARE(copy->text(), u"Copy JSON"_s);
            QVERIFY(copy->width() >= copy->sizeHint().width());
            const QRect inPane(copy->mapTo(gdpr->pane(), QPoint(0, 0)), copy->size());
            QVERIFY(gdpr->pane()->rect().contains(inPane));
            auto *title = gdpr->pane()->findChild<QLabel *>(u"exportTitle"_s);
            QVERIFY(title->text().endsWith(rowsEllipsis));
            QVERIFY(title->geometry().right() < copy->geometry().left());
        }
        QWidget *shot = screen.get();
        if (auto *notes = qobject_cast<NotificationsScreen *>(screen.get()))
            shot = notes->picker();
        shot->grab().save(QDir(shotsDir()).filePath(u"%1-%2.png"_s.arg(name).arg(width)));
    }

    void gdprPanelTopToBottom_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {600, 800, 1000, 1440})
            QTest::addRow("%d px", width) << width;
    }
    void gdprPanelTopToBottom()
    {
        QFETCH(int, width);
        auto *gdpr = new GdprScreen();
        screen.reset(gdpr);
        screen->resize(width, 800);
        screen->show();
        const auto caption = [gdpr] { return gdpr->findChild<QWidget *>(u"searchPanel"_s); };
        QVERIFY(caption());
        // At start, on error and with no hits, the pieces stand at the top in order.
        const auto check = [gdpr](const char *when) {
            QVERIFY2(testing::waitUntilStill(gdpr), when);
            QWidget *field = gdpr->searchField();
            const int fieldTop = field->mapTo(gdpr, QPoint(0, 0)).y();
            const int panelTop = gdpr->findChild<QWidget *>(u"searchPanel"_s)->mapTo(gdpr, QPoint(0, 0)).y();
            QVERIFY2(fieldTop - panelTop < 90, when);
            auto *error = gdpr->findChild<QLabel *>(u"searchError"_s);
            if (error->isVisible())
                QVERIFY2(error->mapTo(gdpr, QPoint(0, 0)).y() - fieldTop < 70, when);
        };
        check("at start");
        peer.script(testing::scripted(u"GET"_s, u"/api/users"_s, R"({"error":"Boom"})", 500));
        gdpr->searchField()->setText(u"x"_s);
        gdpr->search();
        QVERIFY(QTest::qWaitFor([gdpr] { return !gdpr->isSearching(); }));
        check("on error");
        peer.script(testing::scripted(u"GET"_s, u"/api/users"_s, "[]"));
        gdpr->search();
        QVERIFY(QTest::qWaitFor([gdpr] { return !gdpr->isSearching(); }));
        check("with no hits");
        screen->grab().save(QDir(shotsDir()).filePath(u"gdpr-panel-%1.png"_s.arg(width)));
    }

    void usersErrorAcrossTheView()
    {
        peer.script(testing::scripted(u"GET"_s, u"/api/users"_s, R"({"error":"Boom Exception: inner"})", 500));
        auto *users = new UsersScreen();
        screen.reset(users);
        screen->resize(1000, 700);
        screen->show();
        QVERIFY(QTest::qWaitFor([users] { return users->stateName() == u"error"; }));
        QVERIFY(testing::waitUntilStill(users));
        auto *label = users->body()->findChild<QLabel *>(u"usersError"_s);
        QVERIFY(label);
        // One line of the text form fits the view's width: it is not broken into short lines.
        QVERIFY(label->width() > 800);
        QVERIFY(label->height() < 3 * label->fontMetrics().lineSpacing());
        screen->grab().save(QDir(shotsDir()).filePath(u"users-error.png"_s));
    }
};

QTEST_MAIN(TestAdminRows)
#include "tst_admin_rows.moc"
