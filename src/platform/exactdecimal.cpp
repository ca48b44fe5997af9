/*
 * Exact decimal arithmetic on limbs of base 10^9: a magnitude stored with its least significant
 * limb first, a scale giving the number of digits after the point, and a sign. fromText parses
 * decimal text into this form. plus and minus keep every digit, times rounds to productScale, and
 * rescaled rounds halves away from zero. toFixed and toText print the value. The constructor trims
 * zero top limbs, keeps the scale at 0 or above and clears the sign of zero, so equal values
 * compare equal limb by limb once brought to one scale.
 */
#include "platform/exactdecimal.h"

#include <algorithm>
#include <string>

namespace {

using Limbs = ExactDecimal::Limbs;

// Each limb holds nine decimal digits, so a limb times a limb plus a carry fits in 64 bits.
constexpr std::uint32_t exactLimbBase = 1000000000u;
constexpr int exactLimbDigits = 9;
// Beyond any finite double: a text this large never comes from the number reader.
constexpr int exactMaxIntegerDigits = 400;
// Exponents are counted only this far; further digits could not change the outcome.
constexpr long long exactMaxExponent = 1000000;

// Powers of ten up to the limb base, for shifts by less than a whole limb.
constexpr std::uint32_t exactPow10[exactLimbDigits + 1] = {1u,      10u,      100u,      1000u,      10000u,
                                                           100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

void exactTrim(Limbs &v)
{
    // Removes zero top limbs; an all-zero value becomes empty, which every routine treats as zero.
    while (!v.empty() && v.back() == 0)
        v.pop_back();
}

int exactDigitCount(const Limbs &v)
{
    if (v.empty())
        return 0;
    // Counts the digits of the top limb: a top limb of 12345 gives 5, and with two limbs below it
    // the total is 23.
    int top = 1;
    while (top < exactLimbDigits && v.back() >= exactPow10[top])
        ++top;
    return int(v.size() - 1) * exactLimbDigits + top;
}

void exactMulSmall(Limbs &v, std::uint32_t m)
{
    // Callers pass at most 10^8, so each product plus its carry stays inside 64 bits.
    std::uint64_t carry = 0;
    for (auto &limb : v) {
        const std::uint64_t t = std::uint64_t(limb) * m + carry;
        limb = std::uint32_t(t % exactLimbBase);
        carry = t / exactLimbBase;
    }
    if (carry)
        v.push_back(std::uint32_t(carry));
    exactTrim(v);
}

// Divides in place; gives the remainder.
std::uint32_t exactDivSmall(Limbs &v, std::uint32_t d)
{
    std::uint64_t rest = 0;
    // Runs from the top limb down and carries each remainder into the next lower limb; the
    // remainder stays below d, so rest times the base plus a limb fits in 64 bits.
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        const std::uint64_t t = rest * exactLimbBase + *it;
        *it = std::uint32_t(t / d);
        rest = t % d;
    }
    exactTrim(v);
    return std::uint32_t(rest);
}

// v * 10^k.
void exactShiftUp(Limbs &v, int k)
{
    if (v.empty() || k <= 0)
        return;
    // Whole limbs of zeros shift nine digits at a time, and the other k % 9 digits take one
    // multiplication: k = 11 puts in one zero limb and multiplies by 100.
    v.insert(v.begin(), size_t(k / exactLimbDigits), 0u);
    exactMulSmall(v, exactPow10[k % exactLimbDigits]);
}

// v / 10^k, cut toward zero.
void exactShiftDown(Limbs &v, int k)
{
    if (k <= 0)
        return;
    const size_t whole = size_t(k / exactLimbDigits);
    // Shifting past every limb leaves zero.
    if (whole >= v.size()) {
        v.clear();
        return;
    }
    v.erase(v.begin(), v.begin() + qsizetype(whole));
    exactDivSmall(v, exactPow10[k % exactLimbDigits]);
}

int exactCompare(const Limbs &a, const Limbs &b)
{
    // Relies on trimmed magnitudes, where more limbs means a larger value.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbs exactAdd(const Limbs &a, const Limbs &b)
{
    // One extra limb takes the last carry. Two limbs and a carry sum to under 2*10^9, which fits
    // in 32 bits.
    Limbs out(std::max(a.size(), b.size()) + 1, 0u);
    std::uint32_t carry = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        std::uint32_t t = carry + (i < a.size() ? a[i] : 0u) + (i < b.size() ? b[i] : 0u);
        carry = t >= exactLimbBase ? 1u : 0u;
        out[i] = carry ? t - exactLimbBase : t;
    }
    out.back() = carry;
    exactTrim(out);
    return out;
}

// a - b for a >= b.
Limbs exactSub(const Limbs &a, const Limbs &b)
{
    Limbs out(a);
    std::int64_t borrow = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        // A negative t takes one base from the next limb up.
        std::int64_t t = std::int64_t(out[i]) - borrow - (i < b.size() ? std::int64_t(b[i]) : 0);
        borrow = t < 0 ? 1 : 0;
        out[i] = std::uint32_t(t < 0 ? t + exactLimbBase : t);
    }
    exactTrim(out);
    return out;
}

Limbs exactMul(const Limbs &a, const Limbs &b)
{
    if (a.empty() || b.empty())
        return {};
    Limbs out(a.size() + b.size(), 0u);
    for (size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            // The limb already there plus the product plus the carry stays below about 10^18 +
            // 2*10^9, inside 64 bits.
            const std::uint64_t t = out[i + j] + std::uint64_t(a[i]) * b[j] + carry;
            out[i + j] = std::uint32_t(t % exactLimbBase);
            carry = t / exactLimbBase;
        }
        // Pushes the rest of the carry into higher limbs; a.size() + b.size() limbs hold the full
        // product.
        for (size_t k = i + b.size(); carry; ++k) {
            const std::uint64_t t = out[k] + carry;
            out[k] = std::uint32_t(t % exactLimbBase);
            carry = t / exactLimbBase;
        }
    }
    exactTrim(out);
    return out;
}

// The digits of a magnitude, most significant first ("0" for zero).
std::string exactDigitText(const Limbs &v)
{
    if (v.empty())
        return "0";
    std::string out = std::to_string(v.back());
    for (size_t i = v.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(v[i]);
        // Each limb below the top is padded to nine digits: limbs {5, 12} print "12000000005".
        out.append(size_t(exactLimbDigits) - part.size(), '0');
        out += part;
    }
    return out;
}

} // namespace

ExactDecimal::ExactDecimal(Limbs limbs, int scale, bool negative)
    : m_limbs(std::move(limbs)), m_scale(std::max(0, scale)), m_negative(negative)
{
    // The trimming here is what lets compare and digit counts work; zero never keeps a minus sign.
    exactTrim(m_limbs);
    if (m_limbs.empty())
        m_negative = false;
}

ExactDecimal ExactDecimal::fromInt(qint64 value)
{
    const bool negative = value < 0;
    // The magnitude of the most negative value still fits an unsigned 64-bit integer.
    std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    Limbs limbs;
    while (magnitude) {
        limbs.push_back(std::uint32_t(magnitude % exactLimbBase));
        magnitude /= exactLimbBase;
    }
    return ExactDecimal(std::move(limbs), 0, negative);
}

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
    std::string digits; // significant digits, leading zeros left out
    long long fractionDigits = 0;
    qsizetype seen = 0;
    bool inFraction = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        // Only the first point starts the fraction. A second point ends the loop as a non-digit,
        // so "1.2.3" fails at the i != n check.
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++seen;
        if (inFraction)
            ++fractionDigits;
        // Leading zeros count as seen and as fraction digits but are not kept: "0.05" keeps "5"
        // with two fraction digits.
        if (digits.empty() && c == u'0')
            continue;
        digits += char(c.unicode());
    }
    // A text without any digit, such as "." or "-", does not read.
    if (seen == 0)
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
            // The exponent stops growing at a million, so a long run of exponent digits cannot
            // overflow.
            exponent = std::min(exactMaxExponent, exponent * 10 + (t[i].unicode() - u'0'));
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;
    // All-zero digits give zero whatever the exponent: "0e999" reads as 0.
    if (digits.empty())
        return ExactDecimal();
    // Trailing zeros carry no value; leaving them out keeps "1.5000…0" with many zeros small.
    long long scale = fractionDigits - exponent;
    // "1.50e1" has digits "150", two fraction digits and exponent 1, so scale 1; dropping the
    // trailing zero leaves "15" at scale 0.
    while (scale > 0 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    // Digits minus scale is the count of digits before the point: "1e399" reads, with 400 of them,
    // and "1e400" does not.
    if (qsizetype(digits.size()) - scale > exactMaxIntegerDigits)
        return std::nullopt;
    // The value would then be below 10^-1000000 and is taken as zero.
    if (scale > exactMaxExponent + qsizetype(digits.size()))
        return ExactDecimal(); // far below anything a double can hold apart from zero
    Limbs limbs;
    limbs.reserve(digits.size() / exactLimbDigits + 1);
    // Groups of nine digits are taken from the end of the text, so the first group may be shorter:
    // "1234567890" gives limbs 234567890 and 1.
    for (qsizetype end = qsizetype(digits.size()); end > 0; end -= exactLimbDigits) {
        const qsizetype begin = std::max<qsizetype>(0, end - exactLimbDigits);
        std::uint32_t limb = 0;
        for (qsizetype k = begin; k < end; ++k)
            limb = limb * 10 + std::uint32_t(digits[size_t(k)] - '0');
        limbs.push_back(limb);
    }
    ExactDecimal out(std::move(limbs), 0, negative);
    // A negative scale stands for whole zeros after the digits; they are multiplied in so that the
    // stored scale stays at 0 or above.
    if (scale < 0)
        exactShiftUp(out.m_limbs, int(-scale));
    else
        out.m_scale = int(scale);
    return out;
}

// 0.05 (limb 5, scale 2) has 1 - 2 digits before the point, which counts as 0.
int ExactDecimal::integerDigits() const { return std::max(0, exactDigitCount(m_limbs) - m_scale); }

ExactDecimal ExactDecimal::rescaled(int scale) const
{
    // Raising the scale only adds zeros, which is exact.
    if (scale >= m_scale) {
        Limbs limbs = m_limbs;
        exactShiftUp(limbs, scale - m_scale);
        return ExactDecimal(std::move(limbs), scale, m_negative);
    }
    // One digit more than kept decides the rounding: five or more rounds the magnitude up.
    Limbs limbs = m_limbs;
    // Shifts down to one digit past the target and splits that digit off. 1.25 (125, scale 2) to
    // scale 1 keeps 12 with decider 5, which gives 13, that is 1.3; digits below the decider are
    // dropped.
    exactShiftDown(limbs, m_scale - scale - 1);
    const std::uint32_t decider = exactDivSmall(limbs, 10);
    if (decider >= 5)
        limbs = exactAdd(limbs, Limbs{1u});
    return ExactDecimal(std::move(limbs), scale, m_negative);
}

ExactDecimal ExactDecimal::truncated(int scale) const
{
    // Cuts toward zero without rounding; a scale at or above the current one leaves the value
    // unchanged.
    if (scale >= m_scale)
        return *this;
    Limbs limbs = m_limbs;
    exactShiftDown(limbs, m_scale - scale);
    return ExactDecimal(std::move(limbs), scale, m_negative);
}

ExactDecimal ExactDecimal::plus(const ExactDecimal &other) const
{
    // Both operands are brought to the larger scale, which only adds zeros, so the sum is exact.
    const int scale = std::max(m_scale, other.m_scale);
    const ExactDecimal a = rescaled(scale);
    const ExactDecimal b = other.rescaled(scale);
    if (a.m_negative == b.m_negative)
        return ExactDecimal(exactAdd(a.m_limbs, b.m_limbs), scale, a.m_negative);
    const int order = exactCompare(a.m_limbs, b.m_limbs);
    // Equal magnitudes of opposite sign cancel to zero.
    if (order == 0)
        return ExactDecimal();
    return order > 0 ? ExactDecimal(exactSub(a.m_limbs, b.m_limbs), scale, a.m_negative)
                     : ExactDecimal(exactSub(b.m_limbs, a.m_limbs), scale, b.m_negative);
}

ExactDecimal ExactDecimal::minus(const ExactDecimal &other) const
{
    // Negates through the constructor, which keeps zero unsigned.
    return plus(ExactDecimal(other.m_limbs, other.m_scale, !other.m_negative));
}

ExactDecimal ExactDecimal::times(const ExactDecimal &other) const
{
    // Digits of one factor beyond those that can reach the kept scale of the product are cut
    // first: the cut moves the product by less than a fifth of its last kept digit, and keeps the
    // work in proportion to the kept digits however long a text was read.
    const ExactDecimal a = truncated(productScale + other.integerDigits() + 1);
    const ExactDecimal b = other.truncated(productScale + a.integerDigits() + 1);
    const ExactDecimal product(exactMul(a.m_limbs, b.m_limbs), a.m_scale + b.m_scale, a.m_negative != b.m_negative);
    // Only a product finer than productScale is rounded; a coarser one stays exact.
    return product.m_scale > productScale ? product.rescaled(productScale) : product;
}

// Only the scale grows, so 150 at scale 0 becomes 1.50 exactly.
ExactDecimal ExactDecimal::dividedByHundred() const { return ExactDecimal(m_limbs, m_scale + 2, m_negative); }

QString ExactDecimal::toFixed(int places) const
{
    places = std::max(0, places);
    const ExactDecimal r = rescaled(places);
    std::string digits = exactDigitText(r.m_limbs);
    if (places > 0) {
        // Zeros are padded in so a digit comes before the point: 5 at two places prints "0.05".
        if (digits.size() <= size_t(places))
            digits.insert(0, size_t(places) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(places), 1, '.');
    }
    // The sign comes from the rounded value, so a negative number that rounds to zero prints
    // without "-".
    if (r.isNegative())
        digits.insert(0, 1, '-');
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

std::optional<qint64> ExactDecimal::roundedToInt() const
{
    const ExactDecimal r = rescaled(0);
    // More than three limbs is more than 27 digits, far beyond qint64. Up to three, toLongLong
    // decides, and it fails on overflow.
    if (r.m_limbs.size() > 3)
        return std::nullopt;
    bool ok = false;
    const qint64 value = r.toFixed(0).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString ExactDecimal::toText() const
{
    int scale = m_scale;
    Limbs limbs = m_limbs;
    // Trailing zeros after the point go; a whole limb of them at a time where possible.
    while (scale >= exactLimbDigits && !limbs.empty() && limbs.front() == 0) {
        limbs.erase(limbs.begin());
        scale -= exactLimbDigits;
    }
    // Then trailing zeros go one at a time: 1.50 (150, scale 2) prints "1.5".
    while (scale > 0 && !limbs.empty() && limbs.front() % 10 == 0) {
        exactDivSmall(limbs, 10);
        --scale;
    }
    // Zero prints as "0", with no point.
    if (limbs.empty())
        return QStringLiteral("0");
    return ExactDecimal(std::move(limbs), scale, m_negative).toFixed(scale);
}

bool operator==(const ExactDecimal &a, const ExactDecimal &b)
{
    // The constructor clears the sign of zero, so differing signs mean different values.
    if (a.isNegative() != b.isNegative())
        return false;
    const int scale = std::max(a.m_scale, b.m_scale);
    // Compared at the larger scale, so 1.5 and 1.50 are equal.
    return exactCompare(a.rescaled(scale).m_limbs, b.rescaled(scale).m_limbs) == 0;
}
