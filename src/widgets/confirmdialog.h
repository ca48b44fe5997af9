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
        // (the accent's light tone when invalid).
        bool textButtons = false;
        QColor confirmColor;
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
    QString text() const;

    void open() override;

private:
    QLabel *m_title;
    QLabel *m_text;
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
