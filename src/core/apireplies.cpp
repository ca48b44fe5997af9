// Reply decoding: a reply's body as text, the value it holds, and the client's errors for a
// failed status. Apart from the rest of the client, which sends and receives.
#include "core/apiclient.h"
#include "core/replycontenttype.h"

#include <QStringDecoder>

// Empty until the application root sets it; maybeUnauthorized checks it before calling, so a
// refusal with no hook set only throws.
std::function<void()> ApiClient::onUnauthorized;

ApiException::ApiException(int status, QString msg)
    : AppError(QStringLiteral("ApiException(%1): %2").arg(status).arg(msg)), statusCode(status),
      message(std::move(msg))
{
}

bool ApiException::refusesSession(int statusCode, const QString &message)
{
    // A 401 is enough whatever the text, and the text is lowered first, so "Unauthorized" and
    // "UNAUTHORIZED" both count as a refusal with any status.
    return statusCode == 401 || message.toLower() == QLatin1String("unauthorized");
}

QString ApiClient::decodeBody(const QByteArray &body, const QString &contentType)
{
    const ReplyContentType type = ReplyContentType::read(contentType);
    const QString &mime = type.mime;
    const QString &charset = type.charset;
    std::optional<QStringDecoder> decoder;
    // A charset the decoder does not know gives an invalid decoder, which is dropped here so the
    // fallback below picks one.
    if (!charset.isEmpty()) {
        QStringDecoder d(charset.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (d.isValid())
            decoder.emplace(std::move(d));
    }
    if (!decoder) {
        // JSON that names no charset is read as UTF-8; everything else, including a charset that
        // was named but not known, is read as Latin-1. For example "application/json;
        // charset=bogus" ends up as Latin-1.
        if (charset.isEmpty() && mime == QLatin1String("application/json"))
            decoder.emplace(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        else
            decoder.emplace(QStringDecoder::Latin1, QStringDecoder::Flag::Stateless);
    }
    QString text = decoder->decode(body);
    if (decoder->hasError())
        throw FormatError(QStringLiteral("Invalid %1 in the reply body").arg(charset.isEmpty() ? QStringLiteral("UTF-8") : charset));
    return text;
}

void ApiClient::maybeUnauthorized(int status, const QString &errorText)
{
    if (ApiException::refusesSession(status, errorText)) {
        if (onUnauthorized)
            onUnauthorized();
    }
}

void ApiClient::fail(int status, const Json &decoded)
{
    // Used when the body is not an object or its "error" is absent or null; a non-string "error"
    // goes out in its text form.
    QString text = QStringLiteral("Unknown error");
    if (decoded.is_object()) {
        auto it = decoded.find("error");
        if (it != decoded.end() && !it->is_null())
            text = json::textForm(*it);
    }
    // The hook runs before the throw, so a refused session is handled even when the caller catches
    // the exception.
    maybeUnauthorized(status, text);
    throw ApiException(status, text);
}

Json ApiClient::asMap(int status, Json decoded)
{
    if (status >= 400)
        fail(status, decoded);
    if (decoded.is_object())
        return decoded;
    // A decoded value that is not an object is kept under "data": a 200 reply with body [1,2]
    // gives {"data":[1,2]}.
    Json wrapped = Json::object();
    wrapped["data"] = std::move(decoded);
    return wrapped;
}

Json ApiClient::asList(int status, Json decoded)
{
    if (status >= 400)
        fail(status, decoded);
    // An object or a scalar with a good status gives an empty list, not an error.
    return decoded.is_array() ? std::move(decoded) : Json::array();
}

Json ApiClient::parse(const Reply &reply)
{
    return asMap(reply.status, json::parse(decodeBody(reply.body, reply.contentType)));
}

Json ApiClient::parseList(const Reply &reply)
{
    return asList(reply.status, json::parse(decodeBody(reply.body, reply.contentType)));
}

Json ApiClient::under(const Json &map, const char *key)
{
    // The list is copied out of the map; an absent or null key gives a new empty array.
    const Json *l = json::optList(map, key);
    return l ? *l : Json::array();
}
