#pragma once
// Tracked time per application and window title over a period.
#include "platform/json.h"

#include <QList>
#include <QString>

struct TitleTime {
    QString title;
    qint64 seconds = 0;
};

struct AppBreakdown {
    QString app;
    qint64 seconds = 0;
    // The back end sends the title of most time first.
    QList<TitleTime> titles;

    // Counts read leniently; `titles` of another type than a list throws TypeError.
    static AppBreakdown fromJson(const Json &map);
};
