/*
 * Builds the ticket's facts column for the wide layout and the top strip for the narrow one from a
 * shared set of controls. InfoControls makes the status, priority, assignee and, for admins, agent
 * controls, and on a reloaded ticket replaces only those whose shown value changed, passing the
 * focus to the new one. The dropdowns, the assignee chooser and the agent switch never keep a
 * user's choice: each one snaps back, the change goes out through an update callback, and the
 * reloaded ticket later brings the new value. AssigneePicker watches the users provider and shows
 * a chooser, an error text or a progress bar. InfoPanel stacks captions and values in a scroll
 * area that, when told not to scroll, takes its content's height.
 */
#include "screens/tickets/ticketdetail/infopanel.h"

#include "core/controls/applabel.h"
#include "core/controls/badges.h"
#include "core/controls/focusring.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "widgets/combopopup.h"
#include "widgets/elidingcombobox.h"
#include "widgets/taborder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ticketdetail {

namespace {

// The values in their menu order; a ticket value missing from the list gives index −1 in
// ColorDropdown.
const QStringList statusValues{QStringLiteral("OPEN"), QStringLiteral("IN_PROGRESS"), QStringLiteral("RESOLVED"),
                               QStringLiteral("CLOSED")};
const QStringList priorityValues{QStringLiteral("LOW"), QStringLiteral("MEDIUM"), QStringLiteral("HIGH")};

// All colours of the field come from one colour at three opacities, 10 % fill, 30 % border and 60
// % focused border, with 12 pixels of padding on the left and 8 elsewhere.
InputDecoration tinted(const QColor &c)
{
    InputDecoration d = inputdecoration::appInputDecoration();
    d.fill = AppColors::withOpacity(c, 0.1);
    d.border = AppColors::withOpacity(c, 0.3);
    d.focusBorder = AppColors::withOpacity(c, 0.6);
    d.padding = QMargins(12, 8, 8, 8);
    return d;
}

ElidingComboBox *makeCombo()
{
    auto *combo = new ElidingComboBox;
    // The width hint is based on at least four characters rather than the longest item, and the
    // combo stretches to the width it is given.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setCursor(Qt::PointingHandCursor);
    return combo;
}

// The caption above each fact of the info panel.
SectionLabel *label(const QString &text, QWidget *parent) { return new SectionLabel(text, parent); }

QWidget *vspace(int h)
{
    // An empty fixed-height widget used as vertical spacing in the column layouts.
    auto *w = new QWidget;
    w->setFixedHeight(h);
    return w;
}

} // namespace

// ---- ColorDropdown ----

ColorDropdown::ColorDropdown(const QString &current, const QStringList &values,
                             std::function<QString(const QString &)> label, std::function<QColor(const QString &)> color,
                             std::function<void(const QString &)> onChanged, QWidget *parent)
    : InputFrame(makeCombo(), tinted(color(current)), parent), m_current(current), m_tint(color(current))
{
    // The frame was built around the combo from makeCombo, so input() can be cast back to it.
    m_combo = static_cast<QComboBox *>(input());
    for (const QString &v : values) {
        m_combo->addItem(label(v), v);
        // Each item is drawn in its own value's colour in the open list.
        m_combo->setItemData(m_combo->count() - 1, color(v), Qt::ForegroundRole);
    }
    // bound is the index of the ticket's value; a value missing from the list gives −1, which
    // leaves the combo with no selection.
    const int bound = int(values.indexOf(current));
    m_combo->setCurrentIndex(bound);
    QFont f = m_combo->font();
    f.setPixelSize(13);
    f.setBold(true);
    m_combo->setFont(f);
    // The closed combo's text and arrow take the current value's tint.
    static_cast<ElidingComboBox *>(m_combo)->dress(m_tint, AppColors::inputFill);
    static_cast<ElidingComboBox *>(m_combo)->setArrowColor(m_tint);
    combopopup::dressComboPopup(m_combo, this);
    // The shown value follows the ticket: it changes only when the reloaded ticket says so.
    connect(m_combo, &QComboBox::activated, this, [this, bound, onChanged](int index) {
        // The combo goes back to the ticket's value at once; the chosen value leaves only through
        // onChanged.
        const QVariant value = m_combo->itemData(index);
        m_combo->setCurrentIndex(bound);
        if (value.isValid() && onChanged)
            onChanged(value.toString());
    });
}

ColorDropdown *statusDropdown(const Ticket &t, const Actions &a, QWidget *parent)
{
    // Only the callback is copied into the lambda, so the dropdown holds no reference to `a` after
    // this call.
    auto onUpdate = a.onUpdate;
    // A choice sends a change of the status field alone, e.g. {"status": "RESOLVED"}, and hands
    // the returned task to detach.
    auto *d = new ColorDropdown(
        t.status, statusValues, statusLabel, [](const QString &v) { return AppColors::statusColor(v); },
        [onUpdate](const QString &v) { detach(onUpdate(Json{{"status", v.toStdString()}})); }, parent);
    d->setObjectName(QStringLiteral("statusDropdown"));
    applabel::nameField(d, QStringLiteral("Status"));
    return d;
}

ColorDropdown *priorityDropdown(const Ticket &t, const Actions &a, QWidget *parent)
{
    auto onUpdate = a.onUpdate;
    // Priority values are shown as their raw names, e.g. "HIGH".
    auto *d = new ColorDropdown(
        t.priority, priorityValues, [](const QString &v) { return v; },
        [](const QString &v) { return AppColors::priorityColor(v); },
        [onUpdate](const QString &v) { detach(onUpdate(Json{{"priority", v.toStdString()}})); }, parent);
    d->setObjectName(QStringLiteral("priorityDropdown"));
    applabel::nameField(d, QStringLiteral("Priority"));
    return d;
}

// ---- AssigneePicker ----

AssigneePicker::AssigneePicker(std::optional<qint64> assigneeRecordId, std::function<QCoro::Task<>(Json)> onUpdate,
                               QWidget *parent)
    : QWidget(parent), m_assigneeId(assigneeRecordId), m_onUpdate(std::move(onUpdate))
{
    setObjectName(QStringLiteral("assigneePicker"));
    // The layout holds the one content widget that render puts in it.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // render runs with each value the users provider delivers: loading, data, refreshing or error.
    Services::instance().container().watch(usersProvider(QString()), this,
                                           [this](const state::AsyncValue<UserList> &v) { render(v); });
}

void AssigneePicker::render(const state::AsyncValue<UserList> &users)
{
    // A refresh while content is already shown keeps that content, so the chooser does not drop to
    // a progress bar.
    if (users.isRefreshing() && m_content)
        return;
    // The old content goes to focuskeep::retire and the chooser pointer is cleared, so combo()
    // stays null unless this render builds a chooser.
    focuskeep::retire(m_content);
    m_combo = nullptr;
    // Data is checked before the error, so a list that has data shows the chooser.
    if (const UserList *list = users.valueOrNull(); list && users.hasData()) {
        const UserList candidates = assigneeCandidates(*list);
        const std::optional<qint64> selected = assigneeSelection(m_assigneeId, candidates);
        ElidingComboBox *combo = makeCombo();
        combo->setObjectName(QStringLiteral("assigneeCombo"));
        combo->setAccessibleName(QStringLiteral("Assignee"));
        // Index 0 is "Unassigned" and holds no data; that invalid QVariant later becomes a JSON
        // null.
        combo->addItem(QStringLiteral("Unassigned"), QVariant());
        combo->setItemData(0, dimmed(), Qt::ForegroundRole);
        // current stays 0 when no candidate matches the selection, so the combo then shows
        // Unassigned.
        int current = 0;
        for (const User &u : candidates) {
            combo->addItem(u.displayName(), QVariant::fromValue(u.id));
            if (selected == u.id)
                current = combo->count() - 1;
        }
        combo->setCurrentIndex(current);
        QFont f = combo->font();
        f.setPixelSize(13);
        combo->setFont(f);
        // The closed combo's text is dimmed for Unassigned and white for a person.
        const QColor text = current == 0 ? dimmed() : QColor(Qt::white);
        combo->dress(text, AppColors::inputFill);
        combo->setArrowColor(dimmed());
        InputDecoration d = inputdecoration::appInputDecoration();
        d.padding = QMargins(12, 8, 8, 8);
        auto *frame = new InputFrame(combo, d, this);
        combopopup::dressComboPopup(combo, frame);
        // The combo goes back to the shown entry at once; the choice goes out as {"assigneeId":
        // id}, or {"assigneeId": null} for Unassigned.
        connect(combo, &QComboBox::activated, this, [this, combo, current](int index) {
            const QVariant value = combo->itemData(index);
            combo->setCurrentIndex(current);
            Json changes = Json::object();
            changes["assigneeId"] = value.isValid() ? Json(value.toLongLong()) : Json(nullptr);
            if (m_onUpdate)
                detach(m_onUpdate(changes));
        });
        m_combo = combo;
        m_content = frame;
        // Made once the users are there, the chooser takes its place in the Tab order.
        taborder::refresh(this);
    } else if (users.hasError()) {
        auto *l = new QLabel(QStringLiteral("Failed to load users"), this);
        l->setObjectName(QStringLiteral("usersError"));
        QFont f;
        f.setPixelSize(12);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(redAccent())));
        m_content = l;
    } else {
        // Neither data nor an error means the list is still loading: a 36-pixel box with a 2-pixel
        // progress bar centred vertically.
        auto *box = new QWidget(this);
        box->setFixedHeight(36);
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new LinearProgress(2, box), 0, Qt::AlignVCenter);
        m_content = box;
    }
    // Each branch sets m_content, so every render that passes the first check adds one new widget.
    m_layout->addWidget(m_content);
}

// ---- AgentToggle ----

AgentToggle::AgentToggle(bool agentSkip, std::function<QCoro::Task<>(bool)> onToggle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("agentToggle"));
    // The switch is on when the agent does not skip the ticket.
    const bool on = !agentSkip;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(QStringLiteral("smart_toy"), on ? AppColors::primary : dimmed(), 18, devicePixelRatioF()));
    row->addWidget(icon);
    auto *text = new QLabel(on ? QStringLiteral("On") : QStringLiteral("Off"), this);
    text->setObjectName(QStringLiteral("agentState"));
    QFont f;
    f.setPixelSize(13);
    text->setFont(f);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(on ? QColor(Qt::white) : dimmed())));
    row->addWidget(text);
    row->addStretch(1);
    m_switch = new ToggleSwitch(this);
    m_switch->setObjectName(QStringLiteral("agentSwitch"));
    m_switch->setAccessibleName(QStringLiteral("Ticket Agent"));
    m_switch->setChecked(on);
    row->addWidget(m_switch);
    // The switch goes back to the ticket's state at once and the clicked state goes to onToggle;
    // the change shows when InfoControls::update replaces this toggle with one built from the
    // reloaded ticket.
    connect(m_switch, &ToggleSwitch::clicked, this, [this, on, onToggle](bool checked) {
        m_switch->setChecked(on); // follows the ticket once it reloads
        if (onToggle)
            detach(onToggle(checked));
    });
}

// ---- the controls ----

namespace {

// The first control inside `w` that takes the focus by Tab, else `w`.
QWidget *focusTarget(QWidget *w)
{
    // Searches all descendants in findChildren order for the first one that is enabled, not hidden
    // and takes Tab focus.
    for (QWidget *c : w->findChildren<QWidget *>())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && !c->isHidden())
            return c;
    return w;
}

// Puts `fresh` where `old` stands in its parent's layout; the focus goes with it.
void swapIn(QWidget *old, QWidget *fresh)
{
    QWidget *focus = QApplication::focusWidget();
    // The focus belongs to `old` when it sits on `old` or on any widget inside it.
    const bool hadFocus = focus && (focus == old || old->isAncestorOf(focus));
    // When the focused widget is the focus ring's target, the new control gets the focus with
    // TabFocusReason, otherwise with OtherFocusReason.
    const bool ring = hadFocus && FocusRing::target() == focus;
    if (QLayout *l = old->parentWidget() ? old->parentWidget()->layout() : nullptr)
        delete l->replaceWidget(old, fresh);
    focuskeep::park(old);
    old->hide();
    // deleteLater removes `old` only once control returns to the event loop, after it has been
    // parked and hidden.
    old->deleteLater();
    // A widget created under a parent that is already visible stays hidden until it is shown.
    fresh->show();
    if (hadFocus)
        focusTarget(fresh)->setFocus(ring ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

std::optional<qint64> assigneeRecord(const Ticket &t)
{
    return t.assignee ? std::optional<qint64>(t.assignee->id) : std::nullopt;
}

QWidget *makeStatus(const Ticket &t, const Actions &a, QWidget *parent)
{
    // Only admins get editable dropdowns; everyone else sees read-only badges.
    if (a.isAdmin)
        return statusDropdown(t, a, parent);
    return new AppStatusBadge(t.status, parent);
}

QWidget *makePriority(const Ticket &t, const Actions &a, QWidget *parent)
{
    if (a.isAdmin)
        return priorityDropdown(t, a, parent);
    return new AppPriorityBadge(t.priority, parent);
}

} // namespace

void InfoControls::make(const Ticket &t, const Actions &a, QWidget *parent)
{
    status = makeStatus(t, a, parent);
    priority = makePriority(t, a, parent);
    assignee = new AssigneePicker(assigneeRecord(t), a.onUpdate, parent);
    // agent stays null for non-admins, and update then leaves it alone.
    agent = a.isAdmin ? new AgentToggle(t.agentSkip, a.onToggleAgent, parent) : nullptr;
    // The shown values record what each control was built from; update compares the reloaded
    // ticket with them.
    shownStatus = t.status;
    shownPriority = t.priority;
    shownAssignee = assigneeRecord(t);
    shownAgentSkip = t.agentSkip;
}

void InfoControls::update(const Ticket &t, const Actions &a, QWidget *parent)
{
    // A status going from OPEN to RESOLVED rebuilds only the status control; an unchanged priority
    // keeps its widget and its focus.
    if (t.status != shownStatus) {
        QWidget *fresh = makeStatus(t, a, parent);
        swapIn(status, fresh);
        status = fresh;
        shownStatus = t.status;
    }
    if (t.priority != shownPriority) {
        QWidget *fresh = makePriority(t, a, parent);
        swapIn(priority, fresh);
        priority = fresh;
        shownPriority = t.priority;
    }
    // Ids are compared as optionals, so assigning, unassigning and reassigning each count as a
    // change.
    if (assigneeRecord(t) != shownAssignee) {
        auto *fresh = new AssigneePicker(assigneeRecord(t), a.onUpdate, parent);
        swapIn(assignee, fresh);
        assignee = fresh;
        shownAssignee = assigneeRecord(t);
    }
    if (agent && t.agentSkip != shownAgentSkip) {
        auto *fresh = new AgentToggle(t.agentSkip, a.onToggleAgent, parent);
        swapIn(agent, fresh);
        agent = fresh;
        shownAgentSkip = t.agentSkip;
    }
}

// ---- InfoPanel ----

InfoPanel::InfoPanel(const Ticket &t, const Actions &a, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("infoPanel"));
    // The content follows the viewport's width and there is no horizontal scrolling.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("infoContent"));
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(0);
    // The controls are made first and then placed in the column in reading order.
    m_controls.make(t, a, m_content);

    // Each caption is followed by 6 pixels of space; gap() separates facts by 18 pixels.
    auto caption = [&](const QString &text) {
        col->addWidget(label(text, m_content));
        col->addWidget(vspace(6));
    };
    auto gap = [&] { col->addWidget(vspace(18)); };
    auto value = [&](const QString &text, const QString &name) {
        auto *l = new QLabel(text, m_content);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        QFont f;
        f.setPixelSize(13);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
        col->addWidget(l);
        return l;
    };

    caption(QStringLiteral("Status"));
    // Admin dropdowns stretch across the column; badges keep their own width at the left.
    if (a.isAdmin)
        col->addWidget(m_controls.status);
    else
        col->addWidget(m_controls.status, 0, Qt::AlignLeft);
    gap();
    caption(QStringLiteral("Priority"));
    if (a.isAdmin)
        col->addWidget(m_controls.priority);
    else
        col->addWidget(m_controls.priority, 0, Qt::AlignLeft);
    gap();
    caption(QStringLiteral("Opened by"));
    // A name of any length keeps to the panel's width: cut with "…", whole in its tooltip.
    m_openedBy = new ElidedLabel(t.openedBy ? t.openedBy->displayName() : QStringLiteral("—"), m_content);
    m_openedBy->setObjectName(QStringLiteral("openedBy"));
    QFont nf;
    nf.setPixelSize(13);
    m_openedBy->setFont(nf);
    // The Ignored horizontal policy lets the label take whatever width the column gives, even
    // below its size hint, so a long name is cut instead of widening the panel.
    m_openedBy->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(m_openedBy);
    gap();
    caption(QStringLiteral("Assignee"));
    col->addWidget(m_controls.assignee);
    if (a.isAdmin) {
        gap();
        caption(QStringLiteral("Ticket Agent"));
        col->addWidget(m_controls.agent);
    }
    gap();
    caption(QStringLiteral("Created"));
    m_created = value(formatDateTime(t.createdAt), QStringLiteral("createdAt"));
    gap();
    caption(QStringLiteral("Updated"));
    m_updated = value(formatDateTime(t.updatedAt), QStringLiteral("updatedAt"));
    // The stretch keeps the facts at the top when the panel is taller than its content.
    col->addStretch(1);
    setWidget(m_content);
    // The filter on the content serves the stacked mode.
    m_content->installEventFilter(this);
}

void InfoPanel::setTicket(const Ticket &t, const Actions &a)
{
    // Only changed controls are rebuilt; the labels get their text each time, and ElidedLabel
    // ignores an unchanged one.
    m_controls.update(t, a, m_content);
    m_openedBy->setText(t.openedBy ? t.openedBy->displayName() : QStringLiteral("—"));
    m_created->setText(formatDateTime(t.createdAt));
    m_updated->setText(formatDateTime(t.updatedAt));
}

void InfoPanel::setScrolls(bool scrolls)
{
    if (scrolls == m_scrolls)
        return;
    m_scrolls = scrolls;
    // Not scrolling means no vertical bar and a fixed vertical policy, so the height comes from
    // sizeHint alone.
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, scrolls ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // Stacked, it lines up with the conversation's blocks below it.
    m_content->layout()->setContentsMargins(scrolls ? QMargins(16, 16, 16, 16) : QMargins(0, 4, 0, 8));
    // Switching modes shows the panel from its top.
    verticalScrollBar()->setValue(0);
    updateGeometry();
}

QSize InfoPanel::sizeHint() const
{
    if (m_scrolls)
        return QScrollArea::sizeHint();
    // Stacked, the hint is the content's own size, so the panel shows all of it without a
    // scrollbar.
    const QSize content = m_content->sizeHint();
    return {content.width(), content.height()};
}

QSize InfoPanel::minimumSizeHint() const
{
    if (m_scrolls)
        return QScrollArea::minimumSizeHint();
    // The width comes from the content's minimum and the height from its full size hint, so a
    // stacked panel is never shorter than its content.
    return {m_content->minimumSizeHint().width(), m_content->sizeHint().height()};
}

bool InfoPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Stacked, the panel is as high as its content: it follows the content's changes (the
    // assignee chooser loading, a longer name).
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !m_scrolls)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

// ---- MobileInfoRow ----

MobileInfoRow::MobileInfoRow(const Ticket &t, const Actions &a, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileInfoRow"));
    // The controls' parent is the strip itself.
    m_controls.make(t, a, this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // Admin dropdowns share the row's width equally; badges keep their own width, 12 pixels apart,
    // pushed to the left by the stretch.
    if (a.isAdmin) {
        row->addWidget(m_controls.status, 1);
        row->addWidget(m_controls.priority, 1);
    } else {
        row->addWidget(m_controls.status);
        row->addSpacing(12);
        row->addWidget(m_controls.priority);
        row->addStretch(1);
    }
    col->addLayout(row);
    col->addWidget(m_controls.assignee);
    // agent is null for non-admins, so only admins get the switch.
    if (m_controls.agent)
        col->addWidget(m_controls.agent);
}

// The strip has no labels, so only changed controls are rebuilt.
void MobileInfoRow::setTicket(const Ticket &t, const Actions &a) { m_controls.update(t, a, this); }

} // namespace ticketdetail
