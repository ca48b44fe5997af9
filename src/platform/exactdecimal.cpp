#include "platform/exactdecimal.h"

#include "platform/errors.h"

namespace {

// Units may use at most 36 decimal digits, well inside the 38 of a signed 128-bit integer, so every
// bound check below is itself free of overflow.
constexpr int exactDecimalMaxDigits = 36;
constexpr int exactDecimalMaxScale = 36;

__int128 exactDecimalPow10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

const __int128 exactDecimalLimit = exactDecimalPow10(exactDecimalMaxDigits);

[[noreturn]] void exactDecimalOverflow()
{
    throw FormatError(QStringLiteral("Amount out of range"));
}

bool exactDecimalFits(__int128 units) { return units < exactDecimalLimit && units > -exactDecimalLimit; }

// units * 10^n, or nullopt when it leaves the range.
std::optional<__int128> exactDecimalScaleUp(__int128 units, int n)
{
    for (int i = 0; i < n; ++i) {
        units *= 10;
        if (!exactDecimalFits(units))
            return std::nullopt;
    }
    return units;
}

QString exactDecimalDigits(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString out;
    while (v > 0) {
        out.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return out;
}

} // namespace

ExactDecimal ExactDecimal::normalised(__int128 units, int scale)
{
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (!exactDecimalFits(units) || scale > exactDecimalMaxScale)
        exactDecimalOverflow();
    return ExactDecimal(units, scale);
}

ExactDecimal ExactDecimal::fromInt(qint64 value) { return ExactDecimal(value, 0); }

std::optional<ExactDecimal> ExactDecimal::fromText(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    __int128 units = 0;
    int scale = 0;
    int significant = 0;
    int digits = 0;
    bool inFraction = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++digits;
        const int d = c.unicode() - u'0';
        if (units == 0 && d == 0) {
            if (inFraction)
                ++scale; // leading zeros after the point only move the scale
            continue;
        }
        if (++significant > exactDecimalMaxDigits)
            return std::nullopt;
        units = units * 10 + d;
        if (inFraction)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) {
            expNegative = t[i] == u'-';
            ++i;
        }
        int expDigits = 0;
        for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            ++expDigits;
            exponent = exponent * 10 + (t[i].unicode() - u'0');
            if (exponent > 100000)
                exponent = 100000; // far beyond any range; keeps the count small
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;
    if (negative)
        units = -units;
    if (units == 0)
        return ExactDecimal();
    long long newScale = scale - exponent;
    if (newScale < 0) {
        if (-newScale > exactDecimalMaxDigits)
            return std::nullopt;
        const auto up = exactDecimalScaleUp(units, int(-newScale));
        if (!up)
            return std::nullopt;
        units = *up;
        newScale = 0;
    }
    // Trailing zeros first, so that "1.50000…" with many zeros still reads.
    while (newScale > 0 && units % 10 == 0) {
        units /= 10;
        --newScale;
    }
    if (newScale > exactDecimalMaxScale)
        return std::nullopt;
    return ExactDecimal(units, int(newScale));
}

ExactDecimal ExactDecimal::plus(const ExactDecimal &other) const
{
    const int scale = std::max(m_scale, other.m_scale);
    const auto a = exactDecimalScaleUp(m_units, scale - m_scale);
    const auto b = exactDecimalScaleUp(other.m_units, scale - other.m_scale);
    if (!a || !b)
        exactDecimalOverflow();
    return normalised(*a + *b, scale);
}

ExactDecimal ExactDecimal::minus(const ExactDecimal &other) const
{
    return plus(ExactDecimal(-other.m_units, other.m_scale));
}

ExactDecimal ExactDecimal::times(const ExactDecimal &other) const
{
    __int128 product = 0;
    if (__builtin_mul_overflow(m_units, other.m_units, &product))
        exactDecimalOverflow();
    // Trailing zeros of the product go before the range check.
    int scale = m_scale + other.m_scale;
    while (scale > 0 && product != 0 && product % 10 == 0) {
        product /= 10;
        --scale;
    }
    return normalised(product, scale);
}

ExactDecimal ExactDecimal::dividedByHundred() const { return normalised(m_units, m_scale + 2); }

QString ExactDecimal::toFixed(int places) const
{
    __int128 units = m_units;
    if (m_scale > places) {
        const __int128 div = exactDecimalPow10(m_scale - places);
        const bool negative = units < 0;
        __int128 magnitude = negative ? -units : units;
        const __int128 rest = magnitude % div;
        magnitude /= div;
        if (rest * 2 >= div)
            ++magnitude; // half away from zero
        units = negative ? -magnitude : magnitude;
    } else if (m_scale < places) {
        units *= exactDecimalPow10(places - m_scale); // |units| < 10^36 and places is small
    }
    const bool negative = units < 0;
    QString digits = exactDecimalDigits(negative ? -units : units);
    if (places > 0) {
        while (digits.size() <= places)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - places, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString ExactDecimal::toText() const
{
    const ExactDecimal n = normalised(m_units, m_scale);
    return n.toFixed(n.m_scale);
}

bool operator==(const ExactDecimal &a, const ExactDecimal &b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    const auto x = exactDecimalScaleUp(a.m_units, scale - a.m_scale);
    const auto y = exactDecimalScaleUp(b.m_units, scale - b.m_scale);
    return x && y && *x == *y;
}
