#pragma once
// The one strict reader of decimal numbers, for records and number fields alike.
//
// A text reads when, blanks around it ignored, it is an optional sign, digits with at most one
// point (at least one digit), and an optional exponent, and its value is finite. A comma, a word,
// "nan", "inf" and 1e999 do not read. QString::toDouble is not strict enough: it takes "nan" and
// "inf", and nlohmann writes non-finite values as null.
#include "platform/json.h"

#include <QString>
#include <QStringView>
#include <optional>

struct DecimalReading {
    double value = 0.0;
    // The number as it was read: the trimmed text, or for a JSON number its shortest round-trip
    // text ("19.99", "5", "1e+300"). Exact decimal arithmetic starts from this text.
    QString text;
};

namespace decimal {

// The reading of a text, or nullopt.
std::optional<DecimalReading> read(QStringView text);
// The reading of a JSON value: a number as it stands, a text by read(); nullopt for anything else
// (null, a boolean, a list, an object) and for a text that does not read.
std::optional<DecimalReading> read(const Json &value);
// Whether `text` has the shape of a decimal number (before the value's finiteness is checked).
bool hasDecimalShape(QStringView text);

// The shortest decimal text that reads back as the same number, in plain notation for ordinary
// magnitudes ("8", "7.5", "0.1") and with an exponent beyond them ("1e+21"). With `withPoint`,
// a whole number keeps one decimal ("40.0").
QString shortestText(double value, bool withPoint = false);
// The number with exactly `decimals` digits after the point, halves rounded away from zero.
// Rounding works on the shortest decimal text, so 1.25 gives "1.3" and 12.5 gives "13" (printf
// and iostreams round the exact binary value half to even). Not-a-number and infinity give "".
QString fixedText(double value, int decimals);

} // namespace decimal
