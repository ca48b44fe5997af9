#include "widgets/dialogframe.h"

#include "core/controls/focusring.h"
#include "core/controls/messagebar.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcutEvent>
#include <QTextEdit>
#include <algorithm>
#include <utility>

namespace {

const char *const dkHoldProperty = "holdsKeyboard";

bool dkIsInside(const QWidget *overlay, const QWidget *w) { return w && (w == overlay || overlay->isAncestorOf(w)); }

bool dkFocusInside(const QWidget *overlay) { return dkIsInside(overlay, QApplication::focusWidget()); }

// A text editor that takes Tab as text keeps it.
bool dkTakesTab(const QWidget *w)
{
    if (auto *pe = qobject_cast<const QPlainTextEdit *>(w))
        return !pe->tabChangesFocus() && !pe->isReadOnly();
    if (auto *te = qobject_cast<const QTextEdit *>(w))
        return !te->tabChangesFocus() && !te->isReadOnly();
    return false;
}

void dkCollectStops(const QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        if (!w->focusProxy() && !qobject_cast<QScrollArea *>(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && w->isVisible())
            out.append(w);
        dkCollectStops(w, out);
    }
}

// Kept by each overlay: who had the focus when it opened.
class DialogKeyboardKeeper : public QObject {
public:
    explicit DialogKeyboardKeeper(QWidget *overlay) : QObject(overlay), m_overlay(overlay)
    {
        setObjectName(QStringLiteral("dialogKeyboardKeeper"));
        overlay->installEventFilter(this);
    }

    QPointer<QWidget> opener;
    bool openerHadRing = false;

    Qt::FocusReason reason() const { return openerHadRing ? Qt::TabFocusReason : Qt::OtherFocusReason; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_overlay)
            return false;
        if (event->type() == QEvent::Show)
            opened();
        else if (event->type() == QEvent::Hide)
            closed();
        return false;
    }

private:
    void opened();
    void closed();

    QWidget *m_overlay;
};

DialogKeyboardKeeper *dkKeeperOf(const QWidget *overlay)
{
    return overlay ? overlay->findChild<DialogKeyboardKeeper *>(QStringLiteral("dialogKeyboardKeeper"),
                                                               Qt::FindDirectChildrenOnly)
                   : nullptr;
}

// One filter for the application: keeps keys and focus away from whatever lies behind the
// topmost overlay of a window.
class DialogKeyboardGuard : public QObject {
public:
    static void ensureInstalled()
    {
        static DialogKeyboardGuard *guard = nullptr;
        if (guard || !qApp)
            return;
        guard = new DialogKeyboardGuard(qApp);
        qApp->installEventFilter(guard);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
            type != QEvent::Shortcut && type != QEvent::FocusIn)
            return false;
        QWidget *w = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        if (!w && type == QEvent::Shortcut)
            w = qobject_cast<QWidget *>(watched->parent()); // the shortcut's widget
        if (!w)
            return false;
        QWidget *overlay = dialogkeyboard::topmost(w->window());
        if (!overlay)
            return false;
        const bool inside = dkIsInside(overlay, w);
        const bool focusInside = dkFocusInside(overlay);
        const bool keyEvent = type != QEvent::Shortcut && type != QEvent::FocusIn;
        const auto *key = keyEvent ? static_cast<QKeyEvent *>(event) : nullptr;

        switch (type) {
        case QEvent::FocusIn:
            if (!inside) {
                const QPointer<QWidget> guarded(overlay);
                QMetaObject::invokeMethod(
                    overlay,
                    [guarded] {
                        if (guarded && guarded->isVisible())
                            dialogkeyboard::focusInside(guarded);
                    },
                    Qt::QueuedConnection);
            }
            return false;
        case QEvent::Shortcut:
            if (inside)
                return false;
            if (static_cast<QShortcutEvent *>(event)->key() == QKeySequence(Qt::Key_Escape))
                escape(overlay);
            return true;
        case QEvent::ShortcutOverride:
            // Inside, Escape belongs to the overlay rather than to a shortcut of the window; a key
            // sent to a control behind it is kept from the shortcuts and swallowed as a press.
            if ((inside && key->key() == Qt::Key_Escape) || (!inside && !focusInside)) {
                event->accept();
                return true;
            }
            return false;
        default:
            break;
        }
        if (inside) {
            // Tab goes round the overlay's controls (unless a text editor takes it as text).
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (type == QEvent::KeyPress && tab && w == QApplication::focusWidget() && !dkTakesTab(w) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                dialogkeyboard::cycle(overlay, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
            return false;
        }
        // Behind the overlay: a key left unhandled inside it stops here; a key sent to a control
        // behind it brings the focus back (and Escape closes the overlay).
        if (type == QEvent::KeyPress && !focusInside) {
            dialogkeyboard::focusInside(overlay);
            if (key->key() == Qt::Key_Escape)
                escape(overlay);
        }
        return true;
    }

private:
    explicit DialogKeyboardGuard(QObject *parent) : QObject(parent) {}

    static void escape(QWidget *overlay)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay, &press);
    }
};

void DialogKeyboardKeeper::opened()
{
    DialogKeyboardGuard::ensureInstalled();
    QWidget *focus = QApplication::focusWidget();
    if (focus && !dkIsInside(m_overlay, focus)) {
        opener = focus;
        openerHadRing = FocusRing::target() == focus;
    } else if (!focus) {
        opener = nullptr;
        openerHadRing = false;
    }
    dialogkeyboard::focusInside(m_overlay);
}

void DialogKeyboardKeeper::closed()
{
    QWidget *back = opener;
    opener = nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (focus && !dkIsInside(m_overlay, focus) && focus != back)
        return; // something else took the focus meanwhile
    if (back && back->isVisible() && back->isEnabled() && back->window() == m_overlay->window()) {
        back->setFocus(reason());
        if (openerHadRing)
            FocusRing::restore(back);
        return;
    }
    if (QWidget *below = dialogkeyboard::topmost(m_overlay->window()); below && below != m_overlay)
        dialogkeyboard::focusInside(below);
    else if (focus && dkIsInside(m_overlay, focus))
        focus->clearFocus(); // not to whatever follows in the window
}

} // namespace

namespace dialogkeyboard {

void hold(QWidget *overlay)
{
    if (!overlay || dkKeeperOf(overlay))
        return;
    overlay->setProperty(dkHoldProperty, true);
    new DialogKeyboardKeeper(overlay);
}

QWidget *topmost(QWidget *window)
{
    if (!window)
        return nullptr;
    const QObjectList &children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        // (A window deleting its children has emptied their places already.)
        if (!*it || !(*it)->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(*it);
        if (w->isVisible() && w->property(dkHoldProperty).toBool())
            return w;
    }
    return nullptr;
}

QList<QWidget *> tabStops(const QWidget *overlay)
{
    QList<QWidget *> out;
    if (overlay)
        dkCollectStops(overlay, out);
    return out;
}

void focusInside(QWidget *overlay)
{
    if (!overlay)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != overlay && dkIsInside(overlay, focus))
        return;
    const DialogKeyboardKeeper *keeper = dkKeeperOf(overlay);
    const Qt::FocusReason reason = keeper ? keeper->reason() : Qt::OtherFocusReason;
    const QList<QWidget *> stops = tabStops(overlay);
    if (!stops.isEmpty())
        stops.first()->setFocus(reason);
    else
        overlay->setFocus(reason);
}

void cycle(QWidget *overlay, bool next)
{
    const QList<QWidget *> stops = tabStops(overlay);
    if (stops.isEmpty())
        return;
    QWidget *current = QApplication::focusWidget();
    qsizetype at = stops.indexOf(current);
    for (QWidget *w = current; at < 0 && w && w != overlay; w = w->parentWidget())
        at = stops.indexOf(w);
    const qsizetype n = stops.size();
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    QWidget *target = stops[to];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget *p = target->parentWidget(); p && p != overlay; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(target, 8, 8);
}

QWidget *opener(const QWidget *overlay)
{
    const DialogKeyboardKeeper *keeper = dkKeeperOf(overlay);
    return keeper ? keeper->opener.data() : nullptr;
}

} // namespace dialogkeyboard

DialogFrame::DialogFrame(QWidget *anchor, bool dismissible)
    : QDialog(anchor ? anchor->window() : nullptr), m_host(anchor ? anchor->window() : nullptr),
      m_dismissible(dismissible)
{
    // A child of the window rather than a window of its own: the barrier covers the window.
    setWindowFlags(Qt::Widget);
    setModal(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    dialogkeyboard::hold(this);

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

QList<QWidget *> DialogFrame::tabStops() const { return dialogkeyboard::tabStops(this); }

void DialogFrame::focusInside() { dialogkeyboard::focusInside(this); }

QWidget *DialogFrame::opener() const { return dialogkeyboard::opener(this); }

bool DialogFrame::focusNextPrevChild(bool next)
{
    if (isVisible())
        dialogkeyboard::cycle(this, next);
    else if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus(); // going away with the focus: not to whatever follows in the window
    return true;
}

int DialogFrame::bottomReserve() const
{
    // A message bar along the bottom of the window: the box stays above the strip it takes.
    const int reserve = m_host ? m_host->property(MessageBar::reserveProperty).toInt() : 0;
    return std::max(0, reserve - windowMargin);
}

QSize DialogFrame::room() const
{
    const QSize area = m_host ? m_host->size() : size();
    return {std::max(0, area.width() - 2 * windowMargin),
            std::max(0, area.height() - 2 * windowMargin - bottomReserve())};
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

bool DialogFrame::boxScrolls() const
{
    const auto areas = m_box->findChildren<QScrollArea *>();
    for (const QScrollArea *area : areas)
        if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->isVisibleTo(m_box))
            return true;
    return false;
}

int DialogFrame::minimumBoxHeight(int width) const
{
    QLayout *layout = m_box->layout();
    if (!layout)
        return m_box->minimumHeight();
    return layout->hasHeightForWidth() ? layout->minimumHeightForWidth(width) : layout->minimumSize().height();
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
    const int usable = height() - bottomReserve();
    int y = std::max(0, (usable - size.height()) / 2);
    int h = size.height();
    if (m_placed) {
        // Keep the top edge and grow downwards. Once the user has acted in the dialog, a box whose
        // content scrolls stops growing at the window's bottom margin and scrolls: a validation
        // text or a chip never moves what the user is looking at. Before that (its lists still
        // arriving), and for a box that cannot be laid out that low (no scrolling content, or its
        // layout's minimum), the box moves up, only as far as it must.
        y = m_box->y();
        const int below = usable - windowMargin - y;
        if (h > below) {
            const bool stays = m_touched && boxScrolls();
            const int least = stays ? std::min(h, std::max(100, minimumBoxHeight(size.width()))) : h;
            h = std::max(below, least);
            const int lowest = usable - windowMargin - h;
            y = std::max(std::min(y, lowest), std::min(windowMargin, std::max(0, (usable - h) / 2)));
        }
    }
    m_box->setGeometry(x, y, size.width(), h);
    m_placed = true;
    m_placing = false;
    // What appeared in the box since it was last placed stays in view in a box that now scrolls.
    if (QPointer<QWidget> shown = std::exchange(m_shownSincePlaced, nullptr); shown && shown->isVisible())
        revealInBox(shown);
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
    m_touched = false;
    // The first press or key inside the dialog fixes its place, and what appears in it later is
    // kept in view (see placeBox).
    m_shownSincePlaced = nullptr;
    qApp->installEventFilter(this);
    placeBox();
    raise();
    // A message bar shown over the window stays in front of the barrier.
    if (MessageBar *bar = MessageBar::current(m_host))
        bar->raise();
    QDialog::showEvent(event);
}

void DialogFrame::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    m_placed = false;
    QDialog::hideEvent(event);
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
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Show) && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (type == QEvent::Show && m_touched && m_placed && w != m_box && m_box->isAncestorOf(w))
            m_shownSincePlaced = w;
        else if (type != QEvent::Show && (w == this || isAncestorOf(w)))
            m_touched = true;
    }
    if (watched == m_host && event->type() == QEvent::Resize && isVisible()) {
        cover();
        m_placed = false;
        placeBox();
    } else if (watched == m_box && event->type() == QEvent::LayoutRequest && isVisible()) {
        placeBox();
    } else if (watched == m_host && event->type() == QEvent::DynamicPropertyChange && isVisible() &&
               static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == MessageBar::reserveProperty) {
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
