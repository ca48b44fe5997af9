/*
 * Parses ISO-8601 date-time members through iso8601::parseDateTime and turns text that does not
 * parse into a FormatError naming the key and the text. The type checks and the handling of
 * absence come from json::reqString and json::optString.
 */
#include "models/recordreaders.h"

#include "platform/errors.h"
#include "platform/iso8601.h"

namespace records {

namespace {
QDateTime recordReadersToTime(const QString &text, std::string_view key)
{
    const auto t = iso8601::parseDateTime(text);
    if (!t)
        throw FormatError(QStringLiteral("Invalid date format of '%1': %2")
                              .arg(QString::fromUtf8(key.data(), qsizetype(key.size())), text));
    return *t;
}
} // namespace

QDateTime reqTime(const Json &obj, std::string_view key) { return recordReadersToTime(json::reqString(obj, key), key); }

std::optional<QDateTime> optTime(const Json &obj, std::string_view key)
{
    const auto text = json::optString(obj, key);
    if (!text)
        return std::nullopt;
    return recordReadersToTime(*text, key);
}

} // namespace records
