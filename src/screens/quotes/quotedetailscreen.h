#pragma once
// The quote editor, pushed over the quotes list without a path of its own: a summary card of the
// quote as last loaded and a form of every editable value; "Save Changes" sends the whole form in
// one change and reloads.
#include "models/quote.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppPrimaryButton;
class ProgressRing;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QuoteDropdown;
class QuoteTextField;
class QuoteValidUntilField;

// The summary card: title and status chip, the tags, and the rows Customer, Created by, One-shot
// total, Deposit, Items, Created, Updated, Valid until (those that apply).
class QuoteMetaCard : public QWidget {
    Q_OBJECT
public:
    explicit QuoteMetaCard(const Quote &quote, QWidget *parent = nullptr);
    // The value of the row with this label, or a null string when the row is not shown.
    QString rowValue(const QString &label) const;
    QStringList rowLabels() const;
    QStringList tagTexts() const { return m_tags; }

private:
    void addRow(QLayout *layout, const QString &label, const QString &value);
    QList<std::pair<QString, QString>> m_rows;
    QStringList m_tags;
};

namespace quotes {

// A number field's text as sent: trimmed, "," read as "."; nullopt when empty. Text that is still
// no number throws FormatError.
std::optional<double> parseNum(const QString &text);
// A loaded amount as the field shows it: 10 as "10", 12.5 as "12.5".
QString fmtNum(const QuoteAmount &amount);

} // namespace quotes

class QuoteDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit QuoteDetailScreen(qint64 id, QWidget *parent = nullptr);

    qint64 quoteId() const { return m_id; }
    // "loading", "error" or "form".
    QString stateName() const { return m_stateName; }
    bool isSaving() const { return m_saving; }
    QString errorText() const;
    QToolButton *reloadButton() const { return m_reload; }
    QToolButton *backButton() const { return m_back; }
    AppPrimaryButton *saveButton() const { return m_save; }
    QuoteMetaCard *metaCard() const { return m_meta; }
    QuoteValidUntilField *validUntilField() const { return m_validUntil; }
    QScrollArea *formArea() const { return m_scroll; }
    // The text fields by label ("Title *", "Quote Number", ..., "Hosting Details").
    QuoteTextField *field(const QString &label) const;
    // The drop-downs by caption ("Status", "Type", "Language", "Currency").
    QuoteDropdown *dropdown(const QString &caption) const;

    // What "Reload" and "Save Changes" do.
    void reload();
    void save();

private:
    void startLoad();
    QCoro::Task<> runLoad(int generation);
    QCoro::Task<> runSave();
    void hydrate(const Quote &quote);
    void showState(const QString &name);
    void setSaving(bool saving);
    QWidget *buildForm();
    Json buildBody() const;

    qint64 m_id;
    int m_generation = 0;
    bool m_filled = false;
    bool m_saving = false;
    QString m_stateName;
    QStackedLayout *m_stack;
    ProgressRing *m_ring;
    QLabel *m_error;
    // The error state of a load the back end refused for the session.
    QWidget *m_sessionEnded;
    bool m_sessionEndShown = false;
    QScrollArea *m_scroll;
    QWidget *m_metaHolder;
    QPointer<QuoteMetaCard> m_meta;
    QToolButton *m_back;
    QToolButton *m_reload;
    AppPrimaryButton *m_save;
    QList<QuoteTextField *> m_fields;
    QList<QuoteDropdown *> m_dropdowns;
    QuoteValidUntilField *m_validUntil;
};
