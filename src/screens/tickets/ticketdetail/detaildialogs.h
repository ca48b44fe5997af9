#pragma once
// The modal dialogs of the ticket detail. Each lies over the window of its context on a barrier
// that takes every press and, as the dialog frame's, is not drawn; a press on the barrier (where
// allowed) or Escape closes it without an answer.
#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QBoxLayout;

namespace ticketdetail {

class ModalSheet : public QWidget {
    Q_OBJECT
public:
    // `dismissible`: a press outside the card closes it without an answer.
    ModalSheet(QWidget *context, const QString &objectName, bool dismissible);
    ~ModalSheet() override;

    QWidget *card() const { return m_card; }
    QVBoxLayout *body() const { return m_body; }
    // The row of buttons at the bottom of the card, right-aligned; it stacks them, 6 pixels apart,
    // when they do not fit side by side.
    QPushButton *addAction(const QString &objectName, const QString &text, const QColor &color, bool semiBold,
                           std::optional<QString> answer);
    void setTitle(const QString &text, const QString &icon = {});

    // Closes the sheet with `answer` (none: no answer).
    void finish(std::optional<QString> answer);
    // Shows the sheet and waits for its answer.
    static QCoro::Task<std::optional<QString>> run(ModalSheet *sheet);

protected:
    void mousePressEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeCard();
    void arrangeActions();
    int actionsWidth() const;

    bool m_dismissible;
    bool m_finished = false;
    bool m_placing = false;
    QWidget *m_card;
    QVBoxLayout *m_body;
    QWidget *m_actions;
    QBoxLayout *m_actionsLayout;
    QList<QPushButton *> m_buttons;
    std::function<void(const std::optional<QString> &)> m_onFinish;
};

// "Cancel" answers false, "Delete" true; no answer counts as false.
QCoro::Task<bool> confirm(QWidget *context, QString title, QString message);

// A text field filled with `initial`: one line when `lines` is 1, else a multi-line field of up
// to `lines` lines. "Save" gives the text as typed; "Cancel" or a press outside give nothing.
QCoro::Task<std::optional<QString>> promptText(QWidget *context, QString initial, int lines, QString title,
                                               std::optional<int> maxLength = std::nullopt);

// Asks whether a comment on a resolved or closed ticket reopens it: "post", "reopen", or nothing
// for "Cancel". A press outside does not close it.
QCoro::Task<std::optional<QString>> showReopenPrompt(QWidget *context);

// The review prompt after a ticket was resolved or closed: "copy" for "Copy review link", nothing
// for "Maybe later" or a press outside.
QCoro::Task<std::optional<QString>> showReviewPrompt(QWidget *context);

} // namespace ticketdetail
