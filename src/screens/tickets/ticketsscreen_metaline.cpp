/*
 * Lays out the five parts of a ticket row's second line from left to right, one gap apart, taking
 * each width from the items' size hints and least widths. sizeHint adds up every hint and four
 * gaps, while minimumSize asks only for the number's width, so the line can shrink to that.
 * setGeometry gives the number and the arrow their widths first, then shares what is left between
 * the date and the two names. A hidden item counts as zero width.
 */
#include "screens/tickets/ticketsscreen_metaline.h"

#include <algorithm>

namespace tickets {

TicketMetaLineLayout::TicketMetaLineLayout(int gap)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(gap);
}

QSize TicketMetaLineLayout::sizeHint() const
{
    int width = 0;
    for (int i = 0; i < PartCount; ++i)
        width += hintOf(i);
    return {width + (PartCount - 1) * spacing(), lineHeight()};
}

QSize TicketMetaLineLayout::minimumSize() const { return {hintOf(Number), lineHeight()}; }

void TicketMetaLineLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Nothing is placed until all five parts are added, because widths[] is indexed by Part.
    if (items().size() < PartCount)
        return;
    const QRect area = contentsRect();
    const int gap = spacing();
    int widths[PartCount] = {};
    widths[Number] = std::min(hintOf(Number), area.width());
    widths[Arrow] = hintOf(Arrow);
    // What the date and the names share.
    const int room = std::max(0, area.width() - widths[Number] - widths[Arrow] - (PartCount - 1) * gap);
    const int namesLeast = leastOf(Opener) + leastOf(Assignee);
    // The date gets what is left once the names keep their least widths, and at most its hint.
    // With room 232, least widths of 20 and 20 and a date hint of 80, the date keeps all 80 and
    // the names share 152.
    widths[Date] = std::clamp(room - namesLeast, 0, hintOf(Date));
    const int names = room - widths[Date];
    const int opener = hintOf(Opener);
    const int assignee = hintOf(Assignee);
    if (opener + assignee <= names) {
        widths[Opener] = opener;
        widths[Assignee] = assignee;
    } else {
        const int half = names / 2;
        // With 152 for the names and hints of 120 and 90, half is 76. The assignee's 90 does not
        // fit in 76, so each name gets 76. An assignee hint of 50 would fit, leaving the opener
        // 102.
        widths[Opener] = assignee <= names - half ? names - assignee : std::min(opener, half);
        widths[Assignee] = names - widths[Opener];
    }
    int x = area.left();
    for (int i = 0; i < PartCount; ++i) {
        // Each width is cut to the room left up to the area's right edge, so parts that come late
        // on a very narrow line get zero width.
        const int width = std::clamp(widths[i], 0, std::max(0, area.right() + 1 - x));
        const int h = std::min(items()[i]->sizeHint().height(), area.height());
        items()[i]->setGeometry(QRect(x, area.top() + (area.height() - h) / 2, width, h));
        x += width + gap;
    }
}

int TicketMetaLineLayout::hintOf(int part) const
{
    QLayoutItem *item = items().value(part);
    // A missing item or an empty (hidden) one counts as zero width; QList::value gives a null
    // pointer for an index past the end.
    return item && !item->isEmpty() ? item->sizeHint().width() : 0;
}

int TicketMetaLineLayout::leastOf(int part) const
{
    QLayoutItem *item = items().value(part);
    return item && !item->isEmpty() ? item->minimumSize().width() : 0;
}

int TicketMetaLineLayout::lineHeight() const
{
    int h = 0;
    for (QLayoutItem *item : items())
        h = std::max(h, item->sizeHint().height());
    return h;
}

} // namespace tickets
