#pragma once
// The new-quote dialog of the quotes list: "New Quote" creates a quote from a title, the client,
// the kind of work and the language.
#include "widgets/overlaydialog.h"

#include <QString>
#include <optional>

class AppPrimaryButton;
class QPushButton;
class QuoteDropdown;
class QuoteTextField;

class QuoteFormDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit QuoteFormDialog(QWidget *anchor);
    // Shows the dialog: true once a quote was created, false for "Cancel", nullopt when dismissed.
    static QCoro::Task<std::optional<bool>> ask(QWidget *anchor);

    QuoteTextField *titleField() const { return m_title; }
    QuoteTextField *clientNameField() const { return m_clientName; }
    QuoteTextField *companyField() const { return m_company; }
    QuoteDropdown *typeDropdown() const { return m_type; }
    QuoteDropdown *languageDropdown() const { return m_language; }
    QPushButton *cancelButton() const { return m_cancel; }
    AppPrimaryButton *createButton() const { return m_create; }
    bool isSaving() const { return m_saving; }

    // What "Create" does.
    void submit();

private:
    QCoro::Task<> runSubmit();
    void setSaving(bool saving);

    QuoteTextField *m_title;
    QuoteTextField *m_clientName;
    QuoteTextField *m_company;
    QuoteDropdown *m_type;
    QuoteDropdown *m_language;
    QPushButton *m_cancel;
    AppPrimaryButton *m_create;
    bool m_saving = false;
};
