// The ticket table's loading placeholder: eight rows of grey bars in the table's columns.
#include "screens/tickets/ticketsscreen_columns.h"
#include "screens/tickets/ticketsscreen_views.h"

#include "core/controls/skeletonbox.h"
#include "core/theme/appcolors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tickets {

TableSkeleton::TableSkeleton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tableSkeleton"));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(1, 1, 1, 1);
    frame->setSpacing(0);
    // Eight placeholder rows, each 61 high: 60 for the row and 1 for its bottom border.
    for (int i = 0; i < 8; ++i) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("skeletonRow"));
        row->setFixedHeight(61);
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#skeletonRow { border-bottom: 1px solid %1; }")
                               .arg(AppColors::css(AppColors::borderSubtle)));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        // The ticket column's two bars stand for the title and the meta line, and the stretches
        // above and below centre them vertically.
        auto *ticket = new QWidget(row);
        auto *stack = new QVBoxLayout(ticket);
        stack->setContentsMargins(ticketPadLeft, 0, ticketPadRight, 0);
        stack->setSpacing(7);
        stack->addStretch(1);
        stack->addWidget(new SkeletonBox(240, 12, 0, ticket));
        stack->addWidget(new SkeletonBox(160, 10, 0, ticket));
        stack->addStretch(1);
        line->addWidget(ticket, 1);
        // The columns use the table's width constants, so the bars line up with the real table
        // when it replaces this placeholder.
        line->addWidget(tableColumn(statusWidth, new SkeletonBox(90, 24), row));
        line->addWidget(tableColumn(priorityWidth, new SkeletonBox(80, 24), row));
        // An empty delete column keeps the remaining widths equal to the table's.
        line->addWidget(tableColumn(deleteWidth, nullptr, row));
        frame->addWidget(row);
    }
    frame->addStretch(1);
}

void TableSkeleton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // 2 + 8 × 61 = 490: the one-pixel frame margin above and below plus eight rows. The box stops
    // there, so any extra height below the rows stays unpainted.
    const int bottom = 2 + 8 * 61;
    const QRect box(0, 0, width(), std::min(height(), bottom));
    p.fillRect(box, AppColors::surface);
    p.setPen(QPen(AppColors::border, 1.0));
    // The half-pixel inset keeps the one-pixel pen inside the widget's rect.
    p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace tickets
