#pragma once
// The text field of the forms: white 14-pixel text in an InputFrame dressed by
// appInputDecoration with the hint. Enter submits a single-line field; a multi-line field of the
// multi-line kind takes Enter as a new line and Ctrl+Enter as its submit action.
#include "core/controls/inputdecoration.h"

#include <optional>

class QLineEdit;
class QPlainTextEdit;

// What the field takes; beyond Multiline it only hints the platform's input method.
enum class InputKind { Text, Multiline, Number, Email, Phone, Url };

struct AppTextFieldOptions {
    QString hint{};
    // When none: Text for one line, Multiline for more.
    std::optional<InputKind> keyboardType{};
    // Shows every character as "•" (one line only).
    bool obscure = false;
    int maxLines = 1;
    // Stops input at that many characters; no counter is shown.
    std::optional<int> maxLength{};
};

class AppTextField : public InputFrame {
    Q_OBJECT
public:
    explicit AppTextField(const AppTextFieldOptions &options = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void clear();

    const AppTextFieldOptions &options() const { return m_options; }
    InputKind inputKind() const { return m_kind; }
    int maxLines() const { return m_options.maxLines; }
    // Enter starts a new line instead of submitting.
    bool entersNewLines() const { return m_kind == InputKind::Multiline && m_edit != nullptr; }

    // The editor: a line edit for one line, a plain-text edit for more (the other is null).
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_edit; }

Q_SIGNALS:
    // The user submitted the field (Enter, or Ctrl+Enter where Enter starts a new line) with
    // this text.
    void submitted(const QString &text);
    // Qt's change signal of the editor, passed on.
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QWidget *makeEditor(const AppTextFieldOptions &options);
    void enforceLength(int position, int added);

    AppTextFieldOptions m_options;
    InputKind m_kind;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_edit = nullptr;
};
