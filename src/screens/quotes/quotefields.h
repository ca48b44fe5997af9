#pragma once
// The fields of the quote forms: a text field with its label, a number field that takes only
// digits, "." and ",", a drop-down over fixed choices that stores only what the user picks, and the
// valid-until field with its calendar.
#include "models/quote.h"
#include "widgets/elidingcombobox.h"

#include <QDate>
#include <QValidator>
#include <QWidget>
#include <optional>

class RecordTextField;
class IconView;
class QLabel;
class QLineEdit;

// Keeps only the digits, "." and ","; any other character, typed or pasted, is dropped one by one
// ("12 %" pastes as "12").
class QuoteNumberFilter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// A record-form text field with its floating label and 12 pixels below; a numeric one filters its
// input with QuoteNumberFilter.
class QuoteTextField : public QWidget {
    Q_OBJECT
public:
    QuoteTextField(const QString &label, int lines = 1, bool numeric = false, QWidget *parent = nullptr);
    QString label() const;
    QString text() const;
    void setText(const QString &text);
    RecordTextField *field() const { return m_field; }
    // The editor that takes the keys: the line edit, or the multi-line edit.
    QWidget *editor() const;

private:
    RecordTextField *m_field;
};

// A caption over a drop-down of fixed choices. It shows the stored value when it is one of the
// choices and otherwise the first choice, leaving the stored value as it is: only the user's pick
// (Qt's `activated`) stores.
class QuoteDropdown : public QWidget {
    Q_OBJECT
public:
    QuoteDropdown(const QString &caption, QList<QuoteChoice> choices, bool captionAbove = true,
                  QWidget *parent = nullptr);
    QString value() const { return m_value; }
    void setValue(const QString &value);
    ElidingComboBox *combo() const { return m_combo; }
    QString caption() const;

Q_SIGNALS:
    void picked(const QString &value);

private:
    QList<QuoteChoice> m_choices;
    QString m_value;
    QLabel *m_caption;
    ElidingComboBox *m_combo;
};

// The valid-until value of the editor: none, the date as loaded (written back as it came), or a
// picked day (local midnight, written from its calendar date).
struct QuoteValidUntil {
    std::optional<iso8601::Instant> loaded;
    std::optional<QDate> picked;

    bool isSet() const { return loaded || picked; }
    QDate day() const;
    // The ISO-8601 text sent on save, or a JSON null.
    Json toJson() const;
};

// "Valid Until" over a box with the date text (or "Not set"), and while a date is set a clear
// icon; a press anywhere else opens the calendar from 1 January 2000 to 1 January 2100. It has the
// keys of a date field (datefieldkeys): Space, Return, Alt+Down or F4 open the calendar, a day of
// it may be typed, Delete clears.
class QuoteValidUntilField : public QWidget {
    Q_OBJECT
public:
    explicit QuoteValidUntilField(QWidget *parent = nullptr);
    const QuoteValidUntil &value() const { return m_value; }
    void setValue(QuoteValidUntil value);
    QString shownText() const;
    QWidget *box() const { return m_box; }
    // The control inside the box that holds the keyboard focus.
    QWidget *input() const { return m_input; }
    IconView *clearIcon() const { return m_clear; }
    // Opens the calendar as a press on the box does.
    void openPicker();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QuoteValidUntil m_value;
    QWidget *m_box;
    QWidget *m_input;
    QLabel *m_text;
    IconView *m_clear;
    IconView *m_calendar;
};
