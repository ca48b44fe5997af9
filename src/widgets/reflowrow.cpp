#include "widgets/reflowrow.h"

#include "widgets/itemlistlayout.h"

#include <QWidgetItem>
#include <algorithm>

namespace {

// The row's layout. The row's height for a width comes from here, as every layout above the row
// asks its layout (not the row) for it; a part shown or hidden invalidates it as it would any
// layout, so the room given to the row is worked out again from the parts then shown.
class ReflowRowLayout : public ItemListLayout {
public:
    ReflowRowLayout(QWidget *parent, int spacing) : ItemListLayout(parent), m_spacing(spacing)
    {
        setContentsMargins(0, 0, 0, 0);
    }

    void addPart(const ReflowRow::Part &part)
    {
        addChildWidget(part.widget);
        addItem(new QWidgetItemV2(part.widget));
        m_stretches.append(std::max(0, part.stretch));
        m_besideWidths.append(std::max(0, part.besideWidth));
    }
    QLayoutItem *takeAt(int index) override
    {
        if (index >= 0 && index < m_stretches.size()) {
            m_stretches.removeAt(index);
            m_besideWidths.removeAt(index);
        }
        return ItemListLayout::takeAt(index);
    }

    bool stacked() const { return m_stacked; }

    int sideBySideWidth() const
    {
        int width = 0;
        bool first = true;
        for (qsizetype i = 0; i < items().size(); ++i) {
            if (items()[i]->isEmpty())
                continue;
            width += besideWidth(i) + (first ? 0 : m_spacing);
            first = false;
        }
        return width;
    }

    Qt::Orientations expandingDirections() const override
    {
        Qt::Orientations out;
        for (const QLayoutItem *item : items())
            if (!item->isEmpty())
                out |= item->expandingDirections();
        return out;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override
    {
        int width = 0;
        for (qsizetype i = 0; i < items().size(); ++i)
            if (!items()[i]->isEmpty())
                width = std::max(width, partWidth(i));
        return {width, heightForWidth(width)};
    }
    QSize sizeHint() const override
    {
        const int width = sideBySideWidth();
        return {width, heightForWidth(width)};
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        m_stacked = rect.width() < sideBySideWidth();
        arrange(rect, true);
    }

private:
    // The least width of a part: its minimum, or its preferred width when it takes no stretch.
    int partWidth(qsizetype i) const
    {
        const QLayoutItem *item = items()[i];
        const int least = item->minimumSize().width();
        return m_stretches.value(i) > 0 ? least : std::max(least, item->sizeHint().width());
    }
    // The width a part takes or needs beside the others.
    int besideWidth(qsizetype i) const { return std::max(partWidth(i), m_besideWidths.value(i)); }
    static int partHeight(const QLayoutItem *item, int width)
    {
        return item->hasHeightForWidth() ? std::max(item->heightForWidth(width), item->minimumSize().height())
                                         : item->sizeHint().height();
    }

    // Places the shown parts in `rect` when `apply` is set; gives the height they take.
    int arrange(const QRect &rect, bool apply) const
    {
        const int width = rect.width();
        const bool stacked = width < sideBySideWidth();
        // Side by side, the parts without stretch take what they need and the others share the rest.
        int fixed = 0;
        int stretches = 0;
        int shown = 0;
        for (qsizetype i = 0; i < items().size(); ++i) {
            if (items()[i]->isEmpty())
                continue;
            ++shown;
            if (m_stretches.value(i) > 0)
                stretches += m_stretches.value(i);
            else
                fixed += besideWidth(i);
        }
        if (shown == 0)
            return 0;
        const int shared = std::max(0, width - fixed - m_spacing * (shown - 1));
        QList<int> widths(items().size(), 0);
        int height = 0;
        int stretchesBefore = 0;
        for (qsizetype i = 0; i < items().size(); ++i) {
            const QLayoutItem *item = items()[i];
            if (item->isEmpty())
                continue;
            int w = width;
            if (!stacked) {
                const int stretch = m_stretches.value(i);
                if (stretch > 0) {
                    // Cut where the running share falls: parts of one stretch differ by a pixel
                    // at most, and together they take the whole of what is shared.
                    const int from = shared * stretchesBefore / stretches;
                    stretchesBefore += stretch;
                    w = shared * stretchesBefore / stretches - from;
                } else {
                    w = besideWidth(i);
                }
            }
            widths[i] = w;
            const int h = partHeight(item, w);
            height = stacked ? height + h : std::max(height, h);
        }
        if (stacked)
            height += m_spacing * (shown - 1);
        if (apply) {
            int x = rect.x();
            int y = rect.y();
            for (qsizetype i = 0; i < items().size(); ++i) {
                QLayoutItem *item = items()[i];
                if (item->isEmpty())
                    continue;
                if (stacked) {
                    const int h = partHeight(item, width);
                    item->setGeometry(QRect(rect.x(), y, width, h));
                    y += h + m_spacing;
                } else {
                    item->setGeometry(QRect(x, rect.y(), widths[i], std::max(height, rect.height())));
                    x += widths[i] + m_spacing;
                }
            }
        }
        return height;
    }

    QList<int> m_stretches;
    QList<int> m_besideWidths;
    int m_spacing;
    bool m_stacked = false;
};

} // namespace

ReflowRow::ReflowRow(const QList<Part> &parts, int spacing, QWidget *parent) : QWidget(parent)
{
    auto *layout = new ReflowRowLayout(this, spacing);
    for (const Part &p : parts)
        layout->addPart(p);
}

bool ReflowRow::isStacked() const { return static_cast<const ReflowRowLayout *>(layout())->stacked(); }

int ReflowRow::sideBySideWidth() const { return static_cast<const ReflowRowLayout *>(layout())->sideBySideWidth(); }
