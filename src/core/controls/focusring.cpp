/*
 * One application-wide event filter sees every key press, mouse press, polish and focus change,
 * and decides from them whether a focus arrived by the Tab key. It draws the outline as a child
 * overlay of the focused widget. m_tabKey stays set while a Tab or Backtab key event is delivered,
 * and a queued call clears it once the event loop runs again. m_keyboardLast records whether the
 * last spontaneous press was a key or a mouse button. show and hide keep at most one overlay
 * alive. The focuskeep functions move the focus to an enclosing holder before a control goes out
 * of use and hand it back later.
 */
#include "core/controls/focusring.h"

#include "core/theme/appcolors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

namespace {

// Set once by install. While it is null, every static query answers as if no ring existed.
FocusRing *g_focusRing = nullptr;

// Drawn over its target, letting every press through.
class FocusRingOverlay : public QWidget {
public:
    // A child covering the target's whole rect, raised above the target's other children. It is
    // transparent to the mouse and takes no focus, so it never receives a click or the focus.
    explicit FocusRingOverlay(QWidget *target) : QWidget(target)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(target->rect());
        target->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A child added later would stack over the overlay, so the overlay is raised again. A
        // resize refits it to its parent.
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppColors::primaryLight, 2.0));
        // Inset by 1, so the 2-pixel pen, centred on the rectangle, covers pixels 0 to 2 from each
        // edge and stays inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0));
        // A dark line inside the light one, so that the outline also shows on a control filled
        // with the accent (the white primary buttons).
        p.setPen(QPen(AppColors::background, 1.0));
        // At 2.5 the 1-pixel pen fills exactly the pixel row just inside the light line.
        p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
};

// Views that hold other controls (a page, the sidebar's column, a table's rows) are not Tab stops
// and never show the outline; a click still gives them the focus, so the keys scroll them.
bool isFocusContainer(const QWidget *w) { return qobject_cast<const QScrollArea *>(w) != nullptr; }

// A control that Tab reached inside scrolling areas (the sidebar's entries, a page) is scrolled
// into view in each of them, the innermost first.
void bringIntoView(QWidget *w)
{
    // Walks outward from the nearest parent up to the window, so the innermost area scrolls first.
    // An area counts only when w lies inside its scrolled widget.
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w, 0, 0);
}

// A non-editable combo box is not among these, so it still gets the ring.
bool drawsItsOwnFocus(const QWidget *w)
{
    if (w->property(FocusRing::ownFocusProperty).toBool())
        return true;
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           (qobject_cast<const QComboBox *>(w) && static_cast<const QComboBox *>(w)->isEditable());
}

} // namespace

void FocusRing::install(QApplication &app)
{
    // Repeated installs keep the first ring. The ring is a child of the application and lives as
    // long as it.
    if (g_focusRing)
        return;
    g_focusRing = new FocusRing(&app);
    app.installEventFilter(g_focusRing);
}

bool FocusRing::keyboardLast() { return g_focusRing && g_focusRing->m_keyboardLast; }

QWidget *FocusRing::target() { return g_focusRing ? g_focusRing->m_target.data() : nullptr; }

bool FocusRing::byTabKey(Qt::FocusReason reason)
{
    // A Tab reason counts only while m_tabKey is set. This rules out the Tab reason Qt gives
    // outside a Tab key delivery.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return false;
    // Without the ring installed (a widget tested alone) the reason is taken as it comes.
    return !g_focusRing || g_focusRing->m_tabKey;
}

bool FocusRing::byKeyboard(Qt::FocusReason reason)
{
    // Qt::OtherFocusReason after a Return press counts, because keyboardLast is true. The same
    // reason after a mouse press does not count.
    return byTabKey(reason) || (reason != Qt::MouseFocusReason && keyboardLast());
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only spontaneous key presses mark the keyboard as last used. ShortcutOverride arrives
        // before the key press and also sets m_tabKey. The !m_tabKey test queues only one clearing
        // call per delivery.
        if (event->type() == QEvent::KeyPress && event->spontaneous())
            m_keyboardLast = true;
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !m_tabKey) {
            m_tabKey = true;
            // Because it is queued, the reset runs only after the key event and every focus change
            // it causes have been handled.
            QMetaObject::invokeMethod(this, [this] { m_tabKey = false; }, Qt::QueuedConnection);
        }
        break;
    }
    case QEvent::Polish:
        // Scroll areas that would take Tab are switched to click focus as they are polished. Tab
        // then skips them, while a click still focuses them.
        if (auto *w = qobject_cast<QWidget *>(watched); w && isFocusContainer(w) && (w->focusPolicy() & Qt::TabFocus))
            w->setFocusPolicy(Qt::ClickFocus);
        break;
    case QEvent::FocusIn: {
        auto *w = qobject_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A Tab focus scrolls the control into view even when the control draws its own outline,
        // as a line edit does.
        if (w && byTabKey(reason) && !isFocusContainer(w))
            bringIntoView(w);
        // Any other focus arrival hides the outline. This includes a Tab focus on a text input or
        // a container.
        if (w && byTabKey(reason) && !drawsItsOwnFocus(w) && !isFocusContainer(w))
            show(w);
        else if (w)
            hide();
        break;
    }
    case QEvent::FocusOut:
        // Only the outlined widget losing the focus hides the ring. FocusOut of any other widget
        // passes through.
        if (watched == m_target)
            hide();
        break;
    case QEvent::MouseButtonPress:
        // Every press hides the outline, even a press on the outlined control itself.
        if (event->spontaneous())
            m_keyboardLast = false;
        if (m_target)
            hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::restore(QWidget *widget)
{
    // Does nothing without an installed ring, for a widget without the focus, for text inputs and
    // for containers.
    if (g_focusRing && widget && widget->hasFocus() && !drawsItsOwnFocus(widget) && !isFocusContainer(widget))
        g_focusRing->show(widget);
}

void FocusRing::focusByKeyboard(QWidget *widget)
{
    if (!widget)
        return;
    // Uses a non-Tab reason, so the FocusIn handler hides any ring first and this function then
    // shows it. A widget that refuses the focus is left alone.
    widget->setFocus(Qt::OtherFocusReason);
    if (!widget->hasFocus())
        return;
    bringIntoView(widget);
    if (g_focusRing && !drawsItsOwnFocus(widget) && !isFocusContainer(widget))
        g_focusRing->show(widget);
}

void FocusRing::show(QWidget *widget)
{
    // The same target keeps its overlay. A new target first loses the old one through hide.
    if (widget == m_target && m_overlay)
        return;
    hide();
    m_target = widget;
    m_overlay = new FocusRingOverlay(widget);
}

void FocusRing::hide()
{
    // If the target is destroyed first, its child overlay goes with it and both QPointer fields
    // turn null by themselves.
    if (m_overlay)
        m_overlay->deleteLater();
    m_overlay = nullptr;
    m_target = nullptr;
}

namespace {
// Names of two dynamic properties. The first holds, on a disabled control, a QPointer to where its
// focus was parked. The second marks a view set by holdHere.
constexpr const char *focusRingParkedProperty = "focusKeeperParkedOn";
constexpr const char *focusHolderProperty = "focusKeeperHolder";

bool canHold(const QWidget *w)
{
    // A holder must take the focus in some way or be marked by holdHere, and must be enabled and
    // visible. A scroll area polished to ClickFocus qualifies.
    return (w->focusPolicy() != Qt::NoFocus || w->property(focusHolderProperty).toBool()) && w->isEnabled()
           && w->isVisible();
}
}

namespace focuskeep {

QWidget *park(QWidget *leaving)
{
    if (!leaving)
        return nullptr;
    // The window's own focus child: Qt moves it also while the window is not the active one.
    QWidget *focused = leaving->window()->focusWidget();
    if (!focused || (focused != leaving && !leaving->isAncestorOf(focused)))
        return nullptr;
    QWidget *holder = leaving->parentWidget();
    // Walks up from the parent and stops at the window even when the window cannot hold the focus.
    // A missing parent falls back to the window.
    while (holder && !canHold(holder)) {
        if (holder->isWindow())
            break;
        holder = holder->parentWidget();
    }
    if (!holder)
        holder = leaving->window();
    // A top-level `leaving` has no holder outside itself.
    if (holder == leaving)
        return nullptr;
    holder->setFocus(Qt::OtherFocusReason);
    return holder;
}

void retire(QWidget *&leaving)
{
    if (!leaving)
        return;
    // Parks first, while `leaving` still has the focus. Hiding it first would let Qt move the
    // focus along the tab chain.
    park(leaving);
    leaving->hide();
    leaving->deleteLater();
    leaving = nullptr;
}

void handBack(QWidget *parked, QWidget *control)
{
    // Acts only while the holder still has its window's focus, so a focus the user moved elsewhere
    // meanwhile is not taken back.
    if (!parked || !control || parked->window()->focusWidget() != parked)
        return;
    if (control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
}

void holdHere(QWidget *view)
{
    if (view)
        view->setProperty(focusHolderProperty, true);
}

void setEnabled(QWidget *control, bool enabled)
{
    if (!control)
        return;
    if (!enabled) {
        if (QWidget *holder = park(control))
            control->setProperty(focusRingParkedProperty, QVariant::fromValue(QPointer<QWidget>(holder)));
        control->setEnabled(false);
        return;
    }
    // Enables first, because handBack gives the focus only to an enabled control. Clearing the
    // property keeps a second enabling from handing the focus back again.
    control->setEnabled(true);
    const QVariant v = control->property(focusRingParkedProperty);
    if (!v.isValid())
        return;
    control->setProperty(focusRingParkedProperty, QVariant());
    handBack(v.value<QPointer<QWidget>>(), control);
}

} // namespace focuskeep
