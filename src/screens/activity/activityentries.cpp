/*
 * Defines the activity screen's state entries and the helpers that load them. A replaceable clock
 * feeds lastDays and today, which turn the chosen range or the current day into the from/to period
 * of each request. The summary and breakdown entries watch rangeProvider and fetch through
 * ApiClient, while the suggestions always cover today. The breakdown and the suggestions are kept
 * as noted records, filled by takers while the reply is parsed. The three choice entries turn
 * tenant, project and ticket replies into Opt lists through activityChoices, and refreshData
 * invalidates the three figure entries together.
 */
#include "screens/activity/activityentries.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"
#include "platform/localzone.h"

#include <cmath>
#include <memory>
#include <limits>

namespace activity {

namespace {

// A function-local static, so the clock exists on first use whatever order globals start in;
// setClock and now share this one object.
Clock &activityClock()
{
    static Clock clock;
    return clock;
}

// Every entry below except rangeProvider uses these options; rangeProvider passes {false, false}
// instead.
constexpr state::EntryOptions activityReleased{true, true};

// The id of a choice: a number, truncated to a whole number; anything else fails the list.
qint64 activityChoiceId(const Json &e)
{
    const auto it = e.find("id");
    if (it == e.end() || !it->is_number())
        throw TypeError(QStringLiteral("A choice without a numeric id"));
    // Unsigned ids above qint64's maximum are refused rather than wrapped: 2^63 would otherwise
    // turn into a negative id.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw TypeError(QStringLiteral("A choice id out of range"));
        return qint64(u);
    }
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    // Fractional ids are cut toward zero: 12.9 gives 12 and -3.7 gives -3. The bounds are ±2^63 as
    // doubles; 2^63 itself is refused because it does not fit a qint64, while -2^63 fits.
    const double d = std::trunc(it->get<double>());
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw TypeError(QStringLiteral("A choice id out of range"));
    return qint64(d);
}

// A missing or null member gives an empty string; any other value is turned into text through
// json::textForm.
QString activityMemberText(const Json &e, const char *key)
{
    const auto it = e.find(key);
    if (it == e.end() || it->is_null())
        return QString();
    return json::textForm(*it);
}

template<class Fn>
QList<Opt> activityChoices(const Json &list, Fn name)
{
    QList<Opt> out;
    // Elements that are not objects are skipped quietly, but an object whose id fails
    // activityChoiceId throws and fails the whole list.
    for (const Json &e : json::asList(list, "choices")) {
        if (!e.is_object())
            continue;
        out.append(Opt{activityChoiceId(e), name(e)});
    }
    return out;
}

} // namespace

void setClock(Clock clock) { activityClock() = std::move(clock); }

QDateTime now()
{
    // The clock is read again on each call, so a setClock takes effect on the next call.
    const Clock &clock = activityClock();
    return clock ? clock() : localzone::now();
}

Period lastDays(int days)
{
    // With days = 7, from is to minus 604800 seconds. The cast to qint64 comes before the
    // multiplications, so a large day count cannot overflow int.
    const QDateTime to = now();
    // Elapsed time, not calendar days: across a change of the clocks the hour of `from` moves.
    return Period{to.addSecs(-qint64(days) * 24 * 3600), to};
}

Period today()
{
    const QDateTime to = now();
    // from is the start of to's local date, so just after midnight the period is only a few
    // minutes long.
    return Period{localzone::startOfDay(to.date()), to};
}

QList<Opt> tenantOptions(const Json &list)
{
    return activityChoices(list, [](const Json &e) { return activityMemberText(e, "name"); });
}

QList<Opt> projectOptions(const Json &reply)
{
    return activityChoices(ApiClient::under(reply, "projects"),
                           [](const Json &e) { return activityMemberText(e, "name"); });
}

QList<Opt> ticketOptions(const Json &reply)
{
    return activityChoices(ApiClient::under(reply, "tickets"), [](const Json &e) -> QString {
        // Brace initialisation in activityChoices evaluates the id first, so e.at("id") runs only
        // on elements whose id passed. An id of 42 with the title Login gives "#42 Login"; a null
        // title gives "#42 ".
        return u'#' + json::textForm(e.at("id")) + u' ' + activityMemberText(e, "title");
    });
}

const state::StateProvider<int> rangeProvider{QStringLiteral("activityRange"), [] { return 7; }, {false, false}};

const state::FutureProvider<SummaryValue> summaryProvider{
    QStringLiteral("activitySummary"),
    [](state::Ref &ref) -> QCoro::Task<SummaryValue> {
        // Watching the range reloads this entry when the period changes, and the days travel in
        // the value so the screen can tell an old period's result from a new one.
        const int days = ref.watch(rangeProvider);
        const Period period = lastDays(days);
        // The lists are read while the reply is parsed (off the window's thread for a long one).
        const ActivitySummaryTakers lists;
        QCoro::Task<Json> asking = ApiClient::instance().getActivitySummary(period.from, period.to, lists.all());
        const Json reply = co_await std::move(asking);
        // The summary is read from the same takers the request was given, after the reply has
        // arrived.
        SummaryValue v{days, lists.summaryOf(reply)};
        co_return v;
    },
    activityReleased,
};

const state::FutureProvider<BreakdownValue> breakdownProvider{
    QStringLiteral("activityBreakdown"),
    [](state::Ref &ref) -> QCoro::Task<BreakdownValue> {
        const int days = ref.watch(rangeProvider);
        const Period period = lastDays(days);
        // The applications are read while the reply is parsed (off the window's thread for a long
        // one) and kept as their text; an element that is not an object is left out.
        auto apps = json::keepNotedRecords<AppBreakdown, AppNote>("apps", &AppBreakdown::fromJson, &AppBreakdown::noteOf,
                                                                json::NonObjects::Skip);
        json::ListTakers takers{apps};
        QCoro::Task<Json> asking = ApiClient::instance().getActivityBreakdown(period.from, period.to, std::move(takers));
        // The reply itself is not used: the records come from apps, which the takers filled during
        // parsing.
        co_await std::move(asking);
        BreakdownValue v;
        v.days = days;
        v.apps = apps->records();
        co_return v;
    },
    activityReleased,
};

const state::FutureProvider<SuggestionList> suggestionsProvider{
    QStringLiteral("activitySuggestions"),
    [](state::Ref &) -> QCoro::Task<SuggestionList> {
        // This entry watches nothing: its period is always today, from local midnight up to now.
        const Period period = today();
        auto suggestions = json::keepNotedRecords<WorklogSuggestion, SuggestionNote>(
            "suggestions", &WorklogSuggestion::fromJson, &WorklogSuggestion::noteOf, json::NonObjects::Skip);
        json::ListTakers takers{suggestions};
        QCoro::Task<Json> asking = ApiClient::instance().getWorklogSuggestions(period.from, period.to, std::move(takers));
        co_await std::move(asking);
        co_return suggestions->records();
    },
    activityReleased,
};

const state::StateProvider<QSet<qint64>> acceptedProvider{QStringLiteral("activityAccepted"), [] { return QSet<qint64>(); },
                                                          activityReleased};

const state::FutureProvider<QList<Opt>> tenantChoicesProvider{
    QStringLiteral("activityTenantChoices"),
    [](state::Ref &) -> QCoro::Task<QList<Opt>> {
        const Json list = co_await ApiClient::instance().getTenants();
        co_return tenantOptions(list);
    },
    activityReleased,
};

const state::FutureProvider<QList<Opt>> projectChoicesProvider{
    QStringLiteral("activityProjectChoices"),
    [](state::Ref &) -> QCoro::Task<QList<Opt>> {
        const Json reply = co_await ApiClient::instance().getProjects();
        co_return projectOptions(reply);
    },
    activityReleased,
};

const state::FutureProvider<QList<Opt>> ticketChoicesProvider{
    QStringLiteral("activityTicketChoices"),
    [](state::Ref &) -> QCoro::Task<QList<Opt>> {
        const QString scope = QStringLiteral("all");
        const Json reply = co_await ApiClient::instance().getTickets(scope, 100);
        co_return ticketOptions(reply);
    },
    activityReleased,
};

// Only the three figure entries are invalidated; the range, the accepted set and the choice lists
// keep their values.
void refreshData(state::Container &container)
{
    container.invalidate(summaryProvider);
    container.invalidate(suggestionsProvider);
    container.invalidate(breakdownProvider);
}

} // namespace activity
