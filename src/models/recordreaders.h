#pragma once
// Readers the records share: ISO-8601 date-times and list members read element by element.
#include "platform/json.h"

#include <QDateTime>
#include <QList>
#include <optional>
#include <string_view>

namespace records {

// The member `key` as a date-time; a missing or non-text value or text that is no date-time fails.
QDateTime reqTime(const Json &obj, std::string_view key);
// As reqTime, but a missing member or null give none.
std::optional<QDateTime> optTime(const Json &obj, std::string_view key);

// A list member read element by element with `fn`; absent or null give an empty list, another
// type fails, and one failing element fails the whole list.
template<class Fn>
auto listOf(const Json &obj, std::string_view key, Fn fn) -> QList<decltype(fn(obj))>
{
    const Json *list = json::optList(obj, key);
    if (!list)
        return {};
    return json::mapList(*list, fn);
}

} // namespace records
