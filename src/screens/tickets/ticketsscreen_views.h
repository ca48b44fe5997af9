#pragma once
// The views the ticket list is made of. They belong to TicketsScreen alone and are shared only
// between its source files.
#include "core/controls/clickable.h"
#include "widgets/rowkeys.h"
#include "core/providers/ticket_providers.h"
#include "models/tenantoption.h"
#include "models/ticket.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
class QTimer;
class TenantFilter;
class TicketCardList;

namespace tickets {

using TenantLabels = QHash<qint64, QString>;

// Fixed widths of the table's columns.
constexpr int statusWidth = 150;
constexpr int priorityWidth = 132;
constexpr int tenantWidth = 180;
constexpr int deleteWidth = 44;
// The least room the ticket column keeps while the other columns have their full widths.
constexpr int ticketMinWidth = 160;

// The widths of the columns beside the ticket column for the room the table has. With room for
// the ticket column's least width they are the fixed widths above; with less, the tenant column
// gives way first (its text elides), then priority, the ticket column and status, each down to
// what its content needs, so that the table fits a window down to the narrowest that shows it.
// Only a table narrower than `least` scrolls sideways, heading and rows together.
struct ColumnWidths {
    int status = statusWidth;
    int priority = priorityWidth;
    int tenant = tenantWidth;

    static ColumnWidths forRoom(int inner, bool showTenant);
    static int least(bool showTenant);
    bool operator==(const ColumnWidths &) const = default;
};

// Pushes the ticket's detail over the list.
void openTicket(qint64 id);

// ---- small pieces ---------------------------------------------------------------------------

// A one-line label that cuts its text with an ellipsis when it has too little room.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    // Asks for the room of the whole text, whatever is shown of it now, so that a label given a
    // longer text is laid out again rather than cut to the width of the text it had before.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void elide();
    QString m_full;
};

// Covers a view with a colour that fades away: the view seems to fade in from that colour.
// It deletes itself when done.
class FadeCover : public QWidget {
public:
    FadeCover(QWidget *target, const QColor &color, int durationMs, int delayMs, const QEasingCurve &curve);
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor m_color;
    qreal m_opacity = 1.0;
};

// Shows one view at a time; a new view cross-fades over the old one.
class ContentSwitcher : public QWidget {
public:
    explicit ContentSwitcher(QWidget *parent = nullptr);
    // Takes over `view`; the view shown so far fades out and is deleted.
    void setView(QWidget *view, bool animate = true);
    QWidget *view() const { return m_view; }
    bool isFading() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_outgoing; // the picture of the old view, fading out
};

// One chip of the filter bar.
// A filter chip: a button (Clickable) named by its text.
class Chip : public Clickable {
public:
    Chip(const QString &text, const QColor &color, std::function<void()> onTap, QWidget *parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QColor m_color;
    bool m_selected = false;
};

// ---- filters --------------------------------------------------------------------------------

struct FilterChoices {
    QString status;
    std::optional<QString> priority;
    std::optional<qint64> tenantId;
};

struct FilterCallbacks {
    std::function<void(QString)> onStatus;
    std::function<void(std::optional<QString>)> onPriority;
    std::function<void(std::optional<qint64>)> onTenant;
};

// The chips and the tenant filter, wrapping onto further lines, 6 apart.
class FilterBar : public QWidget {
public:
    FilterBar(FilterCallbacks callbacks, bool padded, QWidget *parent = nullptr);
    void setChoices(const FilterChoices &choices, const TenantOptionList &tenants);
    TenantFilter *tenantFilter() const { return m_tenant; }
    Chip *chip(const QString &text) const;

private:
    QList<Chip *> m_statusChips;
    QList<Chip *> m_priorityChips;
    QWidget *m_tenantGap;
    TenantFilter *m_tenant;
};

// The filter area: in a wide window a framed box captioned "FILTERS", else the bare bar.
class FiltersCard : public QWidget {
public:
    FiltersCard(bool wide, FilterCallbacks callbacks, QWidget *parent = nullptr);
    bool isWide() const { return m_wide; }
    FilterBar *bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_wide;
    FilterBar *m_bar;
};

// ---- table ----------------------------------------------------------------------------------

// The compact chooser of the status and priority cells: the current value's badge and a small
// arrow in a bordered box; a press opens the options below it.
// The in-place chooser of a row's cell: a button to the pointer; the keyboard reaches it through
// the table's row actions, so it is no Tab stop of its own.
class InlineSelect : public Clickable {
public:
    // Makes the badge of a value in the given parent.
    using Badge = std::function<QWidget *(const QString &, QWidget *)>;
    InlineSelect(QString value, QStringList options, Badge badge, std::function<void(QString)> onSelected,
                 QWidget *parent = nullptr);
    void setValue(const QString &value);
    QString value() const { return m_value; }
    QStringList options() const { return m_options; }
    // Opens the options as a press does.
    void open();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_value;
    QStringList m_options;
    Badge m_badge;
    std::function<void(QString)> m_onSelected;
    QHBoxLayout *m_row;
    QWidget *m_current = nullptr;
};

// The in-place status or priority chooser of one row. A choice, the current one included, sends
// the one-key change and reloads the list of the row's filter when it succeeds.
class ChangeCell : public QWidget {
public:
    enum class Kind { Status, Priority };
    ChangeCell(Kind kind, const Ticket &ticket, const TicketFilter &filter, QWidget *parent = nullptr);
    void setTicket(const Ticket &ticket, const TicketFilter &filter);
    InlineSelect *select() const { return m_select; }

    using QWidget::update;

private:
    // Sends {status|priority: value} for the row's ticket.
    void update(const QString &value);

    Kind m_kind;
    qint64 m_ticketId;
    TicketFilter m_filter;
    InlineSelect *m_select;
};

class StatusCell : public ChangeCell {
public:
    StatusCell(const Ticket &ticket, const TicketFilter &filter, QWidget *parent = nullptr)
        : ChangeCell(Kind::Status, ticket, filter, parent)
    {
    }
};

class PriorityCell : public ChangeCell {
public:
    PriorityCell(const Ticket &ticket, const TicketFilter &filter, QWidget *parent = nullptr)
        : ChangeCell(Kind::Priority, ticket, filter, parent)
    {
    }
};

// The row's delete action: shown and pressable only while the row is hovered.
// The bin of a row, shown while the pointer is over the row: a button to the pointer while shown
// (the press belongs to the row while it is hidden); the keyboard deletes through the table's
// row actions, so it is no Tab stop of its own.
class DeleteCell : public Clickable {
public:
    DeleteCell(const Ticket &ticket, const TicketFilter &filter, QWidget *parent = nullptr);
    void setTicket(const Ticket &ticket, const TicketFilter &filter);
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    qreal opacity() const { return m_opacity; }
    // Asks and deletes, as a press does.
    void confirm();

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override;

private:
    qint64 m_ticketId;
    QString m_title;
    TicketFilter m_filter;
    bool m_shown = false;
    qreal m_opacity = 0.0;
    QVariantAnimation *m_fade;
};

class TicketRow : public QWidget {
public:
    TicketRow(const Ticket &ticket, const TicketFilter &filter, bool showTenant, const TenantLabels &labels,
              bool isLast, QWidget *parent = nullptr);
    void setTicket(const Ticket &ticket, const TicketFilter &filter, const TenantLabels &labels, bool isLast);
    // Gives the columns beside the ticket column these widths.
    void setColumnWidths(const ColumnWidths &widths);
    const Ticket &ticket() const { return m_ticket; }
    bool isHovered() const { return m_hover; }
    // The table says which row the pointer is over when the rows moved under a still pointer.
    void setHovered(bool hovered);
    bool isLast() const { return m_isLast; }
    // The creation date as day/month/year from the time as it was read.
    static QString date(const QDateTime &time);

    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *numberLabel() const { return m_number; }
    ElidedLabel *dateLabel() const { return m_date; }
    ElidedLabel *openerLabel() const { return m_opener; }
    ElidedLabel *assigneeLabel() const { return m_assignee; }
    QString metaText() const;
    QString tenantText() const;
    StatusCell *statusCell() const { return m_status; }
    PriorityCell *priorityCell() const { return m_priority; }
    DeleteCell *deleteCell() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    // A press and its release on the row, the pointer not moved past the drag distance, open it.
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void fill(const TenantLabels &labels);

    Ticket m_ticket;
    bool m_showTenant;
    bool m_isLast;
    bool m_hover = false;
    RowTap m_tap;
    ElidedLabel *m_title;
    ElidedLabel *m_number;
    ElidedLabel *m_date;
    ElidedLabel *m_opener;
    ElidedLabel *m_assignee;
    StatusCell *m_status;
    PriorityCell *m_priority;
    QLabel *m_tenant = nullptr;
    QString m_tenantText;
    DeleteCell *m_delete;
    ColumnWidths m_widths;
};

class TableHeader : public QWidget {
public:
    explicit TableHeader(bool showTenant, QWidget *parent = nullptr);
    void setColumnWidths(const ColumnWidths &widths);

protected:
    void paintEvent(QPaintEvent *) override;
};

// The table of a wide window; rows fade in one after the other when it is first shown.
class TicketTable : public QWidget {
    Q_OBJECT
public:
    TicketTable(const ::TicketList &tickets, const TicketFilter &filter, bool showTenant, const TenantLabels &labels,
                QWidget *parent = nullptr);
    // Shows `tickets` (as many as before) in the rows already there, without entry animation.
    void setTickets(const ::TicketList &tickets, const TicketFilter &filter, bool showTenant,
                    const TenantLabels &labels);
    // The rows that exist: those in view and a few around them, in the order of the list. A row is
    // made when it scrolls into view and handed to another ticket when it leaves it.
    QList<TicketRow *> rows() const { return m_rows; }
    // The index in the list of the first of rows(), and the height of every row.
    int firstRow() const { return m_first; }
    int rowHeight() const { return m_rowHeight; }
    int count() const { return int(m_tickets.size()); }
    bool showsTenant() const { return m_showTenant; }
    // The entry delay of row i.
    static int rowDelayMs(int index) { return index * 18; }
    // The width below which the table scrolls sideways.
    static int minimumInnerWidth(bool showTenant);
    TableHeader *header() const { return m_header; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The table's keyboard: one Tab stop; the current row follows its ticket's id; Return or
    // Space opens it, Delete asks to delete it, the Menu key offers the status and priority too.
    RowKeys *keys() const { return m_keys; }
    // The made row showing the ticket at `index`, or null.
    TicketRow *rowFor(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void build(const ::TicketList &tickets, const TicketFilter &filter, const TenantLabels &labels, bool animate);
    // Makes, reuses and places the rows of the part in view.
    void placeRows(bool animate = false);
    // Keeps the heading as wide as the rows and moved with their sideways scroll.
    void placeHeader();
    // The column widths for the room in view, given to the heading and every row.
    void fitColumns();

    bool m_showTenant;
    ColumnWidths m_widths;
    QVBoxLayout *m_frame;
    QWidget *m_headerClip; // shows the part of the heading above the rows in view
    QWidget *m_line;       // the line under the heading, painted by the table
    TableHeader *m_header = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_body;
    ::TicketList m_tickets;
    TicketFilter m_filter;
    TenantLabels m_labels;
    QList<TicketRow *> m_rows;
    int m_first = 0;
    int m_rowHeight = 0;
    RowKeys *m_keys = nullptr;
};

// The column of cards of a narrow window, painted as they scroll into view.
class TicketList : public QWidget {
public:
    explicit TicketList(const ::TicketList &tickets, QWidget *parent = nullptr);
    // Shows `tickets` (as many as before) in the cards already there, without entry animation.
    void setTickets(const ::TicketList &tickets);
    TicketCardList *cards() const { return m_cards; }

private:
    TicketCardList *m_cards;
};

// ---- placeholders and states ----------------------------------------------------------------

class TableSkeleton : public QWidget {
public:
    explicit TableSkeleton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

class SkeletonCard : public QWidget {
public:
    explicit SkeletonCard(int delayMs, QWidget *parent = nullptr);
    int delayMs() const { return m_delayMs; }
    bool isPulsing() const;
    QColor barColor() const;
    QSize sizeHint() const override { return {320, 112}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void startPulse();

    int m_delayMs;
    bool m_waited = false;
    QVariantAnimation *m_ctrl; // 0..1 forth and back, 1200 ms each way
    QTimer *m_delay;
};

class SkeletonTicketList : public QWidget {
public:
    explicit SkeletonTicketList(QWidget *parent = nullptr);
};

class EmptyView : public QWidget {
public:
    explicit EmptyView(QWidget *parent = nullptr);
};

class ErrorView : public QWidget {
public:
    explicit ErrorView(const QString &message, QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;

private:
    QLabel *m_message;
};

} // namespace tickets
