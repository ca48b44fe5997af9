#pragma once
// Fast reading and writing of the ISO-8601 times that ActivityWatch events and upload records
// carry. Both give exactly what iso8601::parse and iso8601::toUtcString give; the common forms take
// a short path without regular expressions or calendar formatting, anything else goes the long way.
#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>

namespace activitytime {

// The instant of an ISO-8601 text in usec since the epoch (UTC); nullopt when it is not a time.
std::optional<qint64> parseUsec(std::string_view text);

// UTC with milliseconds and "Z", three more digits when the microseconds are not zero.
std::string formatUtc(qint64 usecSinceEpoch);

} // namespace activitytime
