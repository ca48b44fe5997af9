// The activity page's sync card and totals as the user sees them, against the local back-end
// peer: what each state of the synchronisation shows and paints, at every width from 600, the
// focus of a pressed card button, the install hint, and the three totals above the day columns.
#include "platform/localzone.h"
#include "screens/activity/activityentries.h"
#include "screens/activity/suggestions.h"
#include "screens/activity/synccard.h"
#include "support/activityscreenfixture.h"
#include "widgets/reflowrow.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace activity;
using testing::always;

// Lets ActivitySyncState travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(ActivitySyncState)

namespace {

// Scripted as the suggestions endpoint's reply, so the suggestions section shows above the totals.
const QByteArray oneSuggestion = R"({"suggestions": [
    {"projectId": 1, "projectName": "Portale", "seconds": 5400, "hours": 2, "alreadyLoggedHours": 0.5, "sampleTitles": ["t"]}]})";

// Why the user cannot see `w` whole, or an empty text when they can: it and every widget above it
// are shown, it has a size, and no widget above it (the scroll area's viewport included) cuts any
// of it off or leaves it outside the window.
QString unseen(const QWidget *w)
{
    // findChild found nothing, so there is no widget to check.
    if (!w)
        return u"missing"_s;
    if (w->width() <= 0 || w->height() <= 0)
        return u"%1 has no size"_s.arg(w->objectName());
    // r starts in w's own coordinates and is moved into each ancestor's coordinates as the loop
    // climbs.
    QRect r = w->rect();
    for (const QWidget *a = w; a; a = a->parentWidget()) {
        if (!a->isVisible())
            return u"%1 not shown"_s.arg(a->objectName());
        // The window itself is checked only for being shown; it has no parent to cut it off.
        if (a->isWindow())
            break;
        // For example, a 50x20 widget at (10,5) becomes the rectangle 10,5 50x20 in its parent's
        // coordinates, and it must then fit inside the parent's rect.
        r.translate(a->pos());
        const QWidget *parent = a->parentWidget();
        // Any ancestor that clips, the scroll viewport included, fails here, so a widget scrolled
        // partly out of view counts as unseen.
        if (!parent->rect().contains(r))
            return u"%1 cut off by %2 (%3,%4 %5x%6)"_s.arg(w->objectName(), parent->objectName())
                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return QString();
}

// The sync card's states as the synchronisation publishes them.
ActivitySyncState cardState(const QString &kind)
{
    // A default state is the unavailable one; any kind not named below keeps it.
    ActivitySyncState s;
    // Only tracking and syncing are available. Paused and both unavailable kinds are not.
    s.available = kind == u"tracking" || kind == u"syncing";
    s.syncing = kind == u"syncing";
    s.paused = kind == u"paused";
    // Only tracking has a last sync, at 09:05 with 12 events.
    if (kind == u"tracking") {
        s.lastSyncAt = localzone::at(QDate(2025, 3, 5), QTime(9, 5));
        s.lastSynced = 12;
    }
    if (kind == u"unavailable with error")
        s.lastError = u"ActivityWatch non raggiungibile su http://127.0.0.1:5600"_s;
    return s;
}

} // namespace

class TestActivityCard : public QObject, private testing::ActivityScreenFixture {
    Q_OBJECT

private Q_SLOTS:
    // Every test talks to the local peer, so it must be running before any of them starts.
    void initTestCase()
    {
        applyLook();
        QVERIFY(peer.isRunning());
    }
    // Each test gets a fresh activity screen, which cleanup() ends.
    void init() { startActivity(); }
    void cleanup() { endActivity(); }

    // One row per distinct look. Expected button labels end in "!" where the button is disabled.
    void cardStates_data()
    {
        QTest::addColumn<ActivitySyncState>("state");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("hint");
        const QDateTime at = localzone::at(QDate(2025, 3, 5), QTime(9, 5));
        // Builds a state from the four flags, in this order: available, syncing, paused,
        // launching.
        auto st = [](bool available, bool syncing, bool paused, bool launching) {
            ActivitySyncState s;
            s.available = available;
            s.syncing = syncing;
            s.paused = paused;
            s.launching = launching;
            return s;
        };
        ActivitySyncState synced = st(true, false, false, false);
        synced.lastSyncAt = at;
        synced.lastSynced = 12;
        ActivitySyncState erred = st(true, false, false, false);
        erred.lastError = u"ApiException(500): x"_s;
        ActivitySyncState pausedErr = st(true, false, true, false);
        pausedErr.lastError = u"boom"_s;
        ActivitySyncState downErr = st(false, false, false, false);
        downErr.lastError = u"ActivityWatch non raggiungibile su http://127.0.0.1:5600"_s;
        const QString unavailable = u"Installa/avvia ActivityWatch (127.0.0.1:5600) per tracciare l'attività"_s;
        // The paused row and the paused row with an error look the same: the error text is not
        // shown and only Riprendi is offered.
        QTest::newRow("paused") << st(false, false, true, false) << u"pause"_s << u"Tracciamento in pausa"_s
                                << u"Riprendi per registrare di nuovo l'attività"_s << QStringList{u"Riprendi"_s} << false;
        QTest::newRow("paused with error") << pausedErr << u"pause"_s << u"Tracciamento in pausa"_s
                                           << u"Riprendi per registrare di nuovo l'attività"_s << QStringList{u"Riprendi"_s}
                                           << false;
        QTest::newRow("available, first sync") << st(true, false, false, false) << u"check_circle"_s
                                               << u"Tracciamento attivo"_s << u"In attesa del primo sync"_s
                                               << QStringList{u"Pausa"_s, u"Sync ora"_s} << false;
        // A last sync at 09:05 with 12 events reads "Ultimo sync: 09:05 · 12 eventi".
        QTest::newRow("available, synced") << synced << u"check_circle"_s << u"Tracciamento attivo"_s
                                           << u"Ultimo sync: 09:05 · 12 eventi"_s << QStringList{u"Pausa"_s, u"Sync ora"_s}
                                           << false;
        // While available, an error takes the status line but keeps the tracking icon and title.
        QTest::newRow("available with error") << erred << u"check_circle"_s << u"Tracciamento attivo"_s
                                              << u"ApiException(500): x"_s << QStringList{u"Pausa"_s, u"Sync ora"_s} << false;
        // Syncing disables the sync button and labels it "Sync...", while Pausa stays enabled.
        QTest::newRow("available, syncing") << st(true, true, false, false) << u"sync"_s
                                            << u"Sincronizzazione in corso..."_s << u"Lettura eventi da ActivityWatch"_s
                                            << QStringList{u"Pausa"_s, u"Sync...!"_s} << false;
        // Not running and not syncing: the warning look, two enabled buttons and the install hint.
        QTest::newRow("unavailable") << st(false, false, false, false) << u"warning_amber"_s
                                     << u"ActivityWatch non attivo"_s << unavailable
                                     << QStringList{u"Avvia ActivityWatch"_s, u"Sync ora"_s} << true;
        // An error while unavailable replaces the default install text as the status line.
        QTest::newRow("unavailable with error") << downErr << u"warning_amber"_s << u"ActivityWatch non attivo"_s
                                                << *downErr.lastError
                                                << QStringList{u"Avvia ActivityWatch"_s, u"Sync ora"_s} << true;
        // Syncing sets the icon, title and status and hides the hint even while unavailable, but
        // the first button stays Avvia ActivityWatch.
        QTest::newRow("unavailable, syncing") << st(false, true, false, false) << u"sync"_s
                                              << u"Sincronizzazione in corso..."_s << u"Lettura eventi da ActivityWatch"_s
                                              << QStringList{u"Avvia ActivityWatch"_s, u"Sync...!"_s} << false;
        // Launching disables the first button as "Avvio..." and leaves Sync ora enabled.
        QTest::newRow("unavailable, launching") << st(false, false, false, true) << u"warning_amber"_s
                                                << u"ActivityWatch non attivo"_s << unavailable
                                                << QStringList{u"Avvio...!"_s, u"Sync ora"_s} << true;
    }
    // Checks the look computed from the state alone, then a rendered card's title, hint and button
    // count against the same row.
    void cardStates()
    {
        // A "!" after a label marks a disabled button.
        QFETCH(ActivitySyncState, state);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QStringList, buttons);
        QFETCH(bool, hint);
        const SyncCardLook look = syncCardLook(state, u"http://127.0.0.1:5600"_s);
        QCOMPARE(look.icon, icon);
        QCOMPARE(look.title, title);
        QCOMPARE(look.subtitle, subtitle);
        QStringList got;
        // Appending "!" to disabled labels lets one string list check both the labels and the
        // enabled flags.
        for (const auto &b : look.buttons)
            got << b.label + (b.enabled ? QString() : u"!"_s);
        QCOMPARE(got, buttons);
        QCOMPARE(look.installHint, hint);

        SyncCard card;
        card.render(state);
        QCOMPARE(card.findChild<QLabel *>(u"syncTitle"_s)->text(), title);
        // The hint widget exists only when the look asks for it.
        QCOMPARE(bool(card.findChild<QWidget *>(u"installHint"_s)), hint);
        QCOMPARE(card.findChildren<QPushButton *>(u"syncButton"_s).size(), buttons.size());
    }

    // The card as the user sees it, at every width from 600 and in every state, as it comes up
    // and after a change: its icon, title and status line, its buttons with their labels and, where
    // ActivityWatch is not running, the install hint, each shown whole inside the window.
    void cardShowsItsStateAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        // 360: the page of a 600-pixel window beside the navigation.
        for (int width : {360, 600, 800, 1000, 1440})
            for (const QString &kind : {u"as it comes up"_s, u"tracking"_s, u"syncing"_s, u"paused"_s, u"unavailable"_s,
                                        u"unavailable with error"_s})
                QTest::addRow("%s at %d", qPrintable(kind), width) << width << kind;
    }
    void cardShowsItsStateAtEveryWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, kind);
        // Opens the screen at this width and waits until the summary has loaded, so the card sits
        // in its final layout.
        open(width);
        QVERIFY(summarySettled());
        SyncCard *card = screen->syncCard();
        // "as it comes up" keeps the state the screen rendered on its own, with no forced render.
        if (kind != u"as it comes up")
            card->render(cardState(kind));
        const SyncCardLook look = card->look();
        QVERIFY(!look.title.isEmpty() && !look.subtitle.isEmpty() && !look.buttons.isEmpty());
        // Everything the card shows, seen whole once the page has settled.
        QList<QWidget *> parts{card->findChild<QWidget *>(u"syncIcon"_s), card->findChild<QLabel *>(u"syncTitle"_s),
                               card->findChild<QLabel *>(u"syncSubtitle"_s)};
        const QList<QPushButton *> buttons = card->findChildren<QPushButton *>(u"syncButton"_s);
        for (QPushButton *b : buttons)
            parts << b;
        QWidget *hint = card->findChild<QWidget *>(u"installHint"_s);
        QCOMPARE(bool(hint), look.installHint);
        if (hint)
            for (const QString &name : {u"installCommand"_s, u"copyCommand"_s, u"downloadLine"_s})
                parts << hint->findChild<QWidget *>(name);
        // Gives the first part's reason, or an empty text once every part is seen whole. QTRY
        // retries while the layout settles, and the reason is worked out again for the failure
        // message.
        const auto problem = [&parts] {
            for (const QWidget *w : std::as_const(parts))
                if (const QString why = unseen(w); !why.isEmpty())
                    return why;
            return QString();
        };
        QTRY_VERIFY2(problem().isEmpty(), qPrintable(problem()));

        auto *title = card->findChild<QLabel *>(u"syncTitle"_s);
        auto *subtitle = card->findChild<QLabel *>(u"syncSubtitle"_s);
        QCOMPARE(title->text(), look.title); // whole, not cut
        QCOMPARE(subtitle->text(), look.subtitle);
        // The texts are not squeezed: their lines take the height they need.
        for (QLabel *l : {title, subtitle})
            QVERIFY(l->height() >= l->heightForWidth(l->width()));
        QCOMPARE(buttons.size(), look.buttons.size());
        // Title and subtitle share a parent, so their united geometry needs only its corner mapped
        // into card coordinates.
        QRect texts = title->geometry() | subtitle->geometry();
        texts.moveTopLeft(title->parentWidget()->mapTo(card, texts.topLeft()));
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QPushButton *b = buttons[i];
            QCOMPARE(b->text(), look.buttons[i].label);
            QCOMPARE(b->isEnabled(), look.buttons[i].enabled);
            // At least the preferred width, so no label is cut, and at least the minimum height.
            QVERIFY(b->width() >= b->sizeHint().width() && b->height() >= b->minimumSizeHint().height());
            const QRect at(b->mapTo(card, QPoint()), b->size());
            // No button may overlap the title or status text, whatever the width.
            QVERIFY2(!at.intersects(texts), qPrintable(b->text()));
        }
        if (hint)
            QCOMPARE(hint->findChild<QLabel *>(u"installCommand"_s)->text(), installCommand());
        // The card holds what it shows, and the page goes on beneath it.
        QVERIFY(card->childrenRect().bottom() < card->height());
        // The card ends above the summary view, both measured in the card's parent's coordinates.
        QVERIFY(card->geometry().bottom() < screen->summaryView()->mapTo(card->parentWidget(), QPoint()).y());
    }

    // What the card paints differs between its states where their texts differ: the title, the
    // status line and the buttons of one state are not the picture of another's.
    void cardPaintsEachState()
    {
        // At 1000 pixels every state lays out without wrapping quirks, so the pictures compare
        // state with state.
        open(1000);
        QVERIFY(summarySettled());
        SyncCard *card = screen->syncCard();
        const QStringList kinds{u"tracking"_s, u"syncing"_s, u"paused"_s, u"unavailable"_s};
        // For each state: its look, the card's picture, and the title, subtitle and joined button
        // rectangles in card coordinates.
        struct Painted {
            SyncCardLook look;
            QImage picture;
            QRect title, subtitle, buttons;
        };
        QList<Painted> shown;
        for (const QString &kind : kinds) {
            card->render(cardState(kind));
            QWidget *title = card->findChild<QWidget *>(u"syncTitle"_s);
            // Waits until the title is seen whole after the render, then lets pending paints run
            // before grabbing.
            QTRY_VERIFY2(unseen(title).isEmpty(), qPrintable(kind));
            QApplication::processEvents();
            auto at = [card](const QWidget *w) { return QRect(w->mapTo(card, QPoint()), w->size()); };
            QRect buttons;
            for (QPushButton *b : card->findChildren<QPushButton *>(u"syncButton"_s))
                buttons |= at(b);
            shown.append(Painted{card->look(), card->grab().toImage(), at(title),
                                 at(card->findChild<QWidget *>(u"syncSubtitle"_s)), buttons});
            // Each text is painted: its place is not the bare card.
            const Painted &p = shown.back();
            // The title rectangle's top-right pixel gives the bare card colour. Each text area
            // must have more than 20 pixels that differ from it.
            const QColor bare = p.picture.pixelColor(p.title.topLeft() + QPoint(p.title.width() - 1, 0));
            for (const QRect &r : {p.title, p.subtitle, p.buttons}) {
                int inked = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        inked += p.picture.pixelColor(x, y) != bare;
                QVERIFY2(inked > 20, qPrintable(kind));
            }
        }
        auto labels = [](const SyncCardLook &l) {
            QStringList out;
            for (const auto &b : l.buttons)
                out << b.label;
            return out;
        };
        // Compares every pair once, so 4 states give 6 pairs.
        for (qsizetype a = 0; a < shown.size(); ++a) {
            for (qsizetype b = a + 1; b < shown.size(); ++b) {
                const Painted &x = shown[a];
                const Painted &y = shown[b];
                const QString pair = kinds[a] + u" / "_s + kinds[b];
                QVERIFY2(x.picture != y.picture, qPrintable(pair));
                QVERIFY(x.look.title != y.look.title);
                // Both crops use x's title rectangle, so the same area of the two pictures is
                // compared even if the layouts differ.
                QVERIFY2(x.picture.copy(x.title) != y.picture.copy(x.title), qPrintable(pair + u": title"_s));
                // Equal status texts could rightly paint equal pixels, so that area is compared
                // only when the texts differ.
                if (x.look.subtitle != y.look.subtitle)
                    QVERIFY2(x.picture.copy(x.subtitle) != y.picture.copy(x.subtitle), qPrintable(pair + u": status"_s));
                if (labels(x.look) != labels(y.look)) {
                    // The union of both button areas also covers buttons that moved or changed
                    // width.
                    const QRect both = x.buttons | y.buttons;
                    QVERIFY2(x.picture.copy(both) != y.picture.copy(both), qPrintable(pair + u": buttons"_s));
                }
            }
        }
    }

    // The three totals stand between the suggestions and "Per giorno", each with its figure and
    // its label, seen whole at every width from 600.
    void totalsStandAboveTheDays_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {360, 600, 800, 1000, 1440})
            QTest::addRow("%d", width) << width;
    }
    void totalsStandAboveTheDays()
    {
        QFETCH(int, width);
        // Fixed replies: 65700 s shows as 18h 15m, 57660 s as 16h 1m and 8040 s as 2h 14m. A
        // suggestion is present, so the suggestions section shows.
        peer.script(always(u"GET"_s, u"/api/activity/worklog-suggestions"_s, oneSuggestion));
        peer.script(always(u"GET"_s, u"/api/activity/summary"_s,
                           R"({"totals": {"trackedSec": 65700, "activeSec": 57660, "idleSec": 8040},
                               "byDay": [{"day": "2025-03-01", "seconds": 3600}]})"));
        open(width);
        QVERIFY(summarySettled());
        QCOMPARE(screen->summaryState(), u"data"_s);
        QTRY_VERIFY(screen->suggestions()->isVisible());
        const QList<QWidget *> tiles = screen->summaryView()->findChildren<QWidget *>(u"activityTotal"_s);
        QCOMPARE(tiles.size(), 3);
        const QStringList labels{u"Tracciato"_s, u"Attivo"_s, u"Inattivo"_s};
        const QStringList values{u"18h 15m"_s, u"16h 1m"_s, u"2h 14m"_s};
        QWidget *page = screen->scrollArea()->widget();
        auto top = [page](const QWidget *w) { return w->mapTo(page, QPoint()).y(); };
        // days stays null unless a section titled "Per giorno" exists.
        QWidget *days = nullptr;
        for (QWidget *section : screen->summaryView()->findChildren<QWidget *>(u"activitySection"_s))
            if (section->property("title").toString() == u"Per giorno")
                days = section;
        QVERIFY(days);
        // The bottom of the suggestions, in page coordinates, like the tile tops measured below.
        const int suggestionsEnd = top(screen->suggestions()) + screen->suggestions()->height();
        for (int i = 0; i < 3; ++i) {
            QWidget *tile = tiles[i];
            QCOMPARE(tile->property("label").toString(), labels[i]);
            auto *value = tile->findChild<QLabel *>(u"totalValue"_s);
            auto *label = tile->findChild<QLabel *>(u"totalLabel"_s);
            // Scrolls each tile fully into view first, since unseen() fails on anything the
            // viewport clips.
            screen->scrollArea()->ensureWidgetVisible(tile, 0, 0);
            for (QLabel *l : {value, label})
                QTRY_VERIFY2(unseen(l).isEmpty(), qPrintable(labels[i] + u": "_s + unseen(l)));
            QCOMPARE(value->text(), values[i]);
            QCOMPARE(label->text(), labels[i]);
            QVERIFY(value->width() >= value->sizeHint().width());
            // Each tile lies wholly between the end of the suggestions and the start of the day
            // section.
            QVERIFY(top(tile) >= suggestionsEnd);
            QVERIFY(top(tile) + tile->height() <= top(days));
        }
        // In the order of their labels, of one width: side by side, or one under the other where
        // the page is too narrow for three.
        auto *totals = screen->summaryView()->findChild<ReflowRow *>(u"activityTotals"_s);
        QVERIFY(totals);
        // The row stacks below 400 pixels, which of the tested widths is only 360.
        QCOMPARE(totals->isStacked(), width < 400);
        // Consecutive tiles either sit one under the next at the same x or side by side at the
        // same y, in label order.
        for (int i = 0; i < 2; ++i) {
            if (totals->isStacked())
                QVERIFY(tiles[i]->geometry().bottom() < tiles[i + 1]->y() && tiles[i]->x() == tiles[i + 1]->x());
            else
                QVERIFY(tiles[i]->geometry().right() < tiles[i + 1]->x() && tiles[i]->y() == tiles[i + 1]->y());
        }
        // The first and last tiles share one width, allowing a pixel of rounding.
        QVERIFY(std::abs(tiles[0]->width() - tiles[2]->width()) <= 1);
    }

    // A pressed card button that turns into a disabled one ("Sync..." or "Avvio...") and back keeps
    // the focus where it was and the page where it stood; the focus goes back to the button.
    void pressedCardButtonKeepsFocusAndScroll_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("slot");
        // Slot is the pressed button's index: 1 is Sync ora when available, 0 is Avvia
        // ActivityWatch when not.
        QTest::newRow("Sync ora fails") << true << 1;
        QTest::newRow("Avvia ActivityWatch") << false << 0;
    }
    void pressedCardButtonKeepsFocusAndScroll()
    {
        QFETCH(bool, available);
        QFETCH(int, slot);
        open(1280);
        // A window 420 pixels high, so the page scrolls and the scroll position can be checked.
        screen->resize(1280, 420);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        QVERIFY(summarySettled());
        ActivitySyncState rest;
        rest.available = available;
        SyncCard *card = screen->syncCard();
        card->render(rest);
        QScrollBar *bar = screen->scrollArea()->verticalScrollBar();
        // Waits until the layout gives the page room to scroll.
        QTRY_VERIFY(bar->maximum() > 0);
        screen->scrollArea()->ensureWidgetVisible(card);
        // The scroll position every later step must keep.
        const int at = bar->value();
        QList<QPushButton *> buttons = card->findChildren<QPushButton *>(u"syncButton"_s);
        QTRY_VERIFY(buttons.value(slot) && buttons[slot]->isVisible());
        buttons[slot]->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), buttons[slot]);
        ActivitySyncState busy = rest;
        if (available)
            busy.syncing = true;
        else
            busy.launching = true;
        // The busy state disables the pressed button.
        card->render(busy);
        QApplication::processEvents();
        QCOMPARE(bar->value(), at);
        // While the button is disabled, the focus is not on any push button.
        QVERIFY(!qobject_cast<QPushButton *>(QApplication::focusWidget()));
        ActivitySyncState after = rest;
        // The operation ends with an error, so the card returns to the resting look with a status
        // message.
        after.lastError = u"ApiException(500): x"_s;
        card->render(after);
        QApplication::processEvents();
        QCOMPARE(bar->value(), at);
        // Fetched again rather than reusing the earlier pointers; the focus must land on the
        // button now in the same slot.
        buttons = card->findChildren<QPushButton *>(u"syncButton"_s);
        QTRY_COMPARE(QApplication::focusWidget(), buttons.value(slot));
        // Waits a little longer to catch a late scroll caused by the focus coming back.
        QTest::qWait(50);
        QCOMPARE(bar->value(), at);
    }

    void copyInstallCommand()
    {
        // A default state is unavailable, so the card shows the install hint with its copy button.
        open();
        ActivitySyncState down;
        screen->syncCard()->render(down);
        QPushButton *copy = screen->syncCard()->findChild<QPushButton *>(u"copyCommand"_s);
        QVERIFY(copy);
        // Clicking copies the install command to the clipboard and shows a confirmation message.
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"winget install ActivityWatch.ActivityWatch"_s);
        QCOMPARE(message(), u"Comando copiato"_s);
    }

    void hintTextsBecomeSelectableUnderThePointer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("command") << u"installCommand"_s;
        QTest::newRow("download line") << u"downloadLine"_s;
    }
    void hintTextsBecomeSelectableUnderThePointer()
    {
        // The install hint's command and download line can be selected with the mouse as soon as
        // the pointer is over them, and look the same before and after.
        QFETCH(QString, name);
        open();
        ActivitySyncState down;
        screen->syncCard()->render(down);
        auto *label = screen->syncCard()->findChild<QLabel *>(name);
        QVERIFY(label);
        QTRY_VERIFY(label->isVisible() && label->width() > 0);
        const QImage before = label->grab().toImage();
        // Sends the enter event a pointer arriving at (5,5) would produce, with that point in
        // label, window and global coordinates.
        QEnterEvent enter(QPointF(5, 5), label->mapTo(label->window(), QPointF(5, 5)), label->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(label, &enter);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Becoming selectable must not change how the label looks.
        QCOMPARE(label->grab().toImage(), before);
        // A drag across it selects.
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, label->height() / 2));
        QTest::mouseMove(label, QPoint(label->width() - 2, label->height() / 2));
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 2, label->height() / 2));
        QVERIFY(label->hasSelectedText());
    }
};

QTEST_MAIN(TestActivityCard)
#include "tst_activitycard.moc"
