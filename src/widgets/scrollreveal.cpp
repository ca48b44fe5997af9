/*
 * Keeps one view of a QScrollArea in sight while the layout around it settles. reveal records the
 * view and filters its events; after that, the deferred first call, each move or resize of the
 * view and each change of the vertical range run apply. m_scrolling marks the scrolling that apply
 * does itself, so only other scrolling ends the reveal. apply ends the reveal once more than a
 * second has passed since it last ran.
 */
#include "widgets/scrollreveal.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {
constexpr int revealMargin = 8;
constexpr qint64 revealHoldMs = 1000;
} // namespace

ScrollReveal *ScrollReveal::of(QScrollArea *area)
{
    // There is one reveal per area, found by its object name among the area's direct children.
    if (auto *found = area->findChild<ScrollReveal *>(QStringLiteral("scrollReveal"), Qt::FindDirectChildrenOnly))
        return found;
    return new ScrollReveal(area);
}

ScrollReveal::ScrollReveal(QScrollArea *area) : QObject(area), m_area(area)
{
    setObjectName(QStringLiteral("scrollReveal"));
    QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] { apply(); });
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!m_scrolling)
            stop(); // the user scrolls: the reveal gives way
    });
}

void ScrollReveal::reveal(QWidget *view)
{
    if (!view || !m_area->widget() || !m_area->widget()->isAncestorOf(view))
        return;
    stop();
    m_view = view;
    view->installEventFilter(this);
    m_clock.start();
    QTimer::singleShot(0, this, [this] { apply(); });
}

void ScrollReveal::stop()
{
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = nullptr;
}

void ScrollReveal::apply()
{
    if (!m_view)
        return;
    if (m_clock.elapsed() > revealHoldMs) {
        stop();
        return;
    }
    // The hold lasts while the layout keeps changing: a busy machine spreads its steps out.
    m_clock.restart();
    // Its end, or its start when it is taller than the view.
    const int top = m_view->mapTo(m_area->widget(), QPoint(0, 0)).y();
    m_scrolling = true;
    // Example: a 500-pixel view in a 480-pixel viewport is scrolled to show its top 8 pixels below
    // the viewport's top. A shorter view is only scrolled far enough to show it with 8 pixels to
    // spare.
    if (m_view->height() + 2 * revealMargin > m_area->viewport()->height())
        m_area->verticalScrollBar()->setValue(top - revealMargin);
    else
        m_area->ensureWidgetVisible(m_view, 0, revealMargin);
    m_scrolling = false;
}

bool ScrollReveal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        apply();
    return QObject::eventFilter(watched, event);
}
