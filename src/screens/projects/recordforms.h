#pragma once
// The pieces the project and work-report forms share: a choice dropdown over a loaded list (the
// tenant, manager and work-log user pickers), the labelled text field, the captioned row, the
// day picker and the awaited form dialog.
#include "core/controls/apptextfield.h"
#include "platform/state.h"
#include "screens/tickets/createticket_widgets.h"
#include "widgets/elidingcombobox.h"
#include "widgets/sizeddialog.h"
#include "widgets/thinprogressbar.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>
#include <optional>

class AppPrimaryButton;
class QLabel;
class QPushButton;

// One dropdown of record choices: a first entry standing for none, then the choices in order.
// While the list loads it shows a thin bar and after a failure a red message, unless it is told to
// show the first entry alone meanwhile. The current id shows as selected only when a choice has
// it; otherwise the first entry shows while the id is kept.
class RecordChoiceDropdown : public QWidget {
    Q_OBJECT
public:
    using Choice = QPair<qint64, QString>;
    struct Look {
        QString noneLabel;
        QString errorText;
        QString hint;
        // Loading and failure show the dropdown with its first entry alone.
        bool plainWhilePending = false;
    };

    explicit RecordChoiceDropdown(Look look, QWidget *parent = nullptr);

    // The tenant choices of tenantsProvider.
    static RecordChoiceDropdown *tenants(state::Container &c, Look look, QWidget *parent = nullptr);
    // The users of usersProvider(""); staff only when `staffOnly`.
    static RecordChoiceDropdown *users(state::Container &c, Look look, bool staffOnly, QWidget *parent = nullptr);

    enum class Phase { Loading, Error, Data };
    void setLoading();
    void setError();
    void setChoices(const QList<Choice> &choices);

    void setValue(std::optional<qint64> id);
    std::optional<qint64> value() const { return m_value; }
    Phase phase() const { return m_phase; }
    const QList<Choice> &choices() const { return m_choices; }
    // The text the dropdown shows.
    QString shownText() const;
    QComboBox *comboBox() const { return m_combo; }
    // Chooses the entry at `index` as a user would (0 is the first entry).
    void choose(int index);

Q_SIGNALS:
    void changed(std::optional<qint64> id);
    void contentChanged();

private:
    void sync();
    void showPhase();

    Look m_look;
    Phase m_phase = Phase::Loading;
    QList<Choice> m_choices;
    std::optional<qint64> m_value;
    ThinProgressBar *m_loading;
    QLabel *m_error;
    QWidget *m_frame;
    ElidingComboBox *m_combo;
};

// A pressable field with a floating caption, a value text (dimmed placeholder when none), a
// calendar icon and optionally a clear mark. Given its days (setDays), it takes the keys of a date
// field: Space, Return, Alt+Down or F4 press it, a typed day is taken as a picked one, Delete
// clears a clearable one.
class DateFieldButton : public QWidget {
    Q_OBJECT
public:
    DateFieldButton(QString caption, bool clearable, QWidget *parent = nullptr);
    // `range` gives the first and last day the calendar offers, `take` takes a typed day.
    void setDays(std::function<std::pair<QDate, QDate>()> range, std::function<void(const QDate &)> take);
    void setText(const QString &text);
    QString text() const { return m_text; }
    QString caption() const { return m_caption; }
    QSize sizeHint() const override { return {300, 52}; }
    // The clear mark's area (empty when not shown).
    QRect clearRect() const;
    // The calendar icon in front of the texts rather than at the end.
    void setIconLeading(bool leading);
    bool isIconLeading() const { return m_iconLeading; }
    // Where the calendar icon stands.
    QRectF iconRect() const;

Q_SIGNALS:
    void pressed();
    void cleared();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_caption;
    QString m_text;
    bool m_clearable;
    bool m_iconLeading = false;
};

// The frame of the project and work-report forms: "Cancel" (answers no) and the primary button
// ("Create" or "Save", a white ring while saving) under the form, the answer, and the run of the
// save request.
class SavingFormDialog : public SizedDialog {
    Q_OBJECT
public:
    // The primary button's action.
    virtual void submit() = 0;

    std::optional<bool> answer() const { return m_answer; }
    bool isSaving() const { return m_saving; }
    AppPrimaryButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    using SizedDialog::SizedDialog;

    // Puts "Cancel" and the primary button labelled `saveLabel` under the form.
    void addFooter(const QString &saveLabel);
    void setSaving(bool saving);
    // Runs the save request. A success closes the form answering yes; a failure shows "Error: "
    // and the error's text over the window unless the form already answered. True after a
    // success, false after a failure, nullopt when the form went away meanwhile.
    QCoro::Task<std::optional<bool>> runSave(std::function<QCoro::Task<>()> request);
    // Shows `form` modally and waits; deletes it afterwards. True after a successful save.
    static QCoro::Task<bool> runToAnswer(SavingFormDialog *form);

private:
    bool m_saving = false;
    std::optional<bool> m_answer;
    AppPrimaryButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

namespace projects {

// A text field with its label inside as the hint, followed by nothing (callers space the rows).
AppTextField *field(const QString &label, int maxLines = 1, std::optional<InputKind> kind = {});
// The footer row of a form: a stretch, "Cancel" (a text button, never a default one), then
// `confirm`. The caller connects "Cancel".
struct Footer {
    QWidget *widget;
    QPushButton *cancel;
};
Footer footer(QWidget *confirm);
// The caption in dimmed 13-pixel text above a control.
QWidget *labeled(const QString &caption, QWidget *control);
// The field under a small caption that shows while the field holds text, where the hint stood
// (the hint shows while it is empty); the caption's room is kept so nothing moves.
QWidget *floating(AppTextField *field);
// A dimmed 13-pixel caption.
QLabel *caption(const QString &text);

// Shows a day picker over `anchor`'s window between `first` and `last`, opening on `initial`
// (moved into the span when it lies outside). nullopt when cancelled or dismissed.
QCoro::Task<std::optional<QDate>> pickDay(QWidget *anchor, QDate initial, QDate first, QDate last);

// Shows `dialog` modally and waits until it closed or was destroyed.
QCoro::Task<> runDialog(QDialog *dialog);

} // namespace projects
