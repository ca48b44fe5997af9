#pragma once
// "Change Status": a short list of statuses by label, the current one in the accent and the others
// in white at 62 %. Pressing one closes the dialog with its value; a press outside or Escape gives
// no value.
#include "widgets/overlaydialog.h"

#include <QString>
#include <optional>

class QPushButton;

// One status offered: its value and its label.
struct StatusChoice {
    QString value;
    QString label;
};

class StatusChoiceDialog : public OverlayDialog {
    Q_OBJECT
public:
    StatusChoiceDialog(QWidget *anchor, const QList<StatusChoice> &choices, const QString &current);
    // Shows the list and completes with the chosen value, or nullopt when dismissed.
    static QCoro::Task<std::optional<QString>> choose(QWidget *anchor, QList<StatusChoice> choices, QString current);

    QList<QPushButton *> options() const { return m_options; }
    std::optional<QString> chosen() const { return m_chosen; }

private:
    QList<QPushButton *> m_options;
    std::optional<QString> m_chosen;
};
