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
// local time. Anything else gives nullopt.
std::optional<Instant> parse(const QString &text);
std::optional<QDateTime> parseDateTime(const QString &text);

// UTC with milliseconds and "Z": 2026-01-02T03:04:05.678Z. Three further digits of microseconds
// follow only when they are not zero.
QString toUtcString(const QDateTime &dt);
QString toUtcString(qint64 usecSinceEpoch);

} // namespace iso8601
