// Sending at most once: the one send step of both back-end clients (the REST client and the web
// site's).
#include "core/apiclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstring>

namespace {

// A request body that can be read once, front to back, and never rewound. Qt asks to rewind it
// when it wants to send the request a second time; the refusal fails the request instead.
class SendOnceBody : public QIODevice {
public:
    explicit SendOnceBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override { return (m_data.size() - m_read) + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return bytesAvailable() == 0; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 left = m_data.size() - m_read;
        if (left <= 0)
            return -1;
        const qint64 n = std::min(max, left);
        std::memcpy(out, m_data.constData() + m_read, size_t(n));
        m_read += n;
        // Read to its end, the body is let go at once rather than with the reply: a long one
        // would otherwise still be held while its answer lands.
        if (m_read == m_data.size()) {
            m_data = QByteArray();
            m_read = 0;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

} // namespace

namespace http {

QNetworkReply *sendOnce(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &method,
                        const QByteArray &body)
{
    if (method == "GET")
        return network.get(request);
    // Unbuffered, or Qt would first copy the stream into a buffer it can rewind; that needs the
    // length up front.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
    auto *stream = new SendOnceBody(body);
    QNetworkReply *reply = network.sendCustomRequest(request, method, stream);
    stream->setParent(reply);
    return reply;
}

NetworkError transportFailure(const QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::ContentReSendError)
        return NetworkError(int(QNetworkReply::RemoteHostClosedError), QStringLiteral("Connection closed"));
    return NetworkError(int(reply->error()), reply->errorString());
}

} // namespace http
