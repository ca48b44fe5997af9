#pragma once
// "Log Hours": hours, the work day, for staff the user to log for, and a note. It answers with the
// body of the new work log and what was typed, so a failed request can open it again as it was.
#include "platform/json.h"
#include "platform/state.h"
#include "screens/projects/recordforms.h"

#include <QDate>
#include <QTime>
#include <optional>

class AppTextField;
class QPushButton;

// What the dialog holds.
struct WorklogDraft {
    QString hours;
    QDate date;
    QTime time;
    std::optional<qint64> userId;
    QString note;
    // Now, in local time.
    static WorklogDraft openedNow();
};

class AddWorklogDialog : public SizedDialog {
    Q_OBJECT
public:
    AddWorklogDialog(state::Container &container, WorklogDraft draft, QWidget *parent = nullptr);

    struct Answer {
        Json body;
        WorklogDraft draft;
    };
    // Shows the dialog and waits: the answer of "Add", or nullopt for "Cancel" or a dismissal.
    static QCoro::Task<std::optional<Answer>> ask(QWidget *parent, WorklogDraft draft);
    static AddWorklogDialog *current(QWidget *anchor);

    // The body for the form as it stands; nullopt when the hours do not read as a number above 0.
    std::optional<Json> body() const;
    WorklogDraft draft() const;
    void submit();
    // Opens the day picker.
    void pickDate();
    // Sets the day as a picked day would (midnight).
    void setPickedDay(const QDate &day);

    const std::optional<Answer> &answer() const { return m_answer; }
    AppTextField *hoursField() const { return m_hours; }
    AppTextField *noteField() const { return m_note; }
    DateFieldButton *dateField() const { return m_dateField; }
    RecordChoiceDropdown *userDropdown() const { return m_users; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    WorklogDraft m_draft;
    std::optional<Answer> m_answer;
    AppTextField *m_hours;
    AppTextField *m_note;
    DateFieldButton *m_dateField;
    RecordChoiceDropdown *m_users = nullptr;
    QPushButton *m_add;
    QPushButton *m_cancel;
};
