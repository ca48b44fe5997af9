/*
 * Gives the frame's box one vertical column and runs the dialog as a coroutine that yields its
 * finished() code.
 */
#include "widgets/overlaydialog.h"

#include <QVBoxLayout>
#include <memory>

OverlayDialog::OverlayDialog(QWidget *anchor, int boxWidth) : DialogFrame(anchor, true)
{
    setPreferredBoxWidth(boxWidth);
    m_column = new QVBoxLayout(box());
    m_column->setContentsMargins(24, 20, 24, 16);
    m_column->setSpacing(0);
}

QCoro::Task<int> OverlayDialog::run(QPointer<OverlayDialog> dialog)
{
    if (!dialog)
        co_return NoAnswer;
    // Shared with the slot and left as NoAnswer when finished() never fires.
    auto code = std::make_shared<int>(NoAnswer);
    connect(dialog, &QDialog::finished, dialog, [code](int r) { *code = r; });
    QCoro::Task<> running = DialogFrame::run(dialog.data());
    co_await std::move(running);
    // The dialog may already be gone with its window, so it is checked first.
    if (dialog) {
        dialog->hide();
        dialog->deleteLater();
    }
    co_return *code;
}
