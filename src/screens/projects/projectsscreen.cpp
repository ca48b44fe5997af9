/*
 * Implements the projects list screen and its painted card list. ProjectsScreen watches
 * projectsProvider keyed by the search text. Each accepted value builds a fresh ProjectCardList
 * inside a RecordListBody with pull-to-refresh, and pressing a card pushes that project's route.
 * ProjectCardList draws every card itself from ProjectRows, reading a project only when a row is
 * painted, measured or queried, through m_read. "New" opens the project form, and a save reloads
 * the list for the current text.
 */
#include "screens/projects/projectsscreen.h"

#include "core/controls/apptextfield.h"
#include "core/controls/iconview.h"
#include "core/providers/project_providers.h"
#include "core/providers/router_provider.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/blend.h"
#include "core/theme/fonts.h"
#include "core/theme/icons.h"
#include "platform/async.h"
#include "platform/decimal.h"
#include "screens/projects/projectformdialog.h"
#include "screens/projects/recordviews.h"
#include "widgets/pulltorefresh.h"
#include "widgets/recordrows.h"
#include "widgets/rowlayout.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---- cards -----------------------------------------------------------------------------------

ProjectCardList::ProjectCardList(QWidget *parent) : PaintedRowList(parent)
{
    setObjectName(u"projectList"_s);
    setRowSpacing(16, 16, 16, 10);
    // A long list is laid out in batches while the loop runs, so that showing it never holds
    // the window for the whole list at once.
    setBatched(true);
}

void ProjectCardList::setProjects(ProjectRows projects)
{
    // The read cache holds records taken from the previous rows, so it is cleared along with them.
    // setCount then sizes the list to the new row count.
    m_projects = std::move(projects);
    m_read.clear();
    setCount(int(m_projects.size()));
}

const Project &ProjectCardList::shownAt(int row) const
{
    // Out-of-range rows get one shared default Project, so callers such as rowId and rowToolTip
    // always receive a valid reference.
    static const Project none;
    if (row < 0 || row >= m_projects.size())
        return none;
    // The returned reference lives in m_read. A caller that needs two rows at once must copy the
    // first before asking for the second.
    return m_read.get(m_projects.records(), row).cut();
}

QStringList ProjectCardList::figures(const Project &project)
{
    // For example, memberCount 3, workLogCount 4 and a budget of 13 give "3 members", "4 logs" and
    // "Budget: 13h".
    QStringList out{QString::number(project.memberCount) + u" members"_s,
                    QString::number(project.workLogCount) + u" logs"_s};
    if (project.budgetHours)
        out << u"Budget: "_s + decimal::fixedText(*project.budgetHours, 0) + u'h';
    return out;
}

QString ProjectCardList::managerLine(const Project &project)
{
    return project.manager ? u"Manager: "_s + project.manager->displayName() : QString();
}

namespace {

// Where the texts of a card of `box` begin and end.
int projectsTextLeft(const QRect &box) { return box.left() + 14 + 40 + 14; }
// box.right() + 1 is the first pixel past the box. The 44 px left free hold the chevron, which is
// painted 34 px in from that edge and is 20 px wide.
int projectsTextRight(const QRect &box) { return box.right() + 1 - 44; }

} // namespace

QString ProjectCardList::shownName(int row, int width) const
{
    // Uses the same box geometry as paintRow, so the elided text equals what the card draws. For
    // example, a width of 400 gives text from 68 to 356, which is 288 px.
    const QRect box(0, 0, width, cardHeight);
    return rowlayout::elideLine(shownAt(row).name, AppFonts::pixelFont(14, QFont::DemiBold),
                                std::max(0, projectsTextRight(box) - projectsTextLeft(box)));
}

int ProjectCardList::rowHeight(int row, int) const
{
    // Measured for every row: the note taken as the project came, not the project itself.
    return m_projects.note(row) ? managedCardHeight : cardHeight;
}

void ProjectCardList::paintRow(QPainter &p, const QRect &box, int row, bool hovered) const
{
    const Project &project = shownAt(row);
    const qreal dpr = devicePixelRatioF();
    const QColor ground = hovered ? AppColors::surfaceHover : AppColors::surface;
    p.fillRect(box, ground);
    p.setPen(QPen(AppColors::border, 1));
    p.setBrush(Qt::NoBrush);
    // snapped aligns the half-pixel outline rect to the device pixel grid for the current ratio,
    // keeping the border crisp on scaled screens.
    p.drawRect(projects::snapped(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), dpr));

    const QRectF square(box.left() + 14, box.top() + (box.height() - 40) / 2.0, 40, 40);
    // The translucent tint is blended over the card's own ground, hovered or not, so the square is
    // filled with an opaque colour.
    p.fillRect(projects::snapped(square, dpr), blend::over(AppColors::withOpacity(AppColors::primary, 0.10), ground));
    Icons::paint(p, square.adjusted(10, 10, -10, -10), u"folder"_s, AppColors::primaryLight);

    const int textLeft = projectsTextLeft(box);
    const int textRight = projectsTextRight(box);
    const int textWidth = std::max(0, textRight - textLeft);
    const QFont nameFont = AppFonts::pixelFont(14, QFont::DemiBold);
    const QFont small = AppFonts::pixelFont(12);
    const QFont tiny = AppFonts::pixelFont(11);
    // The block is the name (20), the figures (18) and, with a manager, a 16 px line, centred
    // vertically. For example, a 70 px card without a manager has a 38 px block starting 16 px
    // below the top.
    const qreal blockHeight = 20 + 18 + (project.manager ? 16 : 0);
    qreal y = box.top() + (box.height() - blockHeight) / 2.0;

    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(textLeft, y, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               rowlayout::elideLine(project.name, nameFont, textWidth));
    // Advancing 22 instead of 20 leaves a 2 px gap under the name line.
    y += 22;

    // Figures with their icons.
    p.setFont(small);
    const QColor dim = blend::over(AppColors::white(0.54), ground);
    const QStringList figs = figures(project);
    const QStringList icons{u"people"_s, u"schedule"_s, u"timer"_s};
    qreal x = textLeft;
    const QFontMetrics sm(small);
    // Only the first two figures get icons (people and schedule). The budget figure is drawn as
    // text only, so the list's third icon is never painted here.
    for (int i = 0; i < figs.size(); ++i) {
        if (i < 2) {
            Icons::paint(p, QRectF(x, y + 1, 14, 14), icons.at(i), dim);
            x += 18;
        }
        // Each figure is elided to the room left on the line, and that room shrinks as x moves
        // right.
        const int room = int(std::max<qreal>(0, textRight - x));
        p.setPen(dim);
        p.drawText(QRectF(x, y, room, 16), Qt::AlignLeft | Qt::AlignVCenter, rowlayout::elideLine(figs.at(i), small, room));
        // x advances by the unelided width plus a 14 px gap. After a figure that had to be elided,
        // x passes textRight and the loop stops, dropping any later figures.
        x += sm.horizontalAdvance(figs.at(i)) + 14;
        if (x > textRight)
            break;
    }
    y += 18;
    if (project.manager) {
        p.setFont(tiny);
        p.setPen(dim);
        p.drawText(QRectF(textLeft, y, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   rowlayout::elideLine(managerLine(project), tiny, textWidth));
    }
    Icons::paint(p, QRectF(box.right() + 1 - 34, box.top() + (box.height() - 20) / 2.0, 20, 20), u"chevron_right"_s,
                 blend::over(AppColors::white(0.38), ground));
}

// The whole card is a single zone 0, so a press anywhere on it reaches the zonePressed handler set
// up in render.
QList<PaintedRowList::Zone> ProjectCardList::zones(const QRect &box, int) const { return {{0, box, QString()}}; }

// The tooltip carries the name cut to 1000 characters.
QString ProjectCardList::rowToolTip(int row) const { return rowlayout::cut(shownAt(row).name, 1000); }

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

    // Every text change sets the query, so typing switches the watched provider key on each
    // keystroke.
    connect(m_search, &AppTextField::textChanged, this, [this](const QString &t) { setQuery(t); });
    connect(m_new, &QPushButton::clicked, this, [this] { openForm(); });
    // Starts watching with the empty text so a list loads before any typing.
    setQuery(QString());
}

void ProjectsScreen::setQuery(const QString &text)
{
    m_query = text;
    m_watch.watch(m_query, projectsProvider, this, [this](const state::AsyncValue<ProjectRows> &v) { render(v); });
}

void ProjectsScreen::render(const state::AsyncValue<ProjectRows> &value)
{
    // Returns early unless m_watch accepts this value for the current m_query and showPending
    // leaves the body free for the list.
    if (!m_watch.takes(value, m_query) || m_body->showPending(value, u"No projects found"_s))
        return;
    // A new card list is built for each accepted value. m_cards is a QPointer, so it reads null
    // once the list it pointed at is destroyed.
    auto *cards = new ProjectCardList;
    cards->setProjects(value.value());
    connect(cards, &PaintedRowList::zonePressed, this, [cards](int row, int) {
        // tryRead is used rather than shownAt because shownAt would give the default project for a
        // bad row. A missing project means nothing is pushed.
        const std::optional<Project> project = cards->projects().tryRead(row);
        if (!project)
            return;
        const QString location = u"/projects/"_s + QString::number(project->id);
        // The route is pushed in a spawned coroutine that captures only the location string, so it
        // does not depend on the card list staying alive.
        async::spawn([location]() -> QCoro::Task<> { co_await router::appRouter().push(location); });
    });
    m_cards = cards;
    m_body->showPulled(cards, u"projectsPull"_s, this, [this] { refresh(); });
}

PullToRefresh *ProjectsScreen::pull() const { return m_body->pull(); }

json::KeptRecords<Project> ProjectsScreen::projects() const
{
    // The cards can still exist while the body shows another state, so projects are reported only
    // in the Data state.
    return m_cards && m_body->state() == RecordListBody::State::Data ? m_cards->projects() : json::KeptRecords<Project>();
}

void ProjectsScreen::openForm()
{
    QPointer<ProjectsScreen> self(this);
    recordrows::startForm(
        this, [](QWidget *anchor) { return ProjectFormDialog::open(anchor, std::nullopt); }, [self] { self->refresh(); });
}

// Invalidating the provider entry for the current text makes the watch deliver a new value, which
// render turns into a fresh card list.
void ProjectsScreen::refresh() { Services::instance().container().invalidate(projectsProvider(m_query)); }

void ProjectsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
}
