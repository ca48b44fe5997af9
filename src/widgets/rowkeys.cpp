/*
 * Gives a widget whose rows are painted a keyboard-driven current row, hover tracking, an action
 * menu and a focus ring. RowKeys is a child of the host that of() finds by object name, and it
 * reaches the rows only through the Rows callbacks. The current row is kept by record id with an
 * index hint, so it follows its record across inserts and removals. Event filters on host and
 * viewport feed focus, keys, mouse and hover into it, Frame paints the ring over the viewport, and
 * watching() shuts everything off once host or area starts being destroyed. RowTap separately
 * tells a tap from a drag.
 */
#include "widgets/rowkeys.h"

#include "core/controls/focusring.h"
#include "core/theme/appcolors.h"
#include "widgets/rowaccessible.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

// Drawn over the rows, letting every press through: the frame of the current row.
class RowKeys::Frame : public QWidget {
public:
    // The frame covers the whole viewport and ignores the mouse, so every press and move still
    // reaches the viewport's filter.
    Frame(RowKeys *keys, QWidget *viewport) : QWidget(viewport), m_keys(keys)
    {
        setObjectName(QStringLiteral("rowFocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(viewport->rect());
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_keys->frameShown())
            return;
        const QRect box = m_keys->m_rows.rect(m_keys->current());
        if (box.isEmpty())
            return;
        QPainter p(this);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppColors::primaryLight, 2.0));
        // The 2px ring is inset by 1 so its pen stays inside the row's box; the 1px line in the
        // background colour just inside it separates the ring from the row's own paint.
        p.drawRect(QRectF(box).adjusted(1.0, 1.0, -1.0, -1.0));
        p.setPen(QPen(AppColors::background, 1.0));
        p.drawRect(QRectF(box).adjusted(2.5, 2.5, -2.5, -2.5));
    }

private:
    RowKeys *m_keys;
};

// The object name must be set before adopt, since the accessible factory finds the keys through
// of(). Strong focus lets the host take Tab and click focus and so receive key events.
RowKeys::RowKeys(QWidget *host, QAbstractScrollArea *area, Rows rows)
    : QObject(host), m_host(host), m_area(area), m_areaWidget(area), m_viewport(area->viewport()),
      m_hostClass(host->metaObject()), m_areaClass(area->metaObject()), m_rows(std::move(rows))
{
    setObjectName(QStringLiteral("rowKeys"));
    rowaccessible::install();
    host->setFocusPolicy(Qt::StrongFocus);
    host->setProperty(FocusRing::ownFocusProperty, true);
    host->installEventFilter(this);
    QWidget *viewport = area->viewport();
    if (viewport != host)
        viewport->installEventFilter(this);
    viewport->setMouseTracking(true);
    m_frame = new Frame(this, viewport);
    // Scrolling moves rows under a still pointer without any mouse event, so hover is read again
    // on every scroll bar change.
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!watching())
                return;
            // A list view scrolls its viewport's children with its rows: the frame stays put.
            if (m_frame) {
                m_frame->setGeometry(m_viewport->rect());
                m_frame->update();
            }
            refreshHover();
        });
    // Row changes are followed only for an item view that has a model when the keys are made;
    // other hosts must call rowsChanged themselves.
    if (auto *view = qobject_cast<QAbstractItemView *>(area); view && view->model()) {
        QAbstractItemModel *model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, &RowKeys::rowsChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &RowKeys::rowsChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RowKeys::rowsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &RowKeys::rowsChanged);
    }
    rowaccessible::adopt(host);
}

RowKeys::~RowKeys()
{
    // In a page the frame lies in the page's viewport, not in the list: left behind, it would
    // paint for keys that are gone.
    delete m_frame.data();
}

namespace {

// Waits for a list to show inside its page, then gives it its keys there.
class PageRowKeysAttacher : public QObject {
public:
    // As a child of the list the attacher dies with it when no page is ever found.
    PageRowKeysAttacher(QWidget *list, RowKeys::Rows rows) : QObject(list), m_list(list), m_rows(std::move(rows))
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every Show retries, so a list shown before it is placed in a page is attached on a later
        // show.
        if (watched == m_list && event->type() == QEvent::Show)
            attach();
        return QObject::eventFilter(watched, event);
    }

private:
    void attach()
    {
        QScrollArea *page = nullptr;
        // Takes the nearest QScrollArea ancestor whose content widget contains the list.
        for (QWidget *w = m_list->parentWidget(); w && !page; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(m_list))
                page = area;
        // Not in a page yet: the filter stays for the next show.
        if (!page)
            return;
        m_list->removeEventFilter(this);
        QWidget *list = m_list;
        QWidget *viewport = page->viewport();
        RowKeys::Rows rows = std::move(m_rows);
        const auto rectIn = rows.rect;
        // Row rectangles are moved from list into page viewport coordinates; an empty one stays
        // empty so a row not laid out still reads as such.
        rows.rect = [list, viewport, rectIn](int row) {
            const QRect box = rectIn(row);
            return box.isEmpty() ? QRect() : QRect(list->mapTo(viewport, box.topLeft()), box.size());
        };
        const auto rowAtIn = rows.rowAt;
        // Viewport points are mapped back into the list before asking the original rowAt.
        rows.rowAt = [list, viewport, rowAtIn](const QPoint &pos) { return rowAtIn(list->mapFrom(viewport, pos)); };
        const auto rectForReveal = rectIn;
        QPointer<QScrollArea> area(page);
        // The page scrolls, not the list: ensureVisible centres on the row with a vertical margin
        // of half its height plus 8, so a 40px row is shown with 8px to spare above and below.
        rows.reveal = [list, area, rectForReveal](int row) {
            const QRect box = rectForReveal(row);
            if (!area || !area->widget() || box.isEmpty())
                return;
            const QPoint centre = list->mapTo(area->widget(), box.center());
            area->ensureVisible(centre.x(), centre.y(), 0, box.height() / 2 + 8);
        };
        // The new RowKeys is owned by the list; the attacher deletes itself later because it is
        // still inside its own event filter.
        new RowKeys(list, page, std::move(rows));
        deleteLater();
    }

    QWidget *m_list;
    RowKeys::Rows m_rows;
};

} // namespace

void RowKeys::attachInPage(QWidget *list, Rows rows)
{
    if (list)
        new PageRowKeysAttacher(list, std::move(rows));
}

RowKeys *RowKeys::of(const QWidget *host)
{
    return host ? host->findChild<RowKeys *>(QStringLiteral("rowKeys"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The hint answers in one step while the row has not moved; otherwise rows are scanned for the id.
// A missing id gives -1 but is kept, so the row is current again if its record comes back.
int RowKeys::current() const
{
    if (!m_currentId)
        return -1;
    const int n = m_rows.count();
    if (m_hint >= 0 && m_hint < n && m_rows.id(m_hint) == *m_currentId)
        return m_hint;
    for (int row = 0; row < n; ++row)
        if (m_rows.id(row) == *m_currentId) {
            m_hint = row;
            return row;
        }
    m_hint = -1;
    return -1;
}

// The ring shows only for a current row chosen by keyboard while the host has the focus.
bool RowKeys::frameShown() const { return m_keyboard && m_host && m_host->hasFocus() && current() >= 0; }

// An index out of range clears the current row. The signal carries current() read back through the
// id, and a keyboard move also tells assistive technology which child took focus.
void RowKeys::setCurrent(int row, bool byKeyboard)
{
    if (row < 0 || row >= m_rows.count()) {
        m_currentId.reset();
        m_hint = -1;
    } else {
        m_currentId = m_rows.id(row);
        m_hint = row;
    }
    m_keyboard = byKeyboard;
    if (m_frame)
        m_frame->update();
    Q_EMIT currentChanged(current());
    if (byKeyboard && row >= 0 && QAccessible::isActive() && m_host) {
        QAccessibleEvent focus(m_host, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
}

// Sets the record directly: the hint is dropped so the next current() scans, no signal is sent and
// the ring stays off.
void RowKeys::setCurrentId(std::optional<qint64> id)
{
    m_currentId = id;
    m_hint = -1;
    m_keyboard = false;
    if (m_frame)
        m_frame->update();
}

// Row indices may have shifted, so cached accessible items are dropped and hover is read again now
// and once more after the view lays out.
void RowKeys::rowsChanged()
{
    if (!watching())
        return;
    rowaccessible::forgetRows(m_host);
    if (m_frame)
        m_frame->update();
    refreshHover();
    // A list view lays its rows out once the event loop runs: read them again then.
    QTimer::singleShot(0, this, [this] {
        if (!watching())
            return;
        if (m_frame)
            m_frame->update();
        refreshHover();
    });
}

// hoverChanged is sent only on a real change, with the old and new row.
void RowKeys::setHover(int row)
{
    if (row == m_hover)
        return;
    const int old = std::exchange(m_hover, row);
    Q_EMIT hoverChanged(old, row);
}

void RowKeys::refreshHover()
{
    if (!watching())
        return;
    QWidget *viewport = m_viewport;
    if (!viewport->isVisible()) {
        setHover(-1);
        return;
    }
    const QPoint global = QCursor::pos();
    const QPoint pos = viewport->mapFromGlobal(global);
    QWidget *under = QApplication::widgetAt(global);
    // The pointer counts as over the rows only when the widget under it is the viewport or inside
    // it, so a window or popup covering the list clears the hover.
    const bool over = under && (under == viewport || viewport->isAncestorOf(under)) && viewport->rect().contains(pos);
    setHover(over ? m_rows.rowAt(pos) : -1);
    // An item view keeps a hover of its own (what its delegates paint as under the pointer).
    if (qobject_cast<QAbstractItemView *>(m_area)) {
        // On leave the view is sent (-1, -1) so its delegates paint no row as hovered.
        QHoverEvent hover(over ? QEvent::HoverMove : QEvent::HoverLeave, QPointF(over ? pos : QPoint(-1, -1)),
                          QPointF(global), QPointF(pos));
        QCoreApplication::sendEvent(viewport, &hover);
    }
}

// Probes just below the viewport's top, then 12px lower in case the first probe hits a gap. A row
// starting above the top is only partly shown, so the next one is taken when it exists; with no
// hit the first row, or -1 for an empty list.
int RowKeys::firstInView() const
{
    const QRect view = m_area->viewport()->rect();
    const int n = m_rows.count();
    int row = m_rows.rowAt(QPoint(view.center().x(), view.top() + 1));
    if (row < 0)
        row = m_rows.rowAt(QPoint(view.center().x(), view.top() + 12));
    if (row >= 0 && row < n && m_rows.rect(row).top() < view.top() && row + 1 < n)
        ++row;
    return row >= 0 ? row : (n > 0 ? 0 : -1);
}

// Rows per page from the current row's height, or row 0's: a 400px viewport with 48px rows gives
// 8; 10 when the height is unknown.
int RowKeys::pageStep() const
{
    const int row = std::max(0, current());
    const int height = m_rows.rect(row).height();
    return height > 0 ? std::max(1, m_area->viewport()->height() / height) : 10;
}

// Without a reveal callback the list's own scroll bar is moved. Below the view it scrolls by the
// overflow but never past bringing the top to the view's top: view 0..399, row 380..439 gives
// min(40, 380) = 40, and a row taller than the view shows its top.
void RowKeys::reveal(int row)
{
    if (m_rows.reveal) {
        m_rows.reveal(row);
        return;
    }
    const QRect box = m_rows.rect(row);
    const QRect view = m_area->viewport()->rect();
    QScrollBar *bar = m_area->verticalScrollBar();
    if (box.top() < view.top())
        bar->setValue(bar->value() - (view.top() - box.top()));
    else if (box.bottom() > view.bottom())
        bar->setValue(bar->value() + std::min(box.bottom() - view.bottom(), box.top() - view.top()));
}

// Clamping makes paging or stepping past either end land on the first or last row.
void RowKeys::move(int row)
{
    const int n = m_rows.count();
    if (n <= 0)
        return;
    row = std::clamp(row, 0, n - 1);
    reveal(row);
    setCurrent(row, true);
}

// The index is checked against the current row's own actions, and nothing runs without a run
// callback.
bool RowKeys::runAction(int action)
{
    const int row = current();
    if (row < 0)
        return false;
    const QList<Action> actions = m_rows.actions ? m_rows.actions(row) : QList<Action>();
    if (action < 0 || action >= actions.size() || !m_rows.run)
        return false;
    m_rows.run(row, action);
    return true;
}

// The menu deletes itself when closed, and each entry captures the record id and action index
// rather than the row.
void RowKeys::offerMenu(int row)
{
    const QList<Action> actions = m_rows.actions ? m_rows.actions(row) : QList<Action>();
    if (actions.isEmpty())
        return;
    auto *menu = new QMenu(m_host);
    menu->setObjectName(QStringLiteral("rowActionsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 id = m_rows.id(row);
    for (int i = 0; i < actions.size(); ++i) {
        QAction *a = menu->addAction(actions[i].name);
        if (actions[i].key)
            a->setShortcut(QKeySequence(actions[i].key));
        connect(a, &QAction::triggered, this, [this, id, i] {
            // The rows may have changed while the menu was open: the action goes to the record.
            if (m_currentId == id && current() >= 0)
                runAction(i);
        });
    }
    const QRect box = m_rows.rect(row);
    // The menu opens under the row's bottom-left corner, or at the viewport's origin when the row
    // has no rectangle.
    menu->popup(m_area->viewport()->mapToGlobal(box.isEmpty() ? QPoint() : box.bottomLeft()));
}

// With no current row, the first Up or Down picks the first row in view instead of stepping. In a
// grid, Up and Down step a whole line of columns: with 3 columns, Down from 4 goes to 7, clamped
// to the last row.
bool RowKeys::key(int key, Qt::KeyboardModifiers modifiers)
{
    const int n = m_rows.count();
    if (n <= 0)
        return false;
    const int at = current();
    const int from = at >= 0 ? at : firstInView();
    const bool plain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const int line = m_rows.columns ? std::max(1, m_rows.columns()) : 1;
    switch (key) {
    case Qt::Key_Down:
        move(at >= 0 ? std::min(at + line, n - 1) : from);
        return true;
    case Qt::Key_Up:
        move(at >= 0 ? std::max(at - line, 0) : from);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // Left and Right belong to the rows only in a grid; otherwise they go on to other
        // handlers.
        if (!m_rows.columns)
            return false;
        move(at >= 0 ? at + (key == Qt::Key_Right ? 1 : -1) : from);
        return true;
    case Qt::Key_PageDown:
        // Paging counts from the current row or the first in view; e.g. from 5 with a step of 8
        // and one column it moves to 13, clamped by move.
        move(from + pageStep() * line);
        return true;
    case Qt::Key_PageUp:
        move(from - pageStep() * line);
        return true;
    case Qt::Key_Home:
        move(0);
        return true;
    case Qt::Key_End:
        move(n - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Return, Enter and Space with Ctrl, Alt or Meta are left to others; Shift alone still
        // runs the first action.
        if (at < 0 || !plain)
            return false;
        runAction(0);
        return true;
    case Qt::Key_Menu:
        if (at < 0)
            return false;
        offerMenu(at);
        return true;
    case Qt::Key_F10:
        // Shift+F10 opens the same menu as the Menu key.
        if (at < 0 || !(modifiers & Qt::ShiftModifier))
            return false;
        offerMenu(at);
        return true;
    default:
        break;
    }
    // Any other key runs the current row's first action with that key, only without Ctrl, Alt or
    // Meta.
    if (at < 0 || !plain || !m_rows.actions)
        return false;
    const QList<Action> actions = m_rows.actions(at);
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i].key == key) {
            runAction(i);
            return true;
        }
    return false;
}

bool RowKeys::watching()
{
    // Detachment is permanent: once set, every filter and slot returns at once.
    if (m_detached)
        return false;
    // metaObject() is read through QWidget, whose part lives longest: while a class derived from
    // it is being destroyed it answers for the class left.
    const auto still = [](QWidget *w, const QMetaObject *made) { return w && w->metaObject()->inherits(made); };
    // All three must hold; otherwise both filters are removed once.
    if (still(m_host, m_hostClass) && still(m_areaWidget, m_areaClass) && m_viewport)
        return true;
    m_detached = true;
    if (m_host)
        m_host->removeEventFilter(this);
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    return false;
}

bool RowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (!watching())
        return QObject::eventFilter(watched, event);
    QWidget *viewport = m_viewport;
    if (watched == m_host) {
        switch (event->type()) {
        // Only a Tab-like focus turns the ring on, picking the first row in view when none is
        // current; a click focus leaves the ring as it was.
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (FocusRing::byTabKey(reason)) {
                m_keyboard = true;
                if (current() < 0)
                    setCurrent(firstInView(), true);
            }
            if (m_frame)
                m_frame->update();
            break;
        }
        case QEvent::FocusOut:
            if (m_frame)
                m_frame->update();
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if (this->key(key->key(), key->modifiers())) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::ShortcutOverride: {
            // The list's own keys come before the window's shortcuts while it has the focus.
            auto *key = static_cast<QKeyEvent *>(event);
            // Accepting the override makes Delete arrive here as a key press instead of firing a
            // window shortcut, but only while a row is current.
            if (key->key() == Qt::Key_Delete && current() >= 0) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::WindowActivate:
            refreshHover();
            break;
        default:
            break;
        }
    }
    if (watched == viewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A press on a row makes it current without the ring; a press between rows hides the
            // ring but keeps the current row.
            const int row = m_rows.rowAt(mouse->position().toPoint());
            if (row >= 0)
                setCurrent(row, false);
            else if (m_keyboard) {
                m_keyboard = false;
                if (m_frame)
                    m_frame->update();
            }
            break;
        }
        case QEvent::MouseMove:
            setHover(m_rows.rowAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
            setHover(-1);
            break;
        case QEvent::Resize:
            if (m_frame)
                m_frame->setGeometry(viewport->rect());
            break;
        case QEvent::ChildAdded:
            // (The frame itself is added while it is made.)
            if (m_frame)
                m_frame->raise();
            break;
        case QEvent::Show:
        case QEvent::Enter:
            refreshHover();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// RowTap remembers where and on which row and zone a press began.
void RowTap::press(int row, int zone, const QPoint &pos)
{
    m_row = row;
    m_zone = zone;
    m_at = pos;
}

void RowTap::moved(const QPoint &pos)
{
    // Moving the drag distance or more cancels the tap; e.g. a 10px move with a drag distance of
    // 10 cancels it.
    if (m_row >= 0 && (pos - m_at).manhattanLength() >= QApplication::startDragDistance())
        m_row = -1;
}

bool RowTap::release(int row, int zone, const QPoint &pos)
{
    // A tap needs the press's row and zone again with no drag in between; the state is reset
    // either way for the next press.
    moved(pos);
    const bool tap = m_row >= 0 && row == m_row && zone == m_zone;
    m_row = -1;
    m_zone = -1;
    return tap;
}
