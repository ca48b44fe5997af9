#include "core/marketing/marketingapiclient.h"

#include "core/apiclient.h"
#include "core/services.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
// A public page never needs more; a larger body is refused before it fills the memory.
constexpr qint64 marketingMaxReplyBytes = 16LL * 1024 * 1024;

QString marketingErrorMessage(const Json &value, const QString &fallback)
{
    if (value.is_object()) {
        const auto it = value.find("error");
        if (it != value.end() && !it->is_null())
            return json::textForm(*it);
    }
    return fallback;
}
} // namespace

MarketingApiException::MarketingApiException(int statusCode, QString message)
    : AppError(QStringLiteral("MarketingApiException(%1): %2").arg(statusCode).arg(message)),
      m_status(statusCode), m_message(std::move(message))
{
}

MarketingApiClient::MarketingApiClient(QNetworkAccessManager &network, QString baseUrl, int getDeadlineMs,
                                       int contactDeadlineMs)
    : m_network(network), m_baseUrl(std::move(baseUrl)), m_getDeadlineMs(getDeadlineMs),
      m_contactDeadlineMs(contactDeadlineMs)
{
}

MarketingApiClient &MarketingApiClient::instance()
{
    // One client per set of services: a test that makes new services gets a client of its own.
    // The network manager is watched, not the services' address: new services may be made where
    // the old ones were, and the old client would then send through a manager that is gone.
    static QPointer<QNetworkAccessManager> network;
    static std::unique_ptr<MarketingApiClient> client;
    Services &services = Services::instance();
    if (!client || !network || network.data() != &services.network()) {
        client = std::make_unique<MarketingApiClient>(services.network(), services.config().siteBaseUrl);
        network = &services.network();
    }
    return *client;
}

QString MarketingApiClient::blogPostPath(const QString &slug)
{
    return QStringLiteral("/api/blog/") + QString::fromLatin1(QUrl::toPercentEncoding(slug));
}

QCoro::Task<MarketingApiClient::Answer> MarketingApiClient::send(QByteArray method, QString path, QByteArray body,
                                                                  int deadlineMs)
{
    const QUrl url = QUrl::fromEncoded((m_baseUrl + path).toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw NetworkError(int(QNetworkReply::ProtocolUnknownError), QStringLiteral("Invalid address of the web site"));
    QNetworkRequest req(url);
    req.setRawHeader("Accept", "application/json");
    if (method == "POST")
        req.setRawHeader("Content-Type", "application/json");
    // The contact message goes out at most once: a connection that breaks before the answer fails it.
    QNetworkReply *reply = http::sendOnce(m_network, req, method, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });

    // A whole-reply deadline: a transfer time-out only fires after a silence, so a site that
    // trickles its answer would never time out.
    auto timedOut = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64 total) {
        if (received > marketingMaxReplyBytes || total > marketingMaxReplyBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    deadline.start(deadlineMs);
    co_await reply;
    deadline.stop();

    if (*timedOut)
        throw NetworkError(int(QNetworkReply::TimeoutError),
                           QStringLiteral("Request timed out after %1 s").arg(deadlineMs / 1000.0));
    if (*tooLarge)
        throw FormatError(QStringLiteral("The reply is larger than %1 MiB").arg(marketingMaxReplyBytes / (1024 * 1024)));
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        throw http::transportFailure(reply);
    Answer a;
    a.status = statusAttr.toInt();
    a.body = reply->readAll();
    a.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    co_return a;
}

QCoro::Task<Json> MarketingApiClient::get(QString path)
{
    QByteArray method("GET");
    QByteArray noBody;
    const Answer a = co_await send(std::move(method), std::move(path), std::move(noBody), m_getDeadlineMs);
    // Decoded before the status is looked at: an error page that is not JSON is a format error.
    Json value = json::parse(ApiClient::decodeBody(a.body, a.contentType));
    if (a.status >= 400)
        throw MarketingApiException(a.status, marketingErrorMessage(value, QStringLiteral("Errore")));
    co_return value;
}

QCoro::Task<Json> MarketingApiClient::getList(QString path)
{
    Json value = co_await get(std::move(path));
    if (!value.is_array())
        co_return Json::array();
    co_return value;
}

QCoro::Task<Json> MarketingApiClient::getBlogPosts()
{
    QString path = QStringLiteral("/api/blog?summary=1");
    co_return co_await getList(std::move(path));
}

QCoro::Task<Json> MarketingApiClient::getCustomers()
{
    QString path = QStringLiteral("/api/customers");
    co_return co_await getList(std::move(path));
}

QCoro::Task<Json> MarketingApiClient::getBlogPost(QString slug)
{
    QString path = blogPostPath(slug);
    Json value = co_await get(std::move(path));
    if (!value.is_object())
        co_return Json::object();
    co_return value;
}

QCoro::Task<void> MarketingApiClient::submitContact(QString email, QString firstName, QString lastName, QString message)
{
    Json body = Json::object();
    body["firstName"] = json::str(firstName);
    body["lastName"] = json::str(lastName);
    body["email"] = json::str(email);
    body["message"] = json::str(message);
    QByteArray data = QByteArray::fromStdString(body.dump());
    QByteArray method("POST");
    QString path = QStringLiteral("/api/contact");
    const Answer a = co_await send(std::move(method), std::move(path), std::move(data), m_contactDeadlineMs);
    if (a.status < 400)
        co_return;
    QString text = QStringLiteral("Errore nell'invio");
    try {
        text = marketingErrorMessage(json::parse(ApiClient::decodeBody(a.body, a.contentType)), text);
    } catch (const std::exception &) {
        // Not JSON: the fixed message stands.
    }
    throw MarketingApiException(a.status, text);
}
