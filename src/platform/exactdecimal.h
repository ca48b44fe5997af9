#pragma once
// An exact decimal number for money: an integer count of units of 10^-scale. Sums, products and
// divisions by a hundred are exact; a result too large for the representation throws FormatError
// instead of wrapping. Rounding happens only when the number is written.
#include <QString>
#include <QStringView>
#include <optional>

// The units are counted in a 128-bit integer, which GCC and Clang provide; another compiler needs
// a wide integer type of its own here.
#if !defined(__SIZEOF_INT128__)
#error "ExactDecimal needs a 128-bit integer type (__int128)"
#endif

class ExactDecimal {
public:
    ExactDecimal() = default;
    static ExactDecimal fromInt(qint64 value);
    // Reads a decimal text as decimal::read gives it back: an optional sign, digits with at most one
    // point, an optional exponent. nullopt for any other text, or for a value out of range.
    static std::optional<ExactDecimal> fromText(QStringView text);

    // Each throws FormatError when the exact result does not fit.
    ExactDecimal plus(const ExactDecimal &other) const;
    ExactDecimal minus(const ExactDecimal &other) const;
    ExactDecimal times(const ExactDecimal &other) const;
    ExactDecimal dividedByHundred() const;

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    int scale() const { return m_scale; }

    // Rounded half away from zero to `places` digits after the point, written in the C locale: a
    // point, no grouping, a leading minus for negatives ("1250.00", "-10.00"). A value that rounds
    // to zero is written without a minus.
    QString toFixed(int places) const;
    // The shortest exact text: no trailing zeros after the point, no point for whole numbers
    // ("10", "12.5", "-0.25").
    QString toText() const;

    // Value equality (1.50 equals 1.5).
    friend bool operator==(const ExactDecimal &a, const ExactDecimal &b);

private:
    ExactDecimal(__int128 units, int scale) : m_units(units), m_scale(scale) {}
    static ExactDecimal normalised(__int128 units, int scale);
    __int128 m_units = 0;
    int m_scale = 0;
};
