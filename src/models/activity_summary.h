#pragma once
// The summary of a period of tracked activity, as the back end computes it from the uploaded
// ActivityWatch events, and the one duration text of every activity view.
#include "platform/jsonlists.h"

#include <QList>
#include <QString>

#include <memory>

// One labelled bar of a summary list (per tenant, ticket, project or category).
struct ActivityBar {
    QString label;
    qint64 seconds = 0;
};

// The tracked time of one day; `day` is an ISO calendar date as the back end sends it.
struct ActivityDay {
    QString day;
    qint64 seconds = 0;
};

struct ActivitySummary {
    qint64 trackedSec = 0;
    qint64 activeSec = 0;
    qint64 idleSec = 0;
    QList<ActivityBar> byCategory;
    QList<ActivityBar> byProject;
    QList<ActivityBar> byTenant;
    QList<ActivityBar> byTicket;
    QList<ActivityDay> byDay;

    // Counts read leniently; a list or map member of another type throws TypeError.
    static ActivitySummary fromJson(const Json &map);
    // One element of a bar list (labelled by its member `labelKey`) and of the day list.
    static ActivityBar barOf(const Json &element, const char *labelKey);
    static ActivityDay dayOf(const Json &element);

private:
    friend struct AppBreakdown;
    friend struct TitleTime;
    friend struct WorklogSuggestion;
    // A whole number from anything: a number truncated toward zero, else its text form read as
    // a whole number (blanks around it ignored), else 0. A number beyond 64 bits gives 0.
    static qint64 readInt(const Json &value);
    // The member's value by readInt; an absent member reads as null.
    static qint64 readInt(const Json &map, const char *key);
    // The member's text form; `fallback` when it is absent or null.
    static QString readText(const Json &map, const char *key, const QString &fallback);
};

// The summary's lists taken element by element while its reply is parsed (json::parseTaking with
// all()): a long list is never a decoded tree, only its bars. The applications, which the
// summary does not keep, are dropped as they come.
class ActivitySummaryTakers {
public:
    ActivitySummaryTakers();
    json::ListTakers all() const;
    // The summary of a reply parsed with all(): as ActivitySummary::fromJson reads it, with the
    // lists taken.
    ActivitySummary summaryOf(const Json &reply) const;

private:
    std::shared_ptr<json::RecordTaker<ActivityBar>> m_category;
    std::shared_ptr<json::RecordTaker<ActivityBar>> m_project;
    std::shared_ptr<json::RecordTaker<ActivityBar>> m_tenant;
    std::shared_ptr<json::RecordTaker<ActivityBar>> m_ticket;
    std::shared_ptr<json::RecordTaker<ActivityDay>> m_days;
    std::shared_ptr<json::ListTaker> m_apps;
};

namespace activitysummary {

// Seconds as a short text: "0m", "59s", "1m", "1h", "1h 1m", "26h 3m".
QString formatDuration(qint64 seconds);

} // namespace activitysummary
