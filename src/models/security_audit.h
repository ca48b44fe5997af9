#pragma once
// A security audit of the back end: the audited client, the dates, the signatory, the tenant and
// the creator, and the findings as whatever JSON value the back end keeps for them.
#include "platform/json.h"
#include "platform/jsonlists.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

struct SecurityAudit {
    qint64 id = 0;
    QString title;
    std::optional<QString> clientName;
    std::optional<QString> clientEmail;
    std::optional<QDateTime> auditDate;
    // The findings exactly as decoded (null when absent), shared between copies of the record:
    // a findings document can be large.
    std::shared_ptr<const Json> auditData = std::make_shared<const Json>();
    std::optional<QString> signatureName;
    std::optional<QString> signatureRole;
    std::optional<QString> tenantName;
    std::optional<QString> createdByName;
    std::optional<QDateTime> createdAt;

    // A value of the wrong type fails the record; the findings and the dates never do.
    static SecurityAudit fromJson(const Json &map);
    // As above, taking the findings over instead of copying them.
    static SecurityAudit fromJson(Json &&map);
    // A date of the record: none for null, for "" and for text that reads as no ISO-8601 date or
    // date-time; any other value is read through its text form.
    static std::optional<QDateTime> date(const Json &value);
};

// A list of audits kept as the text they came in, each read when asked for.
using SecurityAuditList = json::KeptRecords<SecurityAudit>;
