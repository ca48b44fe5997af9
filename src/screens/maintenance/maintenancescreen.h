#pragma once
// The staff screen of maintenance at /maintenance: a tab bar with "Assets" and "Jobs" over the two
// tabs. It holds the three job filters (status, asset, priority), which start empty on every
// visit and survive switching tabs.
#include <QWidget>
#include <optional>

class AssetsTab;
class JobsTab;
class QStackedWidget;
class QTabBar;

class MaintenanceScreen : public QWidget {
    Q_OBJECT
public:
    explicit MaintenanceScreen(QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabs; }
    AssetsTab *assetsTab() const { return m_assets; }
    JobsTab *jobsTab() const { return m_jobs; }
    QString statusFilter() const { return m_status; }
    std::optional<qint64> assetFilter() const { return m_assetId; }
    QString priorityFilter() const { return m_priority; }

    void setStatusFilter(const QString &status);
    void setAssetFilter(std::optional<qint64> assetId);
    void setPriorityFilter(const QString &priority);

private:
    void pushFilters();

    QString m_status;
    std::optional<qint64> m_assetId;
    QString m_priority;
    QTabBar *m_tabs;
    QStackedWidget *m_pages;
    AssetsTab *m_assets;
    JobsTab *m_jobs;
};
