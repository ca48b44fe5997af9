/*
 * Builds the maintenance screen: a tab bar over a stacked widget holding the assets tab and the
 * jobs tab, where the tab index selects the page index. The screen, not either tab, keeps the
 * three job filters. Each JobsTab signal for status, asset or priority reaches a setter that
 * stores its value and then passes all three filters to JobsTab::setFilters together.
 */
#include "screens/maintenance/maintenancescreen.h"

#include "core/controls/wheelpass.h"
#include "core/theme/appcolors.h"
#include "screens/maintenance/assetstab.h"
#include "screens/maintenance/jobstab.h"
#include "widgets/tabkeys.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

MaintenanceScreen::MaintenanceScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("maintenanceScreen"));
    // Without WA_StyledBackground a plain QWidget ignores the id selector's background-color.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#maintenanceScreen { background-color: %1; }").arg(AppColors::css(AppColors::background)));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_tabs = new QTabBar(this);
    // The wheel scrolls the page; it never switches the tab.
    wheelpass::keepChoice(m_tabs);
    m_tabs->setObjectName(QStringLiteral("maintenanceTabs"));
    // The tabs are added in the same order as the pages, because currentChanged passes the tab
    // index straight to QStackedWidget::setCurrentIndex.
    m_tabs->addTab(QStringLiteral("Assets"));
    m_tabs->addTab(QStringLiteral("Jobs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setDocumentMode(true);
    tabkeys::install(m_tabs, this);
    // The chained arg() fills %1 through %4 in order: unselected text, selected text, the selected
    // underline and the bar's bottom border.
    m_tabs->setStyleSheet(QStringLiteral("QTabBar { background: transparent; border-bottom: 1px solid %4; }"
                                         " QTabBar::tab { background: transparent; color: %1; padding: 12px 16px;"
                                         " border: none; border-bottom: 2px solid transparent; font-size: 14px; }"
                                         " QTabBar::tab:selected { color: %2; border-bottom: 2px solid %3; }")
                              .arg(AppColors::css(AppColors::white(0.62)), AppColors::css(AppColors::primary),
                                   AppColors::css(AppColors::primary), AppColors::css(AppColors::border)));
    page->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    m_assets = new AssetsTab(m_pages);
    m_jobs = new JobsTab(m_pages);
    m_pages->addWidget(m_assets);
    m_pages->addWidget(m_jobs);
    // Stretch 1 gives the pages all the height below the tab bar.
    page->addWidget(m_pages, 1);

    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_jobs, &JobsTab::statusChosen, this, &MaintenanceScreen::setStatusFilter);
    connect(m_jobs, &JobsTab::assetChosen, this, &MaintenanceScreen::setAssetFilter);
    connect(m_jobs, &JobsTab::priorityChosen, this, &MaintenanceScreen::setPriorityFilter);
    // Pushed once at construction, so the jobs tab starts with an empty status, no asset and an
    // empty priority.
    pushFilters();
}

void MaintenanceScreen::setStatusFilter(const QString &status)
{
    m_status = status;
    pushFilters();
}

void MaintenanceScreen::setAssetFilter(std::optional<qint64> assetId)
{
    m_assetId = assetId;
    pushFilters();
}

void MaintenanceScreen::setPriorityFilter(const QString &priority)
{
    m_priority = priority;
    pushFilters();
}

// All three filters are sent on each change, so changing one keeps the other two in force.
void MaintenanceScreen::pushFilters() { m_jobs->setFilters(m_status, m_assetId, m_priority); }
