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

} // namespace decimal
