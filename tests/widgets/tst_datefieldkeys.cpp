// The keys every date field shares: Space, Return, Enter, Alt+Down and F4 open the calendar; a
// typed day is taken on Return or on leaving the field, only when the calendar offers it; Escape
// and Backspace undo typing; Delete empties a field that can be emptied; screen readers find a
// named drop-down whose value is the day and whose actions open the calendar.
#include "widgets/datefieldkeys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A window with a date field (from 2000-01-01 to 2100-01-01) and a line edit after it.
struct DateWindow {
    // The window owns both widgets through parenting. The field is a bare QWidget whose date
    // behaviour comes only from install(). The counters and the taken list record each callback,
    // and day is what shown() reports, starting as 5 March 2025, shown "5/3/2025".
    QWidget window;
    QWidget *field = new QWidget(&window);
    QLineEdit *next = new QLineEdit(&window);
    int opened = 0;
    int cleared = 0;
    QList<QDate> taken;
    QDate day{2025, 3, 5};
    int typingChanges = 0;

    // With clearable false, keys.clear stays unset; tests use that field to check that Delete,
    // Backspace and the "Clear" action empty nothing.
    explicit DateWindow(bool clearable = true)
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(next);
        field->setAccessibleName(u"Work Date"_s);
        field->setMinimumSize(200, 40);
        datefieldkeys::Keys keys;
        keys.open = [this] { ++opened; };
        keys.range = [] { return std::pair(QDate(2000, 1, 1), QDate(2100, 1, 1)); };
        // take also updates day, so shown() and the accessible value follow a taken day.
        keys.take = [this](const QDate &d) {
            taken.append(d);
            day = d;
        };
        if (clearable)
            keys.clear = [this] {
                ++cleared;
                day = QDate();
            };
        keys.shown = [this] {
            // Day and month are not zero-padded, and an emptied day shows an empty string.
            return day.isValid() ? u"%1/%2/%3"_s.arg(day.day()).arg(day.month()).arg(day.year()) : QString();
        };
        keys.typingChanged = [this] { ++typingChanges; };
        datefieldkeys::install(field, std::move(keys));
        window.show();
        window.activateWindow();
    }
    // Returns false if the window never becomes active or the field cannot take focus, so callers
    // can QVERIFY it.
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        field->setFocus(Qt::TabFocusReason);
        return field->hasFocus();
    }
    void type(const QString &text)
    {
        // Uses the char overload of keyClick; only ASCII digits, separators and letters are typed
        // here.
        for (QChar c : text)
            QTest::keyClick(field, c.toLatin1());
    }
};

} // namespace

class TestDateFieldKeys : public QObject {
    Q_OBJECT

private slots:
    // Day-first forms use one kind of separator throughout with a four-digit year; a four-digit
    // first part is read as ISO, so "1-2-2000" is 1 February while "2024-02-29" is year-month-day.
    // Days that do not exist in the calendar yield no date.
    void readsDays_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        QTest::newRow("d/M/yyyy") << u"5/3/2025"_s << QDate(2025, 3, 5);
        QTest::newRow("dd/MM/yyyy") << u"05/03/2025"_s << QDate(2025, 3, 5);
        QTest::newRow("dots") << u"31.12.2099"_s << QDate(2099, 12, 31);
        QTest::newRow("dashes") << u"1-2-2000"_s << QDate(2000, 2, 1);
        QTest::newRow("ISO") << u"2024-02-29"_s << QDate(2024, 2, 29);
        QTest::newRow("blanks around") << u" 5/3/2025 "_s << QDate(2025, 3, 5);
        QTest::newRow("no such day") << u"30/2/2025"_s << QDate();
        QTest::newRow("no 29 February") << u"29/2/2025"_s << QDate();
        QTest::newRow("mixed marks") << u"5/3-2025"_s << QDate();
        QTest::newRow("two-digit year") << u"5/3/25"_s << QDate();
        QTest::newRow("month 13") << u"1/13/2025"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
        QTest::newRow("words") << u"today"_s << QDate();
    }
    void readsDays()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        const std::optional<QDate> read = datefieldkeys::readDay(text);
        // value_or maps a missing result to an invalid QDate, so one QDate column covers both
        // outcomes.
        QCOMPARE(read.value_or(QDate()), day);
    }

    void keysOpenTheCalendar_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
        QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << true;
        QTest::newRow("Down alone") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << false;
    }
    void keysOpenTheCalendar()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, opens);
        DateWindow w;
        QVERIFY(w.ready());
        // The key is stored as int in the data table and cast back here.
        QTest::keyClick(w.field, Qt::Key(key), modifiers);
        QCOMPARE(w.opened, opens ? 1 : 0);
        QVERIFY(w.taken.isEmpty());
    }

    void aTypedDayIsTakenOnReturn()
    {
        DateWindow w;
        QVERIFY(w.ready());
        w.type(u"12/4/2026"_s);
        // typed() holds the text while typing is in progress and nullopt otherwise; typingChanged
        // has fired along the way.
        QCOMPARE(datefieldkeys::typed(w.field), std::optional<QString>(u"12/4/2026"_s));
        QVERIFY(w.typingChanges > 0);
        QVERIFY(w.taken.isEmpty());
        QTest::keyClick(w.field, Qt::Key_Return);
        // Return with typing in progress takes the day, ends the typing and keeps the focus,
        // instead of opening the calendar as in keysOpenTheCalendar.
        QCOMPARE(w.taken, QList<QDate>{QDate(2026, 4, 12)});
        QCOMPARE(datefieldkeys::typed(w.field), std::nullopt);
        QCOMPARE(w.opened, 0); // Return took the day; it opened nothing
        QVERIFY(w.field->hasFocus());
    }

    // The range is 2000-01-01 to 2100-01-01, so the first two rows lie one day outside it; 31/4
    // does not exist, and "12/4" has no year.
    void aDayOutsideTheCalendarIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("before the first day") << u"31/12/1999"_s;
        QTest::newRow("after the last day") << u"2/1/2100"_s;
        QTest::newRow("no day") << u"31/4/2025"_s;
        QTest::newRow("unfinished") << u"12/4"_s;
    }
    void aDayOutsideTheCalendarIsRefused()
    {
        QFETCH(QString, text);
        DateWindow w;
        QVERIFY(w.ready());
        w.type(text);
        QTest::keyClick(w.field, Qt::Key_Return);
        QVERIFY(w.taken.isEmpty());
        QCOMPARE(datefieldkeys::typed(w.field), std::optional<QString>(text));
        // A refused Return keeps the typed text and marks it refused, rather than dropping it.
        QVERIFY(datefieldkeys::typedIsRefused(w.field));
        // Typing on clears the refusal; Escape gives the shown day back.
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QVERIFY(!datefieldkeys::typedIsRefused(w.field));
        QTest::keyClick(w.field, Qt::Key_Escape);
        QCOMPARE(datefieldkeys::typed(w.field), std::nullopt);
        QVERIFY(w.taken.isEmpty());
        QCOMPARE(w.day, QDate(2025, 3, 5));
    }

    // Both ends of the range are taken, so the range includes them; the second day is given in ISO
    // form and confirmed with keypad Enter.
    void firstAndLastDaysAreOffered()
    {
        DateWindow w;
        QVERIFY(w.ready());
        w.type(u"1/1/2000"_s);
        QTest::keyClick(w.field, Qt::Key_Return);
        w.type(u"2100-01-01"_s);
        QTest::keyClick(w.field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(w.taken, (QList<QDate>{QDate(2000, 1, 1), QDate(2100, 1, 1)}));
    }

    void backspaceTakesBackAndEscapeUndoes()
    {
        DateWindow w;
        QVERIFY(w.ready());
        w.type(u"7/"_s);
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QCOMPARE(datefieldkeys::typed(w.field), std::optional<QString>(u"7"_s));
        QTest::keyClick(w.field, Qt::Key_Backspace); // the last character: typing ends
        QCOMPARE(datefieldkeys::typed(w.field), std::nullopt);
        // Erasing the last typed character only ends typing: the field's day is not cleared.
        QCOMPARE(w.cleared, 0);
        w.type(u"8/8/2020"_s);
        QTest::keyClick(w.field, Qt::Key_Escape);
        QCOMPARE(datefieldkeys::typed(w.field), std::nullopt);
        QVERIFY(w.taken.isEmpty());
        // A separator or a letter starts nothing; the typed text stops at a day's length.
        w.type(u"/x"_s);
        QCOMPARE(datefieldkeys::typed(w.field), std::nullopt);
        // Eleven characters are typed, and only the first ten ("12/12/2020") are kept.
        w.type(u"12/12/20201"_s);
        QCOMPARE(datefieldkeys::typed(w.field), std::optional<QString>(u"12/12/2020"_s));
    }

    void leavingTakesTheTypedDay()
    {
        DateWindow w;
        QVERIFY(w.ready());
        w.type(u"3/9/2024"_s);
        // Moving focus to the next field is what takes the typed day.
        w.next->setFocus(Qt::TabFocusReason);
        QCOMPARE(w.taken, QList<QDate>{QDate(2024, 9, 3)});
        // A refused day is dropped on leaving: the shown day stays.
        w.field->setFocus(Qt::TabFocusReason);
        w.type(u"3/9/1980"_s);
        w.next->setFocus(Qt::TabFocusReason);
        QCOMPARE(w.taken.size(), 1);
        QCOMPARE(datefieldkeys::typed(w.field), std::nullopt);
        QCOMPARE(w.day, QDate(2024, 9, 3));
    }

    void openingTakesTheTypedDayFirst()
    {
        DateWindow w;
        QVERIFY(w.ready());
        w.type(u"3/9/2024"_s);
        // Alt+Down with a day typed takes it before opening the calendar, so taken is filled and
        // opened is 1.
        QTest::keyClick(w.field, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(w.taken, QList<QDate>{QDate(2024, 9, 3)});
        QCOMPARE(w.opened, 1);
        // Space while typing is no part of a day and opens nothing.
        w.type(u"4"_s);
        QTest::keyClick(w.field, Qt::Key_Space);
        QCOMPARE(w.opened, 1);
        QCOMPARE(datefieldkeys::typed(w.field), std::optional<QString>(u"4"_s));
    }

    void deleteEmptiesAClearableField()
    {
        DateWindow clearable;
        QVERIFY(clearable.ready());
        QTest::keyClick(clearable.field, Qt::Key_Delete);
        QCOMPARE(clearable.cleared, 1);
        DateWindow fixed(false);
        QVERIFY(fixed.ready());
        // Without a clear callback neither Delete nor Backspace (with nothing typed) changes the
        // day.
        QTest::keyClick(fixed.field, Qt::Key_Delete);
        QTest::keyClick(fixed.field, Qt::Key_Backspace);
        QCOMPARE(fixed.day, QDate(2025, 3, 5));
    }

    void isATabStopThatDrawsItsOwnFocus()
    {
        DateWindow w;
        // Checked without ready(): the tab-focus policy and the property are set by install()
        // itself.
        QVERIFY(w.field->focusPolicy() & Qt::TabFocus);
        QVERIFY(w.field->property("drawsOwnFocusFrame").toBool());
    }

    void screenReadersFindANamedDropDown()
    {
        DateWindow w;
        QVERIFY(w.ready());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.field);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), u"Work Date"_s);
        QCOMPARE(iface->text(QAccessible::Value), u"5/3/2025"_s);
        w.type(u"9/9"_s);
        // While typing, the accessible value is the typed text, not the shown day.
        QCOMPARE(iface->text(QAccessible::Value), u"9/9"_s);
        // Escape ends the typing so the value and actions below refer to the day again.
        QTest::keyClick(w.field, Qt::Key_Escape);
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        QCOMPARE(w.opened, 1);
        // What it draws inside is no child of its own; its clear mark is its "Clear" action.
        QCOMPARE(iface->childCount(), 0);
        QVERIFY(actions->actionNames().contains(u"Clear"_s));
        actions->doAction(u"Clear"_s);
        QCOMPARE(w.cleared, 1);
        // Once the day is invalid, "Clear" is no longer offered.
        QVERIFY(!actions->actionNames().contains(u"Clear"_s)); // nothing left to clear
        DateWindow fixed(false);
        QAccessibleInterface *fixedIface = QAccessible::queryAccessibleInterface(fixed.field);
        // The field without a clear callback never offers "Clear".
        QVERIFY(!fixedIface->actionInterface()->actionNames().contains(u"Clear"_s));
    }
};

QTEST_MAIN(TestDateFieldKeys)
#include "tst_datefieldkeys.moc"
