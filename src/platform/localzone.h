#pragma once
// The local time zone in one place: every reading of local wall-clock time in the client goes
// through here. It is the system's zone (Qt::LocalTime) unless a localzone::Override names another
// one; tests set their zone that way, since a running Windows process cannot change its own zone
// through TZ.
#include <QDateTime>
#include <QTimeZone>

namespace localzone {

// The wall-clock time of an instant in the local zone.
QDateTime toLocal(const QDateTime &instant);
// The instant `msecs` milliseconds after the epoch, in the local zone (invalid where the local
// zone cannot place it).
QDateTime fromMSecsSinceEpoch(qint64 msecs);
// A local day and wall-clock time. Invalid where the local clocks skip it (the hour lost when
// daylight-saving time begins); a time the clocks go through twice is the first of the two.
QDateTime at(const QDate &date, const QTime &time);
// The first moment of a local day (past the skip on a day whose midnight the clocks skip).
QDateTime startOfDay(const QDate &date);
// Now, as local wall-clock time.
QDateTime now();
// Today's local date.
QDate today();

// Makes `zone` the local zone for as long as it lives, then gives back the one before (the
// system's, or an outer override's). Set it before any thread reads local time and keep it until
// they are done.
class Override {
public:
    explicit Override(const QTimeZone &zone);
    ~Override();
    Override(const Override &) = delete;
    Override &operator=(const Override &) = delete;

private:
    const QTimeZone m_zone;
    const QTimeZone *m_previous;
};

} // namespace localzone
