#pragma once
// ISO-8601 reading and writing.
#include <QDateTime>
#include <QString>
#include <optional>

namespace iso8601 {

// An instant read from ISO-8601 text, to the microsecond.
struct Instant {
    qint64 usecSinceEpoch = 0; // UTC
    bool isUtc = true;         // false: the text had no designator and was read as local time
    QDateTime toDateTime() const; // UTC, or local when the text was local (milliseconds)
    friend bool operator==(const Instant &, const Instant &) = default;
};

// Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fraction]]" (also with a space for the "T"), with an
// optional "Z" or offset (+HH:MM, +HHMM, +HH). A "Z" or an offset gives UTC; no designator gives
// local time. "24:00" (seconds and fraction zero) ends the day: it is the next day's 00:00. A local
// time that the clocks skip when daylight-saving time begins moves on by the length of the skip
// (02:30 on a day whose clocks go from 02:00 to 03:00 reads as 03:30). Anything else gives nullopt.
std::optional<Instant> parse(const QString &text);
std::optional<QDateTime> parseDateTime(const QString &text);

// UTC with milliseconds and "Z": 2026-01-02T03:04:05.678Z. Three further digits of microseconds
// follow only when they are not zero.
QString toUtcString(const QDateTime &dt);
QString toUtcString(qint64 usecSinceEpoch);

// A local wall-clock time without designator, written from its own fields (never through a local
// QDateTime, which is invalid or moved where the clocks skip): "2026-03-01T00:00:00.000". Three
// further digits of microseconds follow only when they are not zero.
QString toLocalString(const QDate &date, const QTime &time = QTime(0, 0), int microseconds = 0);
// An instant written back as it was read: UTC with "Z", or local time without designator.
QString toStoredString(const Instant &instant);
// The calendar day of an instant in its own zone: the UTC day of a UTC value, else the local day.
QDate calendarDate(const Instant &instant);
// A day as "d/M/yyyy" without leading zeros: "1/3/2025".
QString dayText(const QDate &date);

} // namespace iso8601
