#pragma once
// A suggested work log of today for one project.
#include "platform/json.h"

#include <QString>
#include <QStringList>

struct WorklogSuggestion {
    qint64 projectId = 0;
    QString projectName;
    qint64 seconds = 0;          // tracked today for the project
    double hours = 0;            // the hours to log
    double alreadyLoggedHours = 0; // already in the project's work logs today
    QStringList sampleTitles;

    // Numbers read leniently; `sampleTitles` of another type than a list throws TypeError.
    static WorklogSuggestion fromJson(const Json &map);

    // What a view of a long list needs of every suggestion without holding its record: its
    // project and whether it has a sample title, read as fromJson reads them.
    struct Note {
        qint64 projectId = 0;
        bool hasSample = false;
    };
    static Note noteOf(const Json &map);

private:
    // A double from anything: a number as it is, else its text form read as a decimal number,
    // else 0. A value that is not finite gives 0.
    static double readDouble(const Json &map, const char *key);
};

namespace worklogsuggestion {

// Hours as the shortest decimal text that reads back as the same double, always with a point:
// 2 gives "2.0", 1.5 "1.5", 0.25 "0.25".
QString hoursText(double hours);

} // namespace worklogsuggestion
