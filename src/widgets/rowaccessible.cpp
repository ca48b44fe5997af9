/*
 * Exposes a widget whose rows are painted to assistive technology, reading everything through the
 * RowKeys attached to it. A factory gives each widget that already has RowKeys a list interface.
 * That list makes one item interface per row on demand, registers it and keeps its id by row
 * index, so repeated asks return the same object until forget drops them all. Each item holds only
 * its host and index and asks RowKeys afresh for text, rectangle, current row and actions. adopt
 * replaces an interface made before the keys existed; forgetRows must follow any change of rows,
 * since cached items are keyed by index.
 */
#include "widgets/rowaccessible.h"

#include "widgets/rowkeys.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

// An item goes invalid as soon as the host's keys are gone or its index falls outside the current
// row count; every query checks that first.
class RowItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowItemAccessible(QWidget *host, int row) : m_host(host), m_row(row) {}

    bool isValid() const override
    {
        const RowKeys *keys = RowKeys::of(m_host);
        return keys && m_row >= 0 && m_row < keys->rows().count();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_host ? m_host->window()->windowHandle() : nullptr; }
    // The parent is whatever interface the host has, which the factory makes a RowListAccessible
    // once RowKeys exists.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_host.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        const RowKeys *keys = RowKeys::of(m_host);
        // Only the Name text is given, and only when the rows supply a text callback; isValid runs
        // before keys is dereferenced.
        if (!isValid() || t != QAccessible::Name || !keys->rows().text)
            return {};
        return keys->rows().text(m_row);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const RowKeys *keys = RowKeys::of(m_host);
        if (!isValid())
            return {};
        // Row rectangles are in viewport coordinates: a scroll-area host uses its own viewport,
        // otherwise the first scroll area among its children, otherwise the host itself.
        const auto *area = qobject_cast<const QAbstractScrollArea *>(m_host.data());
        QWidget *viewport = area ? area->viewport() : m_host.data();
        if (!area) {
            // A host that is not the scroll area holds it among its children.
            if (auto *inner = m_host->findChild<QAbstractScrollArea *>())
                viewport = inner->viewport();
        }
        const QRect box = keys->rows().rect(m_row);
        // Accessibility rectangles are in screen coordinates, so the row's top-left is mapped to
        // global and its size kept.
        return QRect(viewport->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        const RowKeys *keys = RowKeys::of(m_host);
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // Only the current row is active, and it reports focus only while the host itself has the
        // focus.
        if (keys->current() == m_row) {
            s.active = true;
            s.focused = m_host->hasFocus();
        }
        const QRect box = rect();
        // An empty rectangle, which the rows give for a row not laid out, or a hidden host marks
        // the row invisible.
        if (box.isEmpty() || !m_host->isVisible())
            s.invisible = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        const RowKeys *keys = RowKeys::of(m_host);
        if (!isValid() || !keys->rows().actions)
            return names;
        const QList<RowKeys::Action> actions = keys->rows().actions(m_row);
        // The first action is offered under the standard press name so a screen reader's default
        // action runs it; e.g. actions "Open", "Delete" give press and "Delete".
        for (int i = 0; i < actions.size(); ++i)
            names.append(i == 0 ? pressAction() : actions[i].name);
        return names;
    }
    QString localizedActionDescription(const QString &name) const override
    {
        const RowKeys *keys = RowKeys::of(m_host);
        if (!isValid() || !keys->rows().actions)
            return {};
        const QList<RowKeys::Action> actions = keys->rows().actions(m_row);
        // Press is described by the first action's own name; any other name is its own
        // description.
        if (name == pressAction() && !actions.isEmpty())
            return actions.first().name;
        return name;
    }
    void doAction(const QString &name) override
    {
        RowKeys *keys = RowKeys::of(m_host);
        if (!isValid() || !keys->rows().actions)
            return;
        const QList<RowKeys::Action> actions = keys->rows().actions(m_row);
        for (int i = 0; i < actions.size(); ++i)
            if ((i == 0 && name == pressAction()) || (i > 0 && actions[i].name == name)) {
                // The row is made current first because runAction acts on the current row; false
                // keeps the keyboard focus frame off.
                keys->setCurrent(m_row, false);
                keys->runAction(i);
                return;
            }
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        const RowKeys *keys = RowKeys::of(m_host);
        if (!isValid() || !keys->rows().actions)
            return {};
        const QList<RowKeys::Action> actions = keys->rows().actions(m_row);
        // Press answers Return, the key RowKeys::key uses to run action 0; other actions answer
        // their own key, or nothing when they have none.
        for (int i = 0; i < actions.size(); ++i)
            if (i == 0 && name == pressAction())
                return {QKeySequence(Qt::Key_Return).toString()};
            else if (actions[i].name == name && actions[i].key)
                return {QKeySequence(actions[i].key).toString()};
        return {};
    }

private:
    QPointer<QWidget> m_host;
    int m_row;
};

class RowListAccessible : public QAccessibleWidget {
public:
    explicit RowListAccessible(QWidget *host) : QAccessibleWidget(host, QAccessible::List) {}
    ~RowListAccessible() override { forget(); }

    int childCount() const override
    {
        const RowKeys *keys = RowKeys::of(widget());
        return keys ? keys->rows().count() : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A cached id whose interface was deleted elsewhere yields null here, and a new item
        // replaces the entry.
        if (const auto it = m_rows.constFind(index); it != m_rows.cend())
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it))
                return known;
        // The registry owns the item from here on; the kept id is what forget deletes later.
        auto *row = new RowItemAccessible(widget(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    // Only items already made through child() are found; any other interface gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
            if (QAccessible::accessibleInterface(*it) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        const RowKeys *keys = RowKeys::of(widget());
        return keys && widget()->hasFocus() && keys->current() >= 0 ? child(keys->current()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Each row's screen rectangle is tested in index order; a point on no row falls back to
        // the widget's own children.
        for (int i = 0, n = childCount(); i < n; ++i)
            if (QAccessibleInterface *row = child(i); row && row->rect().contains(x, y))
                return row;
        return QAccessibleWidget::childAt(x, y);
    }
    // Deletes every registered item so stale indices are never served; the destructor calls it so
    // no item outlives its list.
    void forget()
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
        m_rows.clear();
    }

private:
    // Mutable because the const child() fills this cache of row index to registered id.
    mutable QHash<int, QAccessible::Id> m_rows;
};

// Widgets without RowKeys are declined and left to other factories, which is why adopt must run
// once the keys exist.
QAccessibleInterface *rowListFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    return w && RowKeys::of(w) ? new RowListAccessible(w) : nullptr;
}

} // namespace

namespace rowaccessible {

void install()
{
    // The static flag makes later RowKeys skip installing the factory again.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(rowListFactory);
}

void adopt(QWidget *host)
{
    if (!host)
        return;
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(host);
    // An interface of another kind was made while the factory still declined; deleting it makes
    // the next query go through the factory again, now finding the keys.
    if (known && !dynamic_cast<RowListAccessible *>(known)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
        // Assistive technology reads the list again.
        QAccessibleEvent changed(host, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
}

void forgetRows(QWidget *host)
{
    // Skipped when accessibility is inactive, which also keeps the query from creating an
    // interface only to clear it.
    if (!host || !QAccessible::isActive())
        return;
    if (auto *list = dynamic_cast<RowListAccessible *>(QAccessible::queryAccessibleInterface(host)))
        list->forget();
}

} // namespace rowaccessible
