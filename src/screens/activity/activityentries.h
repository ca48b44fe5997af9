#pragma once
// The activity screen's entries, its clock and its periods, and the kept form of its two long
// lists.
#include "models/activity_summary.h"
#include "models/app_breakdown.h"
#include "models/worklog_suggestion.h"
#include "platform/jsonnotes.h"
#include "platform/state.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <functional>
#include <string>
#include <utility>

namespace activity {

// The application breakdown and the work-log suggestions are kept as the text of their elements
// and read into records only for the rows a view paints or acts on. Beside each element lies a
// small note of the few numbers a view needs of every row to lay out and scale the whole list:
// no view reads every record on the window's thread. Elements that are not objects are left out.
template<class Record, class Note>
using NotedRecords = json::NotedRecords<Record, Note>;

using AppNote = AppBreakdown::Note;
using AppBreakdownList = NotedRecords<AppBreakdown, AppNote>;
using SuggestionNote = WorklogSuggestion::Note;
using SuggestionList = NotedRecords<WorklogSuggestion, SuggestionNote>;

// The screen's one clock: the local present moment. Tests pin it; an empty function restores
// the system clock.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);
QDateTime now();

struct Period {
    QDateTime from;
    QDateTime to;
};
// The last `days` × 24 hours of elapsed time up to now.
Period lastDays(int days);
// From the local midnight that began today up to now.
Period today();

// A loaded value together with the period length it was loaded for, so that a view can tell a
// reload for another period from a reload of the same one.
struct SummaryValue {
    int days = 0;
    ActivitySummary summary;
};
struct BreakdownValue {
    int days = 0;
    AppBreakdownList apps;
};

// One target choice of the keyword dialog.
struct Opt {
    qint64 id = 0;
    QString name;
};

// The chosen period in days (7, 30 or 90); kept for the life of the process.
extern const state::StateProvider<int> rangeProvider;
// Released when no view watches them.
extern const state::FutureProvider<SummaryValue> summaryProvider;
extern const state::FutureProvider<BreakdownValue> breakdownProvider;
extern const state::FutureProvider<SuggestionList> suggestionsProvider;
// Project ids of the suggestions accepted while the screen is shown.
extern const state::StateProvider<QSet<qint64>> acceptedProvider;
// The keyword dialog's choices, loaded anew by each run of the flow.
extern const state::FutureProvider<QList<Opt>> tenantChoicesProvider;
extern const state::FutureProvider<QList<Opt>> projectChoicesProvider;
extern const state::FutureProvider<QList<Opt>> ticketChoicesProvider;

// Reloads the figures of the screen: summary, suggestions and breakdown.
void refreshData(state::Container &container);

// The choice lists read from their replies (exposed for the flow and its tests).
QList<Opt> tenantOptions(const Json &list);
QList<Opt> projectOptions(const Json &reply);
QList<Opt> ticketOptions(const Json &reply);

} // namespace activity
