/*
 * Builds the record form's frame: a footer with Cancel and a confirm button that holds a hidden
 * progress ring. setSaving swaps the confirm label for the ring. ask opens the form and waits
 * until it finishes or is destroyed, then schedules its deletion. startSave runs the request in a
 * detached task and either closes the form with Accepted or shows the error and ends saving.
 */
#include "widgets/recordformdialog.h"

#include "core/controls/focusring.h"
#include "core/controls/messagebar.h"
#include "core/controls/progressring.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "platform/errors.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

RecordFormDialog::RecordFormDialog(QWidget *anchor, const QString &title, const QString &confirmLabel, int width)
    : SizedDialog(width + 48, 0.9, anchor), m_confirmLabel(confirmLabel)
{
    setObjectName(QStringLiteral("recordForm"));
    setHeading(title);
    // Room for the scroll bar at the end of the column.
    content()->setContentsMargins(0, 0, 0, 4);

    auto *footer = new QWidget(box());
    footer->setObjectName(QStringLiteral("recordFormActions"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);

    m_cancel = new QPushButton(QStringLiteral("Cancel"), footer);
    m_cancel->setObjectName(QStringLiteral("formCancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                           " padding: 9px 14px; font-weight: 500; }"
                                           "QPushButton:hover { background-color: %2; }")
                                .arg(AppColors::css(AppColors::primaryLight),
                                     AppColors::css(AppColors::withOpacity(AppColors::primaryLight, 0.08))));

    m_confirm = new QPushButton(confirmLabel, footer);
    m_confirm->setObjectName(QStringLiteral("formConfirm"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setMinimumWidth(88);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                                            " padding: 9px 20px; font-weight: 600; }"
                                            "QPushButton:hover { background-color: %3; }"
                                            "QPushButton:disabled { background-color: %4; }")
                                 .arg(AppColors::css(AppColors::primary), AppColors::css(AppColors::onPrimary),
                                      AppColors::css(AppColors::primary.lighter(110)),
                                      AppColors::css(AppColors::withOpacity(AppColors::primary, 0.35))));
    // The ring is a child of the confirm button. It is centred only in setSaving, once the button
    // has its size.
    m_ring = new ProgressRing(16, 2.0, QColor(Qt::white), m_confirm);
    m_ring->setObjectName(QStringLiteral("formSavingRing"));
    m_ring->hide();
    // Neither button is a default, so Enter presses nothing.
    for (QPushButton *b : {m_cancel, m_confirm}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    row->addWidget(m_cancel);
    row->addWidget(m_confirm);
    setFooter(footer);

    // Cancel finishes with Rejected, which answer() and ask() turn into false.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { submit(); });
}

void RecordFormDialog::setSaving(bool saving)
{
    m_saving = saving;
    focuskeep::setEnabled(m_confirm, !saving);
    // The label is cleared while saving, so only the ring shows on the button.
    m_confirm->setText(saving ? QString() : m_confirmLabel);
    if (saving) {
        const QSize s = m_confirm->size();
        // The ring is centred on the button's size as it is at this moment.
        m_ring->move((s.width() - m_ring->width()) / 2, (s.height() - m_ring->height()) / 2);
    }
    m_ring->setVisible(saving);
}

void RecordFormDialog::addField(QWidget *field, int gapAfter)
{
    content()->addWidget(field);
    if (gapAfter > 0)
        content()->addSpacing(gapAfter);
}

std::optional<bool> RecordFormDialog::answer() const
{
    if (result() == QDialog::Accepted)
        return true;
    if (result() == QDialog::Rejected)
        return false;
    // Any result other than Accepted or Rejected, such as a dismissal, gives no answer.
    return std::nullopt;
}

void RecordFormDialog::closeWithYes() { done(QDialog::Accepted); }

QCoro::Task<std::optional<bool>> RecordFormDialog::ask(RecordFormDialog *shownForm)
{
    QPointer<RecordFormDialog> form(shownForm);
    if (!form)
        co_return std::nullopt;
    // The shared pointers keep the Trigger and the result code alive for this coroutine. The
    // connections use the Trigger as their context, so they end with it.
    auto closed = std::make_shared<Trigger>();
    auto code = std::make_shared<int>(NoAnswer);
    connect(form.data(), &QDialog::finished, closed.get(), [closed = closed.get(), code](int r) {
        *code = r;
        closed->fire();
    });
    // A form destroyed without finishing still wakes the wait; the code stays NoAnswer, which
    // gives nullopt.
    connect(form.data(), &QObject::destroyed, closed.get(), [closed = closed.get()] { closed->fire(); });
    form->open();
    co_await qCoro(closed.get(), &Trigger::fired);
    // The form may already be gone; otherwise it is deleted once control returns to the event
    // loop.
    if (form)
        form->deleteLater();
    if (*code == QDialog::Accepted)
        co_return true;
    if (*code == QDialog::Rejected)
        co_return false;
    co_return std::nullopt;
}

void RecordFormDialog::startSave(std::function<QCoro::Task<Json>()> request)
{
    setSaving(true);
    QPointer<RecordFormDialog> self(this);
    // The task holds the form in a QPointer, since the form can close or be deleted while the
    // request runs.
    async::spawn([self, request]() -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            QCoro::Task<Json> sending = request();
            co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }
        // A form closed meanwhile ("Cancel") lets the request run on and does nothing after it.
        if (!self || !self->isVisible())
            co_return;
        if (!failure) {
            self->closeWithYes();
            co_return;
        }
        // After a failure the form stays open with its fields as they were, and saving is cleared
        // so the user can press confirm again.
        MessageBar::show(self, QStringLiteral("Error: ") + errors::errorText(failure));
        self->setSaving(false);
    });
}
