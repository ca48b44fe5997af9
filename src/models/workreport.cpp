/*
 * Reads work reports and their nested tenant, customer and creator records from JSON, and formats
 * hours, dates and the client line for the screens. Hours go through the strict decimal reader and
 * dates through the ISO-8601 parser. Either one is left absent when it does not read, while the
 * other fields go through the json helpers. hasClientLine applies the same clientLine test to a
 * raw element, so a list can note a card's height before reading its report. rowsOf makes the same
 * note from reports that are already read.
 */
#include "models/workreport.h"

#include "platform/decimal.h"
#include "platform/localzone.h"


namespace {

const Json *workReportMember(const Json &obj, std::string_view key)
{
    const auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// When json::optObject finds no object the field stays absent; a found object is read by
// R::fromJson.
template<class R>
std::optional<R> workReportNested(const Json &obj, std::string_view key)
{
    const Json *v = json::optObject(obj, key);
    if (!v)
        return std::nullopt;
    return R::fromJson(*v);
}

// Pads to two digits with zeros: 7 gives "07".
QString workReportTwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString workReportDay(const QDate &d)
{
    return workReportTwoDigits(d.day()) + u'/' + workReportTwoDigits(d.month()) + u'/' + QString::number(d.year());
}

} // namespace

WorkReportCreatedBy WorkReportCreatedBy::fromJson(const Json &map)
{
    json::asObject(map, "WorkReportCreatedBy");
    WorkReportCreatedBy c;
    c.id = json::reqInt(map, "id");
    c.name = json::optString(map, "name");
    c.email = json::optString(map, "email");
    return c;
}

WorkReportCustomer WorkReportCustomer::fromJson(const Json &map)
{
    json::asObject(map, "WorkReportCustomer");
    WorkReportCustomer c;
    c.id = json::reqInt(map, "id");
    c.name = json::reqString(map, "name");
    return c;
}

WorkReportTenant WorkReportTenant::fromJson(const Json &map)
{
    json::asObject(map, "WorkReportTenant");
    WorkReportTenant t;
    t.id = json::reqInt(map, "id");
    t.url = json::optString(map, "url");
    return t;
}

std::optional<double> WorkReport::toDouble(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    // A boolean's text form ("true") never reads as a number; lists and objects neither.
    const auto reading = decimal::read(*value);
    if (!reading)
        return std::nullopt;
    return reading->value;
}

std::optional<iso8601::Instant> WorkReport::toDate(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    return iso8601::parse(json::textForm(*value));
}

WorkReport WorkReport::fromJson(const Json &map)
{
    json::asObject(map, "WorkReport");
    WorkReport r;
    r.id = json::reqInt(map, "id");
    r.title = json::reqString(map, "title");
    r.clientName = json::optString(map, "clientName");
    r.clientLocation = json::optString(map, "clientLocation");
    r.customerId = json::optInt(map, "customerId");
    r.technicianName = json::optString(map, "technicianName");
    r.descriptionText = json::optString(map, "descriptionText");
    // Hours and dates go through workReportMember, so a null is absent before the lenient readers
    // run.
    r.totalHours = toDouble(workReportMember(map, "totalHours"));
    r.reportDate = toDate(workReportMember(map, "reportDate"));
    r.signatureName = json::optString(map, "signatureName");
    r.signatureRole = json::optString(map, "signatureRole");
    r.signatureEmail = json::optString(map, "signatureEmail");
    r.signaturePhone = json::optString(map, "signaturePhone");
    r.signatureWebsite = json::optString(map, "signatureWebsite");
    r.signatureVat = json::optString(map, "signatureVat");
    r.tenantId = json::optInt(map, "tenantId");
    r.createdById = json::optInt(map, "createdById");
    r.createdAt = toDate(workReportMember(map, "createdAt"));
    r.tenant = workReportNested<WorkReportTenant>(map, "tenant");
    r.customer = workReportNested<WorkReportCustomer>(map, "customer");
    r.createdBy = workReportNested<WorkReportCreatedBy>(map, "createdBy");
    return r;
}

namespace workreport {

QString hoursFieldText(const std::optional<double> &hours)
{
    if (!hours)
        return {};
    // Whole values come out without a point: 8 gives "8" and 7.5 gives "7.5".
    return decimal::shortestText(*hours);
}

QString hoursText(const std::optional<double> &hours)
{
    if (!hours)
        return QStringLiteral("—");
    // For example, 7.25 gives "7.25h".
    return decimal::shortestText(*hours) + u'h';
}

QDate ownDate(const iso8601::Instant &date) { return iso8601::calendarDate(date); }

QString cardDateText(const std::optional<iso8601::Instant> &date)
{
    if (!date)
        return QStringLiteral("—");
    // The instant is converted to the local zone before its day is taken, unlike formDateText,
    // which keeps the date's own fields. Near midnight the two texts can show different days.
    return workReportDay(localzone::toLocal(date->toDateTime()).date());
}

QString formDateText(const iso8601::Instant &date) { return workReportDay(ownDate(date)); }

QString clientLine(const WorkReport &report)
{
    QStringList parts;
    // A part that is only blanks is left out, but a part that is kept is not trimmed: " Ana "
    // stays as it is.
    for (const auto &part : {report.clientName, report.clientLocation})
        if (part && !part->trimmed().isEmpty())
            parts << *part;
    return parts.join(QStringLiteral(" · "));
}

bool hasClientLine(const Json &element)
{
    if (!element.is_object())
        return false;
    // Only the two fields that clientLine reads are filled, so no other member of the element is
    // read here.
    WorkReport r;
    r.clientName = json::optString(element, "clientName");
    r.clientLocation = json::optString(element, "clientLocation");
    return !clientLine(r).isEmpty();
}

WorkReportRows rowsOf(WorkReportList reports)
{
    // Each report's note is whether its client line is non-empty, the same test that hasClientLine
    // makes on raw JSON.
    return WorkReportRows::of(std::move(reports), [](const WorkReport &r) { return !clientLine(r).isEmpty(); });
}

} // namespace workreport
