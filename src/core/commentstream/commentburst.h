#pragma once
// The comment notifications of a burst. A back end that sends thousands of comment events at once
// (by fault or on purpose) must not raise thousands of desktop notifications: one goes out at
// once, and the comments that follow within the window after it are held and go out at the
// window's end as one notification that says how many came ("Altri 41 commenti"), or with its
// own text when only one came. The window starts again with every notification raised, so a
// stream that keeps sending raises at most one a window.
#include <QString>
#include <optional>

namespace commentburst {

// One comment notification, as the stream makes it of an event.
struct Notice {
    QString title;
    QString body;
    std::optional<QString> payload; // the ticket id's decimal text
    QString ticketTitle;
};

// What came while the window was closed, in stream order; a few values however many came.
struct Held {
    int count = 0;
    Notice last;
    bool oneTicket = true;            // all carry the ticket of `last`
    std::optional<QString> cursor;    // the last `createdAt` among them
    quint64 cursorPosition = 0;       // the stream position of the event that carried it
    quint64 session = 0;              // the controller's stop count when they came
    quint64 clears = 0;               // the preference store's clear count of their connection

    // Adds a comment that came at `position` of the stream.
    void add(Notice notice, const std::optional<QString> &createdAt, quint64 position);
};

// The notification that stands for everything held: the comment's own when only one came, else
// "Nuovi commenti" with the count (and the ticket when they are all on one).
Notice summary(const Held &held);

} // namespace commentburst
