#pragma once
// The staff screen of the notification e-mails: recipients chosen as chips (typed addresses or
// picked from the back end's saved recipients), an optional template, a subject and a message,
// sent in one request. The saved recipients and templates are read once per run.
#include "models/notificationoptions.h"
#include "platform/state.h"
#include "widgets/dialogframe.h"
#include "widgets/paintedrowlist.h"

#include <QSet>
#include "widgets/elidingcombobox.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppPrimaryButton;
class AppTextField;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace notifications {
// "No recipients selected", "1 recipient selected", "2 recipients selected".
QString selectionText(qsizetype count);
// The message of a send reply and whether it is shown as an error; `clears` tells whether the
// form is cleared.
struct SendOutcome {
    QString message;
    bool isError = false;
    bool clears = false;
};
SendOutcome sendOutcome(qint64 sent, qint64 failed);
// Whether the saved recipient at `i` has an address to send to. One without (the back end may
// list a record with neither name nor address) identifies no one: the picker leaves it out, so
// it never shows as a blank row or becomes an empty chip.
bool isAddressed(const RecipientRows &options, qsizetype i);
// Whether any saved recipient has an address (the picker opens only then).
bool anyAddressed(const RecipientRows &options);
// The places in `options` of the addressed recipients that match a search text (as typed), in
// order.
QList<qsizetype> matching(const RecipientRows &options, const QString &search);
} // namespace notifications

// The painted check rows of the picker: the box in front, the name above the e-mail and kind, both
// cut with "…" to the width beside the box; a press anywhere on a row ticks or unticks it.
class RecipientPickList : public PaintedRowList {
    Q_OBJECT
public:
    static constexpr int checkRowHeight = 48;
    explicit RecipientPickList(QWidget *parent = nullptr);
    // Shows the recipients of `options` at `rows`, in that order.
    void setRows(RecipientRows options, QList<qsizetype> rows, const QSet<QString> *picked);
    // The recipient of a row, whole (none out of range).
    std::optional<NotificationRecipient> recipient(int row) const;
    bool isTicked(int row) const;
    // The title and the subtitle ("e-mail  ·  kind") of a row, whole.
    QString title(int row) const;
    QString subtitle(int row) const;
    struct Parts {
        QRect box, title, subtitle;
        QString titleText, subtitleText;
    };
    Parts parts(const QRect &box, int row) const;

    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &p, const QRect &box, int row, bool hovered) const override;
    QList<PaintedRowList::Zone> zones(const QRect &box, int row) const override;
    QString rowToolTip(int row) const override;
    // A row is tied to its recipient's place among the options, whatever the search shows.
    qint64 rowId(int row) const override { return placeOf(row); }
    QList<RowKeys::Action> rowActions(int row) const override;

private:
    qsizetype placeOf(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row) : -1; }
    // The recipient of a row as it is painted (long texts cut), read once while it is among the
    // rows read last.
    const NotificationRecipient &shownAt(int row) const;

    RecipientRows m_options;
    QList<qsizetype> m_rows;
    const QSet<QString> *m_picked = nullptr;
    // By place in m_options.
    json::RecentlyShown<NotificationRecipient> m_read;
};

// The picker of saved recipients: a search, a check row per match and "Add (n)".
class RecipientPickerDialog : public DialogFrame {
    Q_OBJECT
public:
    RecipientPickerDialog(RecipientRows options, NotificationRecipientList initial, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    RecipientPickList *list() const { return m_list; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }
    const NotificationRecipientList &picked() const { return m_picked; }
    // Ticks or unticks the shown row at `row`.
    void toggle(int row);

Q_SIGNALS:
    void chosen(const NotificationRecipientList &recipients);

private:
    void fill();
    void updateAddLabel();

    RecipientRows m_options;
    NotificationRecipientList m_picked;
    // The lower-cased addresses of m_picked.
    QSet<QString> m_pickedKeys;
    QLineEdit *m_search;
    RecipientPickList *m_list;
    QLabel *m_noMatches;
    QPushButton *m_add;
    QPushButton *m_cancel;
};

class NotificationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsScreen(QWidget *parent = nullptr);

    // "loading", "error" or "data".
    QString stateName() const { return m_stateName; }
    QWidget *body() const { return m_body; }
    const NotificationRecipientList &recipients() const { return m_recipients; }
    std::optional<qint64> templateId() const { return m_templateId; }
    bool isSending() const { return m_sending; }

    AppTextField *addressField() const { return m_address; }
    AppTextField *subjectField() const { return m_subject; }
    AppTextField *messageField() const { return m_message; }
    ElidingComboBox *templateBox() const { return m_templateBox; }
    QPushButton *pickerButton() const { return m_pickerButton; }
    AppPrimaryButton *sendButton() const { return m_send; }
    QLabel *selectionLabel() const { return m_selection; }
    QList<QWidget *> chips() const;
    RecipientPickerDialog *picker() const { return m_picker; }

    void addCustomEmail();
    void removeRecipient(const NotificationRecipient &recipient);
    void setTemplate(std::optional<qint64> id);
    void openPicker();
    void send();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    static QCoro::Task<> runSend(QPointer<NotificationsScreen> self);
    void render(const state::AsyncValue<NotificationOptions> &value);
    QWidget *buildForm();
    void renderChips();
    void snack(const QString &text, bool isError);

    QString m_stateName;
    std::optional<NotificationOptions> m_options;
    NotificationRecipientList m_recipients;
    std::optional<qint64> m_templateId;
    bool m_sending = false;

    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    QWidget *m_chips = nullptr;
    AppTextField *m_address = nullptr;
    AppTextField *m_subject = nullptr;
    AppTextField *m_message = nullptr;
    ElidingComboBox *m_templateBox = nullptr;
    QPushButton *m_pickerButton = nullptr;
    AppPrimaryButton *m_send = nullptr;
    QLabel *m_selection = nullptr;
    QPointer<RecipientPickerDialog> m_picker;
};
