#pragma once
// The work report records: a job done for a client, with its hours, date and signature block.
// Hours and dates are read leniently (absent when unreadable); everything else strictly.
#include "platform/iso8601.h"
#include "platform/json.h"
#include "platform/jsonnotes.h"

#include <QList>
#include <QString>
#include <optional>

struct WorkReportCreatedBy {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> email;
    static WorkReportCreatedBy fromJson(const Json &map);
};

struct WorkReportCustomer {
    qint64 id = 0;
    QString name;
    static WorkReportCustomer fromJson(const Json &map);
};

struct WorkReportTenant {
    qint64 id = 0;
    std::optional<QString> url;
    static WorkReportTenant fromJson(const Json &map);
};

struct WorkReport {
    qint64 id = 0;
    QString title;
    std::optional<QString> clientName;
    std::optional<QString> clientLocation;
    std::optional<qint64> customerId;
    std::optional<QString> technicianName;
    std::optional<QString> descriptionText;
    std::optional<double> totalHours;
    std::optional<iso8601::Instant> reportDate;
    std::optional<QString> signatureName;
    std::optional<QString> signatureRole;
    std::optional<QString> signatureEmail;
    std::optional<QString> signaturePhone;
    std::optional<QString> signatureWebsite;
    std::optional<QString> signatureVat;
    std::optional<qint64> tenantId;
    std::optional<qint64> createdById;
    std::optional<iso8601::Instant> createdAt;
    std::optional<WorkReportTenant> tenant;
    std::optional<WorkReportCustomer> customer;
    std::optional<WorkReportCreatedBy> createdBy;

    static WorkReport fromJson(const Json &map);

    // A number as its value; anything else by its text form read as a decimal; absent when that
    // fails (a boolean, a word, a non-finite value).
    static std::optional<double> toDouble(const Json *value);
    // Any value by its text form read as an ISO-8601 date or date-time; absent when that fails.
    static std::optional<iso8601::Instant> toDate(const Json *value);
};

using WorkReportList = QList<WorkReport>;


// A list of work reports as the list screen keeps it: each report as the text it came in, read
// when its card is shown, and for each whether its card has a client line (which sets the card's
// height), noted as the report came.
using WorkReportRows = json::NotedRecords<WorkReport, bool>;

namespace workreport {
// "—" when absent; whole values as their digits ("8h"), others by their shortest text ("7.25h").
QString hoursText(const std::optional<double> &hours);
// The hours as the form's field shows them: "" when absent, "8", "7.5".
QString hoursFieldText(const std::optional<double> &hours);
// "—" when absent; else the local day as dd/MM/yyyy.
QString cardDateText(const std::optional<iso8601::Instant> &date);
// The date from its own fields (no conversion) as dd/MM/yyyy.
QString formDateText(const iso8601::Instant &date);
// The date's own fields: the UTC day of a UTC value, the local day of a local one.
QDate ownDate(const iso8601::Instant &date);
// The client line: name and location that are present and not blank, joined by " · ".
QString clientLine(const WorkReport &report);
// Whether the report in `element` has a client line, its name and location read as
// WorkReport::fromJson reads them.
bool hasClientLine(const Json &element);
// Reports already read, kept as they are.
WorkReportRows rowsOf(WorkReportList reports);
} // namespace workreport
