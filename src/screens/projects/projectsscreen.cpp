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
#include "widgets/recordrows.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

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

    // The bar above the list: the search field and "New".
    const recordrows::SearchBar header = recordrows::searchBar(u"Search projects…"_s);
    m_search = header.search;
    m_new = recordrows::addButton(u"New"_s, u"newProjectButton"_s);
    header.row->addWidget(m_new);
    page->addWidget(header.bar);

    m_body = new RecordListBody;
    page->addWidget(m_body, 1);

    connect(m_search, &AppTextField::textChanged, this, [this](const QString &t) { setQuery(t); });
    connect(m_new, &QPushButton::clicked, this, [this] { openForm(); });
    setQuery(QString());
}

void ProjectsScreen::setQuery(const QString &text)
{
    m_query = text;
    m_watch.watch(m_query, projectsProvider, this, [this](const state::AsyncValue<ProjectList> &v) { render(v); });
}

void ProjectsScreen::render(const state::AsyncValue<ProjectList> &value)
{
    if (!m_watch.takes(value, m_query) || m_body->showPending(value, u"No projects found"_s))
        return;
    const ProjectList &projects = value.value();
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
    m_body->showPulled(scroll, u"projectsPull"_s, this, [this] { refresh(); });
}

PullToRefresh *ProjectsScreen::pull() const { return m_body->pull(); }

QList<ProjectCard *> ProjectsScreen::cards() const
{
    return m_body->view() ? m_body->view()->findChildren<ProjectCard *>() : QList<ProjectCard *>();
}

void ProjectsScreen::openForm()
{
    QPointer<ProjectsScreen> self(this);
    recordrows::startForm(
        this, [](QWidget *anchor) { return ProjectFormDialog::open(anchor, std::nullopt); }, [self] { self->refresh(); });
}

void ProjectsScreen::refresh() { Services::instance().container().invalidate(projectsProvider(m_query)); }

void ProjectsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}
