#pragma once
// The project records: a project with its manager, members, counts and work logs. Read strictly:
// the first value of a wrong kind fails the record, and with it the project that holds it.
#include "platform/iso8601.h"
#include "platform/json.h"
#include "platform/jsonnotes.h"

#include <QList>
#include <QString>
#include <optional>

// A person of a project: its manager, a member's user, the author of a work log.
struct ProjectUser {
    qint64 id = 0;
    std::optional<QString> name;
    QString email;

    static ProjectUser fromJson(const Json &map);
    // The name when present and not empty (not trimmed), else the e-mail.
    QString displayName() const;
};

struct ProjectMember {
    QString role;
    ProjectUser user;

    static ProjectMember fromJson(const Json &map);
};

struct ProjectWorkLog {
    qint64 id = 0;
    double hours = 0.0;
    std::optional<QString> note;
    iso8601::Instant workDate;
    bool paid = false;
    std::optional<ProjectUser> user;

    static ProjectWorkLog fromJson(const Json &map);
};

struct Project {
    qint64 id = 0;
    QString name;
    std::optional<QString> description;
    std::optional<double> budgetHours;
    qint64 tenantId = 0;
    iso8601::Instant createdAt;
    std::optional<ProjectUser> manager;
    QList<ProjectMember> members;
    QList<ProjectWorkLog> workLogs;
    // From `_count` alone, never from the lists.
    qint64 memberCount = 0;
    qint64 workLogCount = 0;

    static Project fromJson(const Json &map);
    // The sum of every work log's hours, paid or not.
    double hoursLogged() const;
};

using ProjectList = QList<Project>;


// A list of projects as the list screen keeps it: each project as the text it came in, read when
// its card is shown or pressed, and for each whether it has a manager (which sets its card's
// height), noted as the project came.
using ProjectRows = json::NotedRecords<Project, bool>;

namespace project {
// Whether the project in `element` has a manager, read as Project::fromJson reads it.
bool hasManager(const Json &element);
} // namespace project
