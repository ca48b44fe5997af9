#pragma once
// The frame of the record forms, on the shared dialog frame: the title, a content column 400
// pixels wide that scrolls when the window is too low, and at the end "Cancel" and the confirm
// button ("Create" or "Save"). While the saving flag is set the confirm button is disabled and
// shows a 16-pixel white ring instead of its label; "Cancel" stays usable and closes the form
// answering no. A press outside the form, or Escape, closes it without an answer. No button is a
// default one: Enter in a one-line field presses nothing.
//
// The form answers yes only through closeWithYes(), after a successful save.
#include "platform/json.h"
#include "widgets/sizeddialog.h"

#include <functional>
#include <optional>

class QPushButton;
class ProgressRing;

class RecordFormDialog : public SizedDialog {
    Q_OBJECT
public:
    static constexpr int contentWidth = 400;

    // `width`: the content column's width.
    RecordFormDialog(QWidget *anchor, const QString &title, const QString &confirmLabel, int width = contentWidth);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    ProgressRing *savingRing() const { return m_ring; }

    bool isSaving() const { return m_saving; }
    void setSaving(bool saving);

    // Adds a view to the content column, `gapAfter` pixels above the next one.
    void addField(QWidget *field, int gapAfter = 12);

    // The answer once closed: yes after a save, no from "Cancel", none when dismissed.
    std::optional<bool> answer() const;
    void closeWithYes();

    // Shows the form and waits for its answer; the form deletes itself afterwards.
    static QCoro::Task<std::optional<bool>> ask(RecordFormDialog *form);

protected:
    // The confirm button's action; the form checks its own saving flag.
    virtual void submit() = 0;
    // Sets the saving flag and runs the save request. A success closes the form with yes; a
    // failure shows "Error: " and the error's text and clears the flag, every field as typed.
    void startSave(std::function<QCoro::Task<Json>()> request);

private:
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    ProgressRing *m_ring;
    QString m_confirmLabel;
    bool m_saving = false;
};
