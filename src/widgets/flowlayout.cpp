/*
 * Keeps its items in a list it owns and places them left to right, starting a new line when the
 * next item would pass the right edge of the area inside the margins. One pass, arrange, serves
 * both heightForWidth, which only measures, and setGeometry, which also moves the items, so the
 * measured and the placed heights agree. Each line is collected first and placed when it is full,
 * because its height, needed for centring, is known only then.
 */
#include "widgets/flowlayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing) : QLayout(parent), m_h(hSpacing), m_v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop; the layout deletes the
    // items it owns.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::minimumSize() const
{
    // The largest single minimum, since at the narrowest width every item can stand on its own
    // line.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    struct Placed {
        QLayoutItem *item;
        QSize size;
    };
    QList<Placed> line;
    int y = area.y();
    int lineWidth = 0;
    int lineHeight = 0;
    auto flush = [&] {
        if (line.isEmpty())
            return;
        int x = area.x();
        for (const Placed &p : line) {
            if (apply)
                p.item->setGeometry(QRect(QPoint(x, m_centered ? y + (lineHeight - p.size.height()) / 2 : y), p.size));
            x += p.size.width() + m_h;
        }
        y += lineHeight + m_v;
        line.clear();
        lineWidth = lineHeight = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is narrowed to its width (at least 1), and its height is
        // asked again for that width.
        QSize size = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        const int needed = line.isEmpty() ? size.width() : lineWidth + m_h + size.width();
        // The first item of a line always stays on it, even when it alone is wider than the area.
        if (!line.isEmpty() && needed > area.width())
            flush();
        lineWidth = line.isEmpty() ? size.width() : lineWidth + m_h + size.width();
        lineHeight = std::max(lineHeight, size.height());
        line.append({item, size});
    }
    flush();
    const int used = y == area.y() ? 0 : y - m_v - area.y();
    return used + m.top() + m.bottom();
}
