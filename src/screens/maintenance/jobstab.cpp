/*
 * Builds the jobs tab: a strip of status chips with "New Job", a row with the asset and priority
 * filters, and the job cards below. Status and asset make up the key of the watched jobs provider,
 * while the priority is applied on the client to whatever list that key gave. The tab only emits
 * what the user chose as signals and takes the filters back through setFilters. The asset filter's
 * entries come from the shared assets provider through an AssetChoices model, and a blank slot
 * stands in for the filter until those assets are there. The job list is not watched until the tab
 * is first shown.
 */
#include "screens/maintenance/jobstab.h"

#include "core/apiclient.h"
#include "core/theme/appcolors.h"
#include "screens/maintenance/jobform.h"
#include "screens/maintenance/maintenancecards.h"
#include "screens/maintenance/maintenancefields.h"
#include "widgets/elidingcombobox.h"
#include "widgets/statuschoicedialog.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One status chip: the label shown and the status value it reports through statusChosen.
struct JobsTabChip {
    QString label;
    QString value;
};

const QList<JobsTabChip> &jobsTabChips()
{
    // Built once and shared by every call.
    static const QList<JobsTabChip> chips{{QStringLiteral("All"), QString()},
                                          {QStringLiteral("Planned"), QStringLiteral("PLANNED")},
                                          {QStringLiteral("In Progress"), QStringLiteral("IN_PROGRESS")},
                                          {QStringLiteral("Completed"), QStringLiteral("COMPLETED")},
                                          {QStringLiteral("Canceled"), QStringLiteral("CANCELED")}};
    return chips;
}

// A bordered box 36 pixels high around a filter's drop-down.
class JobsTabFilterBox : public QWidget {
public:
    explicit JobsTabFilterBox(QWidget *inner, QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(36);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 6, 0);
        // A null inner widget gives an empty bordered box.
        if (inner)
            row->addWidget(inner);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::surface);
        p.setPen(QPen(AppColors::border, 1.0));
        // The half-pixel inset puts the one-pixel pen on the pixels just inside the widget, so no
        // edge of the border is clipped.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

ElidingComboBox *jobsTabCombo(QWidget *parent)
{
    auto *c = new ElidingComboBox(parent);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c->setFrame(false);
    // The rule is appended to the existing style sheet, so the combo loses its own border and
    // background while any earlier rules stay.
    c->setStyleSheet(c->styleSheet() + QStringLiteral(" QComboBox { border: none; background: transparent; padding: 0px; }"));
    QFont f = c->font();
    f.setPixelSize(13);
    c->setFont(f);
    return c;
}

} // namespace

// The asset filter's entries once the assets are there: "All assets", then every asset by its
// noted name. The drop-down asks for the entries it shows: a long list of assets is never copied
// into items of its own.
class JobsTab::AssetChoices final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setAssets(std::optional<MaintenanceAssetRows> assets)
    {
        // A reset makes the drop-down read its row count and rows again instead of keeping the old
        // ones.
        beginResetModel();
        m_assets = std::move(assets);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // No rows while the assets are unknown. Otherwise there is one row per asset plus the "All
        // assets" row: 3 assets give 4 rows. A valid parent gets 0, keeping the model a flat list.
        return parent.isValid() || !m_assets ? 0 : int(m_assets->size()) + 1;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int row = index.row();
        // Guards indexes outside the current rows, including rows asked for after a reset to no
        // assets.
        if (!index.isValid() || row < 0 || row >= rowCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return row == 0 ? QStringLiteral("All assets") : m_assets->note(row - 1).name;
        if (role == Qt::UserRole)
            return row == 0 ? QVariant() : QVariant::fromValue(m_assets->note(row - 1).id);
        return {};
    }

private:
    std::optional<MaintenanceAssetRows> m_assets;
};

JobsTab::JobsTab(QWidget *parent) : QWidget(parent), m_list(this, decltype(m_list)::Refresh::KeepShown)
{
    setObjectName(QStringLiteral("jobsTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *strip = new QWidget(this);
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(16, 12, 16, 8);
    stripColumn->setSpacing(10);
    auto *first = new QHBoxLayout();
    first->setSpacing(10);
    QList<StatusChoice> chipChoices;
    for (const JobsTabChip &c : jobsTabChips())
        chipChoices.append(StatusChoice{c.value, c.label});
    // A press stores its value, also on the chip already chosen.
    QScrollArea *chipScroll = statuschoice::statusChipStrip(
        chipChoices, QStringLiteral("jobChip"), strip, [this](const QString &value) { Q_EMIT statusChosen(value); },
        m_chips, true);
    first->addWidget(chipScroll, 1);
    m_new = maintenance::accentButton(QStringLiteral("New Job"), strip);
    m_new->setObjectName(QStringLiteral("newJob"));
    first->addWidget(m_new);
    stripColumn->addLayout(first);

    auto *second = new QHBoxLayout();
    second->setSpacing(10);
    // Page 0 is a blank widget and page 1 the filter box; both sit in a slot fixed at 36 pixels,
    // the box's own height, so switching pages does not move the layout.
    m_assetSlot = new QStackedWidget(strip);
    m_assetSlot->setFixedHeight(36);
    auto *blank = new QWidget(m_assetSlot);
    blank->setObjectName(QStringLiteral("assetFilterBlank"));
    m_assetSlot->addWidget(blank);
    // The combo is made without a parent; the layout of the filter box it is placed into takes it
    // in.
    m_assetCombo = jobsTabCombo(nullptr);
    m_assetCombo->setObjectName(QStringLiteral("assetFilter"));
    m_assetCombo->setAccessibleName(QStringLiteral("Asset"));
    // The placeholder shows while the combo has no current row.
    m_assetCombo->setPlaceholderText(QStringLiteral("All assets"));
    // The model is parented to the combo, so it lives as long as the combo does.
    m_assetChoices = new AssetChoices(m_assetCombo);
    m_assetCombo->setModel(m_assetChoices);
    m_assetSlot->addWidget(new JobsTabFilterBox(m_assetCombo, m_assetSlot));
    second->addWidget(m_assetSlot, 1);
    m_priorityCombo = jobsTabCombo(nullptr);
    m_priorityCombo->setObjectName(QStringLiteral("priorityFilter"));
    m_priorityCombo->setAccessibleName(QStringLiteral("Priority"));
    // "All priorities" is row 0, which syncPriorityFilter falls back to when no row holds the
    // stored priority.
    m_priorityCombo->addItem(QStringLiteral("All priorities"), QString());
    for (const MaChoice &c : maintenance::jobPriorities())
        m_priorityCombo->addItem(c.label, c.value);
    second->addWidget(new JobsTabFilterBox(m_priorityCombo, strip), 1);
    stripColumn->addLayout(second);
    column->addWidget(strip);

    m_cards = new JobCardList(this);
    m_cards->setObjectName(QStringLiteral("jobCards"));
    m_body = new maintenance::ListBody(QStringLiteral("No jobs"), QStringLiteral("jobsEmpty"), m_cards,
                                       [this] { m_list.invalidateCurrent(); }, this);
    column->addWidget(m_body, 1);

    connect(m_new, &QPushButton::clicked, this, &JobsTab::addJob);
    // activated fires only on a user's choice. The "All assets" row has no id and maps to nullopt.
    // The tab only emits here; m_assetId changes when setFilters is called.
    connect(m_assetCombo, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_assetCombo->itemData(index);
        Q_EMIT assetChosen(id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    });
    connect(m_priorityCombo, &QComboBox::activated, this,
            [this](int index) { Q_EMIT priorityChosen(m_priorityCombo->itemData(index).toString()); });
    connect(m_cards, &MaintenanceCardList::actionRequested, this, [this](int row, int action) {
        if (action == MaintenanceCardList::Status)
            changeStatus(row);
        else if (action == MaintenanceCardList::Edit)
            editJob(row);
        else if (action == MaintenanceCardList::Delete)
            deleteJob(row);
    });
    // While the shown key reloads, its list stays.
    m_list.setViews({[this] {
                         // The cards are cleared when the loading view is shown, so the loading
                         // state never sits over another key's jobs.
                         m_cards->setJobs({});
                         m_body->showLoading();
                     },
                     [this](const std::exception_ptr &error) {
                         m_cards->setJobs({});
                         m_body->showError(error);
                     },
                     [this](const MaintenanceJobRows &jobs) {
                         // The priority filter runs on the client over the list of the current
                         // key. The empty view follows the filtered list: five jobs of which none
                         // has the chosen priority show "No jobs".
                         MaintenanceJobRows shown = maintenance::withPriority(jobs, m_priority);
                         const bool none = shown.isEmpty();
                         m_cards->setJobs(std::move(shown));
                         if (none)
                             m_body->showEmpty();
                         else
                             m_body->showCards();
                     }});
    // The chips and the priority combo show the initial filter values before the tab is first
    // shown.
    styleChips();
    syncPriorityFilter();
    // The assets are watched at once for the filter, while the jobs wait for the first show.
    Services::instance().container().watch(maintenance::assetsProvider, this,
                                           [this](const state::AsyncValue<MaintenanceAssetRows> &v) { showAssets(v); });
}

void JobsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show starts the jobs watch; setFilters before that only records the filters.
    if (!m_started) {
        m_started = true;
        watchCurrent();
    }
}

// Null while the blank page stands in for the filter, that is, while the assets are loading or
// failed to load.
QComboBox *JobsTab::assetFilter() const { return m_assetSlot->currentIndex() == 1 ? m_assetCombo : nullptr; }
QWidget *JobsTab::assetFilterSlot() const { return m_assetSlot; }
QComboBox *JobsTab::priorityFilter() const { return m_priorityCombo; }
const json::KeptRecords<MaintenanceJob> &JobsTab::jobs() const { return m_cards->jobs(); }

void JobsTab::setFilters(const QString &status, std::optional<qint64> assetId, const QString &priority)
{
    // Status and asset form the provider key, so a change to either watches a new key; a change of
    // priority alone reshows the list already held, filtered anew.
    const bool newKey = status != m_status || assetId != m_assetId;
    const bool newPriority = priority != m_priority;
    m_status = status;
    m_assetId = assetId;
    m_priority = priority;
    styleChips();
    // The combos are set programmatically, which does not fire activated, so syncing does not emit
    // the choice signals back.
    syncAssetFilter();
    syncPriorityFilter();
    if (newKey)
        watchCurrent();
    else if (newPriority)
        m_list.reshow();
}

void JobsTab::styleChips() { statuschoice::styleStatusChips(m_chips, m_status, AppColors::primary); }

void JobsTab::showAssets(const state::AsyncValue<MaintenanceAssetRows> &value)
{
    if (!value.hasData() || value.hasError()) {
        // An empty space of the same height while the assets load or after they failed.
        m_assetChoices->setAssets(std::nullopt);
        m_assetSlot->setCurrentIndex(0);
        return;
    }
    // Refilling fires currentIndexChanged, never activated: the filter keeps its value.
    m_assetChoices->setAssets(value.value());
    // The model reset loses the selection, so the stored asset is selected again before the filter
    // page is shown.
    syncAssetFilter();
    m_assetSlot->setCurrentIndex(1);
}

void JobsTab::syncAssetFilter()
{
    // An id no row holds, such as a deleted asset, falls back to row 0 ("All assets") while
    // m_assetId itself stays; an empty model gives -1.
    int index = m_assetId ? m_assetCombo->findData(QVariant::fromValue(*m_assetId)) : -1;
    if (index < 0)
        index = m_assetCombo->count() > 0 ? 0 : -1;
    if (m_assetCombo->currentIndex() != index)
        m_assetCombo->setCurrentIndex(index);
}

void JobsTab::syncPriorityFilter()
{
    // A priority no row holds yields -1 from findData, which max turns into row 0, "All
    // priorities".
    const int index = std::max(0, m_priorityCombo->findData(m_priority));
    if (m_priorityCombo->currentIndex() != index)
        m_priorityCombo->setCurrentIndex(index);
}

void JobsTab::watchCurrent()
{
    // Before the first show no provider is watched, whatever setFilters was called with.
    if (m_started)
        m_list.watch(maintenance::jobsProvider(key()));
}

void JobsTab::addJob() { m_list.startForm(new JobFormDialog(this, std::nullopt)); }

void JobsTab::editJob(int row)
{
    if (const std::optional<MaintenanceJob> job = recordlist::rowOf(jobs(), row))
        m_list.startForm(new JobFormDialog(this, *job));
}

void JobsTab::deleteJob(int row)
{
    const std::optional<MaintenanceJob> job = recordlist::rowOf(jobs(), row);
    if (!job)
        return;
    const qint64 id = job->id;
    // A failed deletion leaves the list as it is and says why; it never passes for a success.
    m_list.startDelete(QStringLiteral("Delete Job"), QStringLiteral("Delete \"%1\"?").arg(job->title),
                       [id] { return ApiClient::instance().deleteMaintenanceJob(id); });
}

void JobsTab::changeStatus(int row)
{
    // A row the kept jobs do not hold opens nothing.
    const std::optional<MaintenanceJob> read = jobs().tryRead(row);
    if (!read)
        return;
    const MaintenanceJob &job = *read;
    QList<StatusChoice> choices;
    for (const MaChoice &c : maintenance::jobStatuses())
        choices.append(StatusChoice{c.value, c.label});
    const qint64 id = job.id;
    // The status dialog starts on the job's current status and sends the chosen one through an
    // update of the job; the callback then invalidates the current list so it loads again.
    recordlist::startStatusChange(
        this, choices, job.status, [id](const Json &body) { return ApiClient::instance().updateMaintenanceJob(id, body); },
        [this] { m_list.invalidateCurrent(); });
}

