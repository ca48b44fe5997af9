#include "core/controls/messagebar.h"

#include "core/theme/appcolors.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int margin = 16;
constexpr int maxWidth = 560;
} // namespace

MessageBar::MessageBar(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("messageBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f;
    f.setPixelSize(14);
    m_label->setFont(f);
    m_label->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    row->addWidget(m_label);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QObject::deleteLater);
    window->installEventFilter(this);
}

MessageBar *MessageBar::current(QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    QWidget *window = anchor->window();
    return window->findChild<MessageBar *>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
}

MessageBar *MessageBar::showError(QWidget *anchor, const QString &text, int durationMs)
{
    return show(anchor, text, durationMs, errorColor());
}

MessageBar *MessageBar::show(QWidget *anchor, const QString &text, int durationMs, QColor background)
{
    if (!anchor)
        return nullptr;
    if (MessageBar *old = current(anchor)) {
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto *bar = new MessageBar(anchor->window());
    bar->m_background = background;
    bar->m_label->setText(text);
    bar->place();
    bar->QWidget::show();
    bar->raise();
    bar->m_timer->start(durationMs);
    return bar;
}

QString MessageBar::text() const { return m_label->text(); }

void MessageBar::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const int width = std::min(maxWidth, std::max(0, window->width() - 2 * margin));
    setFixedWidth(width);
    adjustSize();
    int y = window->height() - height() - margin;
    // A dialog over the window keeps its buttons, along the bottom of its box, clear of the bar:
    // the bar goes under the box when there is room, else above it, else to the top.
    const QList<QDialog *> dialogs = window->findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (QDialog *dialog : dialogs) {
        if (!dialog->isVisible())
            continue;
        QWidget *box = dialog->findChild<QWidget *>(QStringLiteral("dialogBox"), Qt::FindDirectChildrenOnly);
        if (!box)
            continue;
        box->installEventFilter(this);
        const QRect r(box->mapTo(window, QPoint(0, 0)), box->size());
        if (y > r.bottom() || y + height() <= r.top())
            continue;
        const int gap = margin / 2;
        if (r.bottom() + 1 + gap + height() <= window->height())
            y = r.bottom() + 1 + gap;
        else if (r.top() - gap - height() >= 0)
            y = r.top() - gap - height();
        else
            y = gap;
    }
    move((window->width() - width) / 2, y);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    else if (watched != parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place(); // a dialog's box under which the bar was placed
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_background.isValid()) {
        p.fillRect(rect(), m_background);
        return;
    }
    p.fillRect(rect(), AppColors::surface);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
