#include "platform/iso8601.h"

#include "platform/localzone.h"

#include <QRegularExpression>
#include <QtNumeric>
#include <cstdlib>

namespace iso8601 {

QDateTime Instant::toDateTime() const
{
    const qint64 ms = usecSinceEpoch >= 0 ? usecSinceEpoch / 1000 : -((-usecSinceEpoch + 999) / 1000);
    QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return isUtc ? utc : localzone::toLocal(utc);
}

namespace {
// The instant of a local wall-clock time, in milliseconds since the epoch. A wall time that the
// local clock skips (the hour lost when daylight-saving time begins) is read with the offset in
// force before the skip, so it lands as far past the skip as it lay inside it: 02:30 on a day
// whose clocks go from 02:00 to 03:00 is 03:30. nullopt for a day Qt cannot place.
std::optional<qint64> isoLocalMsecs(const QDate &day, const QTime &clock)
{
    const QDateTime local = localzone::at(day, clock);
    if (local.isValid())
        return local.toMSecsSinceEpoch();
    const QDateTime wall(day, clock, Qt::UTC);
    if (!wall.isValid())
        return std::nullopt;
    const qint64 wallMs = wall.toMSecsSinceEpoch();
    constexpr qint64 dayMs = 86400000;
    const QDateTime dayBefore = localzone::fromMSecsSinceEpoch(wallMs - dayMs);
    if (!dayBefore.isValid())
        return std::nullopt;
    const qint64 moved = wallMs - qint64(dayBefore.offsetFromUtc()) * 1000;
    if (!localzone::fromMSecsSinceEpoch(moved).isValid())
        return std::nullopt;
    return moved;
}
} // namespace

std::optional<Instant> parse(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
        "(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?"
        "\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const QDate date(year, month, day);
    if (!date.isValid() || date.month() != month || date.day() != day)
        return std::nullopt;
    int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    qint64 usecFraction = 0;
    if (!m.captured(7).isEmpty()) {
        QString frac = m.captured(7).left(6);
        while (frac.size() < 6)
            frac.append(QLatin1Char('0'));
        usecFraction = frac.toLongLong();
    }
    // 24:00 (with zero seconds and fraction, if any) is the end of the day: the next day's 00:00.
    const bool endOfDay = hour == 24;
    if (hour > 24 || minute > 59 || second > 59 || (endOfDay && (minute || second || m.captured(7).toLongLong())))
        return std::nullopt;
    const QString tz = m.captured(8);
    const qint64 clockUsec = (qint64(hour) * 3600 + minute * 60 + second) * 1000000LL + usecFraction;
    Instant out;
    if (tz.isEmpty()) {
        // Local wall time, placed by the local zone's rules for that day (a skipped time moves on
        // past the skip, see isoLocalMsecs).
        const QDate day = endOfDay ? date.addDays(1) : date;
        const QTime clock(endOfDay ? 0 : hour, minute, second, int(usecFraction / 1000));
        const std::optional<qint64> ms = isoLocalMsecs(day, clock);
        // Years whose microseconds do not fit are not instants this client can hold.
        qint64 usec = 0;
        if (!ms || qMulOverflow(*ms, qint64(1000), &usec)
            || qAddOverflow(usec, qint64(usecFraction % 1000), &usec))
            return std::nullopt;
        out.usecSinceEpoch = usec;
        out.isUtc = false;
        return out;
    }
    qint64 offsetSec = 0;
    if (tz != QLatin1String("Z") && tz != QLatin1String("z")) {
        const int sign = tz.startsWith(QLatin1Char('-')) ? -1 : 1;
        QString digits = tz.mid(1);
        digits.remove(QLatin1Char(':'));
        const int oh = digits.left(2).toInt();
        const int om = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        if (oh > 23 || om > 59)
            return std::nullopt;
        offsetSec = sign * (oh * 3600 + om * 60);
    }
    qint64 usec = 0;
    if (qMulOverflow(qint64(QDate(1970, 1, 1).daysTo(date)), qint64(86400000000LL), &usec)
        || qAddOverflow(usec, qint64(clockUsec - offsetSec * 1000000LL), &usec))
        return std::nullopt;
    out.usecSinceEpoch = usec;
    out.isUtc = true;
    return out;
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const auto i = parse(text);
    if (!i)
        return std::nullopt;
    return i->toDateTime();
}

QString toUtcString(qint64 usec)
{
    qint64 ms = usec / 1000;
    qint64 micro = usec % 1000;
    if (micro < 0) {
        micro += 1000;
        --ms;
    }
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    QString s = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (micro != 0)
        s += QStringLiteral("%1").arg(micro, 3, 10, QLatin1Char('0'));
    return s + QLatin1Char('Z');
}

QString toUtcString(const QDateTime &dt) { return toUtcString(dt.toMSecsSinceEpoch() * 1000LL); }

QString toLocalString(const QDate &date, const QTime &time, int microseconds)
{
    const QTime t = time.isValid() ? time : QTime(0, 0);
    // Years before 1 keep four digits after their sign, as the reader wants them.
    const int year = date.year();
    QString s = QString::asprintf("%s%04d-%02d-%02dT%02d:%02d:%02d.%03d", year < 0 ? "-" : "", std::abs(year),
                                  date.month(), date.day(), t.hour(), t.minute(), t.second(), t.msec());
    if (microseconds > 0 && microseconds < 1000)
        s += QString::asprintf("%03d", microseconds);
    return s;
}

QString toStoredString(const Instant &instant)
{
    if (instant.isUtc)
        return toUtcString(instant.usecSinceEpoch);
    qint64 micro = instant.usecSinceEpoch % 1000;
    if (micro < 0)
        micro += 1000;
    const QDateTime local = instant.toDateTime();
    return toLocalString(local.date(), local.time(), int(micro));
}

QDate calendarDate(const Instant &instant) { return instant.toDateTime().date(); }

QString dayText(const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

} // namespace iso8601
