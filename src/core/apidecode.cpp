// Decoding a reply's body into its value: parsed from its bytes where it is UTF-8, and off the
// window's thread where it is long.
#include "core/apiclient.h"
#include "core/replycontenttype.h"
#include "platform/jsonlists.h"
#include "platform/offthread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QUtf8StringView>

namespace {

// Whether a reply of this content type is read as UTF-8: JSON without a charset, or a charset
// naming UTF-8.
bool apiBodyIsUtf8(const QString &contentType)
{
    const ReplyContentType type = ReplyContentType::read(contentType);
    if (type.charset.isEmpty())
        return type.mime == QLatin1String("application/json");
    return type.charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0 ||
           type.charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

// The body without a leading byte-order mark, as the text decoder drops it. The bytes are not
// copied: the result is valid while `body` is.
QByteArray apiWithoutBom(const QByteArray &body)
{
    return body.startsWith("\xEF\xBB\xBF") ? QByteArray::fromRawData(body.constData() + 3, body.size() - 3) : body;
}

// The UTF-8 text a reply's value is parsed from. A UTF-8 body is parsed from its bytes: its text
// form would cost three times its size again while it lands. A taker may keep the text of its
// list's elements: it is given the body itself (the parser passes over a byte-order mark), never a
// view of it. Any other body is decoded, and only its UTF-8 form kept.
QByteArray apiParseInput(const ApiClient::Reply &reply, bool forTakers)
{
    if (apiBodyIsUtf8(reply.contentType) && QUtf8StringView(reply.body).isValidUtf8())
        return forTakers ? reply.body : apiWithoutBom(reply.body);
    return ApiClient::decodeBody(reply.body, reply.contentType).toUtf8();
}

// The one thread long replies are parsed on, one after the other. A parse leaves its buffers
// freed in its thread's heap, which the allocator keeps: on one thread the next parse reuses them,
// where each on a thread of the shared pool could leave another heap of that size behind (two
// megabytes and more for a reply of one).
QThreadPool &apiDecoder()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("replyDecoder"));
        pool->setMaxThreadCount(1);
        pool->setExpiryTimeout(-1);
    }
    return *pool;
}

} // namespace

QCoro::Task<Json> ApiClient::decodeJson(Reply reply, json::ListTakers takers)
{
    // A list read into records costs its records as well as its parse: it leaves the window's
    // thread sooner.
    constexpr qint64 offThreadListBytes = 64 * 1024;
    const qint64 offThreadFrom = takers.empty() ? offThreadBodyBytes : offThreadListBytes;
    if (reply.body.size() <= offThreadFrom)
        co_return json::parseTaking(apiParseInput(reply, !takers.empty()), takers);
    QCoro::Task<Json> parsed = offthread::run(
        [reply = std::move(reply), takers = std::move(takers)] {
            return json::parseTaking(apiParseInput(reply, !takers.empty()), takers);
        },
        &apiDecoder());
    co_return co_await std::move(parsed);
}
