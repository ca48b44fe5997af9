// The table of the ticket list: heading, rows, in-place choosers and the delete action.
#include "screens/tickets/ticketsscreen_views.h"
#include "screens/tickets/ticketsscreen_columns.h"
#include "screens/tickets/ticketsscreen_metaline.h"

#include "core/controls/badges.h"
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "widgets/choicepopup.h"
#include "widgets/confirmdialog.h"
#include "widgets/plaintooltip.h"
#include "widgets/rowlayout.h"
#include "widgets/styledlabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tickets {

namespace {

// The least widths the columns give way to: the chips of status and priority still whole.
constexpr int tenantLeast = 64;
constexpr int statusLeast = 136;
constexpr int priorityLeast = 104;
constexpr int ticketLeast = 110;

// Sets the widths of the status, priority and tenant columns. Columns are found by object name
// among direct children, so the same call serves a row and the heading. A column that is absent,
// such as the tenant column when it is hidden, is skipped. The ticket column takes the rest
// through its stretch.
void applyColumnWidths(QWidget *row, const ColumnWidths &widths)
{
    const std::pair<const char *, int> columns[] = {
        {"statusColumn", widths.status}, {"priorityColumn", widths.priority}, {"tenantColumn", widths.tenant}};
    for (const auto &[name, width] : columns)
        if (QWidget *box = row->findChild<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            box->setFixedWidth(width);
}

// The values sent to the repository; each one also names its popup entry, as in "option_OPEN".
const QStringList statusOptions{QStringLiteral("OPEN"), QStringLiteral("IN_PROGRESS"), QStringLiteral("RESOLVED"),
                                QStringLiteral("CLOSED")};
const QStringList priorityOptions{QStringLiteral("LOW"), QStringLiteral("MEDIUM"), QStringLiteral("HIGH")};

// A one-line label of the row in `color` at `px` pixels (the font inherited otherwise), coloured
// through its palette: a style sheet would cost every row's label a style of its own.
QLabel *rowLabel(const QColor &color, int px, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(px);
    label->setFont(f);
    styledlabel::setTextColor(label, color);
    return label;
}

} // namespace

// A fixed-width column holding `content` at its left, centred vertically.
QWidget *tableColumn(int width, QWidget *content, QWidget *parent, const QString &name)
{
    QWidget *box = emptyTableColumn(width, parent, name);
    // A null `content` leaves only the stretch: an empty spacer of the given width.
    placeInTableColumn(box, content);
    return box;
}

QWidget *emptyTableColumn(int width, QWidget *parent, const QString &name)
{
    auto *box = new QWidget(parent);
    // An empty name leaves the column without a name, so applyColumnWidths never resizes it.
    box->setObjectName(name);
    box->setFixedWidth(width);
    auto *l = new QHBoxLayout(box);
    // The right margin of 8 keeps a column's content off the next column.
    l->setContentsMargins(0, 0, 8, 0);
    l->setSpacing(0);
    return box;
}

void placeInTableColumn(QWidget *column, QWidget *content)
{
    // Assumes a column made by emptyTableColumn, whose layout is a QHBoxLayout.
    auto *l = static_cast<QHBoxLayout *>(column->layout());
    if (content) {
        content->setParent(column);
        l->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The stretch after the content keeps the content at the left.
    l->addStretch(1);
}

// ---- InlineSelect --------------------------------------------------------------------------

InlineSelect::InlineSelect(QString value, QStringList options, Badge badge, std::function<void(QString)> onSelected,
                           QWidget *parent)
    : Clickable(parent), m_options(std::move(options)), m_badge(std::move(badge)), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("inlineSelect"));
    setFocusPolicy(Qt::NoFocus);
    // A click opens the choice popup. The select never changes its own value when an option is
    // chosen; the badge changes only when setValue is called again, as ChangeCell::setTicket does.
    setOnClicked([this] { open(); });
    setFixedHeight(28);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 0, 4, 0);
    m_row->setSpacing(4);
    // The stretch starts at index 0. setValue inserts the badge before it, so the order is badge,
    // stretch, arrow.
    m_row->addStretch(1);
    m_row->addWidget(new IconView(QStringLiteral("arrow_drop_down"), AppColors::white(0.54), 16, this), 0,
                     Qt::AlignVCenter);
    setValue(value);
}

void InlineSelect::setValue(const QString &value)
{
    // The very first call always builds a badge, because m_current is still null.
    if (m_current && value == m_value)
        return;
    m_value = value;
    // The badge is remade from the factory for each new value rather than edited.
    if (m_current)
        delete m_current;
    m_current = m_badge(value, this);
    // The badge lets mouse events through, so a press on it reaches the Clickable underneath.
    m_current->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->insertWidget(0, m_current, 0, Qt::AlignVCenter);
    // A new badge can have a different width.
    updateGeometry();
}

void InlineSelect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(AppColors::border, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void InlineSelect::open()
{
    auto *popup = new ChoicePopup(this);
    popup->setObjectName(QStringLiteral("inlineSelectMenu"));
    for (const QString &option : m_options) {
        // The entries are built with the same badge factory as the select itself, so each option
        // looks like the value it would set.
        QWidget *row = popup->addEntry(m_badge(option, nullptr), 38);
        row->setObjectName(QStringLiteral("option_") + option);
    }
    // The current value is marked as in every other chooser: a tinted row with a check.
    popup->setMarked(int(m_options.indexOf(m_value)));
    // The lambda keeps its own copy of the options and a guarded pointer, so a choice made after
    // the select is gone calls nothing.
    const QStringList options = m_options;
    QPointer<InlineSelect> self(this);
    popup->setOnChosen([self, options](int index) {
        if (self && self->m_onSelected) {
            // A local copy of the callback stays alive even if the call ends up destroying the
            // select.
            auto onSelected = self->m_onSelected;
            onSelected(options.at(index));
        }
    });
    popup->popupBelow(this, 160);
}

// ---- status and priority cells ---------------------------------------------------------------

ChangeCell::ChangeCell(Kind kind, const Ticket &ticket, const TicketFilter &filter, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_ticketId(ticket.id), m_filter(filter)
{
    setObjectName(kind == Kind::Status ? QStringLiteral("statusCell") : QStringLiteral("priorityCell"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // One factory per kind. It makes both the chip shown in the cell and the chips in the popup.
    InlineSelect::Badge badge;
    if (kind == Kind::Status)
        badge = [](const QString &v, QWidget *parent) -> QWidget * { return new AppStatusBadge(v, parent); };
    else
        badge = [](const QString &v, QWidget *parent) -> QWidget * { return new AppPriorityBadge(v, parent); };
    m_select = new InlineSelect(kind == Kind::Status ? ticket.status : ticket.priority,
                                kind == Kind::Status ? statusOptions : priorityOptions, badge,
                                [this](const QString &v) { update(v); }, this);
    l->addWidget(m_select);
}

// Used when a row is recycled for another ticket: the id and the filter are replaced, and setValue
// does nothing if the value is unchanged.
void ChangeCell::setTicket(const Ticket &ticket, const TicketFilter &filter)
{
    m_ticketId = ticket.id;
    m_filter = filter;
    m_select->setValue(m_kind == Kind::Status ? ticket.status : ticket.priority);
}

void ChangeCell::update(const QString &value)
{
    // The change is a JSON object with one field, "status" or "priority", set to the chosen value.
    const char *key = m_kind == Kind::Status ? "status" : "priority";
    const QString failure = m_kind == Kind::Status ? QStringLiteral("Impossibile aggiornare lo stato")
                                                   : QStringLiteral("Impossibile aggiornare la priorità");
    QPointer<QWidget> self(this);
    state::Container *c = &Services::instance().container();
    const qint64 id = m_ticketId;
    // The task keeps copies of the id and the filter, not `this`, because the row may be recycled
    // or deleted while the request is pending.
    const TicketFilter filter = m_filter;
    Json changes = Json::object();
    changes[key] = value.toStdString();
    async::spawn(
        [c, id, filter, changes]() -> QCoro::Task<> {
            std::shared_ptr<TicketRepository> repo = c->read(ticketRepositoryProvider);
            co_await repo->updateTicket(id, changes);
            // Only reached if updateTicket did not throw. The list of the filter this cell was
            // built with is then fetched again.
            c->invalidate(ticketsProvider(filter));
        },
        [self, failure](std::exception_ptr) {
            // The failure message needs the cell as its anchor, so it is shown only while the cell
            // still exists.
            if (self)
                MessageBar::show(self, failure, 4000);
        });
}

// ---- delete cell ---------------------------------------------------------------------------

DeleteCell::DeleteCell(const Ticket &ticket, const TicketFilter &filter, QWidget *parent)
    : Clickable(parent), m_ticketId(ticket.id), m_title(ticket.title), m_filter(filter)
{
    setObjectName(QStringLiteral("deleteCell"));
    setAccessibleName(QStringLiteral("Elimina"));
    setFocusPolicy(Qt::NoFocus);
    // Until setShown runs, the cursor is the row's own pointing hand.
    unsetCursor();
    setOnClicked([this] { confirm(); });
    setFixedSize(deleteWidth, 36);
    // The fade moves m_opacity between 0 and 1 over 120 ms, repainting at each step.
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(120);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        QWidget::update();
    });
}

void DeleteCell::setTicket(const Ticket &ticket, const TicketFilter &filter)
{
    m_ticketId = ticket.id;
    m_title = ticket.title;
    m_filter = filter;
}

void DeleteCell::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    setToolTip(shown ? QStringLiteral("Elimina") : QString());
    setCursor(shown ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_fade->stop();
    // The fade starts from the opacity it has reached, so reversing it halfway continues smoothly
    // instead of jumping.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}

void DeleteCell::paintEvent(QPaintEvent *)
{
    // At zero opacity nothing is painted, so the cell looks like empty row space.
    if (m_opacity <= 0.0)
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    // An 18 × 18 icon centred in the cell.
    const QRectF icon(QRectF(rect()).center() - QPointF(9, 9), QSizeF(18, 18));
    Icons::paint(p, icon, QStringLiteral("delete"), AppColors::argb(0xFFEF4444u));
}

bool DeleteCell::hitButton(const QPoint &pos) const
{
    // While hidden the press belongs to the row.
    return m_shown && Clickable::hitButton(pos);
}

void DeleteCell::confirm()
{
    QPointer<QWidget> self(this);
    state::Container *c = &Services::instance().container();
    const qint64 id = m_ticketId;
    const TicketFilter filter = m_filter;
    ConfirmDialog::Options question{QStringLiteral("Eliminare il ticket?"),
                                    QStringLiteral("#%1 · %2").arg(id).arg(m_title), QStringLiteral("Annulla"),
                                    QStringLiteral("Elimina"), true};
    // The task holds only values and a guarded pointer. The cell may have gone before the task
    // starts or while the dialog is open.
    async::spawn([self, c, id, filter, question]() -> QCoro::Task<> {
        if (!self)
            co_return;
        const std::optional<bool> answer = co_await ConfirmDialog::ask(self, question);
        // Both a "no" (false) and a dismissed dialog (nullopt) end here without deleting.
        if (answer != true)
            co_return;
        try {
            std::shared_ptr<TicketRepository> repo = c->read(ticketRepositoryProvider);
            co_await repo->deleteTicket(id);
        } catch (...) {
            // On failure the list is left as it is and not fetched again.
            if (self)
                MessageBar::show(self, QStringLiteral("Eliminazione non riuscita"), 4000);
            co_return;
        }
        // Fetching the list again may rebuild the rows, so the success message is shown only if
        // this cell still exists.
        c->invalidate(ticketsProvider(filter));
        if (self)
            MessageBar::show(self, QStringLiteral("Ticket eliminato"), 4000);
    });
}

// ---- rows ----------------------------------------------------------------------------------

TicketRow::TicketRow(const Ticket &ticket, const TicketFilter &filter, bool showTenant, const TenantLabels &labels,
                     bool isLast, QWidget *parent)
    : QWidget(parent), m_ticket(ticket), m_showTenant(showTenant), m_isLast(isLast)
{
    setObjectName(QStringLiteral("ticketRow"));
    setCursor(Qt::PointingHandCursor);
    // The table is the Tab stop: a row is recycled for another ticket as it scrolls.
    setFocusPolicy(Qt::NoFocus);
    // At least 60 high; placeRows uses the same floor for the table's row height.
    setMinimumHeight(60);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *main = new QWidget(this);
    auto *stack = new QVBoxLayout(main);
    stack->setContentsMargins(ticketPadLeft, 11, ticketPadRight, 11);
    stack->setSpacing(3);
    m_title = new ElidedLabel(QString(), main);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    QFont tf = m_title->font();
    tf.setPixelSize(14);
    tf.setWeight(QFont::Medium);
    m_title->setFont(tf);
    styledlabel::setTextColor(m_title, Qt::white);
    stack->addWidget(m_title);

    auto *meta = new TicketMetaLineLayout(4);
    const QColor dim = AppColors::white(0.45);
    m_number = new ElidedLabel(QString(), main);
    m_number->setObjectName(QStringLiteral("rowNumber"));
    m_date = new ElidedLabel(QString(), main);
    m_date->setObjectName(QStringLiteral("rowDate"));
    m_opener = new ElidedLabel(QString(), main);
    m_opener->setObjectName(QStringLiteral("rowOpener"));
    m_assignee = new ElidedLabel(QString(), main);
    m_assignee->setObjectName(QStringLiteral("rowAssignee"));
    // The four meta labels share one size and one dim colour.
    for (ElidedLabel *l : {m_number, m_date, m_opener, m_assignee}) {
        QFont f = l->font();
        f.setPixelSize(12);
        l->setFont(f);
        styledlabel::setTextColor(l, dim);
    }
    // In the order of TicketMetaLineLayout's parts.
    meta->addWidget(m_number);
    meta->addWidget(m_date);
    meta->addWidget(m_opener);
    meta->addWidget(new IconView(QStringLiteral("arrow_forward"), AppColors::white(0.3), 12, main));
    meta->addWidget(m_assignee);
    stack->addLayout(meta);
    // The ticket column keeps at least this much; its texts elide within it.
    main->setMinimumWidth(ticketLeast);
    // With an Ignored horizontal policy, the title's hint cannot widen the row. The ticket column
    // takes the stretch share and never goes below ticketLeast.
    main->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(main, 1);

    // The cells are made in their columns: twenty rows of them moved in once made would have their
    // style worked out twice.
    QWidget *statusColumn = emptyTableColumn(statusWidth, this, QStringLiteral("statusColumn"));
    m_status = new StatusCell(ticket, filter, statusColumn);
    placeInTableColumn(statusColumn, m_status);
    row->addWidget(statusColumn);
    QWidget *priorityColumn = emptyTableColumn(priorityWidth, this, QStringLiteral("priorityColumn"));
    m_priority = new PriorityCell(ticket, filter, priorityColumn);
    placeInTableColumn(priorityColumn, m_priority);
    row->addWidget(priorityColumn);
    // m_tenant is made only here. Every later use checks it, and the flag never changes for this
    // row, because setTicket keeps it as it is.
    if (showTenant) {
        QWidget *tenantColumn = emptyTableColumn(tenantWidth, this, QStringLiteral("tenantColumn"));
        m_tenant = rowLabel(Qt::white, 13, tenantColumn);
        m_tenant->setObjectName(QStringLiteral("rowTenant"));
        m_tenant->setMaximumWidth(tenantWidth - 12);
        placeInTableColumn(tenantColumn, m_tenant);
        row->addWidget(tenantColumn);
    }
    m_delete = new DeleteCell(ticket, filter, this);
    // The delete cell is placed straight in the row at its fixed width, not inside a named column.
    row->addWidget(m_delete, 0, Qt::AlignVCenter);
    fill(labels);
}

void TicketRow::setColumnWidths(const ColumnWidths &widths)
{
    if (widths == m_widths)
        return;
    m_widths = widths;
    applyColumnWidths(this, widths);
    if (m_tenant) {
        m_tenant->setMaximumWidth(widths.tenant - 12);
        // The label holds only the elided text, so the full text kept in m_tenantText is elided
        // again for the new width.
        m_tenant->setText(rowlayout::elideLine(m_tenantText, m_tenant->font(), widths.tenant - 12));
    }
}

// Recycles the row for another ticket: the cells, the texts and the last-row flag change. update()
// repaints, because the flag decides the bottom line.
void TicketRow::setTicket(const Ticket &ticket, const TicketFilter &filter, const TenantLabels &labels, bool isLast)
{
    m_ticket = ticket;
    m_isLast = isLast;
    m_status->setTicket(ticket, filter);
    m_priority->setTicket(ticket, filter);
    m_delete->setTicket(ticket, filter);
    fill(labels);
    update();
}

QString TicketRow::date(const QDateTime &time)
{
    const QDate d = time.date();
    // Day and month are padded to two digits: day 5 and month 3 give "05/03/" followed by the
    // year. The QDateTime's own date is used as it is.
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

void TicketRow::fill(const TenantLabels &labels)
{
    m_title->setFullText(m_ticket.title);
    m_number->setFullText(QStringLiteral("#%1 ·").arg(m_ticket.id));
    m_date->setFullText(date(m_ticket.createdAt) + QStringLiteral(" ·"));
    m_opener->setFullText(m_ticket.openedBy ? m_ticket.openedBy->displayName() : QStringLiteral("-"));
    m_assignee->setFullText(m_ticket.assignee ? m_ticket.assignee->displayName() : QStringLiteral("-"));
    if (m_tenant) {
        // A tenant counts as known only if the ticket has one and the labels hold it. Otherwise
        // the cell shows a dimmer "-" and no tooltip.
        const bool known = m_ticket.tenantId && labels.contains(*m_ticket.tenantId);
        const QString text = known ? labels.value(*m_ticket.tenantId) : QStringLiteral("-");
        m_tenantText = text;
        // Until setColumnWidths runs, m_widths holds the default tenant width.
        m_tenant->setText(rowlayout::elideLine(text, m_tenant->font(), m_widths.tenant - 12));
        m_tenant->setToolTip(known ? plaintooltip::plainToolTip(rowlayout::cut(text, 2000)) : QString());
        styledlabel::setTextColor(m_tenant, known ? AppColors::white(0.8) : AppColors::white(0.3));
    }
}

QString TicketRow::metaText() const
{
    // Built from the full texts, not the elided ones, with " → " standing for the arrow icon.
    return m_number->fullText() + QLatin1Char(' ') + m_date->fullText() + QLatin1Char(' ') + m_opener->fullText() + QStringLiteral(" → ") + m_assignee->fullText();
}

// The text shown in the label, which may be elided; empty when the row has no tenant column.
QString TicketRow::tenantText() const { return m_tenant ? m_tenant->text() : QString(); }

void TicketRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_hover)
        p.fillRect(rect(), AppColors::surfaceHover);
    if (!m_isLast)
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::borderSubtle);
}

void TicketRow::setHovered(bool hovered)
{
    if (m_hover == hovered)
        return;
    m_hover = hovered;
    // Hover also fades the delete cell in or out. Hover comes both from enter and leave events and
    // from RowKeys' hoverChanged.
    m_delete->setShown(hovered);
    update();
}

void TicketRow::enterEvent(QEnterEvent *) { setHovered(true); }

void TicketRow::leaveEvent(QEvent *) { setHovered(false); }

void TicketRow::mousePressEvent(QMouseEvent *event)
{
    // Each press starts a fresh tap record; only the left button starts one.
    m_tap.clear();
    if (event->button() == Qt::LeftButton)
        m_tap.press(0, 0, event->globalPosition().toPoint());
}

void TicketRow::mouseMoveEvent(QMouseEvent *event) { m_tap.moved(event->globalPosition().toPoint()); }

void TicketRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // A release outside the row, or with another button, passes -1. The ticket opens only when
    // m_tap.release returns true.
    if (m_tap.release(inside ? 0 : -1, 0, event->globalPosition().toPoint()))
        openTicket(m_ticket.id);
}

// ---- heading and table ---------------------------------------------------------------------

TableHeader::TableHeader(bool showTenant, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tableHeader"));
    setFixedHeight(38);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Heading labels are made without a parent. tableColumn or the layout then places them under
    // the header, and each gets the name "heading_" plus its text.
    auto h = [this](const QString &text) {
        QLabel *l = styledlabel::styledLabel(text, AppColors::white(0.5), 11, std::nullopt, nullptr);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
        l->setFont(f);
        l->setObjectName(QStringLiteral("heading_") + text);
        return l;
    };
    auto *ticket = new QWidget(this);
    auto *tl = new QHBoxLayout(ticket);
    tl->setContentsMargins(ticketPadLeft, 0, ticketPadRight, 0);
    tl->addWidget(h(QStringLiteral("TICKET")));
    row->addWidget(ticket, 1);
    // The column names match the rows', so applyColumnWidths resizes both alike.
    row->addWidget(tableColumn(statusWidth, h(QStringLiteral("STATUS")), this, QStringLiteral("statusColumn")));
    row->addWidget(tableColumn(priorityWidth, h(QStringLiteral("PRIORITY")), this, QStringLiteral("priorityColumn")));
    if (showTenant)
        row->addWidget(tableColumn(tenantWidth, h(QStringLiteral("TENANT")), this, QStringLiteral("tenantColumn")));
    // The unnamed delete column is never resized and stays at deleteWidth.
    row->addWidget(tableColumn(deleteWidth, nullptr, this));
}

void TableHeader::setColumnWidths(const ColumnWidths &widths) { applyColumnWidths(this, widths); }

ColumnWidths ColumnWidths::forRoom(int inner, bool showTenant)
{
    ColumnWidths w;
    // How much wider the default columns are than the room. If the room is wider, short_ is
    // negative and the clamp leaves every default as it is.
    int short_ = ticketMinWidth + statusWidth + priorityWidth + (showTenant ? tenantWidth : 0) + deleteWidth - inner;
    // Each column gives up as much of the shortfall as it can without going below its least width.
    // If the columns are 50 too wide and the tenant column is 40 above its least, the tenant gives
    // 40 and the priority the other 10.
    const auto giveWay = [&short_](int &width, int least) {
        const int given = std::clamp(short_, 0, width - least);
        width -= given;
        short_ -= given;
    };
    if (showTenant)
        giveWay(w.tenant, tenantLeast);
    giveWay(w.priority, priorityLeast);
    // Then the ticket column (it takes what the others leave), and the status last: its longest
    // chip, "IN PROGRESS", needs the most.
    int ticket = ticketMinWidth;
    // The ticket column's width is not returned. It only absorbs shortfall here, so the status
    // gives way only once the ticket column is down to ticketLeast.
    giveWay(ticket, ticketLeast);
    giveWay(w.status, statusLeast);
    return w;
}

int ColumnWidths::least(bool showTenant)
{
    // The sum of all least widths. It is the body's minimum width, and below it the horizontal
    // scroll bar appears.
    return ticketLeast + statusLeast + priorityLeast + (showTenant ? tenantLeast : 0) + deleteWidth;
}

void TableHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::withOpacity(AppColors::surfaceHover, 0.4));
}

TicketTable::TicketTable(const ::TicketList &tickets, const TicketFilter &filter, bool showTenant,
                         const TenantLabels &labels, QWidget *parent)
    : QWidget(parent), m_showTenant(showTenant)
{
    setObjectName(QStringLiteral("ticketTable"));
    m_frame = new QVBoxLayout(this);
    m_frame->setContentsMargins(1, 1, 1, 1);
    m_frame->setSpacing(0);
    // The header sits in a clip widget rather than in a layout. placeHeader moves it sideways with
    // the horizontal scroll, and the clip hides whatever is pushed out to the left.
    m_headerClip = new QWidget(this);
    m_headerClip->setObjectName(QStringLiteral("tableHeaderClip"));
    m_headerClip->setFixedHeight(38);
    m_header = new TableHeader(showTenant, m_headerClip);
    m_frame->addWidget(m_headerClip);
    m_line = new QWidget(this);
    m_line->setFixedHeight(1);
    m_frame->addWidget(m_line);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("tableScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_body = new QWidget();
    m_body->setObjectName(QStringLiteral("tableBody"));
    // Below this width the scroll area scrolls instead of squeezing the columns below their least
    // widths.
    m_body->setMinimumWidth(minimumInnerWidth(showTenant));
    m_body->installEventFilter(this);
    m_body->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    m_scroll->viewport()->installEventFilter(this);
    // Only the rows near the view exist, so each vertical scroll places them again.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeRows(); });
    m_scroll->viewport()->setAutoFillBackground(false);
    m_frame->addWidget(m_scroll, 1);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeHeader(); });
    m_headerClip->installEventFilter(this);
    // The first build fades its rows in; later rebuilds from setTickets do not.
    build(tickets, filter, labels, true);
    placeHeader();

    // The table takes the focus of a press anywhere on it, the scroll area none of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    RowKeys::Rows rows;
    rows.count = [this] { return count(); };
    rows.id = [this](int index) { return m_tickets.shown(index)->id; };
    // Rows are in body coordinates, index × row height, mapped into the viewport. An index out of
    // range, or a row height not yet measured, gives an empty rect.
    rows.rect = [this](int index) {
        if (index < 0 || index >= count() || m_rowHeight <= 0)
            return QRect();
        return QRect(m_body->mapTo(m_scroll->viewport(), QPoint(0, index * m_rowHeight)),
                     QSize(m_body->width(), m_rowHeight));
    };
    rows.rowAt = [this](const QPoint &pos) {
        if (m_rowHeight <= 0)
            return -1;
        const QPoint at = m_body->mapFrom(m_scroll->viewport(), pos);
        // The inverse of rect: with a row height of 61, a point at body y 130 is in row 2. Points
        // outside the body's width or past the last ticket give -1.
        const int index = at.y() >= 0 ? at.y() / m_rowHeight : -1;
        return at.x() >= 0 && at.x() < m_body->width() && index < count() ? index : -1;
    };
    rows.actions = [](int) {
        // The position of each action in this list is the number that run receives.
        return QList<RowKeys::Action>{{QStringLiteral("Open"), 0},
                                      {QStringLiteral("Status"), 0},
                                      {QStringLiteral("Priority"), 0},
                                      {QStringLiteral("Elimina"), Qt::Key_Delete}};
    };
    rows.run = [this](int index, int action) {
        if (action == 0) {
            openTicket(m_tickets.shown(index)->id);
            return;
        }
        // The other actions are the row's own controls: the row is brought into view first.
        const QRect box = m_keys->rows().rect(index);
        // ensureVisible brings the row's middle into view with a margin of one row height.
        // placeRows then makes sure that row's widget exists.
        if (!m_scroll->viewport()->rect().contains(box))
            m_scroll->ensureVisible(m_scroll->horizontalScrollBar()->value(), index * m_rowHeight + m_rowHeight / 2, 0,
                                    m_rowHeight);
        placeRows();
        TicketRow *row = rowFor(index);
        // If the row is still not made, the action does nothing.
        if (!row)
            return;
        if (action == 1)
            row->statusCell()->select()->open();
        else if (action == 2)
            row->priorityCell()->select()->open();
        else
            row->deleteCell()->confirm();
    };
    rows.text = [this](int index) {
        const auto shown = m_tickets.shown(index);
        const Ticket &t = shown.cut();
        return QStringLiteral("#%1 %2, %3, %4").arg(t.id).arg(t.title, t.status, t.priority);
    };
    m_keys = new RowKeys(this, m_scroll, std::move(rows));
    connect(m_keys, &RowKeys::hoverChanged, this, [this](int, int index) {
        // Only the made row at the hovered index is marked, and every other one is cleared.
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_rows[i]->setHovered(m_first + i == index);
    });
}

TicketRow *TicketTable::rowFor(int index) const
{
    const int at = index - m_first;
    // Rows exist only for the contiguous window that starts at m_first, so any index outside it
    // gives null.
    return at >= 0 && at < int(m_rows.size()) ? m_rows[at] : nullptr;
}

void TicketTable::paintEvent(QPaintEvent *)
{
    // The table's box on the surface, and the line under its heading.
    QPainter p(this);
    // The border is blended over the surface so that the line is drawn in an opaque colour.
    const QColor line = blend::over(AppColors::border, AppColors::surface);
    p.fillRect(rect(), AppColors::surface);
    p.fillRect(m_line->geometry(), line);
    p.setPen(QPen(line, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

int TicketTable::minimumInnerWidth(bool showTenant) { return ColumnWidths::least(showTenant); }

void TicketTable::fitColumns()
{
    // The widths follow the viewport, not the body, because the body may be wider and scroll.
    const ColumnWidths widths = ColumnWidths::forRoom(m_scroll->viewport()->width(), m_showTenant);
    if (widths == m_widths)
        return;
    m_widths = widths;
    if (m_header)
        m_header->setColumnWidths(widths);
    // Only the rows made now are updated. Rows made later take m_widths when placeRows creates
    // them.
    for (TicketRow *row : std::as_const(m_rows))
        row->setColumnWidths(widths);
}

bool TicketTable::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes of the body or the clip move the header. A viewport resize first fits the columns
    // and then places the rows, so any new rows get the new widths. No event is consumed.
    if ((watched == m_body || watched == m_headerClip) && event->type() == QEvent::Resize)
        placeHeader();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if ((watched == m_body || watched == m_scroll->viewport()) && event->type() == QEvent::Resize)
        placeRows();
    return QWidget::eventFilter(watched, event);
}

void TicketTable::placeHeader()
{
    if (!m_header)
        return;
    // The header is at least the body's minimum width, so the headings line up with the rows even
    // before the body is laid out.
    const int width = std::max(m_body->width(), m_body->minimumWidth());
    // Scrolled 40 to the right, the header sits at x -40 inside its clip.
    m_header->setGeometry(-m_scroll->horizontalScrollBar()->value(), 0, width, m_headerClip->height());
    m_header->show();
}

void TicketTable::build(const ::TicketList &tickets, const TicketFilter &filter, const TenantLabels &labels,
                        bool animate)
{
    // Every row is dropped. hide() removes it from view at once, before the deferred delete.
    for (TicketRow *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_first = 0;
    m_tickets = tickets;
    m_filter = filter;
    m_labels = labels;
    // m_rowHeight is kept here; setTickets clears it before rebuilding, so the height is measured
    // again.
    placeRows(animate);
}

void TicketTable::placeRows(bool animate)
{
    const int n = int(m_tickets.size());
    if (m_rowHeight == 0 && n > 0) {
        // Every row has the height of the first: one measure for the whole table.
        TicketRow probe(m_tickets.shown(0).cut(), m_filter, m_showTenant, m_labels, false);
        m_rowHeight = std::max(60, probe.sizeHint().height());
    }
    // At least 1, so that an empty list never divides by zero below.
    const int h = std::max(1, m_rowHeight);
    if (m_body->minimumHeight() != n * m_rowHeight)
        m_body->setFixedHeight(n * m_rowHeight);
    const int top = m_scroll->verticalScrollBar()->value();
    const int shown = std::max(m_scroll->viewport()->height(), height());
    // The rows in view and one on either side, so that a small scroll finds them made. Every row
    // made is a score of widgets, each styled: rows far out of view cost memory and time for
    // nothing.
    const int first = std::clamp(top / h - 1, 0, std::max(0, n));
    // With a row height of 61, top at 300 and 500 shown: first = 300/61 − 1 = 3 and last = 800/61
    // + 1 = 14, so rows 3 to 13 are made.
    const int last = std::clamp((top + shown) / h + 1, first, n);
    QList<TicketRow *> spare;
    QList<TicketRow *> next;
    next.reserve(last - first);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const int index = m_first + i;
        // Rows that fall outside the new window become spares for recycling.
        if (index < first || index >= last)
            spare.append(m_rows[i]);
    }
    for (int index = first; index < last; ++index) {
        TicketRow *row = nullptr;
        const bool isLast = index + 1 == n;
        if (index >= m_first && index < m_first + int(m_rows.size())) {
            row = m_rows[index - m_first];
            // A row that already shows this index is kept, and it is refilled only when its
            // last-row flag changes.
            if (row->isLast() != isLast)
                row->setTicket(m_tickets.shown(index).cut(), m_filter, m_labels, isLast);
        } else if (!spare.isEmpty()) {
            // An index new to the window takes a spare row before any new one is made.
            row = spare.takeLast();
            row->setTicket(m_tickets.shown(index).cut(), m_filter, m_labels, isLast);
        } else {
            row = new TicketRow(m_tickets.shown(index).cut(), m_filter, m_showTenant, m_labels, isLast, m_body);
            row->setColumnWidths(m_widths);
            if (animate)
                new FadeCover(row, AppColors::surface, 200, rowDelayMs(index), QEasingCurve::Linear);
        }
        row->setGeometry(0, index * m_rowHeight, m_body->width(), m_rowHeight);
        row->show();
        next.append(row);
    }
    // Spares left unused are dropped.
    for (TicketRow *row : std::as_const(spare)) {
        row->hide();
        row->deleteLater();
    }
    m_rows = next;
    m_first = first;
    // m_keys is checked because the constructor's first build runs before RowKeys is made.
    if (m_keys) {
        // Rows handed to other tickets keep no hover of the ticket they showed before: the row
        // under the pointer is read again.
        m_keys->refreshHover();
        const int hovered = m_keys->hovered();
        for (int i = 0; i < int(m_rows.size()); ++i)
            m_rows[i]->setHovered(m_first + i == hovered);
    }
}

void TicketTable::setTickets(const ::TicketList &tickets, const TicketFilter &filter, bool showTenant,
                             const TenantLabels &labels)
{
    // A change in the tenant column or in the number of tickets rebuilds the header and all rows,
    // without fading in. An equal count only refills the rows on show.
    if (showTenant != m_showTenant || tickets.size() != m_tickets.size()) {
        m_showTenant = showTenant;
        auto *header = new TableHeader(showTenant, m_headerClip);
        m_header->hide();
        m_header->deleteLater();
        m_header = header;
        // Widths are reset before fitting. If the fitted widths equal the defaults, fitColumns
        // returns early, so the new header is given m_widths directly on the next line.
        m_widths = ColumnWidths();
        fitColumns();
        m_header->setColumnWidths(m_widths);
        m_body->setMinimumWidth(minimumInnerWidth(showTenant));
        m_rowHeight = 0;
        build(tickets, filter, labels, false);
        placeHeader();
        if (m_keys)
            m_keys->rowsChanged();
        return;
    }
    m_tickets = tickets;
    m_filter = filter;
    m_labels = labels;
    // Only the rows on show are refilled, each keeping its index; rows out of view are made from
    // m_tickets when scrolled to.
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const int index = m_first + i;
        m_rows[i]->setTicket(tickets.shown(index).cut(), filter, labels, index + 1 == tickets.size());
    }
    // RowKeys is told the rows changed, so it can read them again through its callbacks.
    if (m_keys)
        m_keys->rowsChanged();
}

} // namespace tickets
