#include "platform/decimal.h"

#include <charconv>
#include <cmath>

namespace decimal {

bool hasDecimalShape(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    // Digits before and after the point count together, so ".5" and "5." pass but "." and "" do
    // not.
    while (i < n && t[i] >= u'0' && t[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent needs at least one digit, so "1e" and "1e+" fail.
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left after the number, such as "1,5" or "12abc", fails.
    return i == n;
}

std::optional<DecimalReading> read(QStringView text)
{
    const QStringView t = text.trimmed();
    if (!hasDecimalShape(t))
        return std::nullopt;
    bool ok = false;
    // The shape is checked above, so the C-locale conversion sees only ASCII digits, sign,
    // point and exponent.
    const double value = t.toString().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return DecimalReading{value, t.toString()};
}

std::optional<DecimalReading> read(const Json &value)
{
    // An integer is read back from its dumped digits. Above 2^53 the double is rounded to the
    // nearest value, while the text keeps every digit.
    if (value.is_number_integer() || value.is_number_unsigned()) {
        const QString text = QString::fromStdString(value.dump());
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return std::nullopt;
        return DecimalReading{d, text};
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        return DecimalReading{d, QString::fromStdString(value.dump())};
    }
    // A string goes through the strict text reader, so "12.5" reads but "nan" does not.
    if (value.is_string())
        return read(QString::fromStdString(value.get_ref<const std::string &>()));
    return std::nullopt;
}

QString shortestText(double value, bool withPoint)
{
    if (!std::isfinite(value))
        return {};
    char buf[64];
    const double magnitude = std::fabs(value);
    // Plain notation is used from 1e-6 up to below 1e21; 1e21 itself gives "1e+21".
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto res = std::to_chars(buf, buf + sizeof buf, value,
                                   plain ? std::chars_format::fixed : std::chars_format::general);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    // to_chars writes negative zero as "-0".
    if (text == u"-0")
        text = QStringLiteral("0");
    // A text with an exponent never gets a point added.
    if (withPoint && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    // A negative count of decimals counts as zero.
    decimals = std::max(0, decimals);
    char buf[400];
    // Shortest round-trip digits in plain notation: the decimal the value stands for.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string digits(buf, res.ptr);
    bool negative = false;
    if (!digits.empty() && digits[0] == '-') {
        negative = true;
        digits.erase(0, 1);
    }
    const auto point = digits.find('.');
    std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
    std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // Rounds on the first digit past those kept. 1.25 with one decimal has frac "25", the deciding
    // digit is '5', so the result is "1.3".
    const bool roundUp = frac.size() > size_t(decimals) && frac[size_t(decimals)] >= '5';
    frac.resize(size_t(decimals), '0');
    std::string kept = whole + frac;
    if (roundUp) {
        qsizetype i = qsizetype(kept.size()) - 1;
        // The carry runs through nines. 9.96 with one decimal keeps "99", which becomes "00" with
        // a '1' put in front, so "100" and then "10.0".
        for (; i >= 0; --i) {
            if (kept[size_t(i)] == '9') {
                kept[size_t(i)] = '0';
            } else {
                ++kept[size_t(i)];
                break;
            }
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    std::string out = kept.substr(0, kept.size() - size_t(decimals));
    if (decimals > 0)
        out += '.' + kept.substr(kept.size() - size_t(decimals));
    // A negative value that rounds to zero loses its sign: -0.04 with one decimal gives "0.0".
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace decimal
