#include "widgets/dialogframe.h"

#include "core/theme/appcolors.h"
#include "platform/async.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

DialogFrame::DialogFrame(QWidget *anchor, bool dismissible)
    : QDialog(anchor ? anchor->window() : nullptr), m_host(anchor ? anchor->window() : nullptr),
      m_dismissible(dismissible)
{
    // A child of the window rather than a window of its own: the barrier covers the window.
    setWindowFlags(Qt::Widget);
    setModal(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("dialogBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#dialogBox { background-color: %1; border: 1px solid %2; }")
                             .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    m_box->installEventFilter(this);
    if (m_host)
        m_host->installEventFilter(this);
    hide();
}

QList<DialogFrame *> DialogFrame::shown(QWidget *anchor)
{
    QList<DialogFrame *> out;
    if (!anchor)
        return out;
    const auto frames = anchor->window()->findChildren<DialogFrame *>(QString(), Qt::FindDirectChildrenOnly);
    for (DialogFrame *f : frames)
        if (f->isVisible())
            out.append(f);
    return out;
}

QSize DialogFrame::room() const
{
    const QSize area = m_host ? m_host->size() : size();
    return {std::max(0, area.width() - 2 * windowMargin), std::max(0, area.height() - 2 * windowMargin)};
}

QSize DialogFrame::boxSize(QSize room) const
{
    const int w = std::min(m_preferredWidth, std::max(200, room.width()));
    QLayout *layout = m_box->layout();
    int h = m_box->sizeHint().height();
    if (layout) {
        layout->activate();
        h = layout->hasHeightForWidth() ? layout->heightForWidth(w) : layout->sizeHint().height();
    }
    return {w, std::min(h, std::max(100, room.height()))};
}

void DialogFrame::cover()
{
    if (m_host)
        setGeometry(m_host->rect());
}

void DialogFrame::placeBox()
{
    if (m_placing)
        return;
    m_placing = true;
    const QSize size = boxSize(room());
    const int x = (width() - size.width()) / 2;
    int y = std::max(0, (height() - size.height()) / 2);
    if (m_placed) {
        // Keep the top edge; move up only as far as the window's bottom requires.
        y = m_box->y();
        const int lowest = height() - windowMargin - size.height();
        y = std::max(std::min(y, lowest), std::min(windowMargin, std::max(0, (height() - size.height()) / 2)));
    }
    m_box->setGeometry(x, y, size.width(), size.height());
    m_placed = true;
    m_placing = false;
}

void DialogFrame::open()
{
    setResult(NoAnswer);
    show();
    raise();
}

void DialogFrame::showEvent(QShowEvent *event)
{
    // Buttons of a dialog never act as default buttons: Enter in a field must not press one.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    cover();
    m_placed = false;
    placeBox();
    raise();
    QDialog::showEvent(event);
}

void DialogFrame::hideEvent(QHideEvent *event)
{
    m_placed = false;
    QDialog::hideEvent(event);
}

void DialogFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0x8A000000u));
}

void DialogFrame::dismiss() { done(NoAnswer); }

void DialogFrame::mousePressEvent(QMouseEvent *event)
{
    // Presses inside the box land on the box; a press that reaches the barrier is outside it.
    event->accept();
    if (m_dismissible && !m_box->geometry().contains(event->position().toPoint()))
        dismiss();
}

void DialogFrame::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        if (m_dismissible)
            dismiss();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // What QDialog would do here is press a default button; no dialog of the client has one.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool DialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && isVisible()) {
        cover();
        m_placed = false;
        placeBox();
    } else if (watched == m_box && event->type() == QEvent::LayoutRequest && isVisible()) {
        placeBox();
    }
    return QDialog::eventFilter(watched, event);
}

QCoro::Task<> DialogFrame::run(QDialog *shownDialog)
{
    const QPointer<QDialog> dialog(shownDialog);
    if (!dialog)
        co_return;
    Trigger closed;
    QObject::connect(dialog.data(), &QDialog::finished, &closed, &Trigger::fire);
    QObject::connect(dialog.data(), &QObject::destroyed, &closed, &Trigger::fire);
    dialog->open();
    co_await qCoro(&closed, &Trigger::fired);
}
