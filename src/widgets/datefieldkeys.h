#pragma once
// The keyboard of a field that shows a day and opens the calendar (CalendarDialog) when pressed:
// the work date of Log Hours, a work report's date, a quote's validity, a job's schedule.
// - Tab reaches it; Space, Return, Enter, Alt+Down and F4 open its calendar, as a press does.
// - A digit starts typing a day in its place: day/month/year (also with '.' or '-' between) or
//   year-month-day. Backspace takes back a character, Return or Enter (or leaving the field)
//   takes the day, Escape gives the shown day back. Only a day the calendar offers is taken: any
//   other stays typed and refused (the field shows it in red) until corrected.
// - Delete or Backspace empties a field that can be emptied.
// - Screen readers read it as a drop-down named by its caption, with the shown (or typed) day
//   as its value, the press and show-menu actions opening the calendar and, while a day is shown
//   in a field that can be emptied, a "Clear" action.
#include <QColor>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace datefieldkeys {

struct Keys {
    // Opens the calendar, as a press on the field does.
    std::function<void()> open;
    // The first and the last day the calendar offers now.
    std::function<std::pair<QDate, QDate>()> range;
    // Takes a typed day, as a day picked in the calendar.
    std::function<void(const QDate &)> take;
    // Empties the field; null where it cannot be emptied.
    std::function<void()> clear;
    // The text the field shows when no day is being typed (its value for screen readers).
    std::function<QString()> shown;
    // The typed text changed, or typing began or ended: the field shows typed() in its place.
    std::function<void()> typingChanged;
};

// Gives `field` those keys (and a Tab stop; it draws its own focus outline).
void install(QWidget *field, Keys keys);

// The keys of a field that holds a day or none, shown as iso8601::dayText: `day` reads it,
// `setDay` sets a picked or typed day (nullopt empties the field).
Keys optionalDayKeys(std::function<void()> open, std::function<std::pair<QDate, QDate>()> range,
                     std::function<std::optional<QDate>()> day, std::function<void(std::optional<QDate>)> setDay,
                     std::function<void()> typingChanged);

// What a field that writes its day in a label shows: the day being typed (red while refused),
// else its day (white), else `placeholder` (dimmed).
struct ShownDay {
    QString text;
    QColor color;
};
ShownDay shownDay(const QWidget *field, const std::optional<QDate> &day, const QString &placeholder);

// The day typed so far while one is being typed into `field`.
std::optional<QString> typed(const QWidget *field);
// Whether the typed text was refused (not a day the calendar offers).
bool typedIsRefused(const QWidget *field);

// The day a typed text names: d/M/yyyy (or with '.' or '-') or yyyy-M-d; nullopt for any other.
std::optional<QDate> readDay(const QString &text);

} // namespace datefieldkeys
