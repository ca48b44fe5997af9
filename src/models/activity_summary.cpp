#include "models/activity_summary.h"

#include <cmath>
#include <limits>

qint64 ActivitySummary::readInt(const Json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // 2^63 itself does not fit; anything at or past it (or not finite) reads as 0.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return 0;
        return qint64(d);
    }
    bool ok = false;
    const qint64 v = json::textForm(value).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

qint64 ActivitySummary::readInt(const Json &map, const char *key)
{
    const auto it = map.find(key);
    return readInt(it == map.end() ? Json() : *it);
}

QString ActivitySummary::readText(const Json &map, const char *key, const QString &fallback)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return fallback;
    return json::textForm(*it);
}

ActivitySummary ActivitySummary::fromJson(const Json &map)
{
    json::asObject(map, "activity summary");
    auto bars = [&map](const char *key, const char *labelKey) {
        QList<ActivityBar> out;
        const Json *list = json::optList(map, key);
        if (!list)
            return out;
        for (const Json &e : *list) {
            if (!e.is_object())
                continue;
            out.append(ActivityBar{readText(e, labelKey, QStringLiteral("Unknown")), readInt(e, "seconds")});
        }
        return out;
    };
    ActivitySummary s;
    // Members the record does not keep must still have their shape.
    json::optObject(map, "range");
    json::optList(map, "byApp");
    if (const Json *totals = json::optObject(map, "totals")) {
        s.trackedSec = readInt(*totals, "trackedSec");
        s.activeSec = readInt(*totals, "activeSec");
        s.idleSec = readInt(*totals, "idleSec");
    }
    s.byCategory = bars("byCategory", "category");
    s.byProject = bars("byProject", "project");
    s.byTenant = bars("byTenant", "tenant");
    s.byTicket = bars("byTicket", "ticket");
    if (const Json *days = json::optList(map, "byDay")) {
        for (const Json &e : *days) {
            if (!e.is_object())
                continue;
            const auto it = e.find("day");
            // An absent day reads as the text "null", as a null one does.
            const QString day = it == e.end() ? QStringLiteral("null") : json::textForm(*it);
            s.byDay.append(ActivityDay{day, readInt(e, "seconds")});
        }
    }
    return s;
}

QString formatDuration(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("0m");
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    if (h == 0)
        return m == 0 ? QString::number(seconds) + u's' : QString::number(m) + u'm';
    if (m == 0)
        return QString::number(h) + u'h';
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + u'm';
}
