/*
 * Shows a project's work logs as a summary bar with a "Log Hours" button above a painted list,
 * where each row can be marked paid or unpaid, or deleted. setProject feeds the model, the summary
 * and the choice between list and empty text. The delegate paints rows from the model and reports
 * presses on a row's toggle or delete area back to the tab. The tab keeps the ids of logs whose
 * paid update is pending; the delegate reads that set to draw a ring turned by the shared clock.
 * After a successful change the tab calls onChanged and does not edit its own copy of the project.
 */
#include "screens/projects/worklogstab.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/controls/progressring.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/projects/projectoverview.h"
#include "screens/projects/recordviews.h"
#include "widgets/rowlayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The colour of a paid toggle; an unpaid one uses the dimmed white.
const QColor worklogGreen = AppColors::argb(0xFF10B981u);

QString worklogHours(double h) { return projects::hoursText(h); }

bool worklogHasNote(const ProjectWorkLog &w) { return w.note && !w.note->isEmpty(); }

} // namespace

// ---- model -----------------------------------------------------------------------------------

QVariant WorkLogModel::data(const QModelIndex &index, int role) const
{
    // A row with no log behind it gives no data for any role.
    const ProjectWorkLog *w = logAt(index.row());
    if (!w)
        return {};
    // Only the display role has data: the hours text followed by "h", the same text the delegate
    // paints in the row's square.
    if (role == Qt::DisplayRole)
        return QString(worklogHours(w->hours) + u'h');
    return {};
}

// ---- delegate --------------------------------------------------------------------------------

WorkLogDelegate::WorkLogDelegate(const WorkLogModel *model, const QSet<qint64> *inFlight, ProgressRingClock *clock,
                                 QObject *parent)
    : RecordRowDelegate(parent), m_model(model), m_inFlight(inFlight), m_clock(clock)
{
}

// The delete area is a 28-pixel square, 12 pixels in from the row's right edge and centred
// vertically. Example: a row whose right edge is 400 and centre is 40 gives QRect(360, 26, 28,
// 28).
QRect WorkLogDelegate::deleteRect(const QRect &row)
{
    return QRect(row.right() - 12 - 28, row.center().y() - 14, 28, 28);
}

// The toggle is 78 by 24 and ends 8 pixels before the delete area. With the delete area's left
// edge at 360, the toggle's left edge is 360 - 8 - 78 = 274.
QRect WorkLogDelegate::toggleRect(const QRect &row)
{
    const QRect del = deleteRect(row);
    return QRect(del.left() - 8 - 78, row.center().y() - 12, 78, 24);
}

// The date line is always there, and the user and note lines are added when present. Example: user
// and note give 3 lines, so 24 + 51 = 75, above the 68 minimum, plus 8 makes 83. A date alone
// gives 41, raised to 68, plus 8 makes 76.
QSize WorkLogDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const ProjectWorkLog *w = m_model->logAt(index.row());
    int lines = 1;
    if (w && w->user)
        ++lines;
    if (w && worklogHasNote(*w))
        ++lines;
    return QSize(300, std::max(68, 24 + lines * 17) + 8);
}

void WorkLogDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ProjectWorkLog *w = m_model->logAt(index.row());
    if (!w)
        return;
    p->save();
    // The ratio snaps the border and the hours square to device pixels; 1.0 is used when the
    // painter has no device.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QRect row = recordrows::rowRect(option);
    const bool hover = option.state & QStyle::State_MouseOver;
    p->fillRect(row, hover ? AppColors::surfaceHover : AppColors::surface);
    p->setPen(QPen(AppColors::border, 1));
    // The half-pixel inset keeps the 1-pixel pen inside the row.
    p->drawRect(projects::snapped(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), dpr));

    const QRectF square(row.left() + 12, row.center().y() - 22 + 0.5, 44, 44);
    p->fillRect(projects::snapped(square, dpr), AppColors::withOpacity(AppColors::primary, 0.10));
    QFont hf = option.font;
    hf.setPixelSize(12);
    hf.setBold(true);
    p->setFont(hf);
    p->setPen(AppColors::primaryLight);
    p->drawText(square, Qt::AlignCenter, worklogHours(w->hours) + u'h');

    const QRect toggle = toggleRect(row);
    const int textLeft = int(square.right()) + 12;
    // The text column starts 12 pixels right of the square and stops 12 pixels short of the
    // toggle; in a narrow row the width is clamped to zero.
    const int textWidth = std::max(0, toggle.left() - 12 - textLeft);
    struct Line {
        QString text;
        int px;
        QColor color;
        bool semi;
    };
    QList<Line> lines;
    if (w->user)
        lines.append({w->user->displayName(), 13, Qt::white, true});
    if (worklogHasNote(*w))
        lines.append({*w->note, 12, AppColors::white(0.87), false});
    // The work date is always the last line.
    lines.append({iso8601::dayText(iso8601::calendarDate(w->workDate)), 11, AppColors::white(0.54), false});
    // Each line is 17 pixels high and the block is centred on the row. Example: three lines and a
    // centre of 40 start at y = 40 - 51 / 2 = 15 (integer division).
    int y = row.center().y() - int(lines.size()) * 17 / 2;
    for (const Line &l : lines) {
        QFont f = option.font;
        f.setPixelSize(l.px);
        if (l.semi)
            f.setWeight(QFont::DemiBold);
        p->setFont(f);
        p->setPen(l.color);
        const QString shown = rowlayout::elideLine(l.text, f, textWidth);
        p->drawText(QRect(textLeft, y, textWidth, 17), Qt::AlignLeft | Qt::AlignVCenter, shown);
        y += 17;
    }

    // The paid toggle.
    const QColor c = w->paid ? worklogGreen : AppColors::white(0.54);
    p->fillRect(toggle, AppColors::withOpacity(c, 0.12));
    p->setPen(QPen(AppColors::withOpacity(c, 0.40), 1));
    p->drawRect(QRectF(toggle).adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF mark(toggle.left() + 8, toggle.center().y() - 7 + 0.5, 14, 14);
    // While this log's paid update is pending, a ring turned by the clock's phase replaces the
    // check or empty-circle icon; without a clock the phase stays at 0.
    if (m_inFlight->contains(w->id)) {
        p->setRenderHint(QPainter::Antialiasing);
        ProgressRing::paintRing(*p, mark.adjusted(1, 1, -1, -1), 2, c, m_clock ? m_clock->phase() : 0.0);
        p->setRenderHint(QPainter::Antialiasing, false);
    } else {
        Icons::paint(*p, mark, w->paid ? u"check_circle_filled"_s : u"radio_button_unchecked"_s, c);
    }
    QFont tf = option.font;
    tf.setPixelSize(11);
    tf.setWeight(QFont::DemiBold);
    p->setFont(tf);
    p->setPen(c);
    p->drawText(QRect(int(mark.right()) + 6, toggle.top(), toggle.right() - int(mark.right()) - 6, toggle.height()),
                Qt::AlignLeft | Qt::AlignVCenter, w->paid ? u"Paid"_s : u"Unpaid"_s);

    // The icon is inset 5 pixels on each side, so it fills 18 of the 28 pixels.
    Icons::paint(*p, QRectF(deleteRect(row)).adjusted(5, 5, -5, -5), u"delete"_s, AppColors::white(0.54));
    p->restore();
}

// The toggle area is checked first, then the delete area, then the note for the rest of the row. A
// row without a note gives an empty string there, and a missing row gives nullopt.
std::optional<QString> WorkLogDelegate::toolTipAt(int row, const QRect &rowRect, const QPoint &pos) const
{
    const ProjectWorkLog *w = m_model->logAt(row);
    if (!w)
        return std::nullopt;
    if (toggleRect(rowRect).contains(pos))
        return WorkLogsTab::paidToolTip(w->paid);
    if (deleteRect(rowRect).contains(pos))
        return u"Delete log"_s;
    if (worklogHasNote(*w))
        return projects::tip(*w->note);
    return QString();
}

// -1 stands for a row with no log.
qint64 WorkLogDelegate::rowId(int row) const
{
    const ProjectWorkLog *w = m_model->logAt(row);
    return w ? w->id : -1;
}

// The row's action is named with the same text as its toggle tooltip.
QString WorkLogDelegate::actionName(int row) const
{
    const ProjectWorkLog *w = m_model->logAt(row);
    return w ? WorkLogsTab::paidToolTip(w->paid) : QString();
}

// ---- tab -------------------------------------------------------------------------------------

WorkLogsTab::WorkLogsTab(std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    setObjectName(u"workLogsTab"_s);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new RecordBar(&AppColors::surfaceAlt);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    m_summary = new QLabel;
    m_summary->setObjectName(u"workLogSummary"_s);
    m_summary->setTextFormat(Qt::PlainText);
    QFont sf = m_summary->font();
    sf.setPixelSize(13);
    m_summary->setFont(sf);
    m_summary->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(AppColors::white(0.87))));
    row->addWidget(m_summary, 1);
    m_logHours = recordrows::addButton(u"Log Hours"_s, u"logHoursButton"_s);
    connect(m_logHours, &QPushButton::clicked, this, [this] { showAddDialog(); });
    row->addWidget(m_logHours);
    col->addWidget(bar);

    m_model = new WorkLogModel(this);
    m_list = recordrows::listView(m_model, u"workLogList"_s);
    m_list->setAttribute(Qt::WA_Hover);
    // The clock is owned by the viewport and shared with the delegate; togglePaid runs it only
    // while some update is pending.
    m_clock = new ProgressRingClock(m_list->viewport());
    // The delegate reads m_inFlight through a pointer, so changes to the set show at the next
    // viewport repaint without telling the delegate.
    auto *delegate = new WorkLogDelegate(m_model, &m_inFlight, m_clock, m_list);
    m_list->setItemDelegate(delegate);
    // Presses carry a row number, and the log is looked up when the signal arrives; a row that no
    // longer has a log is ignored.
    connect(delegate, &WorkLogDelegate::actionPressed, this, [this](int r) {
        if (const ProjectWorkLog *w = m_model->logAt(r))
            togglePaid(*w);
    });
    connect(delegate, &WorkLogDelegate::deletePressed, this, [this](int r) {
        if (const ProjectWorkLog *w = m_model->logAt(r))
            confirmDeleteLog(*w);
    });
    col->addWidget(m_list, 1);
    // The empty text and the list share the space below the bar; setProject shows exactly one of
    // them.
    m_empty = projects::centredText(u"No work logs yet"_s, u"workLogsEmpty"_s);
    col->addWidget(m_empty, 1);
}

void WorkLogsTab::setProject(const Project &project)
{
    m_project = project;
    // Example: logs of 2 and 1.5 hours give "2 entries • ", then the hours text for 3.5, then "h
    // total".
    double total = 0.0;
    for (const ProjectWorkLog &w : project.workLogs)
        total += w.hours;
    m_summary->setText(QString::number(project.workLogs.size()) + u" entries • "_s + worklogHours(total) + u"h total"_s);
    m_model->setLogs(project.workLogs);
    const bool empty = project.workLogs.isEmpty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

QString WorkLogsTab::summary() const { return m_summary->text(); }
bool WorkLogsTab::isEmptyShown() const { return !m_empty->isHidden(); }

QString WorkLogsTab::paidToolTip(bool paid)
{
    return paid ? u"Paid (tap to mark unpaid)"_s : u"Unpaid (tap to mark paid)"_s;
}

QString WorkLogsTab::deleteQuestion(const ProjectWorkLog &log)
{
    return u"Delete this "_s + worklogHours(log.hours) + u"h entry? This action cannot be undone."_s;
}

void WorkLogsTab::togglePaid(const ProjectWorkLog &log)
{
    // With no project, or with a request already pending for this log, the press is ignored, so
    // repeated presses send one request.
    if (!m_project || m_inFlight.contains(log.id))
        return;
    m_inFlight.insert(log.id);
    m_clock->setRunning(true);
    m_list->viewport()->update();
    QPointer<WorkLogsTab> self(this);
    const qint64 projectId = m_project->id;
    const qint64 logId = log.id;
    // The new state is the opposite of the log as pressed, and only "paid" is sent in the body.
    const bool paid = !log.paid;
    async::spawn([self, projectId, logId, paid]() -> QCoro::Task<> {
        Json body = Json::object();
        body["paid"] = paid;
        std::optional<QString> failure;
        try {
            co_await ApiClient::instance().updateProjectWorklog(projectId, logId, body);
        } catch (...) {
            failure = errors::errorText(std::current_exception());
        }
        // On success onChanged runs only while the tab exists. After that, a surviving tab shows
        // any failure and takes the log out of the pending set.
        if (!failure && self && self->m_onChanged)
            self->m_onChanged();
        if (!self)
            co_return;
        if (failure)
            MessageBar::showError(self, u"Error: "_s + *failure);
        self->m_inFlight.remove(logId);
        // The clock stops only once no other log has an update pending.
        self->m_clock->setRunning(!self->m_inFlight.isEmpty());
        self->m_list->viewport()->update();
    });
}

void WorkLogsTab::confirmDeleteLog(const ProjectWorkLog &log)
{
    if (!m_project)
        return;
    QPointer<WorkLogsTab> self(this);
    // The ids are copied now because the delete request and its callback run after this call
    // returns.
    const qint64 projectId = m_project->id;
    const qint64 logId = log.id;
    recordrows::startDelete(
        this, u"Delete Work Log"_s, deleteQuestion(log),
        [projectId, logId] { return ApiClient::instance().deleteProjectWorklog(projectId, logId); },
        [self] {
            if (self->m_onChanged)
                self->m_onChanged();
        });
}

void WorkLogsTab::showAddDialog()
{
    QPointer<WorkLogsTab> self(this);
    // The draft is built inside the coroutine, and the dialog opens only while the tab still
    // exists.
    async::spawn([self]() -> QCoro::Task<> {
        WorklogDraft draft = WorklogDraft::openedNow();
        if (self)
            co_await self->runAdd(draft);
    });
}

// On a failed add the dialog opens again holding what was typed, so nothing is lost.
QCoro::Task<> WorkLogsTab::runAdd(WorklogDraft draft)
{
    QPointer<WorkLogsTab> self(this);
    // Each pass asks with the current draft. The loop ends when the tab is gone, the project is
    // cleared, the dialog gives no answer, or an add succeeds.
    while (self && m_project) {
        QWidget *anchor = this;
        const std::optional<AddWorklogDialog::Answer> answer = co_await AddWorklogDialog::ask(anchor, draft);
        if (!self || !answer || !m_project)
            co_return;
        // The project id is read after the dialog closes, so the log goes to the project shown
        // when the answer came.
        const qint64 projectId = m_project->id;
        const Json body = answer->body;
        std::optional<QString> failure;
        try {
            co_await ApiClient::instance().addProjectWorklog(projectId, body);
        } catch (...) {
            failure = errors::errorText(std::current_exception());
        }
        // If the tab went away during the request, nothing is shown and the dialog does not open
        // again.
        if (!self)
            co_return;
        if (!failure) {
            if (m_onChanged)
                m_onChanged();
            co_return;
        }
        // The error shows over the tab first, and then the next pass opens the dialog again with
        // the answer's draft.
        MessageBar::showError(this, u"Error: "_s + *failure);
        draft = answer->draft;
    }
}
