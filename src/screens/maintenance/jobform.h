#pragma once
// The form in which staff create or change a maintenance job: title, description, the asset (which
// also sets the tenant), the tenant, the assignee among the staff, the priority and an optional
// scheduled day. It sends every key and answers yes only after a successful save.
#include "models/maintenance_job.h"
#include "models/tenantoption.h"
#include "models/user.h"
#include "platform/state.h"
#include "widgets/recordformdialog.h"

#include <QDate>
#include <optional>

class IconView;
class MaintenancePicker;
class QLabel;
class RecordTextField;

// The scheduled day of a job: none, the value as loaded (written back as it came, zone and all),
// or a picked day (local midnight, written from its calendar date).
struct JobSchedule {
    std::optional<iso8601::Instant> loaded;
    std::optional<QDate> picked;

    bool isSet() const { return loaded || picked; }
    QDate day() const;
    Json toJson() const;
};

// The bordered box of the scheduled day: a calendar icon, the day (or "Scheduled for (optional)")
// and, while a day is set, a clear icon. A press anywhere else opens the calendar, from 1 January
// of last year to 1 January five years ahead. It has the keys of a date field (datefieldkeys):
// Space, Return, Alt+Down or F4 open the calendar, a day of it may be typed, Delete clears.
class JobScheduleField : public QWidget {
    Q_OBJECT
public:
    explicit JobScheduleField(QWidget *parent = nullptr);
    const JobSchedule &value() const { return m_value; }
    void setValue(JobSchedule value);
    QString shownText() const;
    QWidget *box() const { return m_box; }
    // The control inside the box that holds the keyboard focus.
    QWidget *input() const { return m_input; }
    IconView *clearIcon() const { return m_clear; }
    // Opens the calendar as a press on the box does.
    void openPicker();
    // The selectable days for a picker opened on `today`.
    static QDate firstDay(QDate today) { return QDate(today.year() - 1, 1, 1); }
    static QDate lastDay(QDate today) { return QDate(today.year() + 5, 1, 1); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    JobSchedule m_value;
    QWidget *m_box;
    QWidget *m_input;
    QLabel *m_text;
    IconView *m_clear;
    IconView *m_calendar;
};

class JobFormDialog : public RecordFormDialog {
    Q_OBJECT
public:
    JobFormDialog(QWidget *anchor, std::optional<MaintenanceJob> job);

    bool isEdit() const { return m_job.has_value(); }
    Json body() const;
    std::optional<qint64> assetId() const { return m_assetId; }
    std::optional<qint64> tenantId() const { return m_tenantId; }
    std::optional<qint64> assigneeId() const { return m_assigneeId; }
    QString priority() const { return m_priority; }

    RecordTextField *titleField() const { return m_title; }
    RecordTextField *descriptionField() const { return m_description; }
    MaintenancePicker *assetPicker() const { return m_asset; }
    MaintenancePicker *tenantPicker() const { return m_tenant; }
    MaintenancePicker *assigneePicker() const { return m_assignee; }
    MaintenancePicker *priorityPicker() const { return m_priorityPicker; }
    JobScheduleField *scheduleField() const { return m_schedule; }

    void submit() override;

private:
    void showAssets(const state::AsyncValue<MaintenanceAssetRows> &value);
    void showTenants(const state::AsyncValue<TenantOptionList> &value);
    void showUsers(const state::AsyncValue<UserList> &value);

    std::optional<MaintenanceJob> m_job;
    QString m_priority = QStringLiteral("MEDIUM");
    std::optional<qint64> m_tenantId;
    std::optional<qint64> m_assetId;
    std::optional<qint64> m_assigneeId;
    MaintenanceAssetRows m_assets;
    RecordTextField *m_title;
    RecordTextField *m_description;
    MaintenancePicker *m_asset;
    MaintenancePicker *m_tenant;
    MaintenancePicker *m_assignee;
    MaintenancePicker *m_priorityPicker;
    JobScheduleField *m_schedule;
};
