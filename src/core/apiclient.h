#pragma once
// The one client of the back end's REST interface: JSON over HTTPS with a bearer token.
#include "platform/errors.h"
#include "platform/json.h"
#include "platform/jsonlisttakers.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class Storage;

// The one way a request leaves the program for the back end or the public site.
//
// Qt's HTTP layer sends a request again, on a fresh connection, when the connection it used closes
// before any answer came. For a GET that is harmless. For anything else it is not: the server may
// well have done the work before the connection broke, and a second ticket, work log, e-mail or
// contact message would follow. So every request that is not a GET carries its body (an empty one
// included) in a stream that cannot be rewound, and Qt, unable to send the body again, fails the
// request instead; that failure is reported as the dropped connection it is.
namespace http {

// Starts `method` for `request`. A GET goes out as Qt sends it; any other method sends `body`
// (with its exact Content-Length) at most once. The body stream belongs to the reply.
QNetworkReply *sendOnce(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &method,
                        const QByteArray &body);

// The transport failure of a reply that got no answer: a connection that closed before the answer
// (and so could not carry the request again) is the dropped connection it is; anything else is
// the HTTP client's own error and text.
NetworkError transportFailure(const QNetworkReply *reply);

} // namespace http

// A failed back-end call: the reply's status and its error text.
class ApiException : public AppError {
public:
    ApiException(int statusCode, QString message);
    // A refusal of the session: status 401, or the error text "unauthorized" in any letter case.
    static bool refusesSession(int statusCode, const QString &message);
    bool endsSession() const override { return refusesSession(statusCode, message); }
    int statusCode;
    QString message;
};

// Query keys in the order they go out; nullopt means no query part at all, an empty list means
// an empty query ("?").
using Query = QList<QPair<QString, QString>>;

class ApiClient {
public:
    ApiClient(QNetworkAccessManager &network, QString baseUrl, Storage &storage);
    static ApiClient &instance();

    // Run when the back end refuses the session; set once by the application root.
    static std::function<void()> onUnauthorized;

    QString baseUrl() const { return m_baseUrl; }

    // ---- sign-in ----
    QCoro::Task<void> requestLoginCode(QString email);
    QCoro::Task<Json> verifyLoginCode(QString email, QString code);

    // ---- tickets and dashboard ----
    // The list calls take an optional set of list takers: the reply's lists they name are read
    // element by element into them while the reply is parsed, and stay empty in the value given.
    QCoro::Task<Json> getTickets(QString scope, int limit = 20, std::optional<QString> status = {},
                                 std::optional<QString> priority = {}, std::optional<qint64> tenantId = {},
                                 json::ListTakers takers = {});
    QCoro::Task<Json> getTicket(qint64 id);
    QCoro::Task<Json> createTicket(QString title, QString description, QString priority,
                                   std::optional<qint64> assigneeId, std::optional<qint64> tenantId,
                                   std::optional<qint64> openedById);
    QCoro::Task<Json> updateTicket(qint64 id, Json changes);
    QCoro::Task<void> deleteTicket(qint64 id);
    QCoro::Task<Json> addComment(qint64 ticketId, QString body, bool reopen = false);
    QCoro::Task<Json> updateComment(qint64 ticketId, qint64 commentId, QString body);
    QCoro::Task<void> deleteComment(qint64 ticketId, qint64 commentId);
    QCoro::Task<Json> addTicketCC(qint64 ticketId, qint64 userId);
    QCoro::Task<void> removeTicketCC(qint64 ticketId, qint64 userId);
    QCoro::Task<Json> getAgentNotes(qint64 ticketId);
    QCoro::Task<Json> getDashboard(json::ListTakers takers = {});

    // ---- activity ----
    // timeoutMs 0: no time-out.
    QCoro::Task<Json> syncActivityEvents(Json events, QString hostname, int timeoutMs = 0);
    // The same upload with its body already written as JSON ({"hostname":..,"events":[..]}).
    QCoro::Task<Json> syncActivityEventsBody(QByteArray body, int timeoutMs = 0);
    QCoro::Task<Json> getActivitySummary(QDateTime from, QDateTime to, json::ListTakers takers = {});
    QCoro::Task<Json> getActivityBreakdown(QDateTime from, QDateTime to, json::ListTakers takers = {});
    QCoro::Task<Json> getWorklogSuggestions(QDateTime from, QDateTime to, json::ListTakers takers = {});
    QCoro::Task<Json> createActivityRule(QString value, std::optional<qint64> tenantId,
                                         std::optional<qint64> projectId, std::optional<qint64> ticketId);
    QCoro::Task<Json> recategorizeActivity();

    // ---- projects and work logs ----
    QCoro::Task<Json> getProjects(std::optional<QString> q = {}, json::ListTakers takers = {});
    QCoro::Task<Json> getProject(qint64 id);
    QCoro::Task<Json> createProject(Json fields);
    QCoro::Task<Json> updateProject(qint64 id, Json fields);
    QCoro::Task<void> deleteProject(qint64 id);
    QCoro::Task<Json> addProjectWorklog(qint64 projectId, Json fields);
    QCoro::Task<Json> updateProjectWorklog(qint64 projectId, qint64 logId, Json fields);
    QCoro::Task<void> deleteProjectWorklog(qint64 projectId, qint64 logId);

    // ---- work reports ----
    QCoro::Task<Json> getWorkReports(std::optional<QString> q = {}, std::optional<qint64> tenantId = {},
                                     json::ListTakers takers = {});
    QCoro::Task<Json> createWorkReport(Json fields);
    QCoro::Task<Json> updateWorkReport(qint64 id, Json fields);
    QCoro::Task<void> deleteWorkReport(qint64 id);

    // ---- tenants ----
    QCoro::Task<Json> getTenants(json::ListTakers takers = {});
    QCoro::Task<Json> createTenant(Json fields);
    QCoro::Task<Json> updateTenant(qint64 id, Json fields);
    QCoro::Task<void> deleteTenant(qint64 id);

    // ---- users ----
    QCoro::Task<Json> getUsers(std::optional<QString> q = {}, json::ListTakers takers = {});
    QCoro::Task<Json> createUser(QString email, std::optional<QString> name, QString password, QString role,
                                 std::optional<qint64> tenantId);
    QCoro::Task<Json> updateUser(qint64 id, Json fields);
    QCoro::Task<void> deleteUser(qint64 id);

    // ---- customers and suppliers ----
    QCoro::Task<Json> getCustomers(std::optional<QString> q = {}, std::optional<qint64> tenantId = {},
                                   json::ListTakers takers = {});
    QCoro::Task<Json> createCustomer(Json fields);
    QCoro::Task<Json> updateCustomer(qint64 id, Json fields);
    QCoro::Task<void> deleteCustomer(qint64 id);
    QCoro::Task<Json> getSuppliers(std::optional<QString> q = {}, std::optional<qint64> tenantId = {},
                                   json::ListTakers takers = {});
    QCoro::Task<Json> createSupplier(Json fields);
    QCoro::Task<Json> updateSupplier(qint64 id, Json fields);
    QCoro::Task<void> deleteSupplier(qint64 id);

    // ---- quotes and maintenance ----
    QCoro::Task<Json> getQuotes(std::optional<QString> q = {}, std::optional<QString> status = {},
                                json::ListTakers takers = {});
    QCoro::Task<Json> getQuote(qint64 id);
    QCoro::Task<Json> createQuote(Json fields);
    QCoro::Task<Json> updateQuote(qint64 id, Json fields);
    QCoro::Task<void> deleteQuote(qint64 id);
    QCoro::Task<Json> getMaintenanceAssets(json::ListTakers takers = {});
    QCoro::Task<Json> createMaintenanceAsset(Json fields);
    QCoro::Task<Json> updateMaintenanceAsset(qint64 id, Json fields);
    QCoro::Task<void> deleteMaintenanceAsset(qint64 id);
    QCoro::Task<Json> getMaintenanceJobs(std::optional<qint64> assetId = {}, std::optional<QString> status = {},
                                         json::ListTakers takers = {});
    QCoro::Task<Json> createMaintenanceJob(Json fields);
    QCoro::Task<Json> updateMaintenanceJob(qint64 id, Json fields);
    QCoro::Task<void> deleteMaintenanceJob(qint64 id);

    // ---- administration ----
    QCoro::Task<Json> gdprExport(qint64 userId);
    QCoro::Task<void> gdprErase(qint64 userId);
    QCoro::Task<Json> getNotificationOptions(json::ListTakers takers = {});
    QCoro::Task<Json> sendNotification(Json fields);
    QCoro::Task<Json> getSecurityAudits(std::optional<QString> q = {}, std::optional<qint64> tenantId = {},
                                        json::ListTakers takers = {});
    QCoro::Task<Json> getSecurityAudit(qint64 id);
    QCoro::Task<void> deleteSecurityAudit(qint64 id);
    QCoro::Task<Json> getFeatureRequests(std::optional<QString> q = {}, std::optional<QString> status = {},
                                        json::ListTakers takers = {});
    QCoro::Task<Json> updateFeatureRequestStatus(qint64 id, QString status);
    QCoro::Task<Json> getMediaLibrary(std::optional<QString> category = {}, std::optional<QString> q = {},
                                      json::ListTakers takers = {});

    // ---- the shared steps, public for the few callers that need a raw reply ----
    // A reply body larger than this is refused before it is read whole.
    static constexpr qint64 maxBodyBytes = 64 * 1024 * 1024;
    // Bodies larger than this are decoded and parsed off the GUI thread.
    static constexpr qint64 offThreadBodyBytes = 256 * 1024;

    struct Reply {
        int status = 0;
        QByteArray body;
        QString contentType;
    };
    // Sends one request; no retry, no cache. Anything but a GET goes out at most once: a
    // connection that closes before the answer fails the call rather than carry the change a
    // second time. A transport failure throws NetworkError, and so does a redirection (never
    // followed: the token would go along to wherever it points); a body above maxBodyBytes throws
    // FormatError.
    QCoro::Task<Reply> send(QByteArray method, QString path, std::optional<Query> query = {},
                            std::optional<Json> body = {}, bool auth = true, int timeoutMs = 0);
    // The same with the body already written (empty for none).
    QCoro::Task<Reply> sendEncoded(QByteArray method, QString path, std::optional<Query> query, QByteArray data,
                                   bool auth = true, int timeoutMs = 0);
    // The reply read as an object (a non-object comes wrapped under "data"); throws ApiException
    // for a status of 400 or more and FormatError for a body that is not JSON.
    static Json parse(const Reply &reply);
    // The reply read as a list (a non-list gives an empty list).
    static Json parseList(const Reply &reply);
    // The body decoded and parsed as JSON (FormatError otherwise), off the GUI thread when it is
    // larger than offThreadBodyBytes; the lists `takers` name go to them as they are read (on
    // that thread too).
    static QCoro::Task<Json> decodeJson(Reply reply, json::ListTakers takers = {});
    // A decoded reply read as parse and parseList read it.
    static Json asMap(int status, Json decoded);
    static Json asList(int status, Json decoded);
    // Decodes a reply body in the character set its content type names.
    static QString decodeBody(const QByteArray &body, const QString &contentType);
    // The value under key: a list, or empty when absent or null; TypeError otherwise.
    static Json under(const Json &map, const char *key);

    // The address of a path and query under the base address.
    QString urlFor(const QString &path, const std::optional<Query> &query) const;

private:
    QCoro::Task<Json> map(QByteArray method, QString path, std::optional<Query> query = {},
                          std::optional<Json> body = {}, bool auth = true, int timeoutMs = 0);
    // A GET read as an object, its lists named by `takers` read into them.
    QCoro::Task<Json> mapTaking(QString path, std::optional<Query> query, json::ListTakers takers);
    QCoro::Task<Json> list(QString path, std::optional<Query> query = {}, json::ListTakers takers = {});
    QCoro::Task<void> none(QByteArray method, QString path, std::optional<Query> query = {},
                           std::optional<Json> body = {}, bool auth = true);
    // Adds a comment with its request's body already written.
    QCoro::Task<Json> addCommentRequest(qint64 ticketId, QByteArray request);
    static void maybeUnauthorized(int status, const QString &errorText);
    // Aborts the reply once its body is known to be larger than maxBodyBytes.
    static void refuseWhenTooLarge(QNetworkReply *reply, qint64 size);
    [[noreturn]] static void fail(int status, const Json &decoded);

    QNetworkAccessManager &m_network;
    QString m_baseUrl;
    Storage &m_storage;
};
