// Location and RouteMatch of the router.
#include "platform/router.h"

#include <QUrl>

namespace {

// Turns a query key or value back into text. '+' becomes a space before percent-decoding, so an
// encoded plus survives: "a+b%2B" reads "a b+".
QString decodeQueryPart(QString text)
{
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString encodeQueryPart(const QString &text)
{
    // Unreserved characters and the sub-delimiters that mean nothing inside a query value stay as
    // they are; '&', '=', '+', '#', '%', spaces and non-ASCII characters are encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!$'()*,;:@/?")));
}

} // namespace

Location::Location() : m_path(QStringLiteral("/")) {}

Location::Location(const QString &text) : Location(parse(text)) {}

// The fragment is cut first, so "/a?x=1#y" keeps the query "x=1". A path without a leading slash
// gets one ("tickets" -> "/tickets"), and empty text gives "/".
Location Location::parse(const QString &text)
{
    QString rest = text;
    if (const qsizetype hash = rest.indexOf(QLatin1Char('#')); hash >= 0)
        rest.truncate(hash);

    Location location;
    const qsizetype mark = rest.indexOf(QLatin1Char('?'));
    QString path = mark >= 0 ? rest.left(mark) : rest;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    location.m_path = path;

    if (mark >= 0) {
        // The text is split at '&' before decoding, so an encoded "%26" stays inside its value.
        // Empty parts from "&&" are dropped. A part without '=' becomes a key with an empty value,
        // which queryValue returns as "" rather than nullopt.
        const QStringList parts = rest.mid(mark + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq < 0)
                location.m_query.append({decodeQueryPart(part), QString()});
            else
                location.m_query.append({decodeQueryPart(part.left(eq)), decodeQueryPart(part.mid(eq + 1))});
        }
    }
    return location;
}

std::optional<QString> Location::queryValue(const QString &key) const
{
    for (const auto &[k, v] : m_query) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

Location Location::withQuery(const QString &key, const QString &value) const
{
    Location copy = *this;
    // Only the first occurrence of key is replaced; later duplicates keep their old values.
    for (auto &[k, v] : copy.m_query) {
        if (k == key) {
            v = value;
            return copy;
        }
    }
    copy.m_query.append({key, value});
    return copy;
}

Location Location::withQuery(const Query &query) const
{
    Location copy = *this;
    copy.m_query = query;
    return copy;
}

QString Location::toString() const
{
    // Every pair is written with '=', so "?flag" parsed and written back becomes "?flag=".
    if (m_query.isEmpty())
        return m_path;
    QStringList parts;
    parts.reserve(m_query.size());
    for (const auto &[k, v] : m_query)
        parts.append(encodeQueryPart(k) + QLatin1Char('=') + encodeQueryPart(v));
    return m_path + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

RouteMatch::RouteMatch(Location location, QHash<QString, QString> params)
    : m_location(std::move(location)), m_params(std::move(params))
{
}

qint64 RouteMatch::intParam(const QString &name) const
{
    const QString text = param(name);
    // One leading '-' is allowed; "" and "-" alone throw.
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == start)
        throw PageNotFound();
    // Digits only, so "+5", " 5" and "1e3" throw.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            throw PageNotFound();
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Here toLongLong's flag catches overflow, e.g. "9223372036854775808".
    if (!ok)
        throw PageNotFound();
    return value;
}
