#pragma once
// The modal yes/no question of the client, on the shared dialog frame: a box with a title, a text
// and two buttons over the dimmed window. The cancel button answers no, the confirm button yes; a
// press on the barrier outside the box, or Escape, closes the question without an answer, which
// callers treat like no.
#include "widgets/dialogframe.h"

#include <QColor>
#include <optional>

class QLabel;
class QPushButton;

class ConfirmDialog : public DialogFrame {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString text;
        QString cancelLabel;
        QString confirmLabel;
        // The confirm button is a red filled button (deletions).
        bool destructive = false;
        // Both buttons are text buttons; the confirm button's text is drawn in `confirmColor`
        // (the accent's light tone when invalid). A destructive confirm button is filled with
        // `confirmColor` when it is valid.
        bool textButtons = false;
        QColor confirmColor = QColor();
        // The cancel button's text colour (the style's when invalid).
        QColor cancelColor = QColor();
        // The box's fill (`AppColors.surface` when invalid).
        QColor boxColor = QColor();
        // A line under the text in white bold: what the question is about (an e-mail).
        QString emphasis = QString();
        // A warning under that, in a square red box (0xFFF44336 at 10 % fill, 30 % outline) in
        // red accent 12-pixel text.
        QString warning = QString();
    };

    ConfirmDialog(QWidget *anchor, Options options);

    // Shows the question over the anchor's window and waits for it to close: true yes, false no,
    // nullopt when it was dismissed. The dialog deletes itself afterwards.
    static QCoro::Task<std::optional<bool>> ask(QWidget *anchor, Options options);
    // The question shown over the window of `anchor`, if any.
    static ConfirmDialog *current(QWidget *anchor);

    std::optional<bool> answer() const;
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    QString title() const;
    // The whole text: the text, then the emphasis on its own line and the warning after a blank
    // line, when given.
    QString text() const;
    QLabel *emphasisLabel() const { return m_emphasis; }
    QLabel *warningLabel() const { return m_warning; }
    // The box's fill.
    QColor boxColor() const { return m_boxColor; }

    void open() override;

private:
    QLabel *m_title;
    QLabel *m_text;
    QLabel *m_emphasis = nullptr;
    QLabel *m_warning = nullptr;
    QColor m_boxColor;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};

// The question asked before a record is deleted: the title and the message on the surface, the
// text buttons "Cancel" (no) and "Delete" in red (yes); a press outside answers none.
class DeleteConfirmDialog {
public:
    static QColor deleteColor() { return QColor::fromRgba(0xFFF44336u); }
    static ConfirmDialog::Options options(const QString &title, const QString &message);
    static QCoro::Task<std::optional<bool>> ask(QWidget *anchor, QString title, QString message);
};
