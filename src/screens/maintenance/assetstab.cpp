/*
 * Builds the assets tab from a header row (title and "Add Asset") over a list body that switches
 * among loading, error, empty and card views. A RecordListCycle watches the shared assets provider
 * and drives those views through the three callbacks given to setViews. Card actions arrive as a
 * row and an action and are routed to edit or delete. Add and edit hand a new AssetFormDialog to
 * the cycle, and delete hands it a title, a question and the request to run.
 */
#include "screens/maintenance/assetstab.h"

#include "core/apiclient.h"
#include "screens/maintenance/assetform.h"
#include "screens/maintenance/maintenancedata.h"
#include "screens/maintenance/maintenancecards.h"
#include "screens/maintenance/maintenancefields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AssetsTab::AssetsTab(QWidget *parent) : QWidget(parent), m_list(this, decltype(m_list)::Refresh::KeepShown)
{
    setObjectName(QStringLiteral("assetsTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 8);
    auto *title = new QLabel(QStringLiteral("Maintenance Assets"), header);
    title->setObjectName(QStringLiteral("assetsTitle"));
    QFont tf = title->font();
    tf.setPixelSize(16);
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    row->addWidget(title, 1);
    m_add = maintenance::accentButton(QStringLiteral("Add Asset"), header);
    m_add->setObjectName(QStringLiteral("addAsset"));
    row->addWidget(m_add);
    column->addWidget(header);

    m_cards = new AssetCardList(this);
    m_cards->setObjectName(QStringLiteral("assetCards"));
    // The callback is what a pull on the body runs: invalidating the current value makes the
    // watched provider load the assets again.
    m_body = new maintenance::ListBody(QStringLiteral("No assets found"), QStringLiteral("assetsEmpty"), m_cards,
                                       [this] { m_list.invalidateCurrent(); }, this);
    column->addWidget(m_body, 1);

    connect(m_add, &QPushButton::clicked, this, &AssetsTab::addAsset);
    connect(m_cards, &MaintenanceCardList::actionRequested, this, [this](int row, int action) {
        if (action == MaintenanceCardList::Edit)
            editAsset(row);
        else if (action == MaintenanceCardList::Delete)
            deleteAsset(row);
    });
    // While the list reloads, what was shown stays.
    m_list.setViews({[this] { m_body->showLoading(); },
                     [this](const std::exception_ptr &error) {
                         // The cards are emptied under the error, so editAsset and deleteAsset,
                         // which read rows from the cards, find nothing to act on while it shows.
                         m_cards->setAssets({});
                         m_body->showError(error);
                     },
                     [this](const MaintenanceAssetRows &assets) {
                         m_cards->setAssets(assets);
                         // An empty list shows the "No assets found" label instead of an empty
                         // card area.
                         if (assets.isEmpty())
                             m_body->showEmpty();
                         else
                             m_body->showCards();
                     }});
    // The views are set before the watch starts, so the first state the cycle reports already has
    // somewhere to go.
    m_list.watch(maintenance::assetsProvider);
}

const json::KeptRecords<MaintenanceAsset> &AssetsTab::assets() const { return m_cards->assets(); }

void AssetsTab::addAsset() { m_list.startForm(new AssetFormDialog(this, std::nullopt)); }

void AssetsTab::editAsset(int row)
{
    // rowOf yields nothing for a row the kept records do not hold, and then no form opens; a found
    // asset opens the dialog in edit mode.
    if (const std::optional<MaintenanceAsset> asset = recordlist::rowOf(assets(), row))
        m_list.startForm(new AssetFormDialog(this, *asset));
}

void AssetsTab::deleteAsset(int row)
{
    const std::optional<MaintenanceAsset> asset = recordlist::rowOf(assets(), row);
    if (!asset)
        return;
    // Only the id is kept for the request lambda, which may run after the confirmation, when the
    // cards may have changed.
    const qint64 id = asset->id;
    // A failed deletion leaves the list as it is and says why; it never passes for a success.
    m_list.startDelete(QStringLiteral("Delete Asset"), QStringLiteral("Delete \"%1\"?").arg(asset->name),
                       [id] { return ApiClient::instance().deleteMaintenanceAsset(id); });
}
