#include "platform/localzone.h"

#include <atomic>

namespace localzone {

namespace {
// The zone of the innermost live Override; null for the system's zone, read through Qt's own
// local-time paths.
constinit std::atomic<const QTimeZone *> overriddenZone{nullptr};

const QTimeZone *localOverride() { return overriddenZone.load(std::memory_order_acquire); }

// Where the clocks go back, a wall time happens twice. Qt reads a zone's wall time as the later of
// the two and the system's local time as the earlier; the override gives the earlier too, so that
// both ways agree.
QDateTime firstOfRepeatedWallTime(const QDateTime &placed, const QTimeZone &zone)
{
    const QTimeZone::OffsetData last = zone.previousTransition(placed.addMSecs(1));
    if (!last.atUtc.isValid())
        return placed;
    const int before = zone.offsetFromUtc(last.atUtc.addMSecs(-1));
    const int after = placed.offsetFromUtc();
    if (before <= after)
        return placed;
    const QDateTime earlier = placed.addSecs(after - before);
    // The earlier reading counts only while the old offset was still in force.
    if (earlier >= last.atUtc)
        return placed;
    return earlier;
}
} // namespace

QDateTime toLocal(const QDateTime &instant)
{
    const QTimeZone *zone = localOverride();
    return zone ? instant.toTimeZone(*zone) : instant.toLocalTime();
}

QDateTime fromMSecsSinceEpoch(qint64 msecs)
{
    const QTimeZone *zone = localOverride();
    return zone ? QDateTime::fromMSecsSinceEpoch(msecs, *zone) : QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
}

QDateTime at(const QDate &date, const QTime &time)
{
    const QTimeZone *zone = localOverride();
    if (!zone)
        return QDateTime(date, time, Qt::LocalTime);
    const QDateTime placed(date, time, *zone);
    return placed.isValid() ? firstOfRepeatedWallTime(placed, *zone) : placed;
}

QDateTime startOfDay(const QDate &date)
{
    const QTimeZone *zone = localOverride();
    return zone ? date.startOfDay(*zone) : date.startOfDay();
}

QDateTime now()
{
    const QTimeZone *zone = localOverride();
    return zone ? QDateTime::currentDateTimeUtc().toTimeZone(*zone) : QDateTime::currentDateTime();
}

QDate today()
{
    const QTimeZone *zone = localOverride();
    return zone ? now().date() : QDate::currentDate();
}

Override::Override(const QTimeZone &zone) : m_zone(zone), m_previous(overriddenZone.exchange(&m_zone))
{
    Q_ASSERT_X(m_zone.isValid(), "localzone::Override", "the zone is not known on this system");
}

Override::~Override() { overriddenZone.store(m_previous); }

} // namespace localzone
