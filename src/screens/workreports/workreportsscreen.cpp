#include "screens/workreports/workreportsscreen.h"

#include "core/apiclient.h"
#include "core/controls/apptextfield.h"
#include "core/controls/iconview.h"
#include "core/controls/messagebar.h"
#include "core/controls/pageheader.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/projects/recordforms.h"
#include "screens/projects/recordviews.h"
#include "screens/workreports/workreportformdialog.h"
#include "widgets/confirmdialog.h"
#include "widgets/recordaction.h"
#include "widgets/pulltorefresh.h"
#include "widgets/recordcardlist.h"
#include "widgets/tenantfilter.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class WorkReportsToolbar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::background);
        p.fillRect(QRectF(0, height() - 1, width(), 1), AppColors::border);
    }
};

} // namespace

// ---- model -----------------------------------------------------------------------------------

void WorkReportModel::setReports(WorkReportList reports)
{
    beginResetModel();
    m_reports = std::move(reports);
    endResetModel();
}

int WorkReportModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_reports.size()); }

QVariant WorkReportModel::data(const QModelIndex &index, int role) const
{
    const WorkReport *r = reportAt(index.row());
    if (r && role == Qt::DisplayRole)
        return r->title;
    return {};
}

const WorkReport *WorkReportModel::reportAt(int row) const
{
    return row >= 0 && row < m_reports.size() ? &m_reports[row] : nullptr;
}

// ---- delegate --------------------------------------------------------------------------------

WorkReportDelegate::WorkReportDelegate(const WorkReportModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QRect WorkReportDelegate::deleteRect(const QRect &row) { return QRect(row.right() - 12 - 32, row.center().y() - 16, 32, 32); }
QRect WorkReportDelegate::editRect(const QRect &row) { return deleteRect(row).translated(-36, 0); }

QSize WorkReportDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const WorkReport *r = m_model->reportAt(index.row());
    const bool client = r && !workreport::clientLine(*r).isEmpty();
    return QSize(300, (client ? 78 : 62) + 8);
}

void WorkReportDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const WorkReport *r = m_model->reportAt(index.row());
    if (!r)
        return;
    p->save();
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QRect row = recordforms::rowRect(option);
    const bool hover = option.state & QStyle::State_MouseOver;
    // The row's fill is opaque and known: every see-through token is laid onto it once and the row
    // is drawn in opaque colours.
    const QColor ground = hover ? AppColors::surfaceHover : AppColors::surface;
    fillOutlined(p, row, ground, blend::over(AppColors::border, ground));

    const QRectF square(row.left() + 14, row.center().y() - 20, 40, 40);
    const QColor squareFill = blend::over(AppColors::withOpacity(AppColors::primary, 0.12), ground);
    p->fillRect(recordviews::snapped(square, dpr), squareFill);
    Icons::paint(*p, square.adjusted(10, 10, -10, -10), u"assignment"_s, blend::over(AppColors::primaryLight, squareFill));

    const int left = int(square.right()) + 14;
    const int width = std::max(0, editRect(row).left() - 12 - left);
    const QString client = workreport::clientLine(*r);
    int y = row.center().y() - (client.isEmpty() ? 22 : 30);

    QFont tf = option.font;
    tf.setPixelSize(14);
    tf.setWeight(QFont::DemiBold);
    p->setFont(tf);
    p->setPen(Qt::white);
    p->drawText(QRect(left, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(tf).elidedText(r->title, Qt::ElideRight, width));
    y += 22;
    QFont sf = option.font;
    sf.setPixelSize(12);
    p->setFont(sf);
    const QFontMetrics sm(sf);
    if (!client.isEmpty()) {
        p->setPen(blend::over(AppColors::white(0.7), ground));
        p->drawText(QRect(left, y, width, 16), Qt::AlignLeft | Qt::AlignVCenter, sm.elidedText(client, Qt::ElideRight, width));
        y += 18;
    }
    const QColor dim = blend::over(AppColors::white(0.54), ground);
    p->setPen(dim);
    int x = left;
    Icons::paint(*p, QRectF(x, y + 1, 14, 14), u"calendar_today"_s, dim);
    x += 18;
    const QString date = workreport::cardDateText(r->reportDate);
    p->drawText(QRect(x, y, sm.horizontalAdvance(date) + 2, 16), Qt::AlignLeft | Qt::AlignVCenter, date);
    x += sm.horizontalAdvance(date) + 16;
    Icons::paint(*p, QRectF(x, y + 1, 14, 14), u"schedule"_s, dim);
    x += 18;
    const QString hours = workreport::hoursText(r->totalHours);
    p->drawText(QRect(x, y, std::max(0, left + width - x), 16), Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(hours, Qt::ElideRight, std::max(0, left + width - x)));

    Icons::paint(*p, QRectF(editRect(row)).adjusted(6, 6, -6, -6), u"edit"_s, blend::over(AppColors::white(0.7), ground));
    Icons::paint(*p, QRectF(deleteRect(row)).adjusted(6, 6, -6, -6), u"delete"_s, blend::over(AppColors::redAccent(), ground));
    p->restore();
}

bool WorkReportDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    const QRect row = recordforms::rowRect(option);
    const QPoint pos = me->position().toPoint();
    if (editRect(row).contains(pos)) {
        Q_EMIT editPressed(index.row());
        return true;
    }
    if (deleteRect(row).contains(pos)) {
        Q_EMIT deletePressed(index.row());
        return true;
    }
    return false;
}

bool WorkReportDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const WorkReport *r = m_model->reportAt(index.row());
    if (!r || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QRect row = recordforms::rowRect(option);
    QString tip;
    if (editRect(row).contains(event->pos()))
        tip = u"Edit"_s;
    else if (deleteRect(row).contains(event->pos()))
        tip = u"Delete"_s;
    else
        tip = recordviews::tip(r->title);
    QToolTip::showText(event->globalPos(), tip, view->viewport(), row);
    return true;
}

// ---- screen ----------------------------------------------------------------------------------

WorkReportsScreen::WorkReportsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"workReportsScreen"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_refresh = new QToolButton;
    m_refresh->setObjectName(u"refreshButton"_s);
    m_refresh->setIcon(Icons::icon(u"refresh"_s, AppColors::white(0.8), 20));
    m_refresh->setIconSize(QSize(20, 20));
    m_refresh->setToolTip(u"Refresh"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    page->addWidget(new PageHeader(u"Work Reports"_s, {m_refresh}));

    auto *bar = new WorkReportsToolbar;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    AppTextFieldOptions o;
    o.hint = u"Search work reports…"_s;
    m_search = new AppTextField(o);
    m_search->setObjectName(u"searchField"_s);
    row->addWidget(m_search, 1);
    m_tenantFilter = new TenantFilter;
    m_tenantFilter->setObjectName(u"tenantFilter"_s);
    m_tenantFilter->watchTenants(Services::instance().container());
    m_tenantFilter->setOnChanged([this](std::optional<qint64> id) { setTenant(id); });
    row->addWidget(m_tenantFilter);
    m_add = new QPushButton(u"Add"_s);
    m_add->setObjectName(u"addButton"_s);
    m_add->setIcon(Icons::icon(u"add"_s, AppColors::onPrimary, 18));
    m_add->setIconSize(QSize(18, 18));
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this, [this] { showForm(std::nullopt); });
    row->addWidget(m_add);
    page->addWidget(bar);

    m_body = new RecordListBody;
    page->addWidget(m_body, 1);
    m_model = new WorkReportModel(this);

    connect(m_search, &AppTextField::textChanged, this, [this](const QString &t) {
        m_query = t;
        watchKey();
    });
    watchKey();
}

WorkReportsScreen::~WorkReportsScreen() { m_sub.cancel(); }

void WorkReportsScreen::setTenant(std::optional<qint64> tenantId)
{
    m_tenantId = tenantId;
    m_tenantFilter->setValue(tenantId);
    watchKey();
}

void WorkReportsScreen::watchKey()
{
    const WorkReportsKey k = key();
    if (m_watched && *m_watched == k)
        return;
    m_watched = k;
    m_sub.cancel();
    m_sub = Services::instance().container().watch(workReportsProvider(k), this,
                                                   [this](const state::AsyncValue<WorkReportList> &v) { render(v); });
}

void WorkReportsScreen::render(const state::AsyncValue<WorkReportList> &value)
{
    if (value.isRefreshing() && m_rendered && *m_rendered == key())
        return;
    m_rendered = key();
    if (value.isLoading()) {
        m_body->showLoading();
        return;
    }
    if (value.hasError()) {
        m_body->showError(value.errorText());
        return;
    }
    const WorkReportList &reports = value.value();
    if (reports.isEmpty()) {
        m_body->showEmpty(u"No work reports found"_s);
        return;
    }
    m_model->setReports(reports);
    if (pull())
        return; // the list stays; its model now holds the new rows
    auto *view = new QListView;
    view->setObjectName(u"workReportList"_s);
    view->setModel(m_model);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->viewport()->setAttribute(Qt::WA_Hover);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setStyleSheet(u"QListView { background: transparent; padding: 12px 16px 4px 16px; }"_s);
    auto *delegate = new WorkReportDelegate(m_model, view);
    view->setItemDelegate(delegate);
    connect(delegate, &WorkReportDelegate::editPressed, this, [this](int r) {
        if (const WorkReport *w = m_model->reportAt(r))
            showForm(*w);
    });
    connect(delegate, &WorkReportDelegate::deletePressed, this, [this](int r) {
        if (const WorkReport *w = m_model->reportAt(r))
            confirmDelete(*w);
    });
    auto *pullView = new PullToRefresh(view);
    pullView->setObjectName(u"workReportsPull"_s);
    pullView->setColor(AppColors::primary);
    pullView->setBackgroundColor(AppColors::surface);
    QPointer<WorkReportsScreen> self(this);
    pullView->setOnRefresh([self]() -> QCoro::Task<> {
        if (self)
            self->refresh();
        co_return;
    });
    m_body->showData(pullView);
}

PullToRefresh *WorkReportsScreen::pull() const
{
    return m_body->state() == RecordListBody::State::Data ? qobject_cast<PullToRefresh *>(m_body->view()) : nullptr;
}

QListView *WorkReportsScreen::list() const
{
    PullToRefresh *p = pull();
    return p ? qobject_cast<QListView *>(p->scrollArea()) : nullptr;
}

void WorkReportsScreen::refresh() { Services::instance().container().invalidate(workReportsProvider(key())); }

void WorkReportsScreen::showForm(std::optional<WorkReport> report)
{
    QPointer<WorkReportsScreen> self(this);
    async::spawn([self, report]() -> QCoro::Task<> {
        if (!self)
            co_return;
        QWidget *anchor = self.data();
        const bool saved = co_await WorkReportFormDialog::open(anchor, report);
        if (self && saved)
            self->refresh();
    });
}

void WorkReportsScreen::confirmDelete(const WorkReport &report)
{
    QPointer<WorkReportsScreen> self(this);
    const qint64 id = report.id;
    const QString text = u"Delete \""_s + report.title + u"\"? This cannot be undone."_s;
    async::spawn([self, id, text]() -> QCoro::Task<> {
        if (!self)
            co_return;
        ConfirmDialog::Options o;
        o.title = u"Delete Work Report"_s;
        o.text = text;
        o.cancelLabel = u"Cancel"_s;
        o.confirmLabel = u"Delete"_s;
        o.destructive = true;
        QWidget *anchor = self.data();
        QCoro::Task<bool> deleting = recordaction::confirmThenRun(
            anchor, o, [id] { return ApiClient::instance().deleteWorkReport(id); }, recordaction::FailureBar::Red);
        const bool deleted = co_await std::move(deleting);
        if (!self || !deleted)
            co_return;
        self->refresh();
    });
}

void WorkReportsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}
