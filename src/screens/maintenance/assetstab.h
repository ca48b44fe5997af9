#pragma once
// The "Assets" tab of the maintenance screen: "Maintenance Assets" with "Add Asset" over the
// asset cards of the shared asset list. Edit and delete act on one card; a successful save or
// deletion and a pull reload the list, which stays on screen while it reloads.
#include "models/maintenance_asset.h"
#include "screens/maintenance/maintenancefields.h"
#include "widgets/recordlistcycle.h"

#include <QWidget>

class AssetCardList;
class PullToRefresh;
class QLabel;
class QPushButton;

class AssetsTab : public QWidget {
    Q_OBJECT
public:
    explicit AssetsTab(QWidget *parent = nullptr);

    // "loading", "error", "empty" or "data".
    QString stateName() const { return m_body->stateName(); }
    QPushButton *addButton() const { return m_add; }
    AssetCardList *cardList() const { return m_cards; }
    PullToRefresh *pull() const { return m_body->pull(); }
    QLabel *emptyLabel() const { return m_body->emptyLabel(); }
    QString errorText() const { return m_body->errorText(); }
    const json::KeptRecords<MaintenanceAsset> &assets() const;

    // The card actions and "Add Asset".
    void addAsset();
    void editAsset(int row);
    void deleteAsset(int row);

private:
    RecordListCycle<MaintenanceAsset, MaintenanceAssetRows> m_list;
    QPushButton *m_add;
    AssetCardList *m_cards;
    maintenance::ListBody *m_body;
};
