#pragma once
// The overview tab of a project: its figures, budget use, description, team, manager, tenant and
// creation day.
#include "models/project.h"

#include <QColor>
#include <QScrollArea>

class FractionBar;
class QLabel;

namespace projects {

// Logged over budget, clamped to 0..1 (a budget of 0 gives 1, a negative one 0).
double budgetRatio(double logged, double budget);
// Red accent above 0.9, amber above 0.7, else the accent.
QColor budgetColor(double ratio);
QColor amber();
// The ratio as a whole percentage: "70%".
QString percentText(double ratio);
// Hours with one decimal, halves away from zero: "3.8".
QString hoursText(double hours);
// The budget as a whole number with "h": "13h".
QString budgetText(double budget);
// The bar shows only with a budget and hours logged above 0.
bool showsBudgetBar(const Project &p);

} // namespace projects

// "Budget usage" with its percentage over the 8-pixel bar.
class BudgetUsageView : public QWidget {
    Q_OBJECT
public:
    BudgetUsageView(double logged, double budget, QWidget *parent = nullptr);
    double ratio() const { return m_ratio; }
    QString percent() const;
    QColor color() const;
    FractionBar *bar() const { return m_bar; }

private:
    double m_ratio;
    QLabel *m_percent;
    FractionBar *m_bar;
};

class ProjectOverviewTab : public QScrollArea {
    Q_OBJECT
public:
    explicit ProjectOverviewTab(QWidget *parent = nullptr);
    void setProject(const Project &project);

    // The figures as shown: label → value.
    QList<QPair<QString, QString>> stats() const { return m_stats; }
    BudgetUsageView *budgetView() const;
    // Titles of the sections shown ("Description", "Team (3)").
    QStringList sections() const { return m_sections; }
    // The info rows: label → value.
    QList<QPair<QString, QString>> infoRows() const { return m_info; }
    // Avatar letters of the team rows.
    QStringList avatarLetters() const { return m_letters; }

private:
    QList<QPair<QString, QString>> m_stats;
    QStringList m_sections;
    QList<QPair<QString, QString>> m_info;
    QStringList m_letters;
};
