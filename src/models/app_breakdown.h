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

    // What a view of a long list needs of every application without holding its record: its
    // seconds and how many titles it has, read as fromJson reads them.
    struct Note {
        qint64 seconds = 0;
        qsizetype titles = 0;
    };
    static Note noteOf(const Json &map);
};
