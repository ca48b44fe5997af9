/*
 * Watches a page and its top-level window through one event filter and calls the callback when the
 * page is shown, when the page is resized, or when the window is resized. A Show event on the page
 * looks up its window again and moves the filter from the old window to the new one. The watch is
 * the page's child, so it lives exactly as long as the page.
 */
#include "widgets/windowwidthwatch.h"

#include <QEvent>

WindowWidthWatch::WindowWidthWatch(QWidget *page, std::function<void()> onChange)
    : QObject(page), m_page(page), m_onChange(std::move(onChange))
{
    page->installEventFilter(this);
}

void WindowWidthWatch::followWindow()
{
    QWidget *window = m_page->window();
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // A page that is its own window is already filtered, and eventFilter ignores that case in its
    // window branch.
    if (window != m_page)
        window->installEventFilter(this);
}

bool WindowWidthWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Show) {
        followWindow();
        m_onChange();
    } else if (watched == m_page && event->type() == QEvent::Resize) {
        m_onChange();
    } else if (watched == m_window && watched != m_page && event->type() == QEvent::Resize) {
        m_onChange();
    }
    return QObject::eventFilter(watched, event);
}
