#include "screens/maintenance/assetstab.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/maintenance/assetform.h"
#include "screens/maintenance/maintenance_data.h"
#include "screens/maintenance/maintenancecards.h"
#include "screens/maintenance/maintenancefields.h"
#include "widgets/confirmdialog.h"
#include "widgets/recordaction.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

AssetsTab::AssetsTab(QWidget *parent) : QWidget(parent)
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

    auto *body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_loading = new ListLoadingView(body);
    m_errorHolder = new QWidget(body);
    auto *errorColumn = new QVBoxLayout(m_errorHolder);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = maintenance::centredNote(QStringLiteral("No assets found"), body);
    m_empty->setObjectName(QStringLiteral("assetsEmpty"));
    m_cards = new AssetCardList(body);
    m_cards->setObjectName(QStringLiteral("assetCards"));
    QPointer<AssetsTab> self(this);
    m_pull = maintenance::pullAround(m_cards, [self] {
        if (self)
            self->invalidate();
    });
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_errorHolder);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_pull);
    column->addWidget(body, 1);

    connect(m_add, &QPushButton::clicked, this, &AssetsTab::addAsset);
    connect(m_cards, &MaintenanceCardList::actionRequested, this, [this](int row, int action) {
        if (action == MaintenanceCardList::Edit)
            editAsset(row);
        else if (action == MaintenanceCardList::Delete)
            deleteAsset(row);
    });
    Services::instance().container().watch(maintenance::assetsProvider, this,
                                           [this](const state::AsyncValue<MaintenanceAssetList> &v) { render(v); });
}

QString AssetsTab::errorText() const { return m_error ? m_error->text() : QString(); }

const MaintenanceAssetList &AssetsTab::assets() const { return m_cards->assets(); }

void AssetsTab::render(const state::AsyncValue<MaintenanceAssetList> &value)
{
    // While the list reloads, what was shown stays.
    if (value.isRefreshing() && !m_stateName.isEmpty() && m_stateName != QLatin1String("loading"))
        return;
    if (value.hasError()) {
        delete m_error;
        m_error = new ListErrorView(value.errorText(), m_errorHolder);
        m_errorHolder->layout()->addWidget(m_error);
        m_cards->setAssets({});
        m_stack->setCurrentWidget(m_errorHolder);
        m_stateName = QStringLiteral("error");
    } else if (!value.hasData()) {
        m_stack->setCurrentWidget(m_loading);
        m_stateName = QStringLiteral("loading");
    } else if (value.value().isEmpty()) {
        m_cards->setAssets({});
        m_stack->setCurrentWidget(m_empty);
        m_stateName = QStringLiteral("empty");
    } else {
        m_cards->setAssets(value.value());
        m_stack->setCurrentWidget(m_pull);
        m_stateName = QStringLiteral("data");
    }
}

void AssetsTab::invalidate() { Services::instance().container().invalidate(maintenance::assetsProvider); }

void AssetsTab::addAsset()
{
    async::spawn([this]() { return runForm(std::nullopt); });
}

void AssetsTab::editAsset(int row)
{
    if (row < 0 || row >= assets().size())
        return;
    const MaintenanceAsset asset = assets()[row];
    async::spawn([this, asset]() { return runForm(asset); });
}

void AssetsTab::deleteAsset(int row)
{
    if (row < 0 || row >= assets().size())
        return;
    const MaintenanceAsset asset = assets()[row];
    async::spawn([this, asset]() { return runDelete(asset); });
}

QCoro::Task<> AssetsTab::runForm(std::optional<MaintenanceAsset> asset)
{
    QPointer<AssetsTab> self(this);
    auto *form = new AssetFormDialog(this, std::move(asset));
    QCoro::Task<std::optional<bool>> asking = RecordFormDialog::ask(form);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true)
        co_return;
    invalidate();
}

QCoro::Task<> AssetsTab::runDelete(MaintenanceAsset asset)
{
    QPointer<AssetsTab> self(this);
    const QString message = QStringLiteral("Delete \"%1\"?").arg(asset.name);
    const qint64 id = asset.id;
    const ConfirmDialog::Options question = DeleteConfirmDialog::options(QStringLiteral("Delete Asset"), message);
    // A failed deletion leaves the list as it is and says why; it never passes for a success.
    QCoro::Task<bool> deleting = recordaction::confirmThenRun(
        this, question, [id] { return ApiClient::instance().deleteMaintenanceAsset(id); });
    const bool deleted = co_await std::move(deleting);
    if (self && deleted)
        invalidate();
}
