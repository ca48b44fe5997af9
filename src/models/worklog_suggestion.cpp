/*
 * Reads work log suggestions from JSON, reading numbers leniently, and formats hours as text.
 * fromJson fills the whole record. noteOf reads only the project and whether any sample title is
 * present, so a list view can note each suggestion without keeping it.
 */
#include "models/worklog_suggestion.h"

#include "models/activity_summary.h"

#include <cmath>

double WorklogSuggestion::readDouble(const Json &map, const char *key)
{
    const auto it = map.find(key);
    // A missing key becomes a null value and goes to the text branch.
    const Json value = it == map.end() ? Json() : *it;
    double d = 0;
    if (value.is_number()) {
        d = value.get<double>();
    } else {
        bool ok = false;
        d = json::textForm(value).trimmed().toDouble(&ok);
        if (!ok)
            d = 0;
    }
    // A text such as "inf" can read as infinity, and that gives 0 as well.
    return std::isfinite(d) ? d : 0;
}

WorklogSuggestion WorklogSuggestion::fromJson(const Json &map)
{
    json::asObject(map, "suggestion");
    WorklogSuggestion s;
    s.projectId = ActivitySummary::readInt(map, "projectId");
    s.projectName = ActivitySummary::readText(map, "projectName", QStringLiteral("Unknown"));
    s.seconds = ActivitySummary::readInt(map, "seconds");
    s.hours = readDouble(map, "hours");
    s.alreadyLoggedHours = readDouble(map, "alreadyLoggedHours");
    if (const Json *titles = json::optList(map, "sampleTitles"))
        for (const Json &e : *titles)
            s.sampleTitles.append(json::textForm(e));
    return s;
}

WorklogSuggestion::Note WorklogSuggestion::noteOf(const Json &map)
{
    json::asObject(map, "suggestion");
    Note note;
    note.projectId = ActivitySummary::readInt(map, "projectId");
    const Json *titles = json::optList(map, "sampleTitles");
    note.hasSample = titles && !titles->empty();
    return note;
}

QString worklogsuggestion::hoursText(double hours)
{
    QString text = QString::number(hours, 'g', QLocale::FloatingPointShortest);
    // The shortest 'g' form of a very large or very small value has an exponent; the 'f' form
    // writes it out in full instead.
    if (text.contains(u'e') || text.contains(u'E'))
        text = QString::number(hours, 'f', QLocale::FloatingPointShortest);
    // A whole number gets ".0" added, so 2 gives "2.0".
    if (!text.contains(u'.') && std::isfinite(hours))
        text += QStringLiteral(".0");
    return text;
}
