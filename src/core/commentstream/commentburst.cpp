/*
 * Folds the comments held during a burst window into a count and the last notice, then builds the
 * one notification that stands for all of them.
 */
#include "core/commentstream/commentburst.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace commentburst {

void Held::add(Notice notice, const std::optional<QString> &createdAt, quint64 position)
{
    // Stays true only while every notice carries a payload equal to the one before it; a single
    // notice without a payload makes it false for the rest of the burst.
    oneTicket = notice.payload.has_value() && (count == 0 || (oneTicket && notice.payload == last.payload));
    last = std::move(notice);
    ++count;
    // A comment without a creation time leaves the earlier cursor and its position as they were.
    if (createdAt) {
        cursor = createdAt;
        cursorPosition = position;
    }
}

Notice summary(const Held &held)
{
    if (held.count == 1)
        return held.last;
    // Counts as the rest of the Italian texts write them (21.413).
    const QString more = u"Altri "_s + QLocale(QLocale::Italian).toString(held.count) + u" commenti"_s;
    if (held.oneTicket)
        return Notice{u"Nuovi commenti · "_s + held.last.ticketTitle, more, held.last.payload, held.last.ticketTitle};
    return Notice{u"Nuovi commenti"_s, more, std::nullopt, QString()};
}

} // namespace commentburst
