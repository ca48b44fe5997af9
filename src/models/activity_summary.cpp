/*
 * Parses the activity summary reply into ActivitySummary. The readers turn any JSON value into a
 * number or text, giving 0 or a fallback instead of failing, while the json shape checks hold the
 * reply's structure. fromJson reads the lists itself. ActivitySummaryTakers instead collects them
 * through record takers gathered by all(), with byApp dropped. summaryOf then combines the checked
 * reply with the takers' records.
 */
#include "models/activity_summary.h"

#include <cmath>
#include <limits>

qint64 ActivitySummary::readInt(const Json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // Unsigned values above qint64's maximum, such as 2^63, read as 0 instead of wrapping
            // to a negative number.
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // Truncated toward zero: 12.9 reads as 12 and -12.9 as -12.
        const double d = std::trunc(value.get<double>());
        // 2^63 itself does not fit; anything at or past it (or not finite) reads as 0.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return 0;
        return qint64(d);
    }
    // Other values are read through their text form, trimmed; text that is not a whole number,
    // such as "4.5", reads as 0.
    bool ok = false;
    const qint64 v = json::textForm(value).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

qint64 ActivitySummary::readInt(const Json &map, const char *key)
{
    const auto it = map.find(key);
    // An absent key is read as a null value, which takes the text path.
    return readInt(it == map.end() ? Json() : *it);
}

QString ActivitySummary::readText(const Json &map, const char *key, const QString &fallback)
{
    const auto it = map.find(key);
    // Null counts as absent here, unlike in dayOf, which keeps a null day as text.
    if (it == map.end() || it->is_null())
        return fallback;
    return json::textForm(*it);
}

ActivityBar ActivitySummary::barOf(const Json &element, const char *labelKey)
{
    // A missing label becomes "Unknown", and missing seconds read as 0.
    return ActivityBar{readText(element, labelKey, QStringLiteral("Unknown")), readInt(element, "seconds")};
}

ActivityDay ActivitySummary::dayOf(const Json &element)
{
    const auto it = element.find("day");
    // An absent day reads as the text "null", as a null one does.
    const QString day = it == element.end() ? QStringLiteral("null") : json::textForm(*it);
    return ActivityDay{day, readInt(element, "seconds")};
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
            // Elements that are not objects are skipped, not failed, as NonObjects::Skip does for
            // the takers.
            if (!e.is_object())
                continue;
            out.append(barOf(e, labelKey));
        }
        return out;
    };
    ActivitySummary s;
    // Members the record does not keep must still have their shape.
    json::optObject(map, "range");
    json::optList(map, "byApp");
    // Without totals, the three totals keep their initial values.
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
            s.byDay.append(dayOf(e));
        }
    }
    return s;
}

namespace {

std::shared_ptr<json::RecordTaker<ActivityBar>> activityBarTaker(const char *key, const char *labelKey)
{
    return json::takeRecords<ActivityBar>(
        key, [labelKey](const Json &e) { return ActivitySummary::barOf(e, labelKey); }, json::NonObjects::Skip);
}

} // namespace

ActivitySummaryTakers::ActivitySummaryTakers()
    : m_category(activityBarTaker("byCategory", "category")), m_project(activityBarTaker("byProject", "project")),
      m_tenant(activityBarTaker("byTenant", "tenant")), m_ticket(activityBarTaker("byTicket", "ticket")),
      m_days(json::takeRecords<ActivityDay>("byDay", &ActivitySummary::dayOf, json::NonObjects::Skip)),
      m_apps(std::make_shared<json::DroppingTaker>("byApp"))
{
}

json::ListTakers ActivitySummaryTakers::all() const
{
    return {m_category, m_project, m_tenant, m_ticket, m_days, m_apps};
}

ActivitySummary ActivitySummaryTakers::summaryOf(const Json &reply) const
{
    // The reply's taken lists are empty in it: its shape is checked as fromJson checks any reply.
    ActivitySummary s = ActivitySummary::fromJson(reply);
    // The lists come from the takers and replace the empty ones that fromJson found in the reply.
    s.byCategory = m_category->records();
    s.byProject = m_project->records();
    s.byTenant = m_tenant->records();
    s.byTicket = m_ticket->records();
    s.byDay = m_days->records();
    return s;
}

QString activitysummary::formatDuration(qint64 seconds)
{
    // Zero and negative durations both read "0m".
    if (seconds <= 0)
        return QStringLiteral("0m");
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds % 3600) / 60;
    if (h == 0)
        return m == 0 ? QString::number(seconds) + u's' : QString::number(m) + u'm';
    // Whole hours drop the minutes: 3600 gives "1h".
    if (m == 0)
        return QString::number(h) + u'h';
    // 3725 gives h = 1 and m = 2, so "1h 2m"; leftover seconds are dropped.
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + u'm';
}
