#pragma once
// The client of the public web site's own API: the blog, the clients shown on the home page and
// the contact form. No token, no session; every address is the site's origin followed by a path.
#include "platform/errors.h"
#include "platform/json.h"

#include <QCoroTask>
#include <QString>

class QNetworkAccessManager;

// A failed call to the public API.
class MarketingApiException : public AppError {
public:
    MarketingApiException(int statusCode, QString message);
    int statusCode() const { return m_status; }
    QString message() const { return m_message; }

private:
    int m_status;
    QString m_message;
};

class MarketingApiClient {
public:
    static constexpr int getTimeoutMs = 15000;
    static constexpr int contactTimeoutMs = 20000;

    // Deadlines bound the whole reply, body included; tests may shorten them.
    MarketingApiClient(QNetworkAccessManager &network, QString baseUrl, int getDeadlineMs = getTimeoutMs,
                       int contactDeadlineMs = contactTimeoutMs);

    // The client of the current services, made at its first use.
    static MarketingApiClient &instance();

    QCoro::Task<Json> getBlogPosts();
    QCoro::Task<Json> getCustomers();
    QCoro::Task<Json> getBlogPost(QString slug);
    QCoro::Task<void> submitContact(QString email, QString firstName, QString lastName, QString message);

    QString baseUrl() const { return m_baseUrl; }
    // The path of one article: the slug as one percent-encoded segment.
    static QString blogPostPath(const QString &slug);

private:
    struct Answer {
        int status = 0;
        QByteArray body;
        QString contentType;
    };
    QCoro::Task<Answer> send(QByteArray method, QString path, QByteArray body, int deadlineMs);
    QCoro::Task<Json> get(QString path);
    QCoro::Task<Json> getList(QString path);

    QNetworkAccessManager &m_network;
    QString m_baseUrl;
    int m_getDeadlineMs;
    int m_contactDeadlineMs;
};
