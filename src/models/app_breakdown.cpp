/*
 * Reads one application's time and window titles, either whole (fromJson) or as a Note of its
 * seconds and title count; both use ActivitySummary's lenient readers, which it may call as a
 * friend.
 */
#include "models/app_breakdown.h"

#include "models/activity_summary.h"

#include <algorithm>

AppBreakdown AppBreakdown::fromJson(const Json &map)
{
    json::asObject(map, "application");
    AppBreakdown a;
    a.app = ActivitySummary::readText(map, "app", QStringLiteral("Unknown"));
    a.seconds = ActivitySummary::readInt(map, "seconds");
    if (const Json *titles = json::optList(map, "titles")) {
        a.titles.reserve(qsizetype(titles->size()));
        for (const Json &e : *titles) {
            // Elements that are not objects are skipped here and left out of noteOf's count in the
            // same way, so a Note's title count equals the size of the list fromJson builds.
            if (!e.is_object())
                continue;
            a.titles.append(TitleTime{ActivitySummary::readText(e, "title", QString()), ActivitySummary::readInt(e, "seconds")});
        }
    }
    return a;
}

AppBreakdown::Note AppBreakdown::noteOf(const Json &map)
{
    json::asObject(map, "application");
    Note note;
    note.seconds = ActivitySummary::readInt(map, "seconds");
    if (const Json *titles = json::optList(map, "titles"))
        note.titles = qsizetype(std::count_if(titles->begin(), titles->end(), [](const Json &e) { return e.is_object(); }));
    return note;
}
