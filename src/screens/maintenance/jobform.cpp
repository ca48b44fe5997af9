/*
 * Implements the job form and its scheduled-day field. A JobSchedule holds either the instant as
 * loaded or a day the user picked, and the picked day wins both for display and for the JSON sent.
 * JobScheduleField shows that value in a bordered box, opening a calendar asynchronously on a
 * press or a key and clearing on the clear icon. JobFormDialog builds the text fields and pickers,
 * seeds them from an existing job and keeps the chosen ids in its own members as the pickers
 * report them. It fills the pickers as the asset, tenant and user providers deliver, and submit
 * checks the required fields before handing a create or an update to startSave.
 */
#include "screens/maintenance/jobform.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/inputdecoration.h"
#include "core/controls/messagebar.h"
#include "core/providers/ticket_providers.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "platform/localzone.h"
#include "screens/maintenance/maintenancedata.h"
#include "screens/maintenance/maintenancefields.h"
#include "widgets/calendardialog.h"
#include "widgets/contactseditor.h"
#include "widgets/datefieldkeys.h"
#include "widgets/floatinglabelfield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// An empty QVariant stands for "no choice", the same value the placeholder entries "Select asset"
// and "Unassigned" carry, so those entries are selected when no id is set.
QVariant jobFormIdValue(const std::optional<qint64> &id) { return id ? QVariant::fromValue(*id) : QVariant(); }

std::optional<qint64> jobFormIdOf(const QVariant &v)
{
    // The reverse mapping: picking a placeholder entry turns the id back into nullopt.
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

// An absent id is written as JSON null rather than left out, so the body always carries the key.
Json jobFormIdJson(const std::optional<qint64> &id) { return id ? Json(*id) : Json(nullptr); }

} // namespace

// ---- scheduled day -------------------------------------------------------------------------------

QDate JobSchedule::day() const
{
    // A picked day takes precedence over the loaded instant when both are set.
    if (picked)
        return *picked;
    if (loaded)
        return iso8601::calendarDate(*loaded);
    // A null QDate when neither is set; refresh and openPicker check isSet before asking for the
    // day.
    return {};
}

Json JobSchedule::toJson() const
{
    if (picked)
        return json::str(iso8601::toLocalString(*picked));
    // The loaded instant goes back in its stored form, so saving a job whose day was never touched
    // does not shift it.
    if (loaded)
        return json::str(iso8601::toStoredString(*loaded));
    // No day at all is sent as JSON null.
    return nullptr;
}

JobScheduleField::JobScheduleField(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The inner widget is the one that takes the keyboard focus and receives the date-field keys
    // installed further down.
    auto *inner = new QWidget();
    m_input = inner;
    inner->setObjectName(QStringLiteral("scheduleInput"));
    inner->setAccessibleName(QStringLiteral("Scheduled for"));
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    m_calendar = new IconView(QStringLiteral("calendar_today"), AppColors::white(0.54), 18, inner);
    row->addWidget(m_calendar);
    m_text = new QLabel(inner);
    m_text->setObjectName(QStringLiteral("scheduleText"));
    m_text->setTextFormat(Qt::PlainText);
    QFont f = m_text->font();
    f.setPixelSize(14);
    m_text->setFont(f);
    row->addWidget(m_text, 1);
    m_clear = new IconView(QStringLiteral("clear"), AppColors::white(0.54), 18, inner);
    m_clear->setObjectName(QStringLiteral("scheduleClear"));
    m_clear->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_clear);
    m_box = new InputFrame(inner, inputdecoration::appInputDecoration(), this);
    m_box->setObjectName(QStringLiteral("scheduleBox"));
    m_box->setCursor(Qt::PointingHandCursor);
    // The filter goes on the frame and on every child, so a release anywhere in the box reaches
    // eventFilter, which then tells the clear icon apart from the rest.
    for (QWidget *w : {static_cast<QWidget *>(m_box), inner, static_cast<QWidget *>(m_text),
                       static_cast<QWidget *>(m_calendar), static_cast<QWidget *>(m_clear)})
        w->installEventFilter(this);
    column->addWidget(m_box);
    datefieldkeys::Keys keys = datefieldkeys::optionalDayKeys(
        [this] { openPicker(); },
        [] {
            const QDate today = localzone::today();
            // The range is worked out from today on each call, so typed days are bounded exactly
            // as the calendar opened by openPicker is.
            return std::pair(firstDay(today), lastDay(today));
        },
        [this] { return m_value.isSet() ? std::optional(m_value.day()) : std::nullopt; },
        [this](std::optional<QDate> day) {
            // A typed day replaces the whole value with a picked day and drops any loaded instant.
            // A cleared day (nullopt) gives a value with neither part set.
            JobSchedule typed;
            typed.picked = day;
            setValue(typed);
        },
        [this] { refresh(); });
    datefieldkeys::install(m_input, std::move(keys));
    // Shows the placeholder text at once, before any value is set.
    refresh();
}

void JobScheduleField::setValue(JobSchedule value)
{
    m_value = std::move(value);
    refresh();
}

QString JobScheduleField::shownText() const { return m_text->text(); }

void JobScheduleField::refresh()
{
    const bool set = m_value.isSet();
    // A day being typed shows in the day's place.
    const datefieldkeys::ShownDay shown = datefieldkeys::shownDay(
        m_input, set ? std::optional(m_value.day()) : std::nullopt, QStringLiteral("Scheduled for (optional)"));
    m_text->setText(shown.text);
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(shown.color)));
    // The clear icon exists only while there is a day to clear.
    m_clear->setVisible(set);
}

bool JobScheduleField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            // Clearing resets to an empty JobSchedule, dropping a loaded instant too, so the body
            // then sends null for scheduledFor.
            if (watched == m_clear)
                setValue({});
            else
                openPicker();
            // The left-button release is consumed, so the child under the cursor does not also act
            // on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void JobScheduleField::openPicker()
{
    // The field may be destroyed while the calendar is open, so the coroutine holds a guarded
    // pointer and checks it after the await.
    QPointer<JobScheduleField> self(this);
    std::optional<QDate> initial;
    if (m_value.isSet())
        initial = m_value.day();
    async::spawn([self, initial]() -> QCoro::Task<> {
        const QDate today = localzone::today();
        const QDate first = firstDay(today);
        const QDate last = lastDay(today);
        QCoro::Task<std::optional<QDate>> picking = CalendarDialog::pick(self.data(), initial, first, last);
        const std::optional<QDate> day = co_await std::move(picking);
        // A cancelled calendar (no day) or a field that is gone leaves the value as it was.
        if (!self || !day)
            co_return;
        JobSchedule picked;
        // A picked day replaces the whole value, so a loaded instant no longer takes part.
        picked.picked = *day;
        self->setValue(picked);
    });
}

// ---- form ----------------------------------------------------------------------------------------

JobFormDialog::JobFormDialog(QWidget *anchor, std::optional<MaintenanceJob> job)
    : RecordFormDialog(anchor, job ? QStringLiteral("Edit Job") : QStringLiteral("New Job"),
                       job ? QStringLiteral("Save") : QStringLiteral("Create")),
      m_job(std::move(job))
{
    setObjectName(QStringLiteral("jobForm"));
    m_title = maintenance::addTextField(this, QStringLiteral("Title *"), 1, QStringLiteral("jobTitle"));
    m_description = maintenance::addTextField(this, QStringLiteral("Description"), 3, QStringLiteral("jobDescription"));

    // The asset, tenant and assignee pickers start with no entries; showAssets, showTenants and
    // showUsers fill them once their providers deliver.
    m_asset = new MaintenancePicker(QStringLiteral("Asset *"), QStringLiteral("Failed to load assets"), {}, box());
    m_asset->setObjectName(QStringLiteral("jobAsset"));
    addField(m_asset);
    m_tenant = new MaintenancePicker(QStringLiteral("Tenant *"), QStringLiteral("Failed to load tenants"), {}, box());
    m_tenant->setObjectName(QStringLiteral("jobTenant"));
    addField(m_tenant);
    m_assignee = new MaintenancePicker(QStringLiteral("Assignee"), QStringLiteral("Failed to load users"), {}, box());
    m_assignee->setObjectName(QStringLiteral("jobAssignee"));
    addField(m_assignee);
    m_priorityPicker = new MaintenancePicker(QStringLiteral("Priority"), {}, {}, box());
    m_priorityPicker->setObjectName(QStringLiteral("jobPriority"));
    m_priorityPicker->setShowUnknown(true);
    m_priorityPicker->setEntries(maintenance::choiceEntries(maintenance::jobPriorities()));
    addField(m_priorityPicker);
    m_schedule = new JobScheduleField(box());
    m_schedule->setObjectName(QStringLiteral("jobSchedule"));
    addField(m_schedule, 0);

    // In edit mode the ids and the priority come from the job; a new job keeps the member
    // defaults, which include the "MEDIUM" priority.
    if (m_job) {
        const MaintenanceJob &j = *m_job;
        m_title->setText(j.title);
        m_description->setText(j.description.value_or(QString()));
        m_priority = j.priority;
        m_tenantId = j.tenantId;
        if (j.asset)
            m_assetId = j.asset->id;
        if (j.assignee)
            m_assigneeId = j.assignee->id;
        JobSchedule schedule;
        // The instant is kept as loaded, so an untouched day is written back unchanged by
        // JobSchedule::toJson.
        schedule.loaded = j.scheduledFor;
        m_schedule->setValue(schedule);
    }
    // The current values are set before any entries exist; each fill later passes the same id
    // again, so the choice shows once the list arrives.
    m_priorityPicker->setCurrent(m_priority);
    m_asset->setCurrent(jobFormIdValue(m_assetId));
    m_tenant->setCurrent(jobFormIdValue(m_tenantId));
    m_assignee->setCurrent(jobFormIdValue(m_assigneeId));

    // Picking an asset copies that asset's tenant into both m_tenantId and the tenant picker, so
    // the tenant follows the asset; the tenant can still be changed by hand afterwards.
    connect(m_asset, &MaintenancePicker::picked, this, [this](const QVariant &v) {
        m_assetId = jobFormIdOf(v);
        if (!m_assetId)
            return; // "Select asset" leaves the tenant as it is
        // The tenant is looked up in the assets last delivered. If the asset is not among them,
        // for example after a failed load has emptied m_assets, the tenant stays as it was.
        for (const MaintenanceAssetNote &a : m_assets.notes())
            if (a.id == *m_assetId) {
                m_tenantId = a.tenantId;
                m_tenant->setCurrent(jobFormIdValue(m_tenantId));
                break;
            }
    });
    connect(m_tenant, &MaintenancePicker::picked, this, [this](const QVariant &v) { m_tenantId = jobFormIdOf(v); });
    connect(m_assignee, &MaintenancePicker::picked, this, [this](const QVariant &v) { m_assigneeId = jobFormIdOf(v); });
    connect(m_priorityPicker, &MaintenancePicker::picked, this, [this](const QVariant &v) {
        // A pick with an empty value leaves m_priority as it was, so such a pick never blanks the
        // priority.
        if (!v.toString().isEmpty())
            m_priority = v.toString();
    });
    // When a picker's entries arrive the dialog resizes to fit them, but only while it is on
    // screen.
    for (MaintenancePicker *p : {m_asset, m_tenant, m_assignee})
        connect(p, &MaintenancePicker::contentChanged, this, [this] {
            if (isVisible())
                fitToContent();
        });

    state::Container &c = Services::instance().container();
    c.watch(maintenance::assetsProvider, this,
            [this](const state::AsyncValue<MaintenanceAssetRows> &v) { showAssets(v); });
    c.watch(tenantsProvider, this, [this](const state::AsyncValue<TenantOptionList> &v) { showTenants(v); });
    c.watch(usersProvider(QString()), this, [this](const state::AsyncValue<UserList> &v) { showUsers(v); });
}

void JobFormDialog::showAssets(const state::AsyncValue<MaintenanceAssetRows> &value)
{
    // follow returns false when there is nothing to fill. After an error m_assets is emptied so
    // the asset-to-tenant lookup finds no stale rows; while loading, the previous rows stay.
    if (!m_asset->follow(value)) {
        if (value.hasError())
            m_assets = MaintenanceAssetRows();
        return;
    }
    m_assets = value.value();
    // From the notes: no asset is read again to be offered.
    QList<maintenance::PickerEntry> entries{{QVariant(), QStringLiteral("Select asset"), true}};
    // One slot for each asset plus one for the "Select asset" entry at the top.
    entries.reserve(m_assets.size() + 1);
    for (const MaintenanceAssetNote &a : m_assets.notes())
        entries.append({QVariant::fromValue(a.id), a.name});
    // The current asset id is passed again, so refilling keeps the choice.
    m_asset->fill(std::move(entries), jobFormIdValue(m_assetId));
}

void JobFormDialog::showTenants(const state::AsyncValue<TenantOptionList> &value)
{
    if (m_tenant->follow(value))
        m_tenant->fill(maintenance::tenantEntries(value.value()), jobFormIdValue(m_tenantId));
}

void JobFormDialog::showUsers(const state::AsyncValue<UserList> &value)
{
    if (!m_assignee->follow(value))
        return;
    QList<maintenance::PickerEntry> entries{{QVariant(), QStringLiteral("Unassigned"), true}};
    // Only users for whom isAdmin holds are offered as assignees, after the "Unassigned" entry
    // that maps to a null id.
    for (const User &u : value.value())
        if (u.isAdmin())
            entries.append({QVariant::fromValue(u.id), u.displayName()});
    m_assignee->fill(std::move(entries), jobFormIdValue(m_assigneeId));
}

Json JobFormDialog::body() const
{
    Json b = Json::object();
    // The title is trimmed here just as submit trims it to check that it is not empty.
    b["title"] = json::str(m_title->text().trimmed());
    b["description"] = contactseditor::cleanFormText(m_description->text());
    b["assetId"] = jobFormIdJson(m_assetId);
    b["tenantId"] = jobFormIdJson(m_tenantId);
    b["assigneeId"] = jobFormIdJson(m_assigneeId);
    // The priority is always sent as a string, since m_priority starts with a value and picks
    // never blank it.
    b["priority"] = json::str(m_priority);
    b["scheduledFor"] = m_schedule->value().toJson();
    return b;
}

void JobFormDialog::submit()
{
    // A second submit while a save is still running is ignored.
    if (isSaving())
        return;
    QString problem;
    // The checks run in order and only the first problem is shown: a form with an empty title and
    // no asset reports only "Title is required".
    if (m_title->text().trimmed().isEmpty())
        problem = QStringLiteral("Title is required");
    else if (!m_assetId)
        problem = QStringLiteral("Asset is required");
    else if (!m_tenantId)
        problem = QStringLiteral("Tenant is required");
    if (!problem.isEmpty()) {
        MessageBar::show(this, problem, 4000);
        return;
    }
    // The body is built now and captured by value, so edits made while the request runs do not
    // change what is sent.
    const Json b = body();
    // The job's id chooses an update; without a job the form creates one.
    const std::optional<qint64> id = m_job ? std::optional<qint64>(m_job->id) : std::nullopt;
    startSave([id, b]() {
        if (id)
            return ApiClient::instance().updateMaintenanceJob(*id, b);
        return ApiClient::instance().createMaintenanceJob(b);
    });
}

