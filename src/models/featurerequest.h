#pragma once
// A feature request of the back end, with its author, project and tenant, and the table of its
// statuses (label and colour).
#include "platform/json.h"
#include "platform/jsonlists.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The project or the tenant of a request.
struct FeatureRequestRef {
    qint64 id = 0;
    QString name;

    static FeatureRequestRef fromJson(const Json &map);
};

// The author of a request.
struct FeatureRequestUser {
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> email;

    static FeatureRequestUser fromJson(const Json &map);
    // The name (untrimmed) when it has a character other than blanks, else the e-mail when
    // present (an empty one too), else "Unknown".
    QString display() const;
};

struct FeatureRequest {
    qint64 id = 0;
    QString title;
    std::optional<QString> description;
    QString status = QStringLiteral("BACKLOG");
    QDateTime createdAt;
    std::optional<FeatureRequestUser> createdBy;
    std::optional<FeatureRequestRef> project;
    std::optional<FeatureRequestRef> tenant;

    // A value of the wrong type, a missing or unreadable createdAt or updatedAt fail the record.
    static FeatureRequest fromJson(const Json &map);
    // createdAt in local time as year-MM-dd, the year unpadded.
    QString dateText() const;
};

// The requests of a list reply kept as the text they came in, each read when it is asked for.
using FeatureRequestList = json::KeptRecords<FeatureRequest>;

namespace featurestatus {
// BACKLOG, IN_PROGRESS, REVIEW, DONE: the order of the menus.
const QStringList &all();
bool isKnown(const QString &status);
// "Backlog", "In progress", "Review", "Done"; any other text reads "Backlog".
QString label(const QString &status);
// Grey, amber, amber, green; any other text is grey.
QColor color(const QString &status);
} // namespace featurestatus
