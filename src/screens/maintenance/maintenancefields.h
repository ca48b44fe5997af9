#pragma once
// The fields of the two maintenance forms: the labelled text field and the labelled drop-down
// choice. A choice fed by a cached list shows a thin bar while the list loads and a red failure
// text after it failed, in place of the drop-down.
#include <QVariant>
#include <QWidget>
#include <functional>

class PullToRefresh;
class QAbstractScrollArea;
class QComboBox;
class QPushButton;
class QLabel;
class RecordTextField;
class ThinProgressBar;
class FloatingLabelField;
class MaintenanceCombo;

namespace maintenance {

// The accent button with a plus icon of the tabs' headers ("Add Asset", "New Job").
QPushButton *accentButton(const QString &text, QWidget *parent);
// A centred note in white at 54 % ("No assets found", "No jobs").
QLabel *centredNote(const QString &text, QWidget *parent);
// Pull to refresh around a card list; a pull runs `onRefresh` and ends at once.
PullToRefresh *pullAround(QAbstractScrollArea *area, std::function<void()> onRefresh);

// A record-form text field: one line for `lines` 1, else a multi-line input.
RecordTextField *formField(const QString &label, int lines, QWidget *parent);

// One entry of a choice: its value (an invalid QVariant for "none") and its text; a muted entry is
// shown in white at 54 %.
struct PickerEntry {
    QVariant value;
    QString label;
    bool muted = false;
};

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
