#pragma once
// The "Jobs" tab of the maintenance screen: status chips and "New Job", the asset and priority
// filters, and the job cards of the current status and asset. The priority filter works on the
// jobs of the reply alone and asks for nothing. The filter values belong to the screen: the tab
// shows them and reports the user's choices.
#include "models/maintenance_job.h"
#include "screens/maintenance/maintenancedata.h"
#include "screens/maintenance/maintenancefields.h"
#include "widgets/recordlistcycle.h"

#include <QWidget>

class ElidingComboBox;
class JobCardList;
class PullToRefresh;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

class JobsTab : public QWidget {
    Q_OBJECT
public:
    explicit JobsTab(QWidget *parent = nullptr);

    // The screen's filter values; the list follows them.
    void setFilters(const QString &status, std::optional<qint64> assetId, const QString &priority);
    maintenance::JobsFilter key() const { return {m_status, m_assetId}; }
    QString priority() const { return m_priority; }

    // "loading", "error", "empty" or "data".
    QString stateName() const { return m_body->stateName(); }
    QList<QPushButton *> chips() const { return m_chips; }
    QPushButton *newButton() const { return m_new; }
    // The asset filter's drop-down, or null while the assets load or after they failed.
    QComboBox *assetFilter() const;
    QWidget *assetFilterSlot() const;
    QComboBox *priorityFilter() const;
    JobCardList *cardList() const { return m_cards; }
    PullToRefresh *pull() const { return m_body->pull(); }
    QLabel *emptyLabel() const { return m_body->emptyLabel(); }
    QString errorText() const { return m_body->errorText(); }
    // The jobs shown now, after the priority filter.
    const json::KeptRecords<MaintenanceJob> &jobs() const;

    // The card actions and "New Job".
    void addJob();
    void editJob(int row);
    void deleteJob(int row);
    void changeStatus(int row);

Q_SIGNALS:
    void statusChosen(const QString &status);
    void assetChosen(std::optional<qint64> assetId);
    void priorityChosen(const QString &priority);

protected:
    // The list is asked for once the tab is first shown.
    void showEvent(QShowEvent *event) override;

private:
    void watchCurrent();
    void showAssets(const state::AsyncValue<MaintenanceAssetRows> &value);
    void syncAssetFilter();
    void syncPriorityFilter();
    void styleChips();

    QString m_status;
    std::optional<qint64> m_assetId;
    QString m_priority;
    RecordListCycle<MaintenanceJob, MaintenanceJobRows> m_list;
    bool m_started = false;
    QList<QPushButton *> m_chips;
    QPushButton *m_new;
    QStackedWidget *m_assetSlot;
    ElidingComboBox *m_assetCombo;
    // The asset filter's entries (see jobstab.cpp).
    class AssetChoices;
    AssetChoices *m_assetChoices;
    ElidingComboBox *m_priorityCombo;
    JobCardList *m_cards;
    maintenance::ListBody *m_body;
};
