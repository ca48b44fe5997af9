/*
 * Shows a short-lived message strip as a direct child of a window, centred along its bottom over
 * the visible page host or else the whole window. show retires any bar the window already has,
 * then creates, places and raises a new one whose single-shot timer deletes it once the given time
 * has passed. While it is shown, the bar writes the strip it takes into a window property, and it
 * clears that property when hidden or destroyed. Event filters on the window and on the page host
 * place the bar again whenever either one moves or resizes.
 */
#include "core/controls/messagebar.h"

#include "core/theme/appcolors.h"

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
    // The window's resizes, moves, shows and hides reach eventFilter, which places the bar again.
    window->installEventFilter(this);
}

MessageBar *MessageBar::current(QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    QWidget *window = anchor->window();
    // Only a bar still named "messageBar" is found: show clears the name of the bar it retires, so
    // a bar waiting for deletion is never returned.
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
        // The old bar gives up its reserve and its name before the new bar exists, so that current
        // finds only the new bar and only the new bar's place sets the property.
        old->release();
        old->setObjectName(QString());
        old->hide();
        old->deleteLater();
    }
    auto *bar = new MessageBar(anchor->window());
    bar->m_background = background;
    bar->m_label->setText(text);
    // Shown before place is called, because place writes the reserve only for a bar visible in its
    // window.
    bar->QWidget::show();
    bar->place();
    bar->raise();
    bar->m_timer->start(durationMs);
    return bar;
}

QString MessageBar::text() const { return m_label->text(); }

QRect MessageBar::area() const
{
    QWidget *window = parentWidget();
    if (!window)
        return {};
    // The page beside the navigation, when the window shows one: the bar keeps off the sidebar.
    const QList<QWidget *> hosts = window->findChildren<QWidget *>(QStringLiteral("pageHost"));
    for (QWidget *host : hosts) {
        if (!host->isVisibleTo(window) || host->width() <= 0)
            continue;
        // The filter follows the first visible page host; the host watched before loses its
        // filter, so only one host is watched at a time.
        if (m_watchedArea != host) {
            if (m_watchedArea)
                m_watchedArea->removeEventFilter(const_cast<MessageBar *>(this));
            m_watchedArea = host;
            host->installEventFilter(const_cast<MessageBar *>(this));
        }
        const QRect r(host->mapTo(window, QPoint(0, 0)), host->size());
        return r.intersected(window->rect());
    }
    return window->rect();
}

// The reserve counts the bar plus one margin above it and one below it.
int MessageBar::reserve() const { return height() + 2 * margin; }

void MessageBar::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const QRect room = area();
    // For example, a 1200-pixel room gives a bar 560 wide at room.x + 320; a 300-pixel room gives
    // 268 wide at room.x + 16.
    const int width = std::min(maxWidth, std::max(0, room.width() - 2 * margin));
    setFixedWidth(width);
    adjustSize();
    // Always along the bottom of the window; a dialog shown over it keeps its box above the bar
    // (the dialogs read the strip the bar takes from this window property).
    move(room.x() + (room.width() - width) / 2, window->height() - height() - margin);
    // A retired bar, whose name is cleared, can still be placed by its filters but never writes
    // the reserve.
    if (objectName() == QLatin1String("messageBar") && isVisibleTo(window)) {
        m_reserving = true;
        window->setProperty(reserveProperty, reserve());
    }
}

void MessageBar::release()
{
    QWidget *window = parentWidget();
    // Only the bar that wrote the property clears it, so the hide or destruction of a retired bar
    // leaves the new bar's reserve alone.
    if (window && m_reserving)
        window->setProperty(reserveProperty, QVariant());
    m_reserving = false;
}

MessageBar::~MessageBar() { release(); }

void MessageBar::hideEvent(QHideEvent *event)
{
    release();
    QWidget::hideEvent(event);
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == parentWidget() || watched == m_watchedArea) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide))
        place();
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A valid colour, such as the one showError passes, is a plain fill; otherwise the surface
    // colour gets a one-pixel border, inset by half a pixel so the line stays inside the widget.
    if (m_background.isValid()) {
        p.fillRect(rect(), m_background);
        return;
    }
    p.fillRect(rect(), AppColors::surface);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
