#pragma once
// An exact decimal number for money: a sign, an integer magnitude of any size and a count of
// digits after the point. Sums, differences and divisions by a hundred are exact. A product is
// exact up to `productScale` digits after the point and rounded half away from zero beyond them, so
// that a chain of discounts cannot grow without end. No value of the number reader is out of range:
// the magnitude grows as it must, so nothing here throws.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

// The units are counted in a 128-bit integer, which GCC and Clang provide; another compiler needs
// a wide integer type of its own here.
#if !defined(__SIZEOF_INT128__)
#error "ExactDecimal needs a 128-bit integer type (__int128)"
#endif

class ExactDecimal {
public:
    // Digits after the point that a product keeps.
    static constexpr int productScale = 40;

    ExactDecimal() = default;
    static ExactDecimal fromInt(qint64 value);
    // Reads a decimal text as decimal::read gives it back: an optional sign, digits with at most one
    // point, an optional exponent. nullopt for any other text, and for a magnitude no double can
    // hold (beyond 10^400), which the number reader never gives.
    static std::optional<ExactDecimal> fromText(QStringView text);

    ExactDecimal plus(const ExactDecimal &other) const;
    ExactDecimal minus(const ExactDecimal &other) const;
    ExactDecimal times(const ExactDecimal &other) const;
    ExactDecimal dividedByHundred() const;

    bool isZero() const { return m_limbs.empty(); }
    bool isNegative() const { return m_negative && !m_limbs.empty(); }

    // Rounded half away from zero to `places` digits after the point, written in the C locale: a
    // point, no grouping, a leading minus for negatives ("1250.00", "-10.00"). A value that rounds
    // to zero is written without a minus.
    QString toFixed(int places) const;
    // Rounded half away from zero to a whole number; nullopt beyond a 64-bit integer.
    std::optional<qint64> roundedToInt() const;
    // The shortest exact text: no trailing zeros after the point, no point for whole numbers
    // ("10", "12.5", "-0.25").
    QString toText() const;

    // Value equality (1.50 equals 1.5).
    friend bool operator==(const ExactDecimal &a, const ExactDecimal &b);

    // The magnitude in base 10^9, least significant limb first, without leading zero limbs.
    using Limbs = std::vector<std::uint32_t>;

private:
    ExactDecimal(Limbs limbs, int scale, bool negative);
    // The same value with `scale` digits after the point, rounded half away from zero when fewer
    // digits are kept.
    ExactDecimal rescaled(int scale) const;
    // The same value cut (toward zero) to at most `scale` digits after the point.
    ExactDecimal truncated(int scale) const;
    int integerDigits() const;

    Limbs m_limbs;
    int m_scale = 0;
    bool m_negative = false;
};
