#include "platform/decimal.h"

#include <cmath>

namespace decimal {

bool hasDecimalShape(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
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
    if (value.is_string())
        return read(QString::fromStdString(value.get_ref<const std::string &>()));
    return std::nullopt;
}

} // namespace decimal
