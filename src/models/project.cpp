/*
 * Reads projects strictly from their JSON objects, together with their users, members and work
 * logs. The helpers in the anonymous namespace hold the shared rules for required dates, decimal
 * amounts, counts and nested lists, and throw TypeError or FormatError naming the key. A failure
 * in any nested user, member or work log propagates out of Project::fromJson.
 */
#include "models/project.h"

#include "platform/decimal.h"

namespace {

QString projectKeyText(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// A plain lookup: nullptr only when the key is absent; a null value is returned as it is, for the
// caller to judge.
const Json *projectMember(const Json &obj, std::string_view key)
{
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

iso8601::Instant projectDate(const Json &obj, std::string_view key)
{
    const QString text = json::reqString(obj, key);
    const auto instant = iso8601::parse(text);
    if (!instant)
        throw FormatError(QStringLiteral("Invalid date format of '%1': %2").arg(projectKeyText(key), text));
    return *instant;
}

// A decimal amount: a number, or a text that reads as one; anything else fails.
double projectDecimal(const Json *value, std::string_view key)
{
    // An absent member (a null pointer) fails the same way as a bad value, with its text given as
    // "null".
    const auto reading = value ? decimal::read(*value) : std::nullopt;
    if (!reading)
        throw FormatError(QStringLiteral("Invalid number of '%1': %2")
                              .arg(projectKeyText(key), value ? json::textForm(*value) : QStringLiteral("null")));
    return reading->value;
}

// A count under `_count`: an integer, null or absent giving 0.
qint64 projectCount(const Json *counts, std::string_view key)
{
    if (!counts)
        return 0;
    return json::optInt(*counts, key).value_or(0);
}

template<class Fn>
auto projectListOf(const Json &obj, std::string_view key, Fn fn) -> QList<decltype(fn(obj))>
{
    const Json *list = json::optList(obj, key);
    if (!list)
        return {};
    return json::mapList(*list, fn);
}

} // namespace

ProjectUser ProjectUser::fromJson(const Json &map)
{
    json::asObject(map, "ProjectUser");
    ProjectUser u;
    u.id = json::reqInt(map, "id");
    u.name = json::optString(map, "name");
    u.email = json::reqString(map, "email");
    return u;
}

QString ProjectUser::displayName() const { return name && !name->isEmpty() ? *name : email; }

ProjectMember ProjectMember::fromJson(const Json &map)
{
    json::asObject(map, "ProjectMember");
    ProjectMember m;
    m.role = json::reqString(map, "role");
    const Json *user = projectMember(map, "user");
    // A member always needs its user: an absent or null one fails the member, and with it the
    // project.
    if (!user || user->is_null())
        throw TypeError(QStringLiteral("Null is not a subtype of 'user'"));
    m.user = ProjectUser::fromJson(*user);
    return m;
}

ProjectWorkLog ProjectWorkLog::fromJson(const Json &map)
{
    json::asObject(map, "ProjectWorkLog");
    ProjectWorkLog w;
    w.id = json::reqInt(map, "id");
    // hours is required: absent, null or not a decimal fails the log.
    w.hours = projectDecimal(projectMember(map, "hours"), "hours");
    w.note = json::optString(map, "note");
    w.workDate = projectDate(map, "workDate");
    w.paid = json::optBool(map, "paid").value_or(false);
    // The author is optional here, unlike a member's user.
    if (const Json *user = json::optObject(map, "user"))
        w.user = ProjectUser::fromJson(*user);
    return w;
}

Project Project::fromJson(const Json &map)
{
    json::asObject(map, "Project");
    Project p;
    p.id = json::reqInt(map, "id");
    p.name = json::reqString(map, "name");
    p.description = json::optString(map, "description");
    const Json *budget = projectMember(map, "budgetHours");
    // Absent or null leaves budgetHours empty; any other value must be a decimal or the project
    // fails.
    if (budget && !budget->is_null())
        p.budgetHours = projectDecimal(budget, "budgetHours");
    p.tenantId = json::reqInt(map, "tenantId");
    p.createdAt = projectDate(map, "createdAt");
    if (const Json *manager = json::optObject(map, "manager"))
        p.manager = ProjectUser::fromJson(*manager);
    p.members = projectListOf(map, "members", [](const Json &e) { return ProjectMember::fromJson(e); });
    p.workLogs = projectListOf(map, "workLogs", [](const Json &e) { return ProjectWorkLog::fromJson(e); });
    // Without a `_count` object both counts are 0, whatever the lists hold: a project with three
    // members listed but no `_count` has memberCount 0.
    const Json *counts = json::optObject(map, "_count");
    p.memberCount = projectCount(counts, "members");
    p.workLogCount = projectCount(counts, "workLogs");
    return p;
}

double Project::hoursLogged() const
{
    double sum = 0.0;
    // Only the logs in the reply are summed, so a reply without workLogs gives 0 even when
    // workLogCount is above 0; logs of 1.5 and 2.25 hours give 3.75.
    for (const ProjectWorkLog &w : workLogs)
        sum += w.hours;
    return sum;
}

namespace project {

// An element that is not an object gives false here rather than throwing.
bool hasManager(const Json &element) { return element.is_object() && json::optObject(element, "manager") != nullptr; }

} // namespace project
