/*
 * Reads maintenance jobs strictly from back-end JSON, with their asset and assignee references. A
 * MaintenanceJobNote keeps only a priority index and whether a date is scheduled. The status and
 * priority vocabularies give labels, and the priorities also give an index and a colour; the index
 * in a note is a position in the LOW, MEDIUM, HIGH list.
 */
#include "models/maintenance_job.h"

MaJobAssetRef MaJobAssetRef::fromJson(const Json &map)
{
    json::asObject(map, "asset");
    MaJobAssetRef ref;
    ref.id = json::reqInt(map, "id");
    ref.name = json::reqString(map, "name");
    // The asset's type must be text but is not kept.
    json::reqString(map, "type");
    return ref;
}

MaJobUserRef MaJobUserRef::fromJson(const Json &map)
{
    json::asObject(map, "user");
    MaJobUserRef ref;
    ref.id = json::reqInt(map, "id");
    ref.name = json::optString(map, "name");
    ref.email = json::reqString(map, "email");
    return ref;
}

// An absent or empty name falls back to the e-mail. A name made only of blanks is still shown as
// it is.
QString MaJobUserRef::displayName() const { return name && !name->isEmpty() ? *name : email; }

MaintenanceJob MaintenanceJob::fromJson(const Json &map)
{
    json::asObject(map, "job");
    MaintenanceJob j;
    j.id = json::reqInt(map, "id");
    j.title = json::reqString(map, "title");
    j.description = json::optString(map, "description");
    j.status = json::reqString(map, "status");
    j.priority = json::reqString(map, "priority");
    // scheduledFor is the only date the job keeps. Present text that does not parse fails the job
    // with FormatError.
    if (const std::optional<QString> text = json::optString(map, "scheduledFor")) {
        j.scheduledFor = iso8601::parse(*text);
        if (!j.scheduledFor)
            throw FormatError(QStringLiteral("Invalid date format\n%1").arg(*text));
    }
    j.tenantId = json::reqInt(map, "tenantId");
    if (const Json *asset = json::optObject(map, "asset"))
        j.asset = MaJobAssetRef::fromJson(*asset);
    if (const Json *assignee = json::optObject(map, "assignee"))
        j.assignee = MaJobUserRef::fromJson(*assignee);
    // These members are read only to check their types and formats, in this order, so the first
    // bad one decides the error. None of them is stored.
    maintenance::checkTime(map, "startedAt", false);
    maintenance::checkTime(map, "completedAt", false);
    json::optBool(map, "billable");
    maintenance::checkTime(map, "createdAt", true);
    if (const Json *requester = json::optObject(map, "requestedBy"))
        MaJobUserRef::fromJson(*requester);
    return j;
}

MaintenanceJobNote MaintenanceJobNote::of(const Json &element)
{
    MaintenanceJobNote n;
    // An unknown priority gives -1, which fits in qint8; HIGH gives 2.
    n.priority = qint8(maintenance::jobPriorityIndex(json::reqString(element, "priority")));
    n.scheduled = json::optString(element, "scheduledFor").has_value();
    return n;
}

namespace maintenance {

const QList<MaChoice> &jobStatuses()
{
    static const QList<MaChoice> statuses{
        {QStringLiteral("PLANNED"), QStringLiteral("Planned")},
        {QStringLiteral("SCHEDULED"), QStringLiteral("Scheduled")},
        {QStringLiteral("IN_PROGRESS"), QStringLiteral("In Progress")},
        {QStringLiteral("ON_HOLD"), QStringLiteral("On Hold")},
        {QStringLiteral("COMPLETED"), QStringLiteral("Completed")},
        {QStringLiteral("CANCELED"), QStringLiteral("Canceled")},
    };
    return statuses;
}

const QList<MaChoice> &jobPriorities()
{
    static const QList<MaChoice> priorities{
        {QStringLiteral("LOW"), QStringLiteral("Low")},
        {QStringLiteral("MEDIUM"), QStringLiteral("Medium")},
        {QStringLiteral("HIGH"), QStringLiteral("High")},
    };
    return priorities;
}

QString jobStatusLabel(const QString &status) { return labelOf(jobStatuses(), status); }
QString jobPriorityLabel(const QString &priority) { return labelOf(jobPriorities(), priority); }

int jobPriorityIndex(const QString &priority)
{
    const QList<MaChoice> &all = jobPriorities();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all.at(i).value == priority)
            return int(i);
    // -1 means the priority is not in the list, including a code that differs only in case.
    return -1;
}

QColor jobPriorityColor(const QString &priority)
{
    if (priority == QLatin1String("HIGH"))
        return QColor::fromRgba(0xFFEF4444u);
    if (priority == QLatin1String("MEDIUM"))
        return QColor::fromRgba(0xFFF59E0B);
    // Any other priority, LOW included, gets a translucent white.
    return QColor::fromRgba(0x8AFFFFFFu);
}

} // namespace maintenance
