/*
 * Builds the shell's side navigation: a header with the logo, company name and collapse toggle, a
 * scrolling list of NavItem entries, and a footer for the signed-in user. setModel is the one
 * entry point for new state. It stores that state, updates the footer and toggle, and animates the
 * width when the collapse state flips. It rebuilds the list on the first call, when collapsing
 * changes, or when admin access changes. After that, the entries from navEntries are paired with
 * the created items by index to mark the active one. Each NavItem draws itself from two ColorFades
 * and a press animation.
 */
#include "screens/shell/sidebar.h"

#include "core/theme/appcolors.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"
#include "screens/shell/navtables.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include "widgets/plaintooltip.h"

namespace shell {

namespace {
constexpr int ItemHeight = 40;
constexpr int ListInset = 8; // the list's left and right padding
constexpr int ListSpacing = 2;
constexpr int FadeMs = 140;
constexpr int PressMs = 80;
constexpr int CollapseMs = 240;

// Runs `anim` from its current value to `target`, taking the part of `fullMs` that is left.
void runTo(QVariantAnimation *anim, qreal current, qreal target, int fullMs)
{
    anim->stop();
    anim->setStartValue(current);
    anim->setEndValue(target);
    // The duration is in proportion to the distance left: going from 0.4 to 1.0 with fullMs 80
    // takes 48 ms. A zero distance still gets 1 ms.
    anim->setDuration(std::max(1, int(std::lround(fullMs * std::abs(target - current)))));
    anim->start();
}
} // namespace

// ---- NavItem --------------------------------------------------------------------------------

NavItem::NavItem(const QString &icon, const QString &label, const QString &path, QWidget *parent)
    : EntryButton(icon, label, path, parent), m_fill(new ColorFade(FadeMs, curves::easeOut(), this)),
      m_fore(new ColorFade(FadeMs, curves::easeOut(), this)), m_ctrl(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("navItem"));
    setAttribute(Qt::WA_Hover);
    setFixedHeight(ItemHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ctrl->setStartValue(0.0);
    m_ctrl->setEndValue(0.0);
    // Each step only repaints, because pressScale reads the animation's value during paint.
    connect(m_ctrl, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Pointer down (or Space) shrinks the entry; up, or the pointer leaving it, runs it back.
    connect(this, &QAbstractButton::pressed, this,
            [this] { runTo(m_ctrl, m_ctrl->currentValue().toReal(), 1.0, PressMs); });
    connect(this, &QAbstractButton::released, this,
            [this] { runTo(m_ctrl, m_ctrl->currentValue().toReal(), 0.0, PressMs); });
    // The colours are set without a fade so a new entry shows its resting look at once.
    restyle(false);
}

void NavItem::setActive(bool active, bool animate)
{
    // An unchanged state returns early, so repeated calls do not restart the fades.
    if (active == m_active)
        return;
    m_active = active;
    restyle(animate);
}

void NavItem::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    // The label becomes a tooltip only while collapsed, when the row shows just the icon. An empty
    // tip makes event() hide any shown tip.
    setToolTip(collapsed ? m_label : QString());
    updateGeometry();
    update();
}

qreal NavItem::pressScale() const
{
    // t runs from 0 to 1 as the entry is pressed. Eased, it shrinks the entry by up to 3 %, so the
    // scale is 0.97 at full press.
    const qreal t = m_ctrl->currentValue().isValid() ? m_ctrl->currentValue().toReal() : 0.0;
    return 1.0 - 0.03 * curves::easeOut().valueForProgress(t);
}

// This returns the target rather than the colour mid-fade, so callers see the resting colour the
// entry is heading for.
QColor NavItem::fillColor() const { return m_fill->target(); }

QColor NavItem::foregroundColor() const { return m_fore->target(); }

// The width hint is 48 collapsed and 224 expanded; the height stays ItemHeight.
QSize NavItem::sizeHint() const { return {m_collapsed ? 48 : 224, ItemHeight}; }

void NavItem::restyle(bool animate)
{
    QColor fill = Qt::transparent;
    QColor fore = AppColors::white(0.54);
    // Active takes priority over hover: a hovered active entry keeps the accent look.
    if (m_active) {
        fill = AppColors::withOpacity(AppColors::primary, 0.08);
        fore = AppColors::primaryLight;
    } else if (isHovered()) {
        fill = AppColors::surfaceHover;
        fore = AppColors::argb(0x9EFFFFFFu);
    }
    if (animate) {
        m_fill->setTarget(fill);
        m_fore->setTarget(fore);
    } else {
        m_fill->jumpTo(fill);
        m_fore->jumpTo(fore);
    }
}

bool NavItem::event(QEvent *event)
{
    // A new application look: the entry's colours follow the accent of the moment.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        restyle(false);
    if (event->type() == QEvent::ToolTip) {
        if (!toolTip().isEmpty()) {
            // Above the entry rather than under the pointer: a tip laid over the pointer takes
            // the entry's hover away and closes again at once. It closes when the pointer
            // leaves the entry. Qt first places a tip below and right of the point it is given,
            // by the height of the pointer's picture: given a point beside the entry, no first
            // placement can cover the pointer, wherever it rests on the entry.
            QToolTip::showText(mapToGlobal(QPoint(width() + 8, -30)), toolTip(), this, rect());
            // The tip label is moved so its bottom edge sits 4 px above the entry, 4 px in from
            // the entry's left edge.
            const QPoint top = mapToGlobal(QPoint(4, 0));
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    w->move(top.x(), top.y() - w->height() - 4);
        } else {
            QToolTip::hideText();
            // With no tip, any tip already shown is hidden and the event is marked as ignored.
            event->ignore();
        }
        return true;
    }
    return EntryButton::event(event);
}

void NavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling about the centre shrinks the fill and the content together towards the middle of the
    // entry.
    const qreal s = pressScale();
    if (s != 1.0) {
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.scale(s, s);
        p.translate(-c);
    }
    const QRectF box = QRectF(rect());
    if (m_fill->current().alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill->current());
        p.drawRoundedRect(box, 8, 8);
    }
    const QColor fore = m_fore->current();
    constexpr int icon = 17;
    // A collapsed entry shows only its icon, centred in the row, with no label.
    if (m_collapsed) {
        Icons::paint(p, QRectF((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon), m_icon, fore);
        return;
    }
    // The icon sits 12 px in and the label starts 10 px after it, elided 8 px before the right
    // edge. The active entry's label uses a heavier weight.
    paintEntryRow(p, rect(), EntryRowLook{icon, 12, 10, 8}, m_icon, fore, m_label,
                  shellFont(13, m_active ? QFont::DemiBold : QFont::Medium), fore);
}

// A change of hover fades the colours, unlike the instant jump used for style changes.
void NavItem::hoverChanged(bool) { restyle(true); }

// ---- CollapseToggle -------------------------------------------------------------------------

CollapseToggle::CollapseToggle(QWidget *parent)
    : IconButton(QStringLiteral("keyboard_double_arrow_left"), 16, 28, parent), m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("collapseToggle"));
    setIconOpacity(0.54, 0.62);
    // The hover fill uses the same fade length as the entries.
    setHoverFill(true, FadeMs);
    setTip(QStringLiteral("Collapse sidebar"));
    m_turn->setEasingCurve(curves::easeInOutCubic());
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setRotation(v.toReal()); });
}

void CollapseToggle::setCollapsed(bool collapsed)
{
    // An unchanged state returns early, so the half turn is not restarted.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    setTip(collapsed ? QStringLiteral("Expand sidebar") : QStringLiteral("Collapse sidebar"));
    // Half a turn: the chevrons point right while collapsed.
    m_turn->stop();
    // The turn starts from the rotation shown now, so reversing mid-turn carries on from the
    // current angle.
    m_turn->setStartValue(rotation());
    m_turn->setEndValue(collapsed ? 180.0 : 0.0);
    m_turn->setDuration(CollapseMs);
    m_turn->start();
}

// ---- UserFooter -----------------------------------------------------------------------------

UserFooter::UserFooter(QWidget *parent)
    : UserRow(UserRowLook{QStringLiteral("footer"), 30, 12, 10, 15, 28, QMargins(12, 12, 8, 12), 10}, parent),
      m_fill(new ColorFade(150, curves::easeOut(), this))
{
    setObjectName(QStringLiteral("userFooter"));
    setAttribute(Qt::WA_Hover);
    m_fill->jumpTo(Qt::transparent);
    // The footer starts with no user, so the avatar shows "?" and both labels are empty.
    setUser(std::nullopt);
}

void UserFooter::setUser(const std::optional<User> &user)
{
    UserRow::setUser(user);
    // The avatar's tooltip holds the name only while collapsed, when the name label is hidden. It
    // is set again here so a new user's name shows.
    avatar()->setToolTip(m_collapsed ? plaintooltip::plainToolTip(displayName()) : QString());
}

void UserFooter::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    // While collapsed only the avatar stays, and zero side margins centre it.
    texts()->setVisible(!collapsed);
    signOutButton()->setVisible(!collapsed);
    row()->setAlignment(avatar(), collapsed ? Qt::AlignCenter : Qt::AlignVCenter);
    row()->setContentsMargins(collapsed ? 0 : 12, 12, collapsed ? 0 : 8, 12);
    avatar()->setToolTip(collapsed ? plaintooltip::plainToolTip(displayName()) : QString());
}

void UserFooter::paintEvent(QPaintEvent *)
{
    // Nothing is painted while transparent, so the sidebar's own background shows through.
    if (m_fill->current().alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_fill->current());
}

void UserFooter::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    // The footer fades to the hover colour over 150 ms, and leaving fades it back to transparent.
    m_fill->setTarget(AppColors::surfaceHover);
}

void UserFooter::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_fill->setTarget(Qt::transparent);
}

// ---- Sidebar --------------------------------------------------------------------------------

Sidebar::Sidebar(QWidget *parent)
    : QWidget(parent), m_header(new QWidget(this)), m_headerRow(new QHBoxLayout(m_header)),
      m_logo(new LogoView(26, m_header)),
      m_company(new ElidedLabel(shellFont(13, QFont::Bold, -0.3), AppColors::white(), m_header)),
      m_toggle(new CollapseToggle(m_header)), m_scroll(entryScroll(this, QStringLiteral("sidebarEntries"))),
      m_footer(new UserFooter(this)),
      m_widthAnim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sidebar"));
    m_logo->setObjectName(QStringLiteral("sidebarLogo"));
    m_company->setObjectName(QStringLiteral("sidebarCompany"));
    // The sidebar starts expanded. setModel animates it to targetWidth when the collapse state
    // changes.
    setFixedWidth(ExpandedWidth);

    m_header->setFixedHeight(60);
    m_headerRow->setSpacing(0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(m_scroll, 1);
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(m_footer);

    m_widthAnim->setEasingCurve(curves::easeInOutCubic());
    m_widthAnim->setDuration(CollapseMs);
    // Each step fixes the width, so the layouts around the sidebar follow the animation frame by
    // frame.
    connect(m_widthAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setFixedWidth(v.toInt()); });
    connect(m_toggle, &QAbstractButton::clicked, this, &Sidebar::toggleRequested);
    connect(m_footer, &UserFooter::signOutRequested, this, &Sidebar::signOutRequested);
    // The header is laid out once here for the initial expanded state.
    layoutHeader();
}

void Sidebar::setModel(const ShellModel &model, bool collapsed)
{
    const bool collapseChanged = collapsed != m_collapsed;
    // The list is rebuilt on the first call, on a collapse change (captions and row widths
    // differ), or when admin access changes the set of entries. Otherwise only the active marks
    // are updated.
    const bool rebuild = !m_built || collapseChanged || model.isAdmin != m_isAdmin;
    m_collapsed = collapsed;
    m_isAdmin = model.isAdmin;
    m_location = model.location;
    m_company->setText(model.companyName);
    // The user is set before setCollapsed, which then sets the avatar's tooltip from this user's
    // name.
    m_footer->setUser(model.user);
    m_footer->setCollapsed(collapsed);
    m_toggle->setCollapsed(collapsed);
    if (collapseChanged) {
        layoutHeader();
        m_widthAnim->stop();
        // The animation runs from the width shown now, so a toggle during the animation reverses
        // smoothly.
        m_widthAnim->setStartValue(width());
        m_widthAnim->setEndValue(targetWidth());
        m_widthAnim->start();
    }
    if (rebuild)
        buildEntries();
    const QList<NavEntry> &entries = navEntries(m_isAdmin);
    // Items and entries are paired by index up to the shorter list. The colours fade only when
    // there was no rebuild, so new items show their state at once.
    for (qsizetype i = 0; i < m_items.size() && i < entries.size(); ++i)
        m_items[i]->setActive(entryActive(entries[i], m_location), !rebuild);
}

void Sidebar::layoutHeader()
{
    // Deleting the taken layout items does not delete the logo, label or toggle widgets; they are
    // added again below.
    while (m_headerRow->count() > 0)
        delete m_headerRow->takeAt(0);
    m_logo->setVisible(!m_collapsed);
    m_company->setVisible(!m_collapsed);
    // While collapsed only the toggle remains, centred between two stretches.
    if (m_collapsed) {
        m_headerRow->setContentsMargins(0, 0, 0, 0);
        m_headerRow->addStretch(1);
        m_headerRow->addWidget(m_toggle, 0, Qt::AlignCenter);
        m_headerRow->addStretch(1);
    } else {
        m_headerRow->setContentsMargins(16, 0, 10, 0);
        m_headerRow->addWidget(m_logo, 0, Qt::AlignVCenter);
        m_headerRow->addSpacing(10);
        m_headerRow->addWidget(m_company, 1, Qt::AlignVCenter);
        m_headerRow->addWidget(m_toggle, 0, Qt::AlignVCenter);
    }
}

void Sidebar::buildEntries()
{
    m_built = true;
    // The old items belong to the list that fillEntryList replaces and deletes later, so their
    // pointers are dropped first.
    m_items.clear();
    EntryListLook look;
    look.objectName = QStringLiteral("sidebarList");
    look.titleName = QStringLiteral("sidebarSection");
    look.sideInset = ListInset;
    look.spacing = ListSpacing;
    look.titles = !m_collapsed;
    look.titleInset = 12;
    // Every section gets the same gap: 8 - 2 * 2 = 4 px above and below its divider.
    look.gapBefore = [](Section) { return 8 - 2 * ListSpacing; };
    m_titles = fillEntryList(m_scroll, navEntries(m_isAdmin), look, [this](const NavEntry &entry, QWidget *list) {
        auto *item = new NavItem(entry.icon, entry.sidebarLabel, entry.path, list);
        // The collapse state is set on each new item, so its width hint and tooltip match the
        // sidebar.
        item->setCollapsed(m_collapsed);
        // Each item's activation is forwarded as navigate, carrying the entry's path.
        connect(item, &NavItem::activated, this, &Sidebar::navigate);
        m_items.append(item);
        return item;
    });
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole rect is filled, so the transparent list and footer sit on this colour.
    p.fillRect(rect(), AppColors::surfaceAlt);
}

} // namespace shell
