#pragma once
// The small views of the activity screen: the square pill button, the period chips, framed
// panels, the summary's totals and sections, and the summary's error box.
#include "models/activity_summary.h"
#include "widgets/styledlabel.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace activity {

// A small square button with a bold label; disabled when it has no action.
class PillButton : public QPushButton {
    Q_OBJECT
public:
    PillButton(const QString &label, bool primary, std::function<void()> action, QWidget *parent = nullptr);
    bool isPrimary() const { return m_primary; }

private:
    void restyle();
    bool m_primary;
    std::function<void()> m_action;
};

// The three period chips "7g", "30g", "90g".
class RangeChips : public QWidget {
    Q_OBJECT
public:
    RangeChips(int selected, std::function<void(int)> onChosen, QWidget *parent = nullptr);
    void setSelected(int days);
    int selected() const { return m_selected; }
    QPushButton *chip(int days) const;

private:
    int m_selected;
    QList<QPushButton *> m_chips;
};

// A label of plain text broken into lines at the width it is given. Its height for a width is
// worked out once per width: the page's layout asks for it many times while it settles.
class WrapLabel : public QLabel {
    Q_OBJECT
public:
    WrapLabel(const QString &text, const QColor &color, int px, QFont::Weight weight, QWidget *parent = nullptr);
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    mutable QHash<int, int> m_heights;
};

// A label of plain text.
QLabel *activityLabel(const QString &text, const QColor &color, int px, QFont::Weight weight, QWidget *parent);
// A panel on the surface colour with a border (the border colour unless given).
QWidget *activityPanel(const QString &name, QWidget *parent, QColor border = {}, QColor fill = {});

// The totals and the five sections of a summary.
QWidget *summaryBody(const ActivitySummary &summary, QWidget *parent);

// The error state of the summary: its message and "Riprova".
QWidget *errorBox(const QString &message, std::function<void()> retry, QWidget *parent);

// The red of failed actions and the green of active time.
QColor activityRed();
QColor activityGreen();

} // namespace activity
