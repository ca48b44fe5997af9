#include "core/providers/project_providers.h"

#include "core/apiclient.h"

size_t qHash(const WorkReportsKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.query, key.tenantId.has_value(), key.tenantId.value_or(0));
}

const state::FutureFamily<ProjectList, QString> projectsProvider{
    QStringLiteral("projectsProvider"),
    [](state::Ref &, QString text) -> QCoro::Task<ProjectList> {
        std::optional<QString> q;
        if (!text.isEmpty())
            q = text;
        const Json reply = co_await ApiClient::instance().getProjects(q);
        co_return projectsFromReply(reply);
    },
};

const state::FutureFamily<Project, qint64> projectDetailProvider{
    QStringLiteral("projectDetailProvider"),
    [](state::Ref &, qint64 id) -> QCoro::Task<Project> {
        const Json reply = co_await ApiClient::instance().getProject(id);
        co_return Project::fromJson(reply);
    },
};

const state::FutureFamily<WorkReportList, WorkReportsKey> workReportsProvider{
    QStringLiteral("workReportsProvider"),
    [](state::Ref &, WorkReportsKey key) -> QCoro::Task<WorkReportList> {
        std::optional<QString> q;
        if (!key.query.isEmpty())
            q = key.query;
        const std::optional<qint64> tenantId = key.tenantId;
        const Json reply = co_await ApiClient::instance().getWorkReports(q, tenantId);
        co_return workReportsFromReply(reply);
    },
};
