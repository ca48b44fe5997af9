#include "screens/dashboard/dashboardscreen.h"

#include "core/apiclient.h"
#include "core/controls/iconview.h"
#include "core/controls/progressring.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "widgets/pulltorefresh.h"
#include "widgets/styledlabel.h"
#include "widgets/windowwidthwatch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// The screen's own pieces, in a namespace of their own: the client may be built with several
// source files in one unit.
namespace dashboard {
namespace {

// The dashboard's data, loaded once and kept until it is invalidated or the user signs out.
const state::FutureProvider<DashboardData> dashboardProvider{
    QStringLiteral("dashboardProvider"),
    [](state::Ref &) -> QCoro::Task<DashboardData> {
        const Json reply = co_await ApiClient::instance().getDashboard();
        co_return DashboardData::fromJson(reply);
    },
};

const QColor blue = AppColors::argb(0xFF3B82F6u);
const QColor orange = AppColors::argb(0xFFF59E0Bu);
const QColor red = AppColors::argb(0xFFEF4444u);
const QColor redAccent = AppColors::argb(0xFFFF5252u);
const QColor amber = AppColors::argb(0xFFFFC107u);
const QColor grey = AppColors::argb(0x9EFFFFFFu);

QLabel *label(const QString &text, const QColor &color, int px, QFont::Weight weight, QWidget *parent)
{
    QLabel *l = styledLabel(text, color, px, weight, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A one-line label cut with an ellipsis when too narrow.
class Elided : public QLabel {
public:
    Elided(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextFormat(Qt::PlainText);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// A framed box on the surface colour.
QWidget *framed(const QString &name, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; }")
                           .arg(name, AppColors::css(AppColors::surface), AppColors::css(AppColors::borderSubtle)));
    return box;
}

// One counter.
QWidget *statCard(const QString &text, qint64 value, const QString &icon, const QColor &color, QWidget *parent)
{
    QWidget *card = framed(QStringLiteral("statCard"), parent);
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
    QLabel *number = label(QString::number(value), color, 24, QFont::Bold, card);
    number->setObjectName(QStringLiteral("statValue"));
    column->addWidget(number);
    QLabel *caption = label(text, AppColors::white(0.54), 12, QFont::Normal, card);
    caption->setObjectName(QStringLiteral("statLabel"));
    column->addWidget(caption);
    row->addLayout(column, 1);
    return card;
}

// The chevron that opens a ticket: the only part of a row that reacts to a tap.
QToolButton *chevron(qint64 id, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("openTicket_%1").arg(id));
    button->setIcon(Icons::icon(QStringLiteral("chevron_right"), AppColors::white(0.54), 20));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    QObject::connect(button, &QToolButton::clicked, button, [id] {
        const Location location(QStringLiteral("/tickets/%1").arg(id));
        async::spawn([location]() -> QCoro::Task<> { co_await appRouter().push(location); });
    });
    return button;
}

QWidget *reasonChip(const QString &text, const QColor &color, QWidget *parent)
{
    auto *chip = new QLabel(text, parent);
    chip->setTextFormat(Qt::PlainText);
    chip->setObjectName(QStringLiteral("reasonChip"));
    QFont f = chip->font();
    f.setPixelSize(10);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    chip->setFont(f);
    chip->setStyleSheet(QStringLiteral("color: %1; background-color: %2; border: 1px solid %3; padding: 2px 6px;")
                            .arg(AppColors::css(color), AppColors::css(AppColors::withOpacity(color, 0.15)),
                                 AppColors::css(AppColors::withOpacity(color, 0.4))));
    return chip;
}

// A row of a framed list, with a line under it unless it is the last.
QWidget *listRow(const QString &name, bool last, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    row->setAttribute(Qt::WA_StyledBackground);
    if (!last)
        row->setStyleSheet(
            QStringLiteral("#%1 { border-bottom: 1px solid %2; }").arg(name, AppColors::css(AppColors::borderSubtle)));
    return row;
}

// A framed list of the rows `makeRow` makes, one per item.
template<class Item, class MakeRow>
QWidget *rowList(const QString &name, const QList<Item> &items, MakeRow makeRow, QWidget *parent)
{
    QWidget *box = framed(name, parent);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    for (int i = 0; i < items.size(); ++i)
        rows->addWidget(makeRow(items[i], i + 1 == items.size(), box));
    return box;
}

QWidget *attentionRow(const NeedsAttentionItem &item, bool last, QWidget *parent)
{
    QWidget *row = listRow(QStringLiteral("attentionRow"), last, parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 10, 8, 10);
    auto *column = new QVBoxLayout();
    column->setSpacing(6);
    auto *title = new Elided(QStringLiteral("#%1  %2").arg(item.ticket.id).arg(item.ticket.title), row);
    title->setObjectName(QStringLiteral("attentionTitle"));
    QFont f = title->font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    column->addWidget(title);
    auto *chips = new QHBoxLayout();
    chips->setSpacing(6);
    if (item.isHigh())
        chips->addWidget(reasonChip(QStringLiteral("HIGH"), redAccent, row));
    if (item.isUnassigned())
        chips->addWidget(reasonChip(QStringLiteral("UNASSIGNED"), red, row));
    if (item.isStale())
        chips->addWidget(reasonChip(QStringLiteral("STALE >7d"), orange, row));
    chips->addStretch(1);
    column->addLayout(chips);
    line->addLayout(column, 1);
    line->addWidget(chevron(item.ticket.id, row), 0, Qt::AlignVCenter);
    return row;
}

QWidget *recentRow(const Ticket &ticket, bool last, QWidget *parent)
{
    QWidget *row = listRow(QStringLiteral("recentRow"), last, parent);
    const QColor color = AppColors::statusColor(ticket.status);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 8, 8, 8);
    line->setSpacing(10);
    auto *dot = new QWidget(row);
    dot->setObjectName(QStringLiteral("statusDot"));
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 4px;").arg(AppColors::css(color)));
    line->addWidget(dot, 0, Qt::AlignVCenter);
    auto *title = new Elided(ticket.title, row);
    title->setObjectName(QStringLiteral("recentTitle"));
    QFont f = title->font();
    f.setPixelSize(14);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    line->addWidget(title, 1);
    QString statusText = ticket.status;
    statusText.replace(QLatin1Char('_'), QLatin1Char(' '));
    QLabel *status = label(statusText, color, 12, QFont::DemiBold, row);
    status->setObjectName(QStringLiteral("recentStatus"));
    line->addWidget(status);
    line->addWidget(chevron(ticket.id, row), 0, Qt::AlignVCenter);
    return row;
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
    m_wide = window()->width() > wideWidth;
    Services::instance().container().watch(dashboardProvider, this,
                                           [this](const state::AsyncValue<DashboardData> &v) {
                                               m_value = v;
                                               render();
                                           });
    new WindowWidthWatch(this, [this] { updateWidth(); });
}

PullToRefresh *DashboardScreen::pullToRefresh() const { return qobject_cast<PullToRefresh *>(m_body.data()); }

void DashboardScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}

void DashboardScreen::updateWidth()
{
    const bool wide = window()->width() > wideWidth;
    if (wide == m_wide)
        return;
    m_wide = wide;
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
    const int perRow = m_wide ? 4 : 2;
    for (int i = 0; i < 8; ++i) {
        const Counter &c = counters[i];
        grid->addWidget(statCard(c.text, c.value, c.icon, c.color, content), i / perRow, i % perRow);
    }
    for (int col = 0; col < perRow; ++col)
        grid->setColumnStretch(col, 1);
    column->addLayout(grid);
    column->addSpacing(12);
    auto *last = new QGridLayout();
    last->setSpacing(12);
    for (int i = 8; i < 10; ++i) {
        const Counter &c = counters[i];
        last->addWidget(statCard(c.text, c.value, c.icon, c.color, content), 0, i - 8);
    }
    last->setColumnStretch(0, 1);
    last->setColumnStretch(1, 1);
    column->addLayout(last);

    if (!data.needsAttention.isEmpty()) {
        column->addSpacing(28);
        auto *head = new QHBoxLayout();
        head->setSpacing(8);
        head->addWidget(new IconView(QStringLiteral("warning_amber"), amber, 20, content));
        head->addWidget(heading(QStringLiteral("Needs Attention"), content));
        QLabel *badge = label(QString::number(data.needsAttention.size()), Qt::white, 11, QFont::Bold, content);
        badge->setObjectName(QStringLiteral("attentionCount"));
        badge->setStyleSheet(QStringLiteral("color: #ffffff; background-color: %1; padding: 1px 7px;")
                                 .arg(AppColors::css(red)));
        head->addWidget(badge);
        head->addStretch(1);
        column->addLayout(head);
        column->addSpacing(10);
        column->addWidget(rowList(QStringLiteral("attentionList"), data.needsAttention, attentionRow, content));
    }

    column->addSpacing(28);
    column->addWidget(heading(QStringLiteral("Recent Tickets"), content));
    column->addSpacing(10);
    if (!data.recentTickets.isEmpty())
        column->addWidget(rowList(QStringLiteral("recentList"), data.recentTickets, recentRow, content));
    column->addStretch(1);

    auto *scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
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
