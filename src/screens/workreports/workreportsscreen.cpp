/*
 * Runs the work-reports page: a header with refresh, a search bar with a tenant filter and an add
 * button, and a body that shows pending states or the list. The search text and tenant make up a
 * key, and watchKey re-subscribes whenever either changes. render() fills WorkReportModel with
 * each value, but builds the list view and delegate only when no list exists yet; later values
 * just reset the model. The delegate paints rows itself in opaque colours blended onto the row
 * fill, places the edit and delete buttons at the row's right edge, and reports presses, which
 * open the form or a delete question that then refreshes the current key.
 */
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
#include "screens/projects/recordviews.h"
#include "screens/workreports/workreportformdialog.h"
#include "widgets/pulltorefresh.h"
#include "widgets/recordcardlist.h"
#include "widgets/tenantfilter.h"
#include "widgets/rowlayout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;


// ---- model -----------------------------------------------------------------------------------

void WorkReportModel::setReports(WorkReportRows reports)
{
    // The cache of cut rows is emptied inside the reset, since it is indexed by row and would
    // otherwise return reports of the old list.
    beginResetModel();
    m_rows = std::move(reports);
    m_shown.clear();
    endResetModel();
}

const WorkReport *WorkReportModel::shownAt(int row) const
{
    // Out-of-range rows give null; otherwise the pointer refers to the cached cut form.
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_shown.get(m_rows.records(), row).cut();
}

std::optional<WorkReport> WorkReportModel::reportAt(int row) const
{
    // The full record, as actions need it, rather than the cut form used for painting.
    return m_rows.tryRead(row);
}

// A flat list: only the invalid root index has rows.
int WorkReportModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant WorkReportModel::data(const QModelIndex &index, int role) const
{
    const WorkReport *r = shownAt(index.row());
    // Only the display role carries data (the title); the delegate paints everything else from
    // shownAt.
    if (r && role == Qt::DisplayRole)
        return r->title;
    return {};
}

// ---- delegate --------------------------------------------------------------------------------

WorkReportDelegate::WorkReportDelegate(const WorkReportModel *model, QObject *parent)
    : RecordRowDelegate(parent), m_model(model)
{
}

// A 32-pixel square 12 in from the right edge and vertically centred; edit sits 36 further left,
// leaving a 4-pixel gap: with the right edge at 500, delete spans 456 to 487 and edit 420 to 451.
QRect WorkReportDelegate::deleteRect(const QRect &row) { return QRect(row.right() - 12 - 32, row.center().y() - 16, 32, 32); }
QRect WorkReportDelegate::editRect(const QRect &row) { return deleteRect(row).translated(-36, 0); }

QSize WorkReportDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Measured for every row at once: the note taken as the report came, not the report itself.
    return QSize(300, (m_model->hasClientLine(index.row()) ? 78 : 62) + 8);
}

void WorkReportDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const WorkReport *r = m_model->shownAt(index.row());
    if (!r)
        return;
    p->save();
    // The device pixel ratio lets the icon square snap to whole device pixels.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QRect row = recordrows::rowRect(option);
    const bool hover = option.state & QStyle::State_MouseOver;
    // The row's fill is opaque and known: every see-through token is laid onto it once and the row
    // is drawn in opaque colours.
    const QColor ground = hover ? AppColors::surfaceHover : AppColors::surface;
    recordcardlist::fillOutlined(p, row, ground, blend::over(AppColors::border, ground));

    // A 40-pixel square 14 in from the left, vertically centred; the icon inside it is inset by
    // 10, so it is 20 pixels.
    const QRectF square(row.left() + 14, row.center().y() - 20, 40, 40);
    const QColor squareFill = blend::over(AppColors::withOpacity(AppColors::primary, 0.12), ground);
    p->fillRect(projects::snapped(square, dpr), squareFill);
    Icons::paint(*p, square.adjusted(10, 10, -10, -10), u"assignment"_s, blend::over(AppColors::primaryLight, squareFill));

    const int left = int(square.right()) + 14;
    // The texts may run up to 12 before the edit button, never below zero width.
    const int width = std::max(0, editRect(row).left() - 12 - left);
    const QString client = workreport::clientLine(*r);
    // Starts high enough that the block stays roughly centred: title (22) and date line (16)
    // without a client line, plus 18 more with it.
    int y = row.center().y() - (client.isEmpty() ? 22 : 30);

    QFont tf = option.font;
    tf.setPixelSize(14);
    tf.setWeight(QFont::DemiBold);
    p->setFont(tf);
    p->setPen(Qt::white);
    p->drawText(QRect(left, y, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                rowlayout::elideLine(r->title, tf, width));
    y += 22;
    QFont sf = option.font;
    sf.setPixelSize(12);
    p->setFont(sf);
    const QFontMetrics sm(sf);
    // The client line takes space only when it has text, matching the shorter row height sizeHint
    // gives such rows.
    if (!client.isEmpty()) {
        p->setPen(blend::over(AppColors::white(0.7), ground));
        p->drawText(QRect(left, y, width, 16), Qt::AlignLeft | Qt::AlignVCenter, rowlayout::elideLine(client, sf, width));
        y += 18;
    }
    const QColor dim = blend::over(AppColors::white(0.54), ground);
    p->setPen(dim);
    // The last line: calendar icon, date, a 16-pixel gap, clock icon, then the hours cut to
    // whatever width is left.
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

    // Both icons are inset by 6 inside their 32-pixel rectangles, the same rectangles toolTipAt
    // tests.
    Icons::paint(*p, QRectF(editRect(row)).adjusted(6, 6, -6, -6), u"edit"_s, blend::over(AppColors::white(0.7), ground));
    Icons::paint(*p, QRectF(deleteRect(row)).adjusted(6, 6, -6, -6), u"delete"_s, blend::over(AppColors::redAccent(), ground));
    // Restores the painter state saved at the start, since fonts, pens and antialiasing were
    // changed.
    p->restore();
}

std::optional<QString> WorkReportDelegate::toolTipAt(int row, const QRect &rowRect, const QPoint &pos) const
{
    // No tooltip past the last row; over a button it names the action, elsewhere it shows the cut
    // title.
    const WorkReport *r = m_model->shownAt(row);
    if (!r)
        return std::nullopt;
    if (editRect(rowRect).contains(pos))
        return u"Edit"_s;
    if (deleteRect(rowRect).contains(pos))
        return u"Delete"_s;
    return projects::tip(rowlayout::cut(r->title));
}

qint64 WorkReportDelegate::rowId(int row) const
{
    const WorkReport *r = m_model->shownAt(row);
    // -1 for a row that is out of range.
    return r ? r->id : -1;
}

// ---- screen ----------------------------------------------------------------------------------

WorkReportsScreen::WorkReportsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"workReportsScreen"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_refresh = recordrows::barButton(u"refresh"_s, u"Refresh"_s, u"refreshButton"_s);
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    page->addWidget(new PageHeader(u"Work Reports"_s, {m_refresh}));

    const recordrows::SearchBar bar = recordrows::searchBar(u"Search work reports…"_s);
    QHBoxLayout *row = bar.row;
    m_search = bar.search;
    m_tenantFilter = new TenantFilter;
    m_tenantFilter->setObjectName(u"tenantFilter"_s);
    // The filter keeps its tenant list from the container and reports choices through setTenant.
    m_tenantFilter->watchTenants(Services::instance().container());
    m_tenantFilter->setOnChanged([this](std::optional<qint64> id) { setTenant(id); });
    row->addWidget(m_tenantFilter);
    m_add = recordrows::addButton(u"Add"_s, u"addButton"_s);
    connect(m_add, &QPushButton::clicked, this, [this] { showForm(std::nullopt); });
    row->addWidget(m_add);
    page->addWidget(bar.bar);

    m_body = new RecordListBody;
    page->addWidget(m_body, 1);
    m_model = new WorkReportModel(this);

    // Each change of the search text re-subscribes under the new key.
    connect(m_search, &AppTextField::textChanged, this, [this](const QString &t) {
        m_query = t;
        watchKey();
    });
    // The first watch starts with empty text and no tenant.
    watchKey();
}

void WorkReportsScreen::setTenant(std::optional<qint64> tenantId)
{
    m_tenantId = tenantId;
    // The filter is set as well, so it shows the tenant even when setTenant is called from outside
    // the filter.
    m_tenantFilter->setValue(tenantId);
    watchKey();
}

void WorkReportsScreen::watchKey()
{
    // Watches the provider for the current key; values go to render.
    m_watch.watch(key(), workReportsProvider, this, [this](const state::AsyncValue<WorkReportRows> &v) { render(v); });
}

void WorkReportsScreen::render(const state::AsyncValue<WorkReportRows> &value)
{
    // Values of a key that is no longer current are dropped; loading, error and empty states are
    // shown by the body, which returns true for them.
    if (!m_watch.takes(value, key()) || m_body->showPending(value, u"No work reports found"_s))
        return;
    m_model->setReports(value.value());
    // Once a pulled list exists it is kept, because resetting the model already shows the new
    // rows.
    if (pull())
        return; // the list stays; its model now holds the new rows
    QListView *view = recordrows::listView(m_model, u"workReportList"_s);
    // The delegate is owned by the view and reads the same model.
    auto *delegate = new WorkReportDelegate(m_model, view);
    view->setItemDelegate(delegate);
    // Presses carry a row; the full record is read again and nothing opens if the row is gone.
    connect(delegate, &WorkReportDelegate::actionPressed, this, [this](int r) {
        if (const std::optional<WorkReport> w = m_model->reportAt(r))
            showForm(*w);
    });
    connect(delegate, &WorkReportDelegate::deletePressed, this, [this](int r) {
        if (const std::optional<WorkReport> w = m_model->reportAt(r))
            confirmDelete(*w);
    });
    // The list goes inside a pull-to-refresh area whose pull reloads the current key.
    m_body->showPulled(view, u"workReportsPull"_s, this, [this] { refresh(); });
}

PullToRefresh *WorkReportsScreen::pull() const { return m_body->pull(); }

QListView *WorkReportsScreen::list() const
{
    PullToRefresh *p = pull();
    // Null while no list is shown, or when the scroll area is not a list view.
    return p ? qobject_cast<QListView *>(p->scrollArea()) : nullptr;
}

// Only the list of the current search text and tenant is reloaded.
void WorkReportsScreen::refresh() { Services::instance().container().invalidate(workReportsProvider(key())); }

void WorkReportsScreen::showForm(std::optional<WorkReport> report)
{
    QPointer<WorkReportsScreen> self(this);
    // The form opens on this screen; the second callback reloads the current key's list.
    recordrows::startForm(
        this, [report](QWidget *anchor) { return WorkReportFormDialog::open(anchor, report); }, [self] { self->refresh(); });
}

void WorkReportsScreen::confirmDelete(const WorkReport &report)
{
    QPointer<WorkReportsScreen> self(this);
    // Only the id is captured for the request, so the delete call does not keep the whole report.
    const qint64 id = report.id;
    recordrows::startDelete(
        this, u"Delete Work Report"_s, u"Delete \""_s + report.title + u"\"? This cannot be undone."_s,
        [id] { return ApiClient::instance().deleteWorkReport(id); }, [self] { self->refresh(); });
}

void WorkReportsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the whole screen with the background colour.
    p.fillRect(rect(), AppColors::background);
}
