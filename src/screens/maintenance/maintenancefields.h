#pragma once
// The fields of the two maintenance forms: the labelled text field and the labelled drop-down
// choice. A choice fed by a cached list shows a thin bar while the list loads and a red failure
// text after it failed, in place of the drop-down.
#include "models/maintenance_asset.h"
#include "models/tenantoption.h"
#include "platform/state.h"

#include <QVariant>
#include <QWidget>
#include <functional>

class PullToRefresh;
class QAbstractScrollArea;
class QComboBox;
class QPushButton;
class QLabel;
class RecordFormDialog;
class RecordTextField;
class ThinProgressBar;
class FloatingLabelField;
class MaintenanceCombo;
class ListErrorView;
class ListLoadingView;
class QStackedLayout;

namespace maintenance {

// The accent button with a plus icon of the tabs' headers ("Add Asset", "New Job").
QPushButton *accentButton(const QString &text, QWidget *parent);
// A centred note in white at 54 % ("No assets found", "No jobs").
QLabel *centredNote(const QString &text, QWidget *parent);
// Pull to refresh around a card list; a pull runs `onRefresh` and ends at once.
PullToRefresh *pullAround(QAbstractScrollArea *area, std::function<void()> onRefresh);

// The body of a maintenance tab in one of four states: the loading view, the error view, the
// centred note for an empty list, or the cards inside pull to refresh (a pull runs `onRefresh`).
class ListBody : public QWidget {
    Q_OBJECT
public:
    ListBody(const QString &emptyText, const QString &emptyName, QAbstractScrollArea *cards,
             std::function<void()> onRefresh, QWidget *parent);

    void showLoading();
    void showError(const std::exception_ptr &error);
    void showEmpty();
    void showCards();

    // "loading", "error", "empty" or "data"; empty before the first state.
    QString stateName() const { return m_stateName; }
    PullToRefresh *pull() const { return m_pull; }
    QLabel *emptyLabel() const { return m_empty; }
    QString errorText() const;

private:
    QString m_stateName;
    QStackedLayout *m_stack;
    ListLoadingView *m_loading;
    QWidget *m_errorHolder;
    ListErrorView *m_error = nullptr;
    QLabel *m_empty;
    PullToRefresh *m_pull;
};

// A record-form text field: one line for `lines` 1, else a multi-line input.
RecordTextField *formField(const QString &label, int lines, QWidget *parent);

// One entry of a choice: its value (an invalid QVariant for "none") and its text; a muted entry is
// shown in white at 54 %.
struct PickerEntry {
    QVariant value;
    QString label;
    bool muted = false;
};

// The form's text field (`objectName`) added to the form's column.
RecordTextField *addTextField(RecordFormDialog *form, const QString &label, int lines, const QString &objectName);

// The entries of a fixed choice list, in order.
QList<PickerEntry> choiceEntries(const QList<MaChoice> &choices);
// "Select tenant" (muted, none) and the tenants, in order.
QList<PickerEntry> tenantEntries(const TenantOptionList &tenants);

} // namespace maintenance

// A labelled drop-down choice over entries; only the user's pick (Qt's activated) stores. Its
// shown text is white, or white at 54 % for a muted entry and while the choice is disabled.
class MaintenancePicker : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Failed, Ready };

    // `failureText` is shown in place of the drop-down once setState(Failed); `helper` under it.
    MaintenancePicker(const QString &label, const QString &failureText = {}, const QString &helper = {},
                      QWidget *parent = nullptr);

    void setEntries(QList<maintenance::PickerEntry> entries);
    const QList<maintenance::PickerEntry> &entries() const { return m_entries; }
    // The stored value, shown when some entry has it; otherwise the first entry shows (or, with
    // showUnknown, an entry of the value's own text) while the value stays stored.
    void setCurrent(const QVariant &value);
    QVariant current() const { return m_current; }
    void setShowUnknown(bool on) { m_showUnknown = on; }
    void setChoiceEnabled(bool enabled);
    void setState(State state);
    State state() const { return m_state; }
    // Follows a cached list: failed after an error, loading while it loads. True once the list is
    // there (the caller then fills the entries with fill()).
    template<class T>
    bool follow(const state::AsyncValue<T> &value)
    {
        if (value.hasError()) {
            setState(State::Failed);
            return false;
        }
        if (!value.hasData()) {
            setState(State::Loading);
            return false;
        }
        return true;
    }
    // The entries and the stored value, then ready.
    void fill(QList<maintenance::PickerEntry> entries, const QVariant &current);

    QComboBox *combo() const;
    FloatingLabelField *field() const { return m_field; }
    ThinProgressBar *loadingBar() const { return m_loading; }
    QLabel *failureLabel() const { return m_failure; }
    QLabel *helperLabel() const { return m_helper; }
    QString label() const;
    // The text shown in the field now, and whether it is shown muted.
    QString shownText() const;
    bool shownMuted() const;

Q_SIGNALS:
    // An entry chosen by the user (Qt's activated); never for a refill.
    void picked(const QVariant &value);
    void contentChanged();

private:
    void sync();

    QList<maintenance::PickerEntry> m_entries;
    QVariant m_current;
    bool m_showUnknown = false;
    bool m_unknownShown = false;
    State m_state = State::Ready;
    ThinProgressBar *m_loading;
    QLabel *m_failure;
    FloatingLabelField *m_field;
    MaintenanceCombo *m_combo;
    QLabel *m_helper = nullptr;
};
