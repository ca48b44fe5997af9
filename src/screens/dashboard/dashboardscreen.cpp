/*
 * The staff dashboard. A provider loads DashboardData, and the screen watches it and rebuilds its
 * body in render for each new value: a loading ring, an error view, or the counters and ticket
 * lists inside a scroll area with pull-to-refresh. The width of the window decides whether two or
 * four counters share a row, and a change across that width builds the data view again.
 * DashboardRowList paints each row from layoutOf. The mouse, the keyboard rows and the hover
 * repaints use layoutOf too, so what is drawn and what reacts to the pointer are the same
 * rectangles.
 */
#include "screens/dashboard/dashboardscreen.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/progressring.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/jsonlists.h"
#include "screens/dashboard/dashboardlists.h"
#include "widgets/liststateviews.h"
#include "widgets/pulltorefresh.h"
#include "widgets/rowkeys.h"
#include "widgets/rowlayout.h"
#include "widgets/styledlabel.h"
#include "widgets/windowwidthwatch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// The screen's own pieces, in a namespace of their own: the client may be built with several
// source files in one unit.
namespace dashboard {
namespace {

// The dashboard's data, loaded once and kept until it is invalidated or the user signs out.
const state::FutureProvider<DashboardData> dashboardProvider{
    QStringLiteral("dashboardProvider"),
    [](state::Ref &) -> QCoro::Task<DashboardData> {
        // The two ticket lists are read while the reply is parsed (off the window's thread for a
        // long one), each element dropped once read: the decoded lists are never whole in memory.
        // What is kept is each element's text, read again for the rows in view.
        auto recent = json::keepRecords<Ticket>("recentTickets", &dashboard::recentTicket);
        // Both readers are the ones DashboardData::fromJson uses, so an element is accepted or
        // refused alike on either path.
        auto attention = json::keepRecords<NeedsAttentionItem>("needsAttention", &NeedsAttentionItem::fromJson);
        json::ListTakers takers{recent, attention};
        QCoro::Task<Json> asking = ApiClient::instance().getDashboard(std::move(takers));
        const Json reply = co_await std::move(asking);
        // Read in the order DashboardData::fromJson reads, so that a reply wrong in several places
        // fails as it would there: the counters, then each list. The taken lists are empty in the
        // reply.
        Json counters = reply;
        // A reply that is not an object reaches fromJson unchanged.
        if (counters.is_object()) {
            counters.erase("recentTickets");
            counters.erase("needsAttention");
        }
        DashboardData data = DashboardData::fromJson(counters);
        // json::optList on the reply itself tells whether the member was there. If it is absent or
        // null, the list stays empty as it would in fromJson, and the records come from the taker.
        if (json::optList(reply, "recentTickets"))
            data.recentTickets = recent->records();
        if (json::optList(reply, "needsAttention"))
            data.needsAttention = attention->records();
        co_return data;
    },
};

// Fixed colours of the counters, chips and headings, given as ARGB values.
const QColor blue = AppColors::argb(0xFF3B82F6u);
const QColor orange = AppColors::argb(0xFFF59E0Bu);
const QColor red = AppColors::argb(0xFFEF4444u);
const QColor redAccent = AppColors::argb(0xFFFF5252u);
const QColor amber = AppColors::argb(0xFFFFC107u);
const QColor grey = AppColors::argb(0x9EFFFFFFu);

// Every label made here shows plain text, so a title or a count that holds markup characters
// appears as typed.
QLabel *label(const QString &text, const QColor &color, int px, QFont::Weight weight, QWidget *parent)
{
    QLabel *l = styledlabel::styledLabel(text, color, px, weight, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A one-line label cut with an ellipsis when too narrow.
class Elided : public QLabel {
public:
    Elided(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
    {
        // The Ignored width policy lets the layout give the label any width, and resizeEvent then
        // cuts the text to fit that width.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        // The text is cut from m_full each time, not from what is shown, so widening the label
        // brings the full words back.
        setText(rowlayout::elideLine(m_full, font(), width()));
    }

private:
    QString m_full;
};

// A framed box on the surface colour.
QWidget *framed(const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    // WA_StyledBackground makes a plain QWidget paint the background and border from its style
    // sheet.
    box->setAttribute(Qt::WA_StyledBackground);
    // The rule names the box by its object name, so the background and border do not spread to the
    // child widgets.
    box->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; }")
                           .arg(name, AppColors::css(AppColors::surface), AppColors::css(AppColors::borderSubtle)));
    return box;
}

// One counter.
QWidget *statCard(const QString &text, qint64 value, const QString &icon, const QColor &color, QWidget *parent)
{
    QWidget *card = framed(QStringLiteral("statCard"), parent);
    // The label, value and colour are also stored as properties on the card, so they can be read
    // without going through its child labels.
    card->setProperty("label", text);
    card->setProperty("value", value);
    card->setProperty("color", color);
    card->setMinimumHeight(84);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto *square = new QWidget(card);
    square->setObjectName(QStringLiteral("statIcon"));
    square->setFixedSize(38, 38);
    square->setAttribute(Qt::WA_StyledBackground);
    square->setStyleSheet(
        QStringLiteral("#statIcon { background-color: %1; }").arg(AppColors::css(AppColors::withOpacity(color, 0.15))));
    auto *sq = new QHBoxLayout(square);
    sq->setContentsMargins(0, 0, 0, 0);
    sq->addWidget(new IconView(icon, color, 20, square), 0, Qt::AlignCenter);
    row->addWidget(square, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout();
    column->setSpacing(2);
    // Neither text sets the card's width: at narrow widths they are cut with "…".
    QLabel *number = new Elided(QString::number(value), card);
    number->setFont(AppFonts::pixelFont(24, QFont::Bold));
    number->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(color)));
    number->setObjectName(QStringLiteral("statValue"));
    column->addWidget(number);
    QLabel *caption = new Elided(text, card);
    caption->setFont(AppFonts::pixelFont(12));
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
    caption->setObjectName(QStringLiteral("statLabel"));
    column->addWidget(caption);
    row->addLayout(column, 1);
    return card;
}

// A painted ticket list whose chevrons open the ticket over the dashboard.
QWidget *ticketList(DashboardRowList *list)
{
    // The list is the connection's context, so the connection ends when the list is deleted along
    // with the body.
    QObject::connect(list, &DashboardRowList::openRequested, list, [](qint64 id) {
        const Location location(QStringLiteral("/tickets/%1").arg(id));
        // The router push is a coroutine started through async::spawn, so the slot does not wait
        // for the navigation; the location is captured by value.
        async::spawn([location]() -> QCoro::Task<> { co_await router::appRouter().push(location); });
    });
    return list;
}

QWidget *heading(const QString &text, QWidget *parent)
{
    QLabel *l = label(text, Qt::white, 16, QFont::DemiBold, parent);
    l->setObjectName(QStringLiteral("sectionHeading"));
    return l;
}

} // namespace
} // namespace dashboard

DashboardScreen::DashboardScreen(QWidget *parent) : QWidget(parent)
{
    using namespace dashboard;
    setObjectName(QStringLiteral("dashboardScreen"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The width is taken from the top-level window, not from this widget; above wideWidth, four
    // counters share a row.
    m_wide = window()->width() > wideWidth;
    // Each reported value is kept in m_value, so updateWidth can render again without loading
    // again.
    Services::instance().container().watch(dashboardProvider, this,
                                           [this](const state::AsyncValue<DashboardData> &v) {
                                               m_value = v;
                                               render();
                                           });
    // The watcher is parented to the screen and calls updateWidth.
    new WindowWidthWatch(this, [this] { updateWidth(); });
}

// m_body is a guarded pointer. The cast gives null while the body is a loading or error view,
// because only buildBody returns a PullToRefresh.
PullToRefresh *DashboardScreen::pullToRefresh() const { return qobject_cast<PullToRefresh *>(m_body.data()); }

void DashboardScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole screen with the background colour, which shows through the scroll area and
    // the content that are made see-through below.
    p.fillRect(rect(), AppColors::background);
}

void DashboardScreen::updateWidth()
{
    const bool wide = window()->width() > wideWidth;
    // Only crossing wideWidth matters; a resize that stays on the same side changes nothing.
    if (wide == m_wide)
        return;
    m_wide = wide;
    // Only the data view depends on the width, so a loading or error view is left as it is.
    if (m_stateName == u"data")
        render();
}

void DashboardScreen::render()
{
    using namespace dashboard;
    QWidget *view = nullptr;
    // A reload after a pull or a retry shows the loading state until the new data arrives.
    if (m_value.isLoading() || m_value.isRefreshing()) {
        m_stateName = QStringLiteral("loading");
        view = new QWidget();
        auto *l = new QVBoxLayout(view);
        auto *ring = new ProgressRing(36, 4.0, AppColors::primary, view);
        ring->setObjectName(QStringLiteral("dashboardLoading"));
        l->addWidget(ring, 0, Qt::AlignCenter);
    } else if (m_value.hasError() && errors::endsSession(m_value.error())) {
        // Asking again would be refused again: the way on is the sign-in.
        m_stateName = QStringLiteral("error");
        view = new ListErrorView(m_value.error());
    } else if (m_value.hasError()) {
        m_stateName = QStringLiteral("error");
        view = new QWidget();
        auto *l = new QVBoxLayout(view);
        l->addStretch(1);
        l->addWidget(new IconView(QStringLiteral("error_outline"), redAccent, 44, view), 0, Qt::AlignHCenter);
        l->addSpacing(10);
        QLabel *text = label(QStringLiteral("Failed to load dashboard"), Qt::white, 15, QFont::Medium, view);
        text->setObjectName(QStringLiteral("dashboardError"));
        l->addWidget(text, 0, Qt::AlignHCenter);
        l->addSpacing(6);
        auto *retry = new QPushButton(QStringLiteral("Retry"), view);
        retry->setObjectName(QStringLiteral("retryButton"));
        retry->setProperty("variant", QStringLiteral("text"));
        retry->setCursor(Qt::PointingHandCursor);
        connect(retry, &QPushButton::clicked, this,
                [] { Services::instance().container().invalidate(dashboardProvider); });
        l->addWidget(retry, 0, Qt::AlignHCenter);
        l->addStretch(1);
    } else {
        m_stateName = QStringLiteral("data");
        view = buildBody(m_value.value());
    }
    // The old view may be the one whose event started this (a pull, a press of "Retry").
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        // Because of that, the old view is hidden and deleted later rather than at once; removing
        // it from the layout first keeps the layout from placing it again.
        m_body->deleteLater();
    }
    m_body = view;
    m_layout->addWidget(view);
    view->show();
}

QWidget *DashboardScreen::buildBody(const DashboardData &data)
{
    using namespace dashboard;
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("dashboardBody"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 22, 24, 32);
    column->setSpacing(0);
    QLabel *title = label(QStringLiteral("Dashboard"), Qt::white, 24, QFont::Bold, content);
    title->setObjectName(QStringLiteral("dashboardTitle"));
    column->addWidget(title);
    column->addSpacing(18);

    struct Counter {
        QString text;
        qint64 value;
        QColor color;
        QString icon;
    };
    // Ten counters in a fixed order: the first eight fill the grid, and the last two always share
    // a row of their own below it.
    const QList<Counter> counters{
        {QStringLiteral("Open"), data.openTickets, blue, QStringLiteral("inbox")},
        {QStringLiteral("In Progress"), data.inProgressTickets, orange, QStringLiteral("sync")},
        {QStringLiteral("Unassigned"), data.unassignedTickets, red, QStringLiteral("person_off")},
        {QStringLiteral("High Priority"), data.highPriorityTickets, redAccent, QStringLiteral("priority_high")},
        {QStringLiteral("Customers"), data.totalCustomers, AppColors::primary, QStringLiteral("business")},
        {QStringLiteral("Projects"), data.totalProjects, AppColors::primaryLight, QStringLiteral("folder")},
        {m_wide ? QStringLiteral("Pending Quotes") : QStringLiteral("Quotes"), data.pendingQuotes, amber,
         QStringLiteral("description")},
        {QStringLiteral("Users"), data.totalUsers, grey, QStringLiteral("people")},
        {QStringLiteral("Opened Today"), data.openedTodayTickets, blue, QStringLiteral("calendar_today")},
        {QStringLiteral("Oldest Open (days)"), data.oldestOpenAgeDays, data.oldestOpenAgeDays >= 7 ? redAccent : grey,
         QStringLiteral("hourglass_empty")},
    };
    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("counterGrid"));
    grid->setSpacing(12);
    // With perRow at 4, the eight cards take rows 0 and 1. With 2 they take four rows, so index 5
    // goes to row 2, column 1.
    const int perRow = m_wide ? 4 : 2;
    for (int i = 0; i < 8; ++i) {
        const Counter &c = counters[i];
        grid->addWidget(statCard(c.text, c.value, c.icon, c.color, content), i / perRow, i % perRow);
    }
    // Equal stretch on every column keeps the cards the same width.
    for (int col = 0; col < perRow; ++col)
        grid->setColumnStretch(col, 1);
    column->addLayout(grid);
    column->addSpacing(12);
    auto *last = new QGridLayout();
    last->setSpacing(12);
    // i - 8 puts counter 8 in column 0 and counter 9 in column 1.
    for (int i = 8; i < 10; ++i) {
        const Counter &c = counters[i];
        last->addWidget(statCard(c.text, c.value, c.icon, c.color, content), 0, i - 8);
    }
    last->setColumnStretch(0, 1);
    last->setColumnStretch(1, 1);
    column->addLayout(last);

    // The Needs Attention section is left out when its list is empty. The Recent Tickets heading
    // always shows, but its list only when it has tickets.
    if (!data.needsAttention.isEmpty()) {
        column->addSpacing(28);
        auto *head = new QHBoxLayout();
        head->setSpacing(8);
        head->addWidget(new IconView(QStringLiteral("warning_amber"), amber, 20, content));
        head->addWidget(heading(QStringLiteral("Needs Attention"), content));
        // The badge shows the number of kept records, which is also the number of rows in the list
        // below.
        QLabel *badge = label(QString::number(data.needsAttention.size()), Qt::white, 11, QFont::Bold, content);
        badge->setObjectName(QStringLiteral("attentionCount"));
        badge->setStyleSheet(QStringLiteral("color: #ffffff; background-color: %1; padding: 1px 7px;")
                                 .arg(AppColors::css(red)));
        head->addWidget(badge);
        head->addStretch(1);
        column->addLayout(head);
        column->addSpacing(10);
        // Each list gets only its own kind of records, and the other kind stays empty.
        column->addWidget(ticketList(new DashboardRowList(DashboardRowList::Attention, data.needsAttention, {}, content)));
    }

    column->addSpacing(28);
    column->addWidget(heading(QStringLiteral("Recent Tickets"), content));
    column->addSpacing(10);
    if (!data.recentTickets.isEmpty())
        column->addWidget(ticketList(new DashboardRowList(DashboardRowList::Recent, {}, data.recentTickets, content)));
    column->addStretch(1);

    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    // The content follows the viewport's width and the horizontal bar is off, so the elided labels
    // and the rows shrink instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // Both backgrounds are turned off so that the screen's own paintEvent fill shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *pull = new PullToRefresh(scroll);
    pull->setColor(AppColors::primary);
    pull->setBackgroundColor(AppColors::surface);
    // The pull ends at once; the entry reloads and the loading state shows meanwhile.
    pull->setOnRefresh([]() -> QCoro::Task<> {
        Services::instance().container().invalidate(dashboardProvider);
        co_return;
    });
    return pull;
}

namespace {

// The side of the chevron's square in pixels, which is also the least inner height of a recent
// row.
constexpr int dashListChevron = 28;

QFont dashListTitleFont(DashboardRowList::Kind kind)
{
    // Attention titles are drawn at medium weight and recent titles at normal weight, both at 14
    // px.
    return AppFonts::pixelFont(14, kind == DashboardRowList::Attention ? QFont::Medium : QFont::Normal);
}

QFont dashListChipFont()
{
    QFont f = AppFonts::pixelFont(10, QFont::Bold);
    // The chip text is set 0.5 px wider apart.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return f;
}

QFont dashListStatusFont() { return AppFonts::pixelFont(12, QFont::DemiBold); }

// A see-through colour blended once onto the list's opaque surface.
QColor dashListOnSurface(const QColor &top)
{
    // Each channel is top times alpha plus surface times one minus alpha; at alpha 0.4 that is 0.4
    // of the top colour and 0.6 of the surface. The result is opaque, so filling an area twice
    // gives the same colour as filling it once.
    const QColor base = AppColors::surface;
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + base.redF() * (1 - a)), float(top.greenF() * a + base.greenF() * (1 - a)),
                            float(top.blueF() * a + base.blueF() * (1 - a)));
}

// The chip height is the chip font's line height plus 6.
int dashListChipHeight() { return QFontMetrics(dashListChipFont()).height() + 6; }

} // namespace

DashboardRowList::DashboardRowList(Kind kind, json::KeptRecords<NeedsAttentionItem> attention,
                                   json::KeptRecords<Ticket> recent, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_attention(std::move(attention)), m_recent(std::move(recent))
{
    setObjectName(kind == Attention ? QStringLiteral("attentionList") : QStringLiteral("recentList"));
    setAccessibleName(kind == Attention ? QStringLiteral("Needs Attention") : QStringLiteral("Recent Tickets"));
    // WA_OpaquePaintEvent relies on paintEvent covering every pixel it is asked for, which it does
    // by filling the dirty rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The width follows the layout, and the height is fixed to fit every row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The 2 extra pixels are the frame's top and bottom lines; for example, 5 recent rows of 44 px
    // give a height of 222.
    setFixedHeight(count() * rowHeight() + 2);
    // The keyboard: one Tab stop with a current row; Return or Space opens its ticket.
    RowKeys::Rows rows;
    // RowKeys gets callbacks into this list rather than copies, so it sees the same rows and
    // rectangles that are painted.
    rows.count = [this] { return count(); };
    rows.id = [this](int row) { return ticketId(row); };
    rows.rect = [this](int row) { return layoutOf(row).row; };
    rows.rowAt = [this](const QPoint &pos) { return rowAt(pos); };
    // Every row has the one action "Open" at index 0, and run ignores the action index.
    rows.actions = [](int) { return QList<RowKeys::Action>{{QStringLiteral("Open"), 0}}; };
    rows.run = [this](int row, int) {
        // A row whose id reads as 0 emits nothing.
        if (const qint64 id = ticketId(row); id != 0)
            Q_EMIT openRequested(id);
    };
    rows.text = [this](int row) { return fullTitle(row); };
    RowKeys::attachInPage(this, std::move(rows));
}

int DashboardRowList::count() const { return int(m_kind == Attention ? m_attention.size() : m_recent.size()); }

int DashboardRowList::rowHeight() const
{
    // An attention row is 10 px, then the title, 6 px, a chip and 10 px. A recent row is 8 +
    // max(title, 28) + 8, so the chevron square always fits inside it.
    const int title = QFontMetrics(dashListTitleFont(m_kind)).height();
    if (m_kind == Attention)
        return 10 + title + 6 + dashListChipHeight() + 10;
    return 8 + std::max(title, dashListChevron) + 8;
}

qint64 DashboardRowList::ticketId(int row) const
{
    // The shown form carries the id: a long ticket is not read whole for it. None reads as 0,
    // which no ticket has.
    if (m_kind == Attention) {
        const auto shown = m_attention.tryShown(row);
        return shown ? (*shown)->ticket.id : 0;
    }
    const auto shown = m_recent.tryShown(row);
    return shown ? (*shown)->id : 0;
}

namespace {
// Two blanks separate the id from the title; for example, id 42 and the title "Printer" give "#42
// Printer".
QString dashListAttentionTitle(const Ticket &t) { return QLatin1Char('#') + QString::number(t.id) + QStringLiteral("  ") + t.title; }
} // namespace

QString DashboardRowList::fullTitle(int row) const
{
    if (m_kind == Attention) {
        // tryRead reads the whole record, and a row that yields no record gives empty text.
        const std::optional<NeedsAttentionItem> item = m_attention.tryRead(row);
        return item ? dashListAttentionTitle(item->ticket) : QString();
    }
    const std::optional<Ticket> ticket = m_recent.tryRead(row);
    return ticket ? ticket->title : QString();
}

DashboardRowList::RowLayout DashboardRowList::layoutOf(int row) const
{
    RowLayout l;
    // A row out of range gives empty rectangles, so no point lies on its chevron.
    if (row < 0 || row >= count())
        return l;
    const int h = rowHeight();
    // Rows start below the 1 px frame at y = 1 + row × h and are 2 px narrower than the widget;
    // for example, row 2 of 44 px starts at y 89.
    l.row = QRect(1, 1 + row * h, std::max(0, width() - 2), h);
    const QFont titleFont = dashListTitleFont(m_kind);
    const int titleH = QFontMetrics(titleFont).height();
    if (m_kind == Attention) {
        // The inner area is inset 14 px on the left, 8 px on the right and 10 px at the top and
        // bottom.
        const QRect inner = l.row.adjusted(14, 10, -8, -10);
        QRect chevron;
        // placeRightToLeft takes the chevron off the right end with an 8 px gap and returns what
        // is left for the text. The chevron is then given its full 28 px height, centred on the
        // row.
        const QRect text = rowlayout::placeRightToLeft(inner, {{dashListChevron, &chevron}}, 8);
        l.chevron = QRect(chevron.left(), l.row.center().y() - dashListChevron / 2, chevron.width(), dashListChevron);
        l.title = QRect(text.left(), inner.top(), text.width(), titleH);
        const NeedsAttentionItem item = m_attention.shown(row).cut();
        l.titleText = rowlayout::elideLine(dashListAttentionTitle(item.ticket), titleFont, l.title.width());
        const QFont chipFont = dashListChipFont();
        int x = text.left();
        // bottom() + 1 is the first pixel below the title, so the chips start 6 px under it.
        const int y = l.title.bottom() + 1 + 6;
        auto chip = [&](const QString &label, const QColor &color) {
            // A chip is its text's width plus 12 px of padding plus 2 px for its edge.
            const int w = rowlayout::textWidth(label, chipFont) + 12 + 2;
            // A chip that would pass the text area's right edge is skipped without moving x, so a
            // later, narrower chip may still fit.
            if (x + w > text.right() + 1)
                return;
            l.chipRects << QRect(x, y, w, dashListChipHeight());
            l.chipTexts << label;
            l.chipColors << color;
            // Chips are placed 6 px apart, in the order HIGH, UNASSIGNED, STALE.
            x += w + 6;
        };
        if (item.isHigh())
            chip(QStringLiteral("HIGH"), AppColors::redAccent());
        if (item.isUnassigned())
            chip(QStringLiteral("UNASSIGNED"), AppColors::argb(0xFFEF4444u));
        if (item.isStale())
            chip(QStringLiteral("STALE >7d"), AppColors::argb(0xFFF59E0Bu));
        return l;
    }
    const Ticket t = m_recent.shown(row).cut();
    const QRect inner = l.row.adjusted(14, 8, -8, -8);
    l.statusColor = AppColors::statusColor(t.status);
    // The colour comes from the raw status, and the shown text has its underscores replaced by
    // blanks, so "in_progress" shows as "in progress".
    QString status = t.status;
    status.replace(QLatin1Char('_'), QLatin1Char(' '));
    const QFont statusFont = dashListStatusFont();
    // The status text keeps at most a third of the row; the title gets what is left.
    const int statusW = std::min(rowlayout::textWidth(status, statusFont, inner.width()), std::max(0, inner.width() / 3));
    QRect chevron;
    QRect statusRect;
    QRect dot;
    // The chevron is placed first from the right, then the status, with 10 px gaps, and the title
    // area gets what remains.
    const QRect rest = rowlayout::placeRightToLeft(inner, {{dashListChevron, &chevron}, {statusW, &statusRect}}, 10);
    l.chevron = QRect(chevron.left(), l.row.center().y() - dashListChevron / 2, chevron.width(), dashListChevron);
    l.status = statusRect;
    l.statusText = rowlayout::elideLine(status, statusFont, statusRect.width());
    // The dot is 8 × 8 and centred on the row; the title starts 18 px in, which is the dot plus a
    // 10 px gap.
    l.dot = QRect(rest.left(), l.row.center().y() - 4, 8, 8);
    l.title = QRect(rest.left() + 18, inner.top(), std::max(0, rest.width() - 18), inner.height());
    l.titleText = rowlayout::elideLine(t.title, titleFont, l.title.width());
    return l;
}

int DashboardRowList::rowAt(const QPoint &pos) const
{
    // A point on the 1 px frame, or outside it, is on no row.
    if (pos.y() < 1 || pos.x() < 1 || pos.x() > width() - 2)
        return -1;
    // For example, y 100 with rows of 44 px gives (100 − 1) / 44 = row 2.
    const int row = (pos.y() - 1) / rowHeight();
    return row < count() ? row : -1;
}

bool DashboardRowList::onChevron(const QPoint &pos, int *row) const
{
    const int r = rowAt(pos);
    if (row)
        *row = r;
    // The row is reported even when the point is not on its chevron.
    return r >= 0 && layoutOf(r).chevron.contains(pos);
}

void DashboardRowList::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    // Only the dirty rectangle is filled, as WA_OpaquePaintEvent needs. The frame is drawn at
    // half-pixel offsets so that a 1 px pen covers exactly the outermost pixels.
    p.fillRect(dirty, AppColors::surface);
    p.setPen(QPen(AppColors::borderSubtle, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const int h = rowHeight();
    // Only rows that meet the dirty rectangle are painted; for example, with rows of 44 px, a
    // dirty area from y 90 to 130 paints row 2 alone. With no rows, last is −1 and nothing is
    // painted.
    const int first = std::max(0, (dirty.top() - 1) / h);
    const int last = std::min(count() - 1, (dirty.bottom() - 1) / h);
    const QFont titleFont = dashListTitleFont(m_kind);
    // The separator colour is blended onto the surface once, before the loop.
    const QColor line = dashListOnSurface(AppColors::borderSubtle);
    for (int row = first; row <= last; ++row) {
        const RowLayout l = layoutOf(row);
        // Each row except the last gets a separator on its bottom pixel; the last row has the
        // frame below it.
        if (row + 1 < count())
            p.fillRect(QRect(l.row.left(), l.row.bottom(), l.row.width(), 1), line);
        p.setFont(titleFont);
        p.setPen(AppColors::white());
        p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.titleText);
        if (m_kind == Attention) {
            p.setFont(dashListChipFont());
            for (qsizetype i = 0; i < l.chipRects.size(); ++i) {
                const QColor c = l.chipColors[i];
                const QRect r = l.chipRects[i];
                // Each chip gets a 1 px edge at 40% of its colour and an inside at 15%, and its
                // text is drawn in the full colour.
                p.fillRect(r, dashListOnSurface(AppColors::withOpacity(c, 0.4)));
                p.fillRect(r.adjusted(1, 1, -1, -1), dashListOnSurface(AppColors::withOpacity(c, 0.15)));
                p.setPen(c);
                p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, l.chipTexts[i]);
            }
        } else {
            // Antialiasing is on only for the dot and is turned off again, so the fills and lines
            // that follow stay crisp.
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(l.statusColor);
            p.drawEllipse(QRectF(l.dot));
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setBrush(Qt::NoBrush);
            p.setFont(dashListStatusFont());
            p.setPen(l.statusColor);
            p.drawText(l.status, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.statusText);
        }
        // Only the chevron under the pointer is highlighted, not the whole row.
        if (row == m_hoverRow)
            p.fillRect(l.chevron, AppColors::surfaceHover);
        // A 20 px chevron icon, centred in the chevron's square.
        Icons::paint(p, QRectF(l.chevron.center().x() - 9.5, l.chevron.center().y() - 9.5, 20, 20),
                     QStringLiteral("chevron_right"), AppColors::white(0.54));
    }
}

void DashboardRowList::mousePressEvent(QMouseEvent *event)
{
    // A press makes its row current and takes the keyboard's frame away.
    if (RowKeys *keys = RowKeys::of(this))
        keys->setCurrent(rowAt(event->position().toPoint()), false);
    int row = -1;
    // Only a left press on a chevron arms m_pressRow; any other press clears it.
    m_pressRow = event->button() == Qt::LeftButton && onChevron(event->position().toPoint(), &row) ? row : -1;
    event->accept();
}

void DashboardRowList::mouseReleaseEvent(QMouseEvent *event)
{
    // The armed row is cleared before any check, so every release ends the press.
    const int pressed = std::exchange(m_pressRow, -1);
    int row = -1;
    event->accept();
    // The ticket opens only if the release lands on the chevron of the same row that was pressed,
    // so dragging off the chevron before release cancels.
    if (pressed >= 0 && event->button() == Qt::LeftButton && onChevron(event->position().toPoint(), &row) && row == pressed)
        if (const qint64 id = ticketId(row); id != 0)
            Q_EMIT openRequested(id);
}

void DashboardRowList::mouseMoveEvent(QMouseEvent *event)
{
    int row = -1;
    const bool over = onChevron(event->position().toPoint(), &row);
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const int hover = over ? row : -1;
    // When the hovered chevron changes, only the old and the new chevron are repainted.
    if (hover != m_hoverRow) {
        if (m_hoverRow >= 0)
            update(layoutOf(m_hoverRow).chevron);
        m_hoverRow = hover;
        if (hover >= 0)
            update(layoutOf(hover).chevron);
    }
    event->accept();
}

void DashboardRowList::leaveEvent(QEvent *)
{
    if (m_hoverRow >= 0)
        update(layoutOf(std::exchange(m_hoverRow, -1)).chevron);
}
