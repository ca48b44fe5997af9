#pragma once
// The cached queries of the projects and work-report screens. Each holds back-end data: kept per
// key until invalidated, discarded at sign-out.
#include "models/project.h"
#include "models/workreport.h"
#include "platform/state.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

// The projects list per search text, as typed (blanks kept; the empty text sends no `q`).
extern const state::FutureFamily<ProjectRows, QString> projectsProvider;
// One project per id.
extern const state::FutureFamily<Project, qint64> projectDetailProvider;

// The key of a cached work-report list.
struct WorkReportsKey {
    QString query;
    std::optional<qint64> tenantId;
    friend bool operator==(const WorkReportsKey &, const WorkReportsKey &) = default;
};
size_t qHash(const WorkReportsKey &key, size_t seed = 0) noexcept;

extern const state::FutureFamily<WorkReportRows, WorkReportsKey> workReportsProvider;
