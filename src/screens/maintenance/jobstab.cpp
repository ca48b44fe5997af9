#include "screens/maintenance/jobstab.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/maintenance/jobform.h"
#include "screens/maintenance/maintenancecards.h"
#include "screens/maintenance/maintenancefields.h"
#include "widgets/confirmdialog.h"
#include "widgets/recordaction.h"
#include "widgets/elidingcombobox.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"
#include "widgets/statuschoicedialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct JobsTabChip {
    QString label;
    QString value;
};

const QList<JobsTabChip> &jobsTabChips()
{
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
        if (inner)
            row->addWidget(inner);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::surface);
        p.setPen(QPen(AppColors::border, 1.0));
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
    c->setStyleSheet(c->styleSheet() + QStringLiteral(" QComboBox { border: none; background: transparent; padding: 0px; }"));
    QFont f = c->font();
    f.setPixelSize(13);
    c->setFont(f);
    return c;
}

} // namespace

JobsTab::JobsTab(QWidget *parent) : QWidget(parent)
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
    auto *chipScroll = new QScrollArea(strip);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidgetResizable(true);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *chipRow = new QWidget();
    auto *chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(6);
    for (const JobsTabChip &c : jobsTabChips()) {
        auto *b = new QPushButton(c.label, chipRow);
        b->setObjectName(QStringLiteral("jobChip"));
        b->setProperty("value", c.value);
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoDefault(false);
        b->setFixedHeight(30);
        const QString value = c.value;
        // A press stores its value, also on the chip already chosen.
        connect(b, &QPushButton::clicked, this, [this, value] { Q_EMIT statusChosen(value); });
        chipLayout->addWidget(b);
        m_chips.append(b);
    }
    chipLayout->addStretch(1);
    chipScroll->setWidget(chipRow);
    chipScroll->setFixedHeight(32);
    first->addWidget(chipScroll, 1);
    m_new = maintenance::accentButton(QStringLiteral("New Job"), strip);
    m_new->setObjectName(QStringLiteral("newJob"));
    first->addWidget(m_new);
    stripColumn->addLayout(first);

    auto *second = new QHBoxLayout();
    second->setSpacing(10);
    m_assetSlot = new QStackedWidget(strip);
    m_assetSlot->setFixedHeight(36);
    auto *blank = new QWidget(m_assetSlot);
    blank->setObjectName(QStringLiteral("assetFilterBlank"));
    m_assetSlot->addWidget(blank);
    m_assetCombo = jobsTabCombo(nullptr);
    m_assetCombo->setObjectName(QStringLiteral("assetFilter"));
    m_assetCombo->setPlaceholderText(QStringLiteral("All assets"));
    m_assetSlot->addWidget(new JobsTabFilterBox(m_assetCombo, m_assetSlot));
    second->addWidget(m_assetSlot, 1);
    m_priorityCombo = jobsTabCombo(nullptr);
    m_priorityCombo->setObjectName(QStringLiteral("priorityFilter"));
    m_priorityCombo->addItem(QStringLiteral("All priorities"), QString());
    for (const MaChoice &c : maintenance::jobPriorities())
        m_priorityCombo->addItem(c.label, c.value);
    second->addWidget(new JobsTabFilterBox(m_priorityCombo, strip), 1);
    stripColumn->addLayout(second);
    column->addWidget(strip);

    auto *body = new QWidget(this);
    m_stack = new QStackedLayout(body);
    m_loading = new ListLoadingView(body);
    m_errorHolder = new QWidget(body);
    auto *errorColumn = new QVBoxLayout(m_errorHolder);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    m_empty = maintenance::centredNote(QStringLiteral("No jobs"), body);
    m_empty->setObjectName(QStringLiteral("jobsEmpty"));
    m_cards = new JobCardList(body);
    m_cards->setObjectName(QStringLiteral("jobCards"));
    QPointer<JobsTab> self(this);
    m_pull = maintenance::pullAround(m_cards, [self] {
        if (self)
            self->invalidateCurrent();
    });
    m_stack->addWidget(m_loading);
    m_stack->addWidget(m_errorHolder);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_pull);
    column->addWidget(body, 1);

    connect(m_new, &QPushButton::clicked, this, &JobsTab::addJob);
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
    styleChips();
    syncPriorityFilter();
    Services::instance().container().watch(maintenance::assetsProvider, this,
                                           [this](const state::AsyncValue<MaintenanceAssetList> &v) { showAssets(v); });
}

void JobsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        watchCurrent();
    }
}

QComboBox *JobsTab::assetFilter() const { return m_assetSlot->currentIndex() == 1 ? m_assetCombo : nullptr; }
QWidget *JobsTab::assetFilterSlot() const { return m_assetSlot; }
QComboBox *JobsTab::priorityFilter() const { return m_priorityCombo; }
QString JobsTab::errorText() const { return m_error ? m_error->text() : QString(); }
const MaintenanceJobList &JobsTab::jobs() const { return m_cards->jobs(); }

void JobsTab::setFilters(const QString &status, std::optional<qint64> assetId, const QString &priority)
{
    const bool newKey = status != m_status || assetId != m_assetId;
    const bool newPriority = priority != m_priority;
    m_status = status;
    m_assetId = assetId;
    m_priority = priority;
    styleChips();
    syncAssetFilter();
    syncPriorityFilter();
    if (newKey)
        watchCurrent();
    else if (newPriority)
        render();
}

void JobsTab::styleChips()
{
    for (QPushButton *b : std::as_const(m_chips)) {
        const bool selected = b->property("value").toString() == m_status;
        const QColor onChip = AppColors::onPrimary;
        b->setIcon(selected ? Icons::icon(QStringLiteral("check"), onChip, 14) : QIcon());
        b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                                        " padding: 0 10px; font-size: 12px; }")
                             .arg(AppColors::css(selected ? AppColors::primary : AppColors::surface),
                                  AppColors::css(selected ? onChip : AppColors::white(0.62)),
                                  AppColors::css(selected ? AppColors::primary : AppColors::border)));
        b->setProperty("selected", selected);
    }
}

void JobsTab::showAssets(const state::AsyncValue<MaintenanceAssetList> &value)
{
    if (!value.hasData() || value.hasError()) {
        // An empty space of the same height while the assets load or after they failed.
        m_assets.clear();
        m_assetSlot->setCurrentIndex(0);
        return;
    }
    m_assets = value.value();
    // Refilling fires currentIndexChanged, never activated: the filter keeps its value.
    m_assetCombo->clear();
    m_assetCombo->addItem(QStringLiteral("All assets"));
    for (const MaintenanceAsset &a : std::as_const(m_assets))
        m_assetCombo->addItem(a.name, QVariant::fromValue(a.id));
    syncAssetFilter();
    m_assetSlot->setCurrentIndex(1);
}

void JobsTab::syncAssetFilter()
{
    int index = m_assetId ? m_assetCombo->findData(QVariant::fromValue(*m_assetId)) : -1;
    if (index < 0)
        index = m_assetCombo->count() > 0 ? 0 : -1;
    if (m_assetCombo->currentIndex() != index)
        m_assetCombo->setCurrentIndex(index);
}

void JobsTab::syncPriorityFilter()
{
    const int index = std::max(0, m_priorityCombo->findData(m_priority));
    if (m_priorityCombo->currentIndex() != index)
        m_priorityCombo->setCurrentIndex(index);
}

void JobsTab::watchCurrent()
{
    if (!m_started)
        return;
    m_sub.cancel();
    m_rendered = false;
    m_sub = Services::instance().container().watch(maintenance::jobsProvider(key()), this,
                                                   [this](const state::AsyncValue<MaintenanceJobList> &v) {
                                                       // While the shown key reloads, its list stays.
                                                       m_value = v;
                                                       if (v.isRefreshing() && m_rendered)
                                                           return;
                                                       render();
                                                   });
}

void JobsTab::render()
{
    const state::AsyncValue<MaintenanceJobList> &value = m_value;
    if (value.hasError()) {
        delete m_error;
        m_error = new ListErrorView(value.errorText(), m_errorHolder);
        m_errorHolder->layout()->addWidget(m_error);
        m_cards->setJobs({});
        m_stack->setCurrentWidget(m_errorHolder);
        m_stateName = QStringLiteral("error");
        m_rendered = true;
        return;
    }
    if (!value.hasData()) {
        m_cards->setJobs({});
        m_stack->setCurrentWidget(m_loading);
        m_stateName = QStringLiteral("loading");
        return;
    }
    MaintenanceJobList shown = maintenance::withPriority(value.value(), m_priority);
    m_rendered = true;
    if (shown.isEmpty()) {
        m_cards->setJobs({});
        m_stack->setCurrentWidget(m_empty);
        m_stateName = QStringLiteral("empty");
        return;
    }
    m_cards->setJobs(std::move(shown));
    m_stack->setCurrentWidget(m_pull);
    m_stateName = QStringLiteral("data");
}

void JobsTab::invalidateCurrent() { Services::instance().container().invalidate(maintenance::jobsProvider(key())); }

void JobsTab::addJob()
{
    async::spawn([this]() { return runForm(std::nullopt); });
}

void JobsTab::editJob(int row)
{
    if (row < 0 || row >= jobs().size())
        return;
    const MaintenanceJob job = jobs()[row];
    async::spawn([this, job]() { return runForm(job); });
}

void JobsTab::deleteJob(int row)
{
    if (row < 0 || row >= jobs().size())
        return;
    const MaintenanceJob job = jobs()[row];
    async::spawn([this, job]() { return runDelete(job); });
}

void JobsTab::changeStatus(int row)
{
    if (row < 0 || row >= jobs().size())
        return;
    const MaintenanceJob job = jobs()[row];
    async::spawn([this, job]() { return runStatus(job); });
}

QCoro::Task<> JobsTab::runForm(std::optional<MaintenanceJob> job)
{
    QPointer<JobsTab> self(this);
    auto *form = new JobFormDialog(this, std::move(job));
    QCoro::Task<std::optional<bool>> asking = RecordFormDialog::ask(form);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self || answer != true)
        co_return;
    invalidateCurrent();
}

QCoro::Task<> JobsTab::runDelete(MaintenanceJob job)
{
    QPointer<JobsTab> self(this);
    const QString message = QStringLiteral("Delete \"%1\"?").arg(job.title);
    const qint64 id = job.id;
    const ConfirmDialog::Options question = DeleteConfirmDialog::options(QStringLiteral("Delete Job"), message);
    // A failed deletion leaves the list as it is and says why; it never passes for a success.
    QCoro::Task<bool> deleting = recordaction::confirmThenRun(
        this, question, [id] { return ApiClient::instance().deleteMaintenanceJob(id); });
    const bool deleted = co_await std::move(deleting);
    if (self && deleted)
        invalidateCurrent();
}

QCoro::Task<> JobsTab::runStatus(MaintenanceJob job)
{
    QPointer<JobsTab> self(this);
    QList<StatusChoice> choices;
    for (const MaChoice &c : maintenance::jobStatuses())
        choices.append(StatusChoice{c.value, c.label});
    QCoro::Task<std::optional<QString>> choosing = StatusChoiceDialog::choose(this, choices, job.status);
    const std::optional<QString> chosen = co_await std::move(choosing);
    if (!self || !chosen || *chosen == job.status)
        co_return;
    Json body = Json::object();
    body["status"] = json::str(*chosen);
    const qint64 id = job.id;
    QCoro::Task<bool> updating = recordaction::run(this, [id, body]() -> QCoro::Task<void> {
        QCoro::Task<Json> sending = ApiClient::instance().updateMaintenanceJob(id, body);
        co_await std::move(sending);
    });
    const bool updated = co_await std::move(updating);
    if (self && updated)
        invalidateCurrent();
}
