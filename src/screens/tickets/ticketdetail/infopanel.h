#pragma once
// The ticket's facts and the controls that change them: the left column of the wide layout, the
// strip on top of the narrow one, and their choosers.
#include "core/controls/inputdecoration.h"
#include "platform/state.h"
#include "screens/tickets/ticketdetail/detailcommon.h"

#include <QColor>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace ticketdetail {

class ElidedLabel;
class ToggleSwitch;
class AgentToggle;
class AssigneePicker;

// A dropdown tinted by the colour of its current value.
class ColorDropdown : public InputFrame {
    Q_OBJECT
public:
    ColorDropdown(const QString &current, const QStringList &values, std::function<QString(const QString &)> label,
                  std::function<QColor(const QString &)> color, std::function<void(const QString &)> onChanged,
                  QWidget *parent = nullptr);
    QComboBox *combo() const { return m_combo; }
    QString current() const { return m_current; }
    QColor tint() const { return m_tint; }

private:
    QComboBox *m_combo;
    QString m_current;
    QColor m_tint;
};

ColorDropdown *statusDropdown(const Ticket &t, const Actions &a, QWidget *parent = nullptr);
ColorDropdown *priorityDropdown(const Ticket &t, const Actions &a, QWidget *parent = nullptr);

// The assignee chooser over the staff users of the user list.
class AssigneePicker : public QWidget {
    Q_OBJECT
public:
    AssigneePicker(std::optional<qint64> assigneeRecordId, std::function<QCoro::Task<>(Json)> onUpdate,
                   QWidget *parent = nullptr);
    // The chooser while the list is shown (null while it loads or after it failed).
    QComboBox *combo() const { return m_combo; }

private:
    void render(const state::AsyncValue<UserList> &users);

    std::optional<qint64> m_assigneeId;
    std::function<QCoro::Task<>(Json)> m_onUpdate;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QComboBox *m_combo = nullptr;
};

// The ticket agent's switch: on while the agent works on the ticket.
class AgentToggle : public QWidget {
    Q_OBJECT
public:
    AgentToggle(bool agentSkip, std::function<QCoro::Task<>(bool)> onToggle, QWidget *parent = nullptr);
    ToggleSwitch *toggle() const { return m_switch; }

private:
    ToggleSwitch *m_switch;
};

// The controls of the info panel and the narrow strip, each made anew only when what it shows
// changed, in the place of the old one (which hands over the focus when it had it).
struct InfoControls {
    QWidget *status = nullptr;
    QWidget *priority = nullptr;
    AssigneePicker *assignee = nullptr;
    AgentToggle *agent = nullptr;
    QString shownStatus;
    QString shownPriority;
    std::optional<qint64> shownAssignee;
    bool shownAgentSkip = false;

    void make(const Ticket &t, const Actions &a, QWidget *parent);
    void update(const Ticket &t, const Actions &a, QWidget *parent);
};

// The left column of the wide layout. Stacked above the conversation (a page too narrow for two
// columns) it stops scrolling and takes the height of its content.
class InfoPanel : public QScrollArea {
    Q_OBJECT
public:
    InfoPanel(const Ticket &t, const Actions &a, QWidget *parent = nullptr);
    // The reloaded ticket, taken in place.
    void setTicket(const Ticket &t, const Actions &a);
    void setScrolls(bool scrolls);
    bool scrolls() const { return m_scrolls; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content;
    InfoControls m_controls;
    ElidedLabel *m_openedBy;
    QLabel *m_created;
    QLabel *m_updated;
    bool m_scrolls = true;
};

// The strip on top of the narrow layout: no captions, opener or dates.
class MobileInfoRow : public QWidget {
    Q_OBJECT
public:
    MobileInfoRow(const Ticket &t, const Actions &a, QWidget *parent = nullptr);
    void setTicket(const Ticket &t, const Actions &a);

private:
    InfoControls m_controls;
};

} // namespace ticketdetail
