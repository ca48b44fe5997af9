#include "screens/projects/projectsscreen.h"

#include "core/controls/apptextfield.h"
#include "core/controls/iconview.h"
#include "core/providers/project_providers.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/decimal.h"
#include "screens/projects/projectformdialog.h"
#include "screens/projects/recordviews.h"
#include "widgets/pulltorefresh.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The bar above the list: the search field and "New", over a bottom border.
class ProjectsHeaderBar : public QWidget {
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

// ---- card ------------------------------------------------------------------------------------

ProjectCard::ProjectCard(Project project, QWidget *parent) : QWidget(parent), m_project(std::move(project))
{
    setObjectName(u"projectCard"_s);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setToolTip(recordviews::tip(m_project.name));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_project.manager ? 84 : 70);
}

QStringList ProjectCard::figures() const
{
    QStringList out{QString::number(m_project.memberCount) + u" members"_s,
                    QString::number(m_project.workLogCount) + u" logs"_s};
    if (m_project.budgetHours)
        out << u"Budget: "_s + decimal::fixedText(*m_project.budgetHours, 0) + u'h';
    return out;
}

QString ProjectCard::managerLine() const
{
    return m_project.manager ? u"Manager: "_s + m_project.manager->displayName() : QString();
}

QSize ProjectCard::sizeHint() const { return {400, height()}; }

void ProjectCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    const QRectF box = recordviews::snapped(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), dpr);
    p.fillRect(rect(), m_hover ? AppColors::surfaceHover : AppColors::surface);
    p.setPen(QPen(AppColors::border, 1));
    p.drawRect(box);

    const qreal pad = 14;
    const QRectF square(pad, (height() - 40) / 2.0, 40, 40);
    p.fillRect(recordviews::snapped(square, dpr), AppColors::withOpacity(AppColors::primary, 0.10));
    Icons::paint(p, square.adjusted(10, 10, -10, -10), u"folder"_s, AppColors::primaryLight);

    const qreal textLeft = square.right() + 14;
    const qreal textRight = width() - 44;
    const qreal textWidth = std::max<qreal>(0, textRight - textLeft);
    QFont nameFont = font();
    nameFont.setPixelSize(14);
    nameFont.setWeight(QFont::DemiBold);
    QFont small = font();
    small.setPixelSize(12);
    QFont tiny = font();
    tiny.setPixelSize(11);
    const qreal lines = m_project.manager ? 3 : 2;
    const qreal blockHeight = 20 + 18 + (lines > 2 ? 16 : 0);
    qreal y = (height() - blockHeight) / 2.0;

    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(textLeft, y, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(m_project.name, Qt::ElideRight, int(textWidth)));
    y += 22;

    // Figures with their icons.
    p.setFont(small);
    const QColor dim = AppColors::white(0.54);
    const QStringList figs = figures();
    const QStringList icons{u"people"_s, u"schedule"_s, u"timer"_s};
    qreal x = textLeft;
    const QFontMetrics sm(small);
    for (int i = 0; i < figs.size(); ++i) {
        if (i < 2) {
            Icons::paint(p, QRectF(x, y + 1, 14, 14), icons.at(i), dim);
            x += 18;
        }
        const int w = sm.horizontalAdvance(figs.at(i));
        p.setPen(dim);
        p.drawText(QRectF(x, y, std::max<qreal>(0, textRight - x), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(figs.at(i), Qt::ElideRight, int(std::max<qreal>(0, textRight - x))));
        x += w + 14;
        if (x > textRight)
            break;
    }
    y += 18;
    if (m_project.manager) {
        p.setFont(tiny);
        p.setPen(dim);
        p.drawText(QRectF(textLeft, y, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(tiny).elidedText(managerLine(), Qt::ElideRight, int(textWidth)));
    }
    Icons::paint(p, QRectF(width() - 34, (height() - 20) / 2.0, 20, 20), u"chevron_right"_s, AppColors::white(0.38));
}

void ProjectCard::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT pressed(m_project.id);
}

void ProjectCard::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void ProjectCard::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

// ---- screen ----------------------------------------------------------------------------------

ProjectsScreen::ProjectsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"projectsScreen"_s);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *header = new ProjectsHeaderBar;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    AppTextFieldOptions o;
    o.hint = u"Search projects…"_s;
    m_search = new AppTextField(o);
    m_search->setObjectName(u"searchField"_s);
    row->addWidget(m_search, 1);
    m_new = new QPushButton(u"New"_s);
    m_new->setObjectName(u"newProjectButton"_s);
    m_new->setIcon(Icons::icon(u"add"_s, AppColors::onPrimary, 18));
    m_new->setIconSize(QSize(18, 18));
    m_new->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_new);
    page->addWidget(header);

    m_body = new RecordListBody;
    page->addWidget(m_body, 1);

    connect(m_search, &AppTextField::textChanged, this, [this](const QString &t) { setQuery(t); });
    connect(m_new, &QPushButton::clicked, this, [this] { openForm(); });
    setQuery(QString());
}

ProjectsScreen::~ProjectsScreen() { m_sub.cancel(); }

void ProjectsScreen::setQuery(const QString &text)
{
    if (m_sub.isActive() && text == m_query)
        return;
    m_query = text;
    m_sub.cancel();
    m_sub = Services::instance().container().watch(projectsProvider(m_query), this,
                                                   [this](const state::AsyncValue<ProjectList> &v) { render(v); });
}

void ProjectsScreen::render(const state::AsyncValue<ProjectList> &value)
{
    // A reload keeps showing what it replaces.
    if (value.isRefreshing() && m_rendered && *m_rendered == m_query)
        return;
    m_rendered = m_query;
    if (value.isLoading()) {
        m_body->showLoading();
        return;
    }
    if (value.hasError()) {
        m_body->showError(value.errorText());
        return;
    }
    const ProjectList &projects = value.value();
    if (projects.isEmpty()) {
        m_body->showEmpty(u"No projects found"_s);
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"projectList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    for (const Project &p : projects) {
        auto *card = new ProjectCard(p);
        connect(card, &ProjectCard::pressed, this, [](qint64 id) {
            const QString location = u"/projects/"_s + QString::number(id);
            async::spawn([location]() -> QCoro::Task<> { co_await appRouter().push(location); });
        });
        col->addWidget(card);
    }
    col->addStretch(1);
    scroll->setWidget(inner);
    scroll->viewport()->setAutoFillBackground(false);
    inner->setStyleSheet(u"background: transparent;"_s);
    auto *pull = new PullToRefresh(scroll);
    pull->setObjectName(u"projectsPull"_s);
    pull->setColor(AppColors::primary);
    pull->setBackgroundColor(AppColors::surface);
    QPointer<ProjectsScreen> self(this);
    pull->setOnRefresh([self]() -> QCoro::Task<> {
        if (self)
            self->refresh();
        co_return;
    });
    m_body->showData(pull);
}

PullToRefresh *ProjectsScreen::pull() const
{
    return m_body->state() == RecordListBody::State::Data ? qobject_cast<PullToRefresh *>(m_body->view()) : nullptr;
}

QList<ProjectCard *> ProjectsScreen::cards() const
{
    return m_body->view() ? m_body->view()->findChildren<ProjectCard *>() : QList<ProjectCard *>();
}

void ProjectsScreen::openForm()
{
    QPointer<ProjectsScreen> self(this);
    async::spawn([self]() -> QCoro::Task<> {
        if (!self)
            co_return;
        QWidget *anchor = self.data();
        std::optional<Project> none;
        const bool saved = co_await ProjectFormDialog::open(anchor, none);
        if (!self || !saved)
            co_return;
        self->refresh();
    });
}

void ProjectsScreen::refresh() { Services::instance().container().invalidate(projectsProvider(m_query)); }

void ProjectsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}
