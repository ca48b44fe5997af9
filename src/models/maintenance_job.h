#pragma once
// The maintenance jobs as the back end's maintenance endpoints return them, with the statuses,
// the priorities and their labels.
#include "models/maintenance_asset.h"
#include "platform/iso8601.h"
#include "platform/jsonnotes.h"

#include <QColor>

struct MaJobAssetRef {
    qint64 id = 0;
    QString name;

    // Also checks the reference's `type` (required text), which it drops.
    static MaJobAssetRef fromJson(const Json &map);
};

struct MaJobUserRef {
    qint64 id = 0;
    std::optional<QString> name;
    QString email;

    static MaJobUserRef fromJson(const Json &map);
    // The name when present and not empty (untrimmed), else the e-mail.
    QString displayName() const;
};

struct MaintenanceJob {
    qint64 id = 0;
    QString title;
    std::optional<QString> description;
    QString status;
    QString priority;
    std::optional<iso8601::Instant> scheduledFor;
    qint64 tenantId = 0;
    std::optional<MaJobAssetRef> asset;
    std::optional<MaJobUserRef> assignee;

    // Reads one job, or throws; `startedAt`, `completedAt`, `billable`, `createdAt` and
    // `requestedBy` are checked and dropped.
    static MaintenanceJob fromJson(const Json &map);
};

using MaintenanceJobList = QList<MaintenanceJob>;

// What a job list needs of every job at once, noted as the job came: its priority (for the
// priority filter) and whether its card has the scheduled line (which sets the card's height).
struct MaintenanceJobNote {
    // The priority's place among maintenance::jobPriorities(); -1 for any other text.
    qint8 priority = -1;
    bool scheduled = false;

    // Read from the job in `element` as MaintenanceJob::fromJson reads it.
    static MaintenanceJobNote of(const Json &element);
};

// A list of jobs as the jobs tab keeps it: each job as the text it came in, read when its card
// is shown or acted on, and its note.
using MaintenanceJobRows = json::NotedRecords<MaintenanceJob, MaintenanceJobNote>;

namespace maintenance {

// The job statuses and priorities in the order the screens offer them.
const QList<MaChoice> &jobStatuses();
const QList<MaChoice> &jobPriorities();
QString jobStatusLabel(const QString &status);
QString jobPriorityLabel(const QString &priority);
// The place of `priority` among jobPriorities(), -1 for none of them.
int jobPriorityIndex(const QString &priority);
// "HIGH" red, "MEDIUM" amber, any other value white at 54 %.
QColor jobPriorityColor(const QString &priority);

} // namespace maintenance
