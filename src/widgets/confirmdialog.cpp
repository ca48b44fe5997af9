#include "widgets/confirmdialog.h"

#include "core/theme/appcolors.h"
#include "platform/async.h"

#include <QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr int boxWidth = 420;
constexpr int windowMargin = 24;
} // namespace

ConfirmDialog::ConfirmDialog(QWidget *anchor, Options options)
    : QDialog(anchor ? anchor->window() : nullptr), m_window(anchor ? anchor->window() : nullptr)
{
    setObjectName(QStringLiteral("confirmDialog"));
    // A child of the window rather than a window of its own: the barrier covers the window.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_NoSystemBackground);
    setStyleSheet(QStringLiteral("ConfirmDialog { background: transparent; border: none; }"));
    setFocusPolicy(Qt::StrongFocus);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("confirmBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#confirmBox { background-color: %1; border: 1px solid %2; }")
                             .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(0);

    m_title = new QLabel(options.title, m_box);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("confirmTitle"));
    m_title->setWordWrap(true);
    QFont tf = m_title->font();
    tf.setPixelSize(17);
    tf.setWeight(QFont::DemiBold);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent; border: none;"));
    column->addWidget(m_title);
    column->addSpacing(12);

    m_text = new QLabel(options.text, m_box);
    m_text->setObjectName(QStringLiteral("confirmText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    QFont bf = m_text->font();
    bf.setPixelSize(14);
    m_text->setFont(bf);
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                              .arg(AppColors::css(AppColors::white(0.62))));
    column->addWidget(m_text);
    column->addSpacing(22);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(options.cancelLabel, m_box);
    m_cancel->setObjectName(QStringLiteral("confirmCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_confirm = new QPushButton(options.confirmLabel, m_box);
    m_confirm->setObjectName(QStringLiteral("confirmConfirm"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    if (options.destructive) {
        const QColor red = AppColors::argb(0xFFEF4444u);
        m_confirm->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: #ffffff; border: none; padding: 8px 18px; }"
                           "QPushButton:hover { background-color: %2; }")
                .arg(AppColors::css(red), AppColors::css(red.lighter(110))));
    }
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    if (m_window)
        m_window->installEventFilter(this);
    hide();
}

QString ConfirmDialog::title() const { return m_title->text(); }
QString ConfirmDialog::text() const { return m_text->text(); }

std::optional<bool> ConfirmDialog::answer() const
{
    if (result() == QDialog::Accepted)
        return true;
    if (result() == QDialog::Rejected)
        return false;
    return std::nullopt;
}

ConfirmDialog *ConfirmDialog::current(QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    const auto dialogs = anchor->window()->findChildren<ConfirmDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (ConfirmDialog *d : dialogs)
        if (d->isVisible())
            return d;
    return nullptr;
}

void ConfirmDialog::open()
{
    setResult(NoAnswer);
    cover();
    show();
    raise();
    m_cancel->setFocus(Qt::PopupFocusReason);
}

void ConfirmDialog::cover()
{
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    const int w = std::min(boxWidth, std::max(200, width() - 2 * windowMargin));
    const int h = m_box->layout()->heightForWidth(w) > 0 ? m_box->layout()->heightForWidth(w)
                                                         : m_box->sizeHint().height();
    m_box->setGeometry((width() - w) / 2, std::max(0, (height() - h) / 2), w, h);
}

void ConfirmDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0x8A000000u));
}

void ConfirmDialog::mousePressEvent(QMouseEvent *event)
{
    // Presses inside the box land on the box; a press that reaches the barrier is outside it.
    event->accept();
    if (!m_box->geometry().contains(event->position().toPoint()))
        done(NoAnswer);
}

void ConfirmDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(NoAnswer);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ConfirmDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        cover();
    return QDialog::eventFilter(watched, event);
}

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget *anchor, Options options)
{
    if (!anchor)
        co_return std::nullopt;
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(anchor, std::move(options));
    // Resumes when the question closes, or when the window goes away with it.
    auto closed = std::make_shared<Trigger>();
    auto code = std::make_shared<int>(NoAnswer);
    connect(dialog, &QDialog::finished, closed.get(), [closed = closed.get(), code](int r) {
        *code = r;
        closed->fire();
    });
    connect(dialog, &QObject::destroyed, closed.get(), [closed = closed.get()] { closed->fire(); });
    dialog->open();
    co_await qCoro(closed.get(), &Trigger::fired);
    if (dialog)
        dialog->deleteLater();
    if (*code == QDialog::Accepted)
        co_return true;
    if (*code == QDialog::Rejected)
        co_return false;
    co_return std::nullopt;
}
