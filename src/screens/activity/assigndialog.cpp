/*
 * Builds the keyword-linking dialog as a layer over the anchor's window and runs the whole linking
 * flow around it. The constructor lays out a centred box, picks the first non-empty list in the
 * order tenant, ticket, project, and preselects that list's first item. Chip clicks go through
 * setType and list choices through setTargetIndex; each ends in render(), which redraws chips,
 * list and the link button from m_type and m_targetId. open() sizes the layer before showing it,
 * and a filter on the window keeps it covering the window on resize. ask() wraps one dialog in a
 * coroutine that resumes when it finishes or is destroyed, and assignKeyword loads the choices,
 * calls ask() and sends the rule to the back end.
 */
#include "screens/activity/assigndialog.h"

#include "core/apiclient.h"
#include "core/controls/messagebar.h"
#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/async.h"
#include "screens/activity/activityviews.h"
#include "widgets/dialogframe.h"
#include "widgets/elidingcombobox.h"
#include "widgets/plaintooltip.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace activity {

namespace {
// Widest the box gets; on narrower windows cover() shrinks it to keep this margin on each side,
// but never below 220 px.
constexpr int assignBoxWidth = 380;
constexpr int assignWindowMargin = 16;
} // namespace

// The parent is the anchor's top-level window, which is where current() looks for the dialog among
// direct children; with no anchor the dialog has no parent and m_window stays null, so cover()
// does nothing.
AssignDialog::AssignDialog(QWidget *anchor, QList<Opt> tenants, QList<Opt> projects, QList<Opt> tickets,
                           const QString &text)
    : QDialog(anchor ? anchor->window() : nullptr), m_window(anchor ? anchor->window() : nullptr),
      m_tenants(std::move(tenants)), m_projects(std::move(projects)), m_tickets(std::move(tickets))
{
    setObjectName(QStringLiteral("assignDialog"));
    // Qt::Widget makes the dialog an ordinary child drawn inside the window instead of a separate
    // top-level window; with the transparent background it becomes a see-through layer over the
    // whole window.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_NoSystemBackground);
    setStyleSheet(QStringLiteral("activity--AssignDialog { background: transparent; border: none; }"));
    setFocusPolicy(Qt::StrongFocus);
    dialogkeyboard::hold(this);

    // The default type follows the chip order: tenant, else ticket, else project. With all three
    // lists empty the type is project and no target is chosen, so "Collega" starts disabled.
    m_type = !m_tenants.isEmpty() ? QStringLiteral("tenant")
        : !m_tickets.isEmpty()    ? QStringLiteral("ticket")
                                  : QStringLiteral("project");
    const QList<Opt> &first = itemsFor(m_type);
    if (!first.isEmpty())
        m_targetId = first.front().id;

    // m_box is the only visible part; the rest of the dialog's area is the transparent layer,
    // where a press rejects in mousePressEvent.
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("assignBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_box->setStyleSheet(QStringLiteral("#assignBox { background-color: %1; border: 1px solid %2; }")
                             .arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(12);
    column->addWidget(activityLabel(QStringLiteral("Collega a..."), Qt::white, 17, QFont::DemiBold, m_box));
    QLabel *explain = activityLabel(QStringLiteral("Le ore con questa parola chiave (nel nome app o nel titolo finestra) "
                                                   "andranno al target scelto, anche per lo storico."),
                                    AppColors::white(0.62), 13, QFont::Normal, m_box);
    // Word wrap gives the column a height that depends on its width, which cover() reads through
    // heightForWidth.
    explain->setWordWrap(true);
    column->addWidget(explain);

    column->addWidget(activityLabel(QStringLiteral("Parola chiave"), AppColors::white(0.62), 12, QFont::Medium, m_box));
    m_field = new QLineEdit(text, m_box);
    m_field->setObjectName(QStringLiteral("keywordField"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: #ffffff; %2 padding: 8px 10px; }"
                                          "QLineEdit:focus { %3 }")
                               .arg(AppColors::css(AppColors::inputFill), border(AppColors::border), border(AppColors::primary)));
    column->addWidget(m_field);

    auto *chips = new QHBoxLayout();
    chips->setSpacing(8);
    // A chip is made even for an empty list, so the row always shows three; typeChip only dims and
    // disarms the empty ones.
    chips->addWidget(typeChip(QStringLiteral("tenant"), QStringLiteral("Tenant"), !m_tenants.isEmpty()));
    chips->addWidget(typeChip(QStringLiteral("ticket"), QStringLiteral("Ticket"), !m_tickets.isEmpty()));
    chips->addWidget(typeChip(QStringLiteral("project"), QStringLiteral("Progetto"), !m_projects.isEmpty()));
    chips->addStretch(1);
    column->addLayout(chips);

    m_targets = new ElidingComboBox(m_box);
    m_targets->setObjectName(QStringLiteral("targetChoice"));
    m_targets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_targets->setMinimumContentsLength(10);
    auto *list = new QListView(m_targets);
    list->setTextElideMode(Qt::ElideRight);
    list->setUniformItemSizes(true);
    m_targets->setView(list);
    m_targets->dress(QColor(Qt::white), AppColors::surfaceAlt,
                     QStringLiteral(" QComboBox { background-color: %1; %2 padding: 7px 10px; }")
                         .arg(AppColors::css(AppColors::inputFill), border(AppColors::border)));
    // activated comes only from the user's own choice, so the programmatic rebuilding in render()
    // does not loop back here.
    connect(m_targets, &QComboBox::activated, this, [this](int index) { setTargetIndex(index); });
    column->addWidget(m_targets);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annulla"), m_box);
    m_cancel->setObjectName(QStringLiteral("assignCancel"));
    m_cancel->setProperty("variant", QStringLiteral("text"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_link = new QPushButton(QStringLiteral("Collega"), m_box);
    m_link->setObjectName(QStringLiteral("assignLink"));
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; }"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_link);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Without a target the press does nothing; otherwise the result is stored before done() so the
    // finished handler in ask() can read it.
    connect(m_link, &QPushButton::clicked, this, [this] {
        if (!m_targetId)
            return;
        m_result = AssignResult{m_type, *m_targetId, m_field->text().trimmed()};
        done(QDialog::Accepted);
    });
    // The filter lets eventFilter follow the window's resizes; with no window there is nothing to
    // cover.
    if (m_window)
        m_window->installEventFilter(this);
    // The dialog is built hidden with chips and list already filled; only open() sizes and shows
    // it.
    render();
    hide();
}

// Returns a square 1 px border rule in the given colour, used inside the stylesheets of the field
// and the list.
QString AssignDialog::border(const QColor &color) const
{
    return QStringLiteral("border: 1px solid %1; border-radius: 0px;").arg(AppColors::css(color));
}

// Any type other than tenant or ticket, including an unknown string, maps to the project list.
const QList<Opt> &AssignDialog::itemsFor(const QString &type) const
{
    if (type == u"tenant")
        return m_tenants;
    if (type == u"ticket")
        return m_tickets;
    return m_projects;
}

// An empty list's chip stays enabled as a widget but is dimmed to 40 % opacity and its click does
// nothing; the choosable property records which chips can be chosen, since isEnabled() does not
// tell them apart.
QPushButton *AssignDialog::typeChip(const QString &type, const QString &label, bool enabled)
{
    auto *chip = new QPushButton(label, m_box);
    chip->setObjectName(QStringLiteral("typeChip_") + type);
    chip->setProperty("type", type);
    chip->setProperty("choosable", enabled);
    chip->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!enabled) {
        auto *effect = new QGraphicsOpacityEffect(chip);
        effect->setOpacity(0.4);
        chip->setGraphicsEffect(effect);
    }
    connect(chip, &QPushButton::clicked, this, [this, type, enabled] {
        if (enabled)
            setType(type);
    });
    m_chips << chip;
    return chip;
}

// Linear search by the type property; an unknown type gives nullptr.
QPushButton *AssignDialog::chip(const QString &type) const
{
    for (QPushButton *c : m_chips)
        if (c->property("type").toString() == type)
            return c;
    return nullptr;
}

// Switching type always selects the first item of the new list, or no target when that list is
// empty, dropping the earlier choice.
void AssignDialog::setType(const QString &type)
{
    m_type = type;
    const QList<Opt> &items = itemsFor(type);
    m_targetId = items.isEmpty() ? std::nullopt : std::optional<qint64>(items.front().id);
    render();
}

// An index outside the current list, such as -1 for no selection, keeps the previous target; the
// view is redrawn either way.
void AssignDialog::setTargetIndex(int index)
{
    const QList<Opt> &items = itemsFor(m_type);
    if (index >= 0 && index < items.size())
        m_targetId = items[index].id;
    render();
}

// Redraws from m_type and m_targetId alone: the marked chip gets the accent fill, text and border,
// the others the neutral style.
void AssignDialog::render()
{
    const QColor accent = AppColors::primary;
    for (QPushButton *c : m_chips) {
        const bool marked = c->property("type").toString() == m_type;
        c->setStyleSheet(marked ? QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %2;"
                                                 " padding: 6px 14px; font-weight: bold; }")
                                      .arg(AppColors::css(AppColors::withOpacity(accent, 0.14)), AppColors::css(accent))
                                : QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                                                 " padding: 6px 14px; }")
                                      .arg(AppColors::css(AppColors::inputFill), AppColors::css(AppColors::white(0.54)),
                                           AppColors::css(AppColors::border)));
    }
    const QList<Opt> &items = itemsFor(m_type);
    // Blocking signals keeps clear(), addItem() and setCurrentIndex() from announcing changes
    // while the list is rebuilt.
    const QSignalBlocker block(m_targets);
    m_targets->clear();
    int current = -1;
    // current becomes the first row whose id equals m_targetId; with duplicate ids the first wins,
    // and with no match it stays -1, so the list shows no row.
    for (int i = 0; i < items.size(); ++i) {
        m_targets->addItem(items[i].name, items[i].id);
        m_targets->setItemData(i, plaintooltip::plainToolTip(items[i].name), Qt::ToolTipRole);
        if (m_targetId && items[i].id == *m_targetId && current < 0)
            current = i;
    }
    m_targets->setCurrentIndex(current);
    // Collega is clickable exactly when a target is set, matching the check in its click handler.
    m_link->setEnabled(m_targetId.has_value());
}

// Looks among the direct children of the anchor's window, where the constructor parents every
// dialog, and returns the first visible one; hidden dialogs are skipped and a null anchor gives
// nullptr.
AssignDialog *AssignDialog::current(QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    const auto dialogs = anchor->window()->findChildren<AssignDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (AssignDialog *d : dialogs)
        if (d->isVisible())
            return d;
    return nullptr;
}

// Sizes the layer before showing it so the first frame is already in place, raises it above the
// window's other children and puts the cursor in the keyword field.
void AssignDialog::open()
{
    cover();
    show();
    raise();
    m_field->setFocus(Qt::PopupFocusReason);
}

// Stretches the layer over the whole window and centres the box in it. Example: a 300 px window
// gives w = min(380, max(220, 300 - 32)) = 268; a 200 px window gives 220, wider than the window,
// so the box's left edge lands at -10.
void AssignDialog::cover()
{
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    const int w = std::min(assignBoxWidth, std::max(220, width() - 2 * assignWindowMargin));
    const int hfw = m_box->layout()->heightForWidth(w);
    // heightForWidth returns -1 when the layout has no width-dependent height; the size hint
    // stands in then.
    const int h = hfw > 0 ? hfw : m_box->sizeHint().height();
    // The top is clamped at 0, so a box taller than the window is cut at the bottom rather than at
    // the top.
    m_box->setGeometry((width() - w) / 2, std::max(0, (height() - h) / 2), w, h);
}

// Every press is accepted so it never reaches the widgets underneath; the box geometry and the
// press position are both in the dialog's coordinates, and a press outside the box closes without
// a result.
void AssignDialog::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_box->geometry().contains(event->position().toPoint()))
        done(QDialog::Rejected);
}

void AssignDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return;
    }
    // QDialog would otherwise treat Enter as a press of a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // Enter confirms only through "Collega"
        return;
    }
    QDialog::keyPressEvent(event);
}

// Only the window's resizes while the dialog is shown re-run cover(); the event is never consumed,
// so the window still handles it.
bool AssignDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize && isVisible())
        cover();
    return QDialog::eventFilter(watched, event);
}

// A null anchor returns at once without building a dialog.
QCoro::Task<std::optional<AssignResult>> AssignDialog::ask(QWidget *anchor, QList<Opt> tenants, QList<Opt> projects,
                                                           QList<Opt> tickets, QString text)
{
    if (!anchor)
        co_return std::nullopt;
    // QPointer because the dialog can be destroyed while the coroutine waits, for instance
    // together with its parent window.
    QPointer<AssignDialog> dialog = new AssignDialog(anchor, std::move(tenants), std::move(projects), std::move(tickets), text);
    // The trigger is the context object of both connections below, so they last as long as it
    // does; result is shared so the finished handler can fill it.
    auto closed = std::make_shared<Trigger>();
    auto result = std::make_shared<std::optional<AssignResult>>();
    // result() stays nullopt unless Collega stored one, so Escape, Annulla and an outside press
    // all resume with nullopt.
    connect(dialog, &QDialog::finished, closed.get(), [closed = closed.get(), result, d = dialog.data()](int) {
        *result = d->result();
        closed->fire();
    });
    // If the dialog is destroyed before it finishes, this still wakes the coroutine, which then
    // returns the still-empty result.
    connect(dialog, &QObject::destroyed, closed.get(), [closed = closed.get()] { closed->fire(); });
    dialog->open();
    co_await qCoro(closed.get(), &Trigger::fired);
    // After a destruction the QPointer is null, so the dialog is never deleted twice; otherwise
    // deletion waits for the event loop.
    if (dialog)
        dialog->deleteLater();
    co_return *result;
}

// view and container are guarded because the caller and the container can go away during any await
// below.
QCoro::Task<> assignKeyword(QWidget *caller, QString text)
{
    QPointer<QWidget> view = caller;
    QPointer<state::Container> container = &Services::instance().container();
    ApiClient &api = ApiClient::instance();
    // The three lists load together; each run asks for them anew.
    QCoro::Task<QList<Opt>> tenantsTask = container->future(tenantChoicesProvider);
    QCoro::Task<QList<Opt>> projectsTask = container->future(projectChoicesProvider);
    QCoro::Task<QList<Opt>> ticketsTask = container->future(ticketChoicesProvider);
    QList<Opt> tenants;
    QList<Opt> projects;
    QList<Opt> tickets;
    bool failed = false;
    // Each load is awaited on its own, so one failure does not skip awaiting the others; the flag
    // records any failure.
    try {
        tenants = co_await std::move(tenantsTask);
    } catch (...) {
        failed = true;
    }
    try {
        projects = co_await std::move(projectsTask);
    } catch (...) {
        failed = true;
    }
    try {
        tickets = co_await std::move(ticketsTask);
    } catch (...) {
        failed = true;
    }
    if (container) {
        // Nothing watches the lists: reading them once more lets them go.
        container->read(tenantChoicesProvider);
        container->read(projectChoicesProvider);
        container->read(ticketChoicesProvider);
    }
    // Any failure empties all three lists, so one failed load ends in the "Nessun target
    // disponibile" message rather than a dialog with partial choices.
    if (failed) {
        tenants.clear();
        projects.clear();
        tickets.clear();
    }
    // The view may have closed during the loads; nothing more is shown then.
    if (!view)
        co_return;
    if (tenants.isEmpty() && projects.isEmpty() && tickets.isEmpty()) {
        MessageBar::show(view, QStringLiteral("Nessun target disponibile"), 4000);
        co_return;
    }
    const std::optional<AssignResult> result = co_await AssignDialog::ask(view, tenants, projects, tickets, text);
    if (!result)
        co_return;
    // A keyword shorter than two characters after trimming ends the flow with no request and no
    // message.
    const QString keyword = result->value.trimmed();
    if (keyword.size() < 2)
        co_return;
    try {
        // Only the id that matches the chosen type is set; the other two are sent as nullopt.
        const std::optional<qint64> tenantId = result->targetType == u"tenant" ? std::optional<qint64>(result->targetId) : std::nullopt;
        const std::optional<qint64> projectId = result->targetType == u"project" ? std::optional<qint64>(result->targetId) : std::nullopt;
        const std::optional<qint64> ticketId = result->targetType == u"ticket" ? std::optional<qint64>(result->targetId) : std::nullopt;
        // The rule is created first and the time reattributed second; if the second call throws,
        // the rule already exists, the figures are not reloaded and the error message is shown.
        co_await api.createActivityRule(keyword, tenantId, projectId, ticketId);
        co_await api.recategorizeActivity();
        if (container)
            refreshData(*container);
        if (view)
            MessageBar::show(view, QStringLiteral("Collegato: \"") + keyword + u'"');
    } catch (...) {
        // Failures of either request land here and are shown in red with the error's text.
        const QString error = errors::errorText(std::current_exception());
        if (view)
            MessageBar::show(view, QStringLiteral("Errore: ") + error, 4000, activityRed());
    }
}

} // namespace activity
