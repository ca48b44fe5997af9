#pragma once
// Strict readers over nlohmann::ordered_json, used by every record's fromJson.
// A value of the wrong type throws TypeError; integers must be integers (5.0 is not 5).
#include "platform/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace json {

// The UTF-8 form of a text, as QString::toStdString gives it.
std::string toStd(const QString &s);
inline QString toQString(const std::string &s) { return QString::fromStdString(s); }

// Arrays and objects nested deeper than this are refused: copying, printing and comparing values
// recurse once per level, and a hostile reply must not be able to exhaust the stack.
inline constexpr int maxDepth = 512;

// Parses JSON text (a bare scalar or null at the top level included); FormatError otherwise,
// also for nesting deeper than maxDepth.
Json parse(const QByteArray &utf8);
Json parse(const QString &text);
// Empties, in place, every string in the JSON text `utf8` longer than `longerThan` bytes as
// written (keys included), for a reply whose long texts are not read: the parser then never holds
// them. Text that is not JSON is left for the parser to refuse as it would.
void dropLongTexts(QByteArray &utf8, qsizetype longerThan);
// Compact JSON text of a value.
QString dump(const Json &value);
// Compact JSON text of a value in UTF-8, written straight into the bytes that carry it (a long
// text is not also held as a std::string on its way). Throws where Json::dump() throws.
QByteArray dumpUtf8(const Json &value);
// The inside of a JSON string holding `text`, as dump() and dumpUtf8() write it: UTF-8, with the
// quote, the backslash and the control characters escaped. A long text can so be written a piece
// at a time (never between the halves of a surrogate pair) straight into the bytes that carry it;
// escapedSize() says how many bytes it takes.
void appendEscaped(QByteArray &out, QStringView text);
qsizetype escapedSize(QStringView text);
// Two-space pretty printing.
QString pretty(const Json &value);

// Name of a JSON value's type, for error texts.
QString typeName(const Json &value);
// The text form of any JSON value: a string as it is, anything else as compact JSON.
QString textForm(const Json &value);

// The object itself, or TypeError.
const Json &asObject(const Json &value, std::string_view what = "value");
const Json &asList(const Json &value, std::string_view what = "value");

// Member readers. `req*` need the key present and of the type; `opt*` give nullopt when the key is
// absent or null and still throw on another type.
qint64 reqInt(const Json &obj, std::string_view key);
std::optional<qint64> optInt(const Json &obj, std::string_view key);
QString reqString(const Json &obj, std::string_view key);
std::optional<QString> optString(const Json &obj, std::string_view key);
bool reqBool(const Json &obj, std::string_view key);
std::optional<bool> optBool(const Json &obj, std::string_view key);
// Any number, integer or fraction.
double reqNumber(const Json &obj, std::string_view key);
std::optional<double> optNumber(const Json &obj, std::string_view key);
// A number or numeric text (decimal amounts); TypeError for anything else.
std::optional<double> optDecimal(const Json &obj, std::string_view key);
// A list member: absent or null give nullopt; another type throws.
const Json *optList(const Json &obj, std::string_view key);
const Json *optObject(const Json &obj, std::string_view key);

// Value readers (for list elements and top-level values).
qint64 toInt(const Json &value, std::string_view what = "value");
QString toString(const Json &value, std::string_view what = "value");

// Maps each element of a JSON list through fn(const Json&), in order.
template<class Fn>
auto mapList(const Json &list, Fn fn) -> QList<decltype(fn(list))>
{
    QList<decltype(fn(list))> out;
    const Json &l = asList(list);
    out.reserve(qsizetype(l.size()));
    for (const auto &e : l)
        out.append(fn(e));
    return out;
}

// Builds a JSON text value from a QString.
inline Json str(const QString &s) { return Json(toStd(s)); }

} // namespace json
