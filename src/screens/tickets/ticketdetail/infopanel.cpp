#include "screens/tickets/ticketdetail/infopanel.h"

#include "core/controls/badges.h"
#include "core/providers/user_providers.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "screens/tickets/ticketdetail/detailwidgets.h"
#include "widgets/combopopup.h"
#include "widgets/elidingcombobox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ticketdetail {

namespace {

const QStringList statusValues{QStringLiteral("OPEN"), QStringLiteral("IN_PROGRESS"), QStringLiteral("RESOLVED"),
                               QStringLiteral("CLOSED")};
const QStringList priorityValues{QStringLiteral("LOW"), QStringLiteral("MEDIUM"), QStringLiteral("HIGH")};

InputDecoration tinted(const QColor &c)
{
    InputDecoration d = appInputDecoration();
    d.fill = AppColors::withOpacity(c, 0.1);
    d.border = AppColors::withOpacity(c, 0.3);
    d.focusBorder = AppColors::withOpacity(c, 0.6);
    d.padding = QMargins(12, 8, 8, 8);
    return d;
}

ElidingComboBox *makeCombo()
{
    auto *combo = new ElidingComboBox;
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
    m_combo = static_cast<QComboBox *>(input());
    for (const QString &v : values) {
        m_combo->addItem(label(v), v);
        m_combo->setItemData(m_combo->count() - 1, color(v), Qt::ForegroundRole);
    }
    const int bound = int(values.indexOf(current));
    m_combo->setCurrentIndex(bound);
    QFont f = m_combo->font();
    f.setPixelSize(13);
    f.setBold(true);
    m_combo->setFont(f);
    static_cast<ElidingComboBox *>(m_combo)->dress(m_tint, AppColors::inputFill);
    static_cast<ElidingComboBox *>(m_combo)->setArrowColor(m_tint);
    dressComboPopup(m_combo, this);
    // The shown value follows the ticket: it changes only when the reloaded ticket says so.
    connect(m_combo, &QComboBox::activated, this, [this, bound, onChanged](int index) {
        const QVariant value = m_combo->itemData(index);
        m_combo->setCurrentIndex(bound);
        if (value.isValid() && onChanged)
            onChanged(value.toString());
    });
}

ColorDropdown *statusDropdown(const Ticket &t, const Actions &a, QWidget *parent)
{
    auto onUpdate = a.onUpdate;
    auto *d = new ColorDropdown(
        t.status, statusValues, statusLabel, [](const QString &v) { return AppColors::statusColor(v); },
        [onUpdate](const QString &v) { detach(onUpdate(Json{{"status", v.toStdString()}})); }, parent);
    d->setObjectName(QStringLiteral("statusDropdown"));
    return d;
}

ColorDropdown *priorityDropdown(const Ticket &t, const Actions &a, QWidget *parent)
{
    auto onUpdate = a.onUpdate;
    auto *d = new ColorDropdown(
        t.priority, priorityValues, [](const QString &v) { return v; },
        [](const QString &v) { return AppColors::priorityColor(v); },
        [onUpdate](const QString &v) { detach(onUpdate(Json{{"priority", v.toStdString()}})); }, parent);
    d->setObjectName(QStringLiteral("priorityDropdown"));
    return d;
}

// ---- AssigneePicker ----

AssigneePicker::AssigneePicker(std::optional<qint64> assigneeRecordId, std::function<QCoro::Task<>(Json)> onUpdate,
                               QWidget *parent)
    : QWidget(parent), m_assigneeId(assigneeRecordId), m_onUpdate(std::move(onUpdate))
{
    setObjectName(QStringLiteral("assigneePicker"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    Services::instance().container().watch(usersProvider(QString()), this,
                                           [this](const state::AsyncValue<UserList> &v) { render(v); });
}

void AssigneePicker::render(const state::AsyncValue<UserList> &users)
{
    if (users.isRefreshing() && m_content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_combo = nullptr;
    if (const UserList *list = users.valueOrNull(); list && users.hasData()) {
        const UserList candidates = assigneeCandidates(*list);
        const std::optional<qint64> selected = assigneeSelection(m_assigneeId, candidates);
        ElidingComboBox *combo = makeCombo();
        combo->setObjectName(QStringLiteral("assigneeCombo"));
        combo->addItem(QStringLiteral("Unassigned"), QVariant());
        combo->setItemData(0, dimmed(), Qt::ForegroundRole);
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
        const QColor text = current == 0 ? dimmed() : QColor(Qt::white);
        combo->dress(text, AppColors::inputFill);
        combo->setArrowColor(dimmed());
        InputDecoration d = appInputDecoration();
        d.padding = QMargins(12, 8, 8, 8);
        auto *frame = new InputFrame(combo, d, this);
        dressComboPopup(combo, frame);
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
    } else if (users.hasError()) {
        auto *l = new QLabel(QStringLiteral("Failed to load users"), this);
        l->setObjectName(QStringLiteral("usersError"));
        QFont f;
        f.setPixelSize(12);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(redAccent())));
        m_content = l;
    } else {
        auto *box = new QWidget(this);
        box->setFixedHeight(36);
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new LinearProgress(2, box), 0, Qt::AlignVCenter);
        m_content = box;
    }
    m_layout->addWidget(m_content);
}

// ---- AgentToggle ----

AgentToggle::AgentToggle(bool agentSkip, std::function<QCoro::Task<>(bool)> onToggle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("agentToggle"));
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
    m_switch->setChecked(on);
    row->addWidget(m_switch);
    connect(m_switch, &ToggleSwitch::clicked, this, [this, on, onToggle](bool checked) {
        m_switch->setChecked(on); // follows the ticket once it reloads
        if (onToggle)
            detach(onToggle(checked));
    });
}

// ---- InfoPanel ----

InfoPanel::InfoPanel(const Ticket &t, const Actions &a, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("infoPanel"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("infoContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(0);

    auto caption = [&](const QString &text) {
        col->addWidget(label(text, content));
        col->addWidget(vspace(6));
    };
    auto gap = [&] { col->addWidget(vspace(18)); };
    auto value = [&](const QString &text, const QString &name) {
        auto *l = new QLabel(text, content);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        QFont f;
        f.setPixelSize(13);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
        col->addWidget(l);
    };

    caption(QStringLiteral("Status"));
    if (a.isAdmin)
        col->addWidget(statusDropdown(t, a, content));
    else
        col->addWidget(new AppStatusBadge(t.status, content), 0, Qt::AlignLeft);
    gap();
    caption(QStringLiteral("Priority"));
    if (a.isAdmin)
        col->addWidget(priorityDropdown(t, a, content));
    else
        col->addWidget(new AppPriorityBadge(t.priority, content), 0, Qt::AlignLeft);
    gap();
    caption(QStringLiteral("Opened by"));
    value(t.openedBy ? t.openedBy->displayName() : QStringLiteral("—"), QStringLiteral("openedBy"));
    gap();
    caption(QStringLiteral("Assignee"));
    col->addWidget(new AssigneePicker(t.assignee ? std::optional<qint64>(t.assignee->id) : std::nullopt, a.onUpdate, content));
    if (a.isAdmin) {
        gap();
        caption(QStringLiteral("Ticket Agent"));
        col->addWidget(new AgentToggle(t.agentSkip, a.onToggleAgent, content));
    }
    gap();
    caption(QStringLiteral("Created"));
    value(formatDateTime(t.createdAt), QStringLiteral("createdAt"));
    gap();
    caption(QStringLiteral("Updated"));
    value(formatDateTime(t.updatedAt), QStringLiteral("updatedAt"));
    col->addStretch(1);
    setWidget(content);
}

// ---- MobileInfoRow ----

MobileInfoRow::MobileInfoRow(const Ticket &t, const Actions &a, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileInfoRow"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    if (a.isAdmin) {
        row->addWidget(statusDropdown(t, a, this), 1);
        row->addWidget(priorityDropdown(t, a, this), 1);
    } else {
        row->addWidget(new AppStatusBadge(t.status, this));
        row->addSpacing(12);
        row->addWidget(new AppPriorityBadge(t.priority, this));
        row->addStretch(1);
    }
    col->addLayout(row);
    col->addWidget(new AssigneePicker(t.assignee ? std::optional<qint64>(t.assignee->id) : std::nullopt, a.onUpdate, this));
    if (a.isAdmin)
        col->addWidget(new AgentToggle(t.agentSkip, a.onToggleAgent, this));
}

} // namespace ticketdetail
