#pragma once
// The "Assets" tab of the maintenance screen: "Maintenance Assets" with "Add Asset" over the
// asset cards of the shared asset list. Edit and delete act on one card; a successful save or
// deletion and a pull reload the list, which stays on screen while it reloads.
#include "models/maintenance_asset.h"
#include "platform/state.h"

#include <QWidget>

class AssetCardList;
class ListErrorView;
class ListLoadingView;
class PullToRefresh;
class QLabel;
class QPushButton;
class QStackedLayout;

class AssetsTab : public QWidget {
    Q_OBJECT
public:
    explicit AssetsTab(QWidget *parent = nullptr);

    // "loading", "error", "empty" or "data".
    QString stateName() const { return m_stateName; }
    QPushButton *addButton() const { return m_add; }
    AssetCardList *cardList() const { return m_cards; }
    PullToRefresh *pull() const { return m_pull; }
    QLabel *emptyLabel() const { return m_empty; }
    QString errorText() const;
    const MaintenanceAssetList &assets() const;

    // The card actions and "Add Asset".
    void addAsset();
    void editAsset(int row);
    void deleteAsset(int row);

private:
    void render(const state::AsyncValue<MaintenanceAssetList> &value);
    void invalidate();
    QCoro::Task<> runForm(std::optional<MaintenanceAsset> asset);
    QCoro::Task<> runDelete(MaintenanceAsset asset);

    QString m_stateName;
    QPushButton *m_add;
    QStackedLayout *m_stack;
    ListLoadingView *m_loading;
    QWidget *m_errorHolder;
    ListErrorView *m_error = nullptr;
    QLabel *m_empty;
    AssetCardList *m_cards;
    PullToRefresh *m_pull;
};
