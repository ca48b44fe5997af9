#pragma once
// The ticket table's second row line.
#include "widgets/itemlistlayout.h"

namespace tickets {

// The second line of a row: "#id ·", "date ·", the opener, an arrow and the assignee, side by side
// from the left. Where the line is short, the names give way first, down to their least widths
// (each keeps half of the room left to them, a short one leaving what it does not need to the
// other), then the date; the number keeps its whole width as long as the line can hold it.
class TicketMetaLineLayout : public ItemListLayout {
public:
    enum Part { Number, Date, Opener, Arrow, Assignee, PartCount };

    explicit TicketMetaLineLayout(int gap);
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int hintOf(int part) const;
    int leastOf(int part) const;
    int lineHeight() const;
};

} // namespace tickets
