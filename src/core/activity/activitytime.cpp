#include "core/activity/activitytime.h"

#include "platform/iso8601.h"

#include <QString>

namespace activitytime {

namespace {

constexpr qint64 usecPerDay = 86400LL * 1000000LL;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

struct Civil {
    qint64 year;
    unsigned month;
    unsigned day;
};

constexpr Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = qint64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

constexpr bool isLeap(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr unsigned daysInMonth(qint64 y, unsigned m)
{
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// The value of `count` digits at `at`, or -1 when one of them is not a digit.
int digits(std::string_view s, std::size_t at, std::size_t count)
{
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" exactly; nullopt for anything else, which the
// general reader then decides.
std::optional<qint64> parseCommon(std::string_view s)
{
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59 || unsigned(day) > daysInMonth(year, unsigned(month)))
        return std::nullopt;
    std::size_t at = 19;
    qint64 fraction = 0;
    if (s[at] == '.') {
        const std::size_t begin = ++at;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9')
            ++at;
        const std::size_t n = at - begin;
        if (n < 1 || n > 9)
            return std::nullopt;
        for (std::size_t i = 0; i < 6; ++i)
            fraction = fraction * 10 + (i < n ? s[begin + i] - '0' : 0);
    }
    qint64 offsetSec = 0;
    if (at + 1 == s.size() && s[at] == 'Z') {
        // UTC
    } else if (at + 6 == s.size() && (s[at] == '+' || s[at] == '-') && s[at + 3] == ':') {
        const int oh = digits(s, at + 1, 2), om = digits(s, at + 4, 2);
        if (oh < 0 || oh > 23 || om < 0 || om > 59)
            return std::nullopt;
        offsetSec = (s[at] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    const qint64 days = daysFromCivil(year, unsigned(month), unsigned(day));
    return days * usecPerDay + (qint64(hour) * 3600 + minute * 60 + second - offsetSec) * 1000000LL + fraction;
}

void put(std::string &out, qint64 v, int width)
{
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = char('0' + v % 10);
        v /= 10;
    }
    out.append(buf, std::size_t(width));
}

} // namespace

std::optional<qint64> parseUsec(std::string_view text)
{
    if (const auto fast = parseCommon(text))
        return fast;
    const auto instant = iso8601::parse(QString::fromUtf8(text.data(), qsizetype(text.size())));
    if (!instant)
        return std::nullopt;
    return instant->usecSinceEpoch;
}

std::string formatUtc(qint64 usec)
{
    // 1970 to 9999: the years the general writer prints with four digits.
    if (usec < 0 || usec >= daysFromCivil(10000, 1, 1) * usecPerDay)
        return iso8601::toUtcString(usec).toStdString();
    const qint64 days = usec / usecPerDay;
    qint64 rest = usec % usecPerDay;
    const Civil c = civilFromDays(days);
    std::string out;
    out.reserve(28);
    put(out, c.year, 4);
    out += '-';
    put(out, c.month, 2);
    out += '-';
    put(out, c.day, 2);
    out += 'T';
    put(out, rest / 3600000000LL, 2);
    rest %= 3600000000LL;
    out += ':';
    put(out, rest / 60000000LL, 2);
    rest %= 60000000LL;
    out += ':';
    put(out, rest / 1000000LL, 2);
    rest %= 1000000LL;
    out += '.';
    put(out, rest / 1000, 3);
    if (rest % 1000)
        put(out, rest % 1000, 3);
    out += 'Z';
    return out;
}

} // namespace activitytime
