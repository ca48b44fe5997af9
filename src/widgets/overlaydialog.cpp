#include "widgets/overlaydialog.h"

#include "core/theme/appcolors.h"
#include "platform/async.h"

#include <QCoroSignal>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr int overlayDialogMargin = 24;
} // namespace

OverlayDialog::OverlayDialog(QWidget *anchor, int boxWidth)
    : QDialog(anchor ? anchor->window() : nullptr), m_window(anchor ? anchor->window() : nullptr),
      m_boxWidth(boxWidth)
{
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("overlayBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#overlayBox { background-color: %1; border: 1px solid %2; }")
                             .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    m_column = new QVBoxLayout(m_box);
    m_column->setContentsMargins(24, 20, 24, 16);
    m_column->setSpacing(0);
    if (m_window)
        m_window->installEventFilter(this);
    hide();
}

void OverlayDialog::open()
{
    setResult(NoAnswer);
    cover();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void OverlayDialog::cover()
{
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    const int w = std::min(m_boxWidth, std::max(200, width() - 2 * overlayDialogMargin));
    const int hfw = m_column->hasHeightForWidth() ? m_column->heightForWidth(w) : -1;
    const int h = std::min(hfw > 0 ? hfw : m_box->sizeHint().height(), std::max(100, height() - 2 * overlayDialogMargin));
    m_box->setGeometry((width() - w) / 2, std::max(0, (height() - h) / 2), w, h);
}

void OverlayDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0x8A000000u));
}

void OverlayDialog::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_box->geometry().contains(event->position().toPoint()))
        done(NoAnswer);
}

void OverlayDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(NoAnswer);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool OverlayDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        cover();
    return QDialog::eventFilter(watched, event);
}

QCoro::Task<int> OverlayDialog::run(QPointer<OverlayDialog> dialog)
{
    if (!dialog)
        co_return NoAnswer;
    auto closed = std::make_shared<Trigger>();
    auto code = std::make_shared<int>(NoAnswer);
    connect(dialog, &QDialog::finished, closed.get(), [closed = closed.get(), code](int r) {
        *code = r;
        closed->fire();
    });
    connect(dialog, &QObject::destroyed, closed.get(), [closed = closed.get()] { closed->fire(); });
    dialog->open();
    co_await qCoro(closed.get(), &Trigger::fired);
    if (dialog) {
        dialog->hide();
        dialog->deleteLater();
    }
    co_return *code;
}
