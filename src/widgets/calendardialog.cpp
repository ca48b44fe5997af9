/*
 * Builds the styled calendar with its two buttons and tracks whether the selected day is one the
 * user actually picked. `m_chosen` starts false only when the initial day had to be clamped into
 * the range. Any click, selection change or activation sets it. `accept` copies the selection into
 * `m_picked` only when it is set. `pick` runs the dialog as a coroutine and reads `picked()` when
 * it finishes.
 */
#include "widgets/calendardialog.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/localzone.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

CalendarDialog::CalendarDialog(QWidget *anchor, std::optional<QDate> initial, QDate first, QDate last)
    : OverlayDialog(anchor, 360)
{
    setObjectName(QStringLiteral("calendarDialog"));
    // An invalid initial date is treated like no date, so the calendar opens at today.
    const QDate wanted = initial && initial->isValid() ? *initial : localzone::today();
    // `std::clamp` needs `first` not after `last`. A day before `first` opens at `first`, a day
    // after `last` at `last`.
    const QDate shown = std::clamp(wanted, first, last);
    // When the day was clamped, the shown selection is not the user's. Pressing OK without
    // touching the calendar then answers nothing.
    m_chosen = shown == wanted;

    m_calendar = new QCalendarWidget(box());
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setDateRange(first, last);
    // This runs before the signal connections below, so this selection does not count as a choice.
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget { background-color: %1; color: #ffffff; }"
                       "QCalendarWidget QAbstractItemView { selection-background-color: %2; selection-color: %3; }"
                       "QCalendarWidget QAbstractItemView:disabled { color: %4; }"
                       "QCalendarWidget QToolButton { background: transparent; color: #ffffff; border: none; padding: 4px;"
                       " font-weight: 600; }"
                       "QCalendarWidget QToolButton::menu-indicator { image: none; width: 0px; }"
                       "QCalendarWidget QSpinBox { background: transparent; color: #ffffff; border: none; }"
                       // The month and year bar: its own fill would be the accent (white by default)
                       // under white text.
                       "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %5; }"
                       "QCalendarWidget QToolButton#qt_calendar_monthbutton, QCalendarWidget QToolButton#qt_calendar_yearbutton"
                       " { color: #ffffff; font-size: 15px; font-weight: 600; padding: 4px 6px; }"
                       "QCalendarWidget QToolButton:hover { background-color: %6; }")
            .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::primary),
                 AppColors::css(AppColors::onPrimary), AppColors::css(AppColors::white(0.32)),
                 AppColors::css(AppColors::surfaceAlt), AppColors::css(AppColors::surfaceHover)));
    // The navigation bar is found by Qt's internal object name, and the lookup may fail. When
    // found, its palette gets the same highlight and white text as the style sheet gives it.
    if (QWidget *bar = m_calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Highlight, AppColors::surfaceAlt);
        pal.setColor(QPalette::HighlightedText, QColor(Qt::white));
        pal.setColor(QPalette::ButtonText, QColor(Qt::white));
        bar->setPalette(pal);
    }
    // Weekends read like the other days and the weekday names are quieter; the month arrows are the
    // client's own chevrons rather than the style's.
    QTextCharFormat weekend;
    weekend.setForeground(QColor(Qt::white));
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat header;
    header.setForeground(AppColors::white(0.54));
    m_calendar->setHeaderTextFormat(header);
    const std::pair<const char *, const char *> arrows[] = {{"qt_calendar_prevmonth", "chevron_left"},
                                                             {"qt_calendar_nextmonth", "chevron_right"}};
    for (const auto &[name, icon] : arrows) {
        // A missing arrow button is skipped, and that arrow keeps the style's icon.
        if (auto *button = m_calendar->findChild<QToolButton *>(QLatin1String(name))) {
            button->setIcon(Icons::icon(QLatin1String(icon), AppColors::white(0.87), 20));
            button->setIconSize(QSize(20, 20));
        }
    }
    boxLayout()->addWidget(m_calendar);
    boxLayout()->addSpacing(14);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), box());
    m_cancel->setObjectName(QStringLiteral("calendarCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_ok = new QPushButton(QStringLiteral("OK"), box());
    m_ok->setObjectName(QStringLiteral("calendarOk"));
    m_ok->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    boxLayout()->addLayout(buttons);

    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate) { m_chosen = true; });
    // Keyboard moves change the selection without a click, so they count as a choice too.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { m_chosen = true; });
    // Activation is a double press or Enter on a day. It accepts at once.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate) {
        m_chosen = true;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
}

void CalendarDialog::accept()
{
    // An untouched, clamped selection leaves `m_picked` empty and closes as Rejected, even after
    // OK.
    if (m_chosen)
        m_picked = m_calendar->selectedDate();
    done(m_chosen ? QDialog::Accepted : QDialog::Rejected);
}

QCoro::Task<std::optional<QDate>> CalendarDialog::pick(QWidget *anchor, std::optional<QDate> initial, QDate first,
                                                       QDate last)
{
    // With no anchor, no dialog is created and the answer is nullopt.
    if (!anchor)
        co_return std::nullopt;
    auto *dialog = new CalendarDialog(anchor, initial, first, last);
    // The answer is shared between the `finished` handler and this coroutine, so it stays valid
    // after the dialog is gone.
    auto answer = std::make_shared<std::optional<QDate>>();
    // The anchor is the connection's context, so the handler is dropped if the anchor is destroyed
    // first. The answer then stays nullopt.
    connect(dialog, &QDialog::finished, anchor, [dialog, answer](int) { *answer = dialog->picked(); });
    QCoro::Task<int> running = OverlayDialog::run(QPointer<OverlayDialog>(dialog));
    co_await std::move(running);
    co_return *answer;
}
