#include "core/providers/project_providers.h"

#include "core/apiclient.h"
#include "platform/jsonlists.h"

size_t qHash(const WorkReportsKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.query, key.tenantId.has_value(), key.tenantId.value_or(0));
}

const state::FutureFamily<ProjectRows, QString> projectsProvider{
    QStringLiteral("projectsProvider"),
    [](state::Ref &, QString text) -> QCoro::Task<ProjectRows> {
        std::optional<QString> q;
        if (!text.isEmpty())
            q = text;
        // Every project is read while the reply is parsed (off the window's thread for a long
        // one), so that a bad one fails the list; what is kept is each project's text, read again
        // for the cards in view and the card pressed, and whether it has a manager.
        auto projects = json::keepNotedRecords<Project, bool>("projects", &Project::fromJson, &project::hasManager);
        json::ListTakers takers{projects};
        QCoro::Task<Json> asking = ApiClient::instance().getProjects(q, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a reply that is no object fails, a member `projects` absent or null gives none.
        if (!json::optList(json::asObject(reply, "reply"), "projects"))
            co_return ProjectRows();
        co_return projects->records();
    },
};

const state::FutureFamily<Project, qint64> projectDetailProvider{
    QStringLiteral("projectDetailProvider"),
    [](state::Ref &, qint64 id) -> QCoro::Task<Project> {
        const Json reply = co_await ApiClient::instance().getProject(id);
        co_return Project::fromJson(reply);
    },
};

const state::FutureFamily<WorkReportRows, WorkReportsKey> workReportsProvider{
    QStringLiteral("workReportsProvider"),
    [](state::Ref &, WorkReportsKey key) -> QCoro::Task<WorkReportRows> {
        std::optional<QString> q;
        if (!key.query.isEmpty())
            q = key.query;
        const std::optional<qint64> tenantId = key.tenantId;
        // Every report is read while the reply is parsed (off the window's thread for a long
        // one), so that a bad one fails the list; what is kept is each report's text, read again
        // for the cards in view, and whether its card has a client line.
        auto reports = json::keepNotedRecords<WorkReport, bool>("workReports", &WorkReport::fromJson,
                                                                &workreport::hasClientLine);
        json::ListTakers takers{reports};
        QCoro::Task<Json> asking = ApiClient::instance().getWorkReports(q, tenantId, std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; what is left says whether there
        // was one: a reply that is no object fails, a member `workReports` absent or null gives none.
        if (!json::optList(json::asObject(reply, "reply"), "workReports"))
            co_return WorkReportRows();
        co_return reports->records();
    },
};
