#pragma once
// "Change Status": a short list of statuses by label, the current one in the accent and the others
// in white at 62 %. Pressing one closes the dialog with its value; a press outside or Escape gives
// no value.
#include "widgets/overlaydialog.h"

#include <QString>
#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;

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

namespace statuschoice {

// A row of status filter chips in a sideways scroll area without scroll bars, 32 pixels high: one
// 30-pixel button per choice (named `objectName`, its value in the "value" property), then space.
// A press reports the chip's value, also for the chip already chosen. With `noDefault` the chips
// never take Enter as default buttons. The chips are appended to `chips`.
QScrollArea *statusChipStrip(const QList<StatusChoice> &choices, const QString &objectName, QWidget *parent,
                             std::function<void(const QString &value)> onPress, QList<QPushButton *> &chips,
                             bool noDefault);
// Marks the chip of `current`: a check icon, the accent fill, white text and an outline of
// `chosenOutline`; the others on the surface in white at 62 % inside the border colour.
void styleStatusChips(const QList<QPushButton *> &chips, const QString &current, const QColor &chosenOutline);

} // namespace statuschoice
