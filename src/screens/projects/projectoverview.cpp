/*
 * Builds a project's overview tab from a Project inside a scroll area: a row of stat boxes, an
 * optional budget usage bar, the description, the team list and the info rows. The helpers in the
 * projects namespace turn logged hours and budget into a clamped ratio, a colour band and display
 * texts, and both BudgetUsageView and setProject use them. Each setProject call rebuilds the whole
 * inner widget. It records the stats, section titles, info rows and avatar letters it shows in
 * member lists so they can be read back, and it keeps the vertical scroll position across the
 * rebuild.
 */
#include "screens/projects/projectoverview.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "platform/decimal.h"
#include "screens/projects/recordviews.h"
#include "widgets/elidedtextlabel.h"
#include "widgets/fractionbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace projects {

double budgetRatio(double logged, double budget)
{
    // The quotient can be +inf when the budget is 0 and hours are logged, which clamps to 1. It is
    // negative when the budget is negative, which clamps to 0. It is NaN for 0/0, which the next
    // check turns into 0. Example: 3.5 logged over a budget of 5 gives 0.7.
    const double q = logged / budget;
    if (std::isnan(q))
        return 0.0;
    return std::clamp(q, 0.0, 1.0);
}

QColor amber() { return AppColors::argb(0xFFFFC107u); }

// Both thresholds are strict. A ratio of exactly 0.9 is amber and exactly 0.7 is the accent
// colour. For example, 0.95 is red, 0.8 is amber and 0.5 is the accent.
QColor budgetColor(double ratio)
{
    if (ratio > 0.9)
        return AppColors::redAccent();
    if (ratio > 0.7)
        return amber();
    return AppColors::primary;
}

// The ratio is scaled to percent before formatting with no decimals, so 0.7 becomes "70%".
QString percentText(double ratio) { return decimal::fixedText(ratio * 100.0, 0) + u'%'; }
QString hoursText(double hours) { return decimal::fixedText(hours, 1); }
QString budgetText(double budget) { return decimal::fixedText(budget, 0) + u'h'; }
// Both conditions must hold. setProject dereferences budgetHours as soon as this returns true. A
// project with a budget but no logged hours shows only the Budget stat.
bool showsBudgetBar(const Project &p) { return p.budgetHours && p.hoursLogged() > 0; }

} // namespace projects

namespace {

// Every text label of the tab is built here. Plain-text format keeps names and descriptions from
// being read as rich text. `elided` picks ElidedTextLabel over QLabel. Colour and a transparent
// background are set through the style sheet.
QLabel *overviewLabel(const QString &text, int px, const QColor &color, QFont::Weight weight = QFont::Normal,
                      bool elided = false)
{
    QLabel *l = elided ? new ElidedTextLabel(text) : new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    l->setFont(f);
    l->setStyleSheet(u"color: %1; background: transparent;"_s.arg(AppColors::css(color)));
    return l;
}

// A box on the surface colour with an outline.
class OverviewBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::surface);
        p.setPen(QPen(AppColors::border, 1));
        // The half-pixel inset keeps the 1-pixel outline on the widget's own edge pixels instead
        // of straddling the rect boundary.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

// A square tinted with the accent holding a glyph.
class OverviewAvatar : public QWidget {
public:
    OverviewAvatar(QString letter, QWidget *parent = nullptr) : QWidget(parent), m_letter(std::move(letter))
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppColors::withOpacity(AppColors::primary, 0.12));
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(AppColors::primaryLight);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

// Stat box layout, top to bottom: an 18 px icon rendered at the box's device pixel ratio, the
// value in 20 px bold white, then the label in the dimmed colour.
QWidget *overviewStat(const QString &label, const QString &value, const QString &icon)
{
    auto *box = new OverviewBox;
    box->setObjectName(u"stat"_s);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);
    auto *ic = new QLabel;
    ic->setPixmap(Icons::pixmap(icon, AppColors::white(0.54), 18, box->devicePixelRatioF()));
    col->addWidget(ic);
    col->addWidget(overviewLabel(value, 20, Qt::white, QFont::Bold));
    col->addWidget(overviewLabel(label, 11, AppColors::white(0.54)));
    return box;
}

QWidget *overviewSection(const QString &title, QWidget *content)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(overviewLabel(title, 14, Qt::white, QFont::DemiBold));
    col->addWidget(content);
    return w;
}

// The label column is fixed at 90 px so values line up across rows. The value takes the remaining
// width, wraps, and carries the full text as a tooltip.
QWidget *overviewInfoRow(const QString &label, const QString &value)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *l = overviewLabel(label, 12, AppColors::white(0.54));
    l->setFixedWidth(90);
    row->addWidget(l);
    auto *v = overviewLabel(value, 12, AppColors::white(0.87));
    v->setWordWrap(true);
    v->setToolTip(projects::tip(value));
    row->addWidget(v, 1);
    return w;
}

} // namespace

// The ratio is computed once here and never recomputed. The view does not follow later changes to
// the hours, and setProject builds a new view on every call instead.
BudgetUsageView::BudgetUsageView(double logged, double budget, QWidget *parent)
    : QWidget(parent), m_ratio(projects::budgetRatio(logged, budget))
{
    setObjectName(u"budgetUsage"_s);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->addWidget(overviewLabel(u"Budget usage"_s, 12, AppColors::white(0.87)));
    row->addStretch(1);
    m_percent = overviewLabel(projects::percentText(m_ratio), 12, projects::budgetColor(m_ratio),
                              QFont::DemiBold);
    m_percent->setObjectName(u"budgetPercent"_s);
    row->addWidget(m_percent);
    col->addLayout(row);
    m_bar = new FractionBar(8);
    m_bar->setObjectName(u"budgetBar"_s);
    m_bar->setFraction(m_ratio);
    // The fill callback captures a copy of the ratio rather than the view, so the colour it
    // returns always matches the one used for the percent label.
    const double ratio = m_ratio;
    m_bar->setFill([ratio] { return projects::budgetColor(ratio); });
    m_bar->setTrack([] { return AppColors::border; });
    col->addWidget(m_bar);
}

QString BudgetUsageView::percent() const { return m_percent->text(); }
QColor BudgetUsageView::color() const { return projects::budgetColor(m_ratio); }

ProjectOverviewTab::ProjectOverviewTab(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(u"overviewTab"_s);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
}

BudgetUsageView *ProjectOverviewTab::budgetView() const
{
    // Looks the view up in the current inner widget. Returns null before the first setProject, or
    // when showsBudgetBar was false for the last project.
    return widget() ? widget()->findChild<BudgetUsageView *>() : nullptr;
}

void ProjectOverviewTab::setProject(const Project &p)
{
    // These lists are only appended to below, so they are emptied first. Without this, each call
    // would add to the previous project's entries.
    m_stats.clear();
    m_sections.clear();
    m_info.clear();
    m_letters.clear();
    // The position is read while the old inner widget is still in place, then set back once the
    // new one is installed at the end.
    const int scrollY = verticalScrollBar() ? verticalScrollBar()->value() : 0;

    auto *inner = new QWidget;
    inner->setStyleSheet(u"background: transparent;"_s);
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(0);

    const double logged = p.hoursLogged();
    m_stats.append({u"Members"_s, QString::number(p.memberCount)});
    m_stats.append({u"Hours Logged"_s, projects::hoursText(logged)});
    if (p.budgetHours)
        m_stats.append({u"Budget"_s, projects::budgetText(*p.budgetHours)});
    // Icons are taken by stat position. There are at most three stats and the budget is always
    // third, so at() stays in range and the budget gets the timer icon.
    const QStringList icons{u"people"_s, u"schedule"_s, u"timer"_s};
    auto *stats = new QHBoxLayout;
    stats->setSpacing(12);
    for (int i = 0; i < m_stats.size(); ++i)
        stats->addWidget(overviewStat(m_stats[i].first, m_stats[i].second, icons.at(i)), 1);
    col->addLayout(stats);

    if (projects::showsBudgetBar(p)) {
        col->addSpacing(16);
        // Dereferencing budgetHours is fine here because showsBudgetBar already required it.
        col->addWidget(new BudgetUsageView(logged, *p.budgetHours));
    }
    // A description that is present but empty shows no section at all.
    if (p.description && !p.description->isEmpty()) {
        col->addSpacing(20);
        auto *d = overviewLabel(*p.description, 14, AppColors::white(0.87));
        d->setWordWrap(true);
        d->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_sections << u"Description"_s;
        col->addWidget(overviewSection(u"Description"_s, d));
    }
    if (!p.members.isEmpty()) {
        col->addSpacing(20);
        auto *team = new QWidget;
        auto *rows = new QVBoxLayout(team);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(10);
        for (const ProjectMember &m : p.members) {
            const QString name = m.user.displayName();
            auto *r = new QHBoxLayout;
            r->setSpacing(10);
            // Letters are recorded in team order, so avatarLetters() matches the rows from top to
            // bottom.
            const QString letter = projects::avatarLetter(name);
            m_letters << letter;
            r->addWidget(new OverviewAvatar(letter));
            auto *names = new QVBoxLayout;
            names->setSpacing(1);
            // Long names and addresses end with "…"; the tooltip holds the name whole.
            auto *n = overviewLabel(name, 13, Qt::white, QFont::Normal, true);
            n->setToolTip(projects::tip(name));
            names->addWidget(n);
            names->addWidget(overviewLabel(m.user.email, 11, AppColors::white(0.54), QFont::Normal, true));
            r->addLayout(names, 1);
            auto *role = overviewLabel(m.role, 10, AppColors::primaryLight, QFont::DemiBold);
            role->setStyleSheet(u"color: %1; background: %2; padding: 3px 8px;"_s.arg(
                AppColors::css(AppColors::primaryLight), AppColors::css(AppColors::withOpacity(AppColors::primary, 0.10))));
            r->addWidget(role);
            rows->addLayout(r);
        }
        // The member count comes from the list itself; three members give "Team (3)".
        const QString title = u"Team ("_s + QString::number(p.members.size()) + u')';
        m_sections << title;
        col->addWidget(overviewSection(title, team));
    }
    col->addSpacing(20);
    // The Manager row appears only when a manager is set, while Tenant ID and Created always
    // appear, so there are two or three info rows.
    if (p.manager)
        m_info.append({u"Manager"_s, p.manager->displayName()});
    m_info.append({u"Tenant ID"_s, QString::number(p.tenantId)});
    m_info.append({u"Created"_s, iso8601::dayText(iso8601::calendarDate(p.createdAt))});
    for (const auto &[label, value] : std::as_const(m_info)) {
        col->addWidget(overviewInfoRow(label, value));
        col->addSpacing(8);
    }
    col->addStretch(1);
    setWidget(inner);
    verticalScrollBar()->setValue(scrollY);
}
