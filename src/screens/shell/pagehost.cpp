/*
 * Frames the routed page in a zero-margin layout. One application-wide event filter watches three
 * things: labels being polished inside the page, focus entering the page's controls, and the
 * window's message-bar reserve changing. setPage detaches the old page, makes the existing labels
 * selectable and queues focusPage. focusPage restores the control remembered in the page's dynamic
 * property or picks the first Tab stop, and retries while a loading page has none.
 * keepClearOfMessageBar turns the reserve into the layout's bottom margin.
 */
#include "screens/shell/pagehost.h"

#include "core/controls/focusring.h"
#include "core/controls/messagebar.h"
#include "widgets/dialogframe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {

namespace {

// The control of a page that had the focus last.
constexpr const char *pageFocusProperty = "pageHostLastFocus";
// How long a loading page may hold the focus waiting for its first control.
constexpr int firstControlTries = 30;
// Thirty tries 100 ms apart give a loading page about three seconds to show its first control.
constexpr int firstControlRetryMs = 100;

bool usable(const QWidget *w, const QWidget *page)
{
    // A control counts only while it is inside the page, visible relative to the page and enabled.
    // A deleted QPointer arrives here as null and fails.
    return w && page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled();
}

// The first control of `page` that Tab stops at, in the window's focus order.
QWidget *firstTabStop(QWidget *page)
{
    QWidget *w = page;
    // The focus chain is circular, so the walk ends when it gets back to the page or hits a null
    // link; the guard only bounds the loop. Scroll areas are skipped so that the focus lands on a
    // control rather than on the scrolling frame.
    for (int guard = 0; guard < 100000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == page)
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QScrollArea *>(w) && usable(w, page))
            return w;
    }
    return nullptr;
}

} // namespace

PageHost::PageHost(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("pageHost"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Filtering the whole application lets the host see focus and polish events of every widget
    // inside a page, and property changes on the window. The destructor removes the filter.
    qApp->installEventFilter(this);
}

PageHost::~PageHost() { qApp->removeEventFilter(this); }

void PageHost::setPage(QWidget *page)
{
    if (m_page && m_page != page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
    }
    // This is computed before m_page is reassigned, so handing over the same page again queues no
    // new focus pass.
    const bool changed = m_page != page;
    m_page = page;
    if (!page)
        return;
    if (m_layout->indexOf(page) < 0)
        m_layout->addWidget(page);
    makeSelectable(page);
    focuskeep::holdHere(page);
    page->show();
    if (changed) {
        // Once the router has shown the page (it shows it after handing it over).
        QPointer<QWidget> shown(page);
        // The call is queued, so it runs only after the current work returns to the event loop. If
        // the page is deleted first, the QPointer becomes null and focusPage returns.
        QMetaObject::invokeMethod(
            this, [this, shown] { focusPage(shown, firstControlTries); }, Qt::QueuedConnection);
    }
}

void PageHost::focusPage(QWidget *page, int triesLeft)
{
    if (!page || page != m_page || !page->isVisible())
        return;
    QWidget *focus = window()->focusWidget();
    const bool holding = focus == page;
    if (focus && focus != page && page->isAncestorOf(focus))
        return;
    if (dialogkeyboard::topmost(window()) || QApplication::activePopupWidget())
        return;
    // While the page holds the focus waiting, a control elsewhere that the user chose keeps it.
    if (triesLeft < firstControlTries && !holding)
        return;
    // The control remembered by eventFilter on each FocusIn wins over the first Tab stop, as long
    // as it still exists, is usable and accepts focus.
    const auto kept = page->property(pageFocusProperty).value<QPointer<QWidget>>();
    QWidget *target = usable(kept, page) && kept->focusPolicy() != Qt::NoFocus ? kept.data() : firstTabStop(page);
    if (!target) {
        // With no control yet, the page takes the focus itself and asks again after 100 ms with
        // one try fewer, until the tries run out. A later try gives up if the focus has meanwhile
        // left the page.
        page->setFocus(Qt::OtherFocusReason);
        if (triesLeft > 0) {
            QPointer<QWidget> waiting(page);
            QTimer::singleShot(firstControlRetryMs, this, [this, waiting, triesLeft] { focusPage(waiting, triesLeft - 1); });
        }
        return;
    }
    if (FocusRing::keyboardLast())
        FocusRing::focusByKeyboard(target);
    else
        target->setFocus(Qt::OtherFocusReason);
}

bool PageHost::wantsSelection(const QLabel *label) const
{
    if (!label || label->text().isEmpty())
        return false;
    // Only labels still at the default interaction; a screen that chose one keeps it.
    if (label->textInteractionFlags() != Qt::LinksAccessibleByMouse)
        return false;
    const QVariant opt = label->property("selectable");
    if (opt.isValid() && !opt.toBool())
        return false;
    // The walk starts at the label itself and climbs to the host. Any button, item view, combo
    // box, tab bar or menu on the way refuses, as does a widget with an explicitly set
    // pointing-hand cursor or a window boundary. A label outside the host climbs to null and then
    // fails the final check.
    for (const QWidget *w = label; w && w != this; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w)
            || qobject_cast<const QComboBox *>(w) || qobject_cast<const QTabBar *>(w)
            || qobject_cast<const QMenu *>(w))
            return false;
        if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor)
            return false;
        if (w->isWindow())
            return false;
    }
    return isAncestorOf(label);
}

void PageHost::makeSelectable(QWidget *root)
{
    auto apply = [this](QLabel *label) {
        if (wantsSelection(label))
            label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
    };
    if (auto *label = qobject_cast<QLabel *>(root))
        apply(label);
    const auto labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels)
        apply(label);
}

void PageHost::keepClearOfMessageBar()
{
    QWidget *win = window();
    const int reserve = win == this ? 0 : win->property(MessageBar::reserveProperty).toInt();
    // The part of the strip along the window's bottom that this host covers.
    const int bottom = mapTo(win, QPoint(0, height())).y();
    // Example: the window is 800 high and the reserve is 48. A host ending at 800 gets a margin of
    // 800 - 752 = 48. A host ending at 744, above a bottom bar, gets -8, which is clamped to 0.
    const int covered = std::clamp(bottom - (win->height() - reserve), 0, height());
    const QMargins now = m_layout->contentsMargins();
    if (now.bottom() != (reserve > 0 ? covered : 0))
        m_layout->setContentsMargins(0, 0, 0, reserve > 0 ? covered : 0);
}

bool PageHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && m_page) {
        // Only controls strictly inside the page are remembered, not the page itself while it
        // holds the focus waiting for a control.
        if (auto *w = qobject_cast<QWidget *>(watched); w && w != m_page.data() && m_page->isAncestorOf(w))
            m_page->setProperty(pageFocusProperty, QVariant::fromValue(QPointer<QWidget>(w)));
    }
    if (event->type() == QEvent::DynamicPropertyChange && watched == window() && watched != this &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == MessageBar::reserveProperty)
        keepClearOfMessageBar();
    // Labels that a page adds later are taken when they are first polished (before they show).
    if (event->type() == QEvent::Polish && m_page) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && m_page->isAncestorOf(label)) {
            if (wantsSelection(label))
                label->setTextInteractionFlags(label->textInteractionFlags() | Qt::TextSelectableByMouse);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace shell
