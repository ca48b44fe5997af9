#pragma once
// The steps every record screen takes for an action on one record: ask first when there is a
// question, run the request, and on failure put "Error: " and the error's text on the window's
// message bar. The caller learns only whether the request went through; a failure never escapes.
#include "widgets/confirmdialog.h"

#include <QPointer>
#include <functional>

namespace recordaction {

enum class FailureBar { Plain, Red };

using Request = std::function<QCoro::Task<void>()>;

// Runs the request. False when it failed (the message is shown) or the anchor went away meanwhile.
QCoro::Task<bool> run(QPointer<QWidget> anchor, Request request, FailureBar bar = FailureBar::Plain);

// Asks the question; only yes runs the request. True only when the request went through.
QCoro::Task<bool> confirmThenRun(QPointer<QWidget> anchor, ConfirmDialog::Options question, Request request,
                                 FailureBar bar = FailureBar::Plain);

} // namespace recordaction
