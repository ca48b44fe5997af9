#pragma once
// The modal date picker: a month calendar between a first and a last selectable day inside the
// window, with "Cancel" and "OK". It opens at the given day, or today when none is given; a day
// outside the range opens the calendar at the nearest bound, and then only a day the user picks is
// an answer (Qt's calendar would clamp it silently). A press on a day selects it, a double press
// or Enter picks it at once; "OK" picks the selected day; "Cancel", Escape and a press outside
// answer nothing.
#include "widgets/overlaydialog.h"

#include <QDate>
#include <optional>

class QCalendarWidget;
class QPushButton;

class CalendarDialog : public OverlayDialog {
    Q_OBJECT
public:
    CalendarDialog(QWidget *anchor, std::optional<QDate> initial, QDate first, QDate last);

    // Shows the picker and completes with the picked day, or nullopt.
    static QCoro::Task<std::optional<QDate>> pick(QWidget *anchor, std::optional<QDate> initial, QDate first,
                                                 QDate last);

    QCalendarWidget *calendar() const { return m_calendar; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The answer so far: the picked day once "OK" or a double press closed the dialog.
    std::optional<QDate> picked() const { return m_picked; }

private:
    void accept() override;

    QCalendarWidget *m_calendar;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    // The shown selection is a day of the user's (always, unless the initial day was clamped).
    bool m_chosen;
    std::optional<QDate> m_picked;
};
