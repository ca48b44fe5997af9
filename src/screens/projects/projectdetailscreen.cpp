/*
 * Builds the detail page of one project: a painted title bar (back, elided title, refresh, edit,
 * delete), a tab bar, and a RecordListBody whose content follows the watched project provider.
 * render switches between loading, error and data. The tab pages are created on the first value
 * and reused, so a later value only pushes the project into them. refresh invalidates the
 * provider, which reaches render again through the watch. Edit and delete go through the
 * recordrows helpers and end in a refresh or a router pop. The screen filters events of the title
 * label, to re-elide it on resize, and of the pages, to turn tabs with a sideways wheel.
 */
#include "screens/projects/projectdetailscreen.h"

#include "core/controls/wheelpass.h"
#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/providers/project_providers.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "screens/projects/projectformdialog.h"
#include "screens/projects/projectoverview.h"
#include "screens/projects/recordviews.h"
#include "screens/projects/worklogstab.h"
#include "widgets/recordrows.h"
#include "widgets/rowlayout.h"
#include "widgets/pageback.h"
#include "widgets/tabkeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

class ProjectDetailTitleBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A plain QWidget draws no background, so the bar fills itself with the surface colour.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::surfaceAlt);
    }
};

} // namespace

ProjectDetailScreen::ProjectDetailScreen(qint64 id, QWidget *parent) : QWidget(parent), m_id(id)
{
    setObjectName(u"projectDetailScreen"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new ProjectDetailTitleBar;
    bar->setFixedHeight(54);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(6);
    m_back = recordrows::barButton(u"arrow_back"_s, u"Back"_s, u"backButton"_s);
    // Back pops only when the router has a page below; otherwise the click does nothing.
    connect(m_back, &QToolButton::clicked, this, [this] {
        Router &r = router::appRouter();
        if (r.canPop())
            r.pop();
    });
    row->addWidget(m_back);
    pageback::install(this, m_back);
    m_title = new QLabel(u"Project"_s);
    // m_fullTitle keeps the whole text, because the label may show only an elided copy.
    m_fullTitle = m_title->text();
    m_title->setObjectName(u"detailTitle"_s);
    m_title->setTextFormat(Qt::PlainText);
    QFont tf = m_title->font();
    tf.setPixelSize(16);
    tf.setWeight(QFont::DemiBold);
    m_title->setFont(tf);
    m_title->setStyleSheet(u"color: #ffffff; background: transparent;"_s);
    // An Ignored width lets the label shrink below its text, so a long name is cut with "…" rather
    // than widening the bar.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    // The title's resize events reach eventFilter, which re-elides the text to the new width.
    m_title->installEventFilter(this);
    m_refresh = recordrows::barButton(u"refresh"_s, u"Refresh"_s, u"refreshButton"_s);
    m_edit = recordrows::barButton(u"edit"_s, u"Edit"_s, u"editButton"_s);
    m_delete = recordrows::barButton(u"delete"_s, u"Delete"_s, u"deleteButton"_s);
    row->addWidget(m_refresh);
    row->addWidget(m_edit);
    row->addWidget(m_delete);
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    connect(m_edit, &QToolButton::clicked, this, [this] { showEditDialog(); });
    connect(m_delete, &QToolButton::clicked, this, [this] { confirmDelete(); });
    page->addWidget(bar);

    m_tabBar = new QTabBar;
    // The wheel scrolls the page; it never switches the tab.
    wheelpass::keepChoice(m_tabBar);
    m_tabBar->setObjectName(u"projectTabs"_s);
    tabkeys::install(m_tabBar, this);
    m_tabBar->addTab(u"Overview"_s);
    m_tabBar->addTab(u"Work Logs"_s);
    m_tabBar->setExpanding(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setStyleSheet(
        u"QTabBar { background: %1; } QTabBar::tab { background: transparent; color: %2; padding: 10px 18px;"
        u" border: none; border-bottom: 2px solid transparent; }"
        u" QTabBar::tab:selected { color: %3; border-bottom: 2px solid %4; }"_s.arg(
            AppColors::css(AppColors::surfaceAlt), AppColors::css(AppColors::white(0.54)),
            AppColors::css(AppColors::primaryLight), AppColors::css(AppColors::primary)));
    // Before the first data, or after a loading or error reset, there are no pages; render later
    // copies the bar's index into the new pages.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int i) {
        if (m_pages)
            m_pages->setCurrentIndex(i);
    });
    page->addWidget(m_tabBar);

    m_body = new RecordListBody;
    page->addWidget(m_body, 1);

    // The page is built before the router lays it on its stack: whether there is a page to go
    // back to is known only then, and changes with the stack.
    connect(&router::appRouter(), &Router::stackChanged, this, [this] { updateBack(); });
    updateBack();
    // Every value of the provider goes to render; the destructor cancels this subscription.
    m_sub = Services::instance().container().watch(projectDetailProvider(m_id), this,
                                                   [this](const state::AsyncValue<Project> &v) { render(v); });
}

// On the stack, back shows only above the bottom page: with [list, this], at is 1 and back shows;
// with [this], at is 0 and it hides. Off the stack, back shows when the router can pop, since a
// page would then lie below.
void ProjectDetailScreen::updateBack()
{
    const Router &r = router::appRouter();
    const qsizetype at = r.pages().indexOf(this);
    m_back->setVisible(at > 0 || (at < 0 && r.canPop()));
}

bool ProjectDetailScreen::hasBackControl() const { return !m_back->isHidden(); }

void ProjectDetailScreen::showEvent(QShowEvent *e)
{
    // The stack can change while the page is hidden, so visibility is checked again on every show.
    updateBack();
    QWidget::showEvent(e);
}

// Cancelling first keeps a late value from calling render on a widget that is being destroyed.
ProjectDetailScreen::~ProjectDetailScreen() { m_sub.cancel(); }

QString ProjectDetailScreen::title() const { return m_fullTitle; }

void ProjectDetailScreen::setTitleText(const QString &text)
{
    m_fullTitle = text;
    // Before layout the label has no width, so a wide room of 4096 keeps the text uncut; the
    // resize filter elides it properly later.
    const int room = m_title->width() > 0 ? m_title->contentsRect().width() : 4096;
    m_title->setText(rowlayout::elideLine(text, m_title->font(), room));
}

void ProjectDetailScreen::render(const state::AsyncValue<Project> &value)
{
    if (value.isRefreshing())
        return; // the former value stays until the new one arrives
    if (value.isLoading() || value.hasError()) {
        // The page pointers are cleared so the next data value builds fresh pages and hands them
        // to showData.
        m_project.reset();
        m_pages = nullptr;
        m_overview = nullptr;
        m_workLogs = nullptr;
        setTitleText(u"Project"_s);
        // Edit and delete hide while there is no project to act on; both handlers also return
        // early on an empty m_project.
        m_edit->hide();
        m_delete->hide();
        if (value.isLoading())
            m_body->showLoading();
        else
            m_body->showError(value.error());
        return;
    }
    m_project = value.value();
    setTitleText(m_project->name);
    m_title->setToolTip(projects::tip(m_project->name));
    m_edit->show();
    m_delete->show();
    if (!m_pages) {
        m_pages = new QStackedWidget;
        m_pages->setObjectName(u"projectPages"_s);
        m_overview = new ProjectOverviewTab;
        QPointer<ProjectDetailScreen> self(this);
        // The work-logs tab can ask for a refresh; the QPointer skips it once the screen is gone.
        m_workLogs = new WorkLogsTab([self] {
            if (self)
                self->refresh();
        });
        m_pages->addWidget(m_overview);
        m_pages->addWidget(m_workLogs);
        // The filters on the stack and on both viewports let a sideways wheel over either tab
        // reach eventFilter.
        m_pages->installEventFilter(this);
        m_overview->viewport()->installEventFilter(this);
        m_workLogs->list()->viewport()->installEventFilter(this);
        // Keeps whichever tab was selected before the pages existed.
        m_pages->setCurrentIndex(m_tabBar->currentIndex());
        m_body->showData(m_pages);
    }
    m_overview->setProject(*m_project);
    m_workLogs->setProject(*m_project);
}

void ProjectDetailScreen::setTab(int index) { m_tabBar->setCurrentIndex(index); }

bool ProjectDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::Resize) {
        setTitleText(m_fullTitle);
        // Returning false lets the label still handle its own resize.
        return false;
    }
    // A sideways swipe of a touchpad or a tilted wheel turns the tab.
    if (event->type() == QEvent::Wheel) {
        auto *we = static_cast<QWheelEvent *>(event);
        const QPoint d = we->angleDelta();
        // Only mostly-horizontal wheels count; vertical ones pass on and scroll. Deltas add up
        // until they reach one notch of 120. For example, touchpad steps of -40, -50 and -40 sum
        // to -130 and select Work Logs (tab 1), while a positive sum selects Overview. The total
        // then resets.
        if (std::abs(d.x()) > std::abs(d.y())) {
            m_swipe += d.x();
            if (std::abs(m_swipe) >= 120) {
                setTab(m_swipe < 0 ? 1 : 0);
                m_swipe = 0;
            }
            // At the end of a touchpad gesture the partial total is dropped, so short swipes do
            // not add up across gestures.
            if (we->phase() == Qt::ScrollEnd)
                m_swipe = 0;
            // Sideways events are consumed even below the threshold, so they never scroll the
            // page.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProjectDetailScreen::refresh() { Services::instance().container().invalidate(projectDetailProvider(m_id)); }

void ProjectDetailScreen::showEditDialog()
{
    if (!m_project)
        return;
    QPointer<ProjectDetailScreen> self(this);
    // The dialog gets a copy of the project as it was when opened, whatever render does to
    // m_project meanwhile.
    std::optional<Project> project = m_project;
    recordrows::startForm(
        this, [project](QWidget *anchor) { return ProjectFormDialog::open(anchor, project); }, [self] { self->refresh(); });
}

void ProjectDetailScreen::confirmDelete()
{
    if (!m_project)
        return;
    // The id is copied so the delete request does not depend on m_project later.
    const qint64 id = m_project->id;
    recordrows::startDelete(
        this, u"Delete Project"_s, u"Delete \""_s + m_project->name + u"\"? This action cannot be undone."_s,
        [id] { return ApiClient::instance().deleteProject(id); },
        [] {
            // The final callback leaves the page by popping, when there is a page below.
            Router &r = router::appRouter();
            if (r.canPop())
                r.pop();
        });
}

void ProjectDetailScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}
