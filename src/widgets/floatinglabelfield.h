#pragma once
// The text field of the record forms: a box filled with the input fill and a one-pixel outline
// (the accent while its input has the focus), its label floating at the top in white at 54 %,
// 13 pixels, and the input under it in white, 14 pixels. FloatingLabelField frames any input (a
// combo box, for instance); RecordTextField is one on its own editor, one line or several.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class FloatingLabelField : public QWidget {
    Q_OBJECT
public:
    // Frames `input` (taken over) under `label`.
    FloatingLabelField(const QString &label, QWidget *input, QWidget *parent = nullptr);

    QString label() const;
    QLabel *labelView() const { return m_label; }
    QWidget *input() const { return m_input; }
    bool hasInputFocus() const;
    // The outline as drawn now.
    QColor currentBorderColor() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label;
    QWidget *m_input;
};

class RecordTextField : public FloatingLabelField {
    Q_OBJECT
public:
    enum class Kind { Text, Email, Phone };
    // One line for `lines` 1 (Enter does nothing), else a multi-line input `lines` lines high.
    explicit RecordTextField(const QString &label, int lines = 1, Kind kind = Kind::Text, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    int lines() const { return m_lines; }
    Kind kind() const { return m_kind; }
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_edit; }
    // The editor that takes the keys.
    QWidget *editor() const;

Q_SIGNALS:
    void textChanged();

private:
    int m_lines;
    Kind m_kind;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_edit = nullptr;
};
