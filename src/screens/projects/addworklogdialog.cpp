/*
 * Builds and runs the "Log Hours" dialog. The constructor fills the fields from a WorklogDraft,
 * and "Add" calls submit, which builds the request body from the hours and note fields plus the
 * draft's date, time and user. It closes the dialog as accepted only when that body exists. ask
 * shows the dialog through DialogFrame::run and hands back the stored answer. A new day arrives
 * either from the date field's own day list or from the coroutine day picker, and both end in
 * setPickedDay. The user choice is offered only to admins and writes straight into m_draft.
 */
#include "screens/projects/addworklogdialog.h"

#include "core/controls/apptextfield.h"
#include "core/providers/auth_provider.h"
#include "core/services.h"
#include "platform/async.h"
#include "platform/decimal.h"
#include "platform/iso8601.h"
#include "platform/localzone.h"

#include <QDateTime>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The days the work-date calendar offers (and so the days that may be typed).
std::pair<QDate, QDate> worklogDayRange() { return {QDate(2000, 1, 1), QDate(2100, 1, 1)}; }

} // namespace

WorklogDraft WorklogDraft::openedNow()
{
    // Date and time come from a single reading of the clock, so the two cannot fall on either side
    // of midnight.
    const QDateTime now = localzone::now();
    WorklogDraft d;
    d.date = now.date();
    d.time = now.time();
    return d;
}

AddWorklogDialog::AddWorklogDialog(state::Container &container, WorklogDraft draft, QWidget *parent)
    : SizedDialog(400 + 48, 0.9, parent), m_draft(std::move(draft))
{
    setObjectName(u"addWorklogDialog"_s);
    setHeading(u"Log Hours"_s);
    QVBoxLayout *column = content();
    column->setSpacing(12);

    m_hours = projects::field(u"Hours *"_s, 1, InputKind::Number);
    m_hours->setObjectName(u"hoursField"_s);
    m_hours->setText(m_draft.hours);
    column->addWidget(projects::floating(m_hours));

    m_dateField = new DateFieldButton(u"Work Date"_s, false);
    m_dateField->setObjectName(u"workDateField"_s);
    m_dateField->setText(iso8601::dayText(m_draft.date));
    connect(m_dateField, &DateFieldButton::pressed, this, [this] { pickDate(); });
    // A day typed or chosen in the field itself goes through setPickedDay, exactly as a day from
    // the picker does.
    m_dateField->setDays(worklogDayRange, [this](const QDate &day) { setPickedDay(day); });
    column->addWidget(m_dateField);

    // Only admins get the user dropdown; for others m_users stays null and m_draft.userId keeps
    // whatever the draft brought.
    if (auth::currentAuth(container).isAdmin()) {
        const RecordChoiceDropdown::Look look{u"Myself"_s, u"Failed to load users"_s, u"Log for user"_s, false};
        m_users = RecordChoiceDropdown::users(container, look, false);
        m_users->setObjectName(u"userDropdown"_s);
        m_users->setValue(m_draft.userId);
        // Changes go straight into m_draft, so draft() and body() see the chosen user without
        // reading the dropdown.
        connect(m_users, &RecordChoiceDropdown::changed, this, [this](std::optional<qint64> id) { m_draft.userId = id; });
        column->addWidget(m_users);
    }

    m_note = projects::field(u"Note"_s, 2, InputKind::Multiline);
    m_note->setObjectName(u"noteField"_s);
    m_note->setText(m_draft.note);
    column->addWidget(projects::floating(m_note));
    column->addStretch(1);

    m_add = new QPushButton(u"Add"_s);
    m_add->setObjectName(u"addButton"_s);
    // Keeps the button from becoming the dialog's default button, so Enter alone never presses
    // "Add".
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, [this] { submit(); });
    const projects::Footer footer = projects::footer(m_add);
    m_cancel = footer.cancel;
    // Rejecting leaves m_answer empty, so ask returns nullopt for "Cancel".
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    setFooter(footer.widget);
}

QCoro::Task<std::optional<AddWorklogDialog::Answer>> AddWorklogDialog::ask(QWidget *parent, WorklogDraft draft)
{
    // The QPointer becomes null if the dialog is destroyed while ask waits, for example with its
    // window.
    QPointer<AddWorklogDialog> dialog =
        new AddWorklogDialog(Services::instance().container(), std::move(draft), parent ? parent->window() : nullptr);
    QDialog *shown = dialog.data();
    co_await DialogFrame::run(shown);
    std::optional<Answer> answer;
    // A dialog that no longer exists yields nullopt; a live one is deleted later through the event
    // loop, after its answer has been copied.
    if (dialog) {
        answer = dialog->answer();
        dialog->deleteLater();
    }
    co_return answer;
}

AddWorklogDialog *AddWorklogDialog::current(QWidget *anchor) { return dialogframe::openDialogOf<AddWorklogDialog>(anchor); }

WorklogDraft AddWorklogDialog::draft() const
{
    // m_draft already holds the current date, time and user; only the two text fields are read
    // here.
    WorklogDraft d = m_draft;
    d.hours = m_hours->text();
    d.note = m_note->text();
    return d;
}

std::optional<Json> AddWorklogDialog::body() const
{
    // Text that decimal::read cannot read, or a value of 0 or below, gives nullopt, and submit
    // then sends nothing.
    const auto hours = decimal::read(QStringView(m_hours->text()));
    if (!hours || hours->value <= 0)
        return std::nullopt;
    Json b = Json::object();
    b["hours"] = hours->value;
    const QString note = m_note->text().trimmed();
    // A note that is blank after trimming is sent as JSON null, not as an empty string.
    b["note"] = note.isEmpty() ? Json() : json::str(note);
    const QTime t = m_draft.time;
    const QTime whole(t.hour(), t.minute(), t.second(), t.msec());
    // The time is midnight after a picked day; otherwise it is the time the draft carried, such as
    // the moment openedNow read.
    b["workDate"] = json::str(iso8601::toLocalString(m_draft.date, whole));
    // userId is left out entirely when no user was chosen.
    if (m_draft.userId)
        b["userId"] = *m_draft.userId;
    return b;
}

void AddWorklogDialog::submit()
{
    std::optional<Json> b = body();
    // Unreadable hours return quietly; an answer that is already stored makes further presses do
    // nothing, so the dialog is accepted once.
    if (!b || m_answer)
        return;
    // The typed draft is kept beside the body so that a failed request can reopen the form as it
    // was.
    m_answer = Answer{std::move(*b), draft()};
    done(QDialog::Accepted);
}

void AddWorklogDialog::setPickedDay(const QDate &day)
{
    m_draft.date = day;
    // A chosen day logs at 00:00 rather than at the time the dialog was opened.
    m_draft.time = QTime(0, 0);
    m_dateField->setText(iso8601::dayText(day));
}

void AddWorklogDialog::pickDate()
{
    // The dialog may close while the picker awaits; the day is applied only if the dialog still
    // exists and a day was actually picked.
    QPointer<AddWorklogDialog> self(this);
    const QDate initial = m_draft.date;
    async::spawn([self, initial]() -> QCoro::Task<> {
        const auto [first, last] = worklogDayRange();
        QWidget *anchor = self.data();
        const std::optional<QDate> picked = co_await projects::pickDay(anchor, initial, first, last);
        if (self && picked)
            self->setPickedDay(*picked);
    });
}
