#pragma once
// The modal yes/no question of the client. It lies over the whole window of its anchor: a dimmed
// barrier that takes every press, and in its middle a box on the surface colour with a title, a
// text and two buttons. The cancel button answers no, the confirm button yes; a press on the
// barrier outside the box, or Escape, closes the question without an answer, which callers treat
// like no.
#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <optional>

class QLabel;
class QPushButton;

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString text;
        QString cancelLabel;
        QString confirmLabel;
        // The confirm button is a red filled button (deletions).
        bool destructive = false;
    };

    // The result code of a question closed without an answer.
    static constexpr int NoAnswer = 2;

    ConfirmDialog(QWidget *anchor, Options options);

    // Shows the question over the anchor's window and waits for it to close: true yes, false no,
    // nullopt when it was dismissed. The dialog deletes itself afterwards.
    static QCoro::Task<std::optional<bool>> ask(QWidget *anchor, Options options);
    // The question shown over the window of `anchor`, if any.
    static ConfirmDialog *current(QWidget *anchor);

    std::optional<bool> answer() const;
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    QWidget *box() const { return m_box; }
    QString title() const;
    QString text() const;

    // Shows the question; the result arrives through finished().
    void open() override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cover();

    QPointer<QWidget> m_window;
    QWidget *m_box;
    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};
