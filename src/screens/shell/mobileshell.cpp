/*
 * Builds the narrow frame: a title bar with the menu button, page title and avatar, the page in a
 * body slot, a bottom bar of entries, and a drawer that slides in from the left over a dimming
 * scrim. A single QVariantAnimation runs from 0 (hidden) to 1 (open); each value places the drawer
 * and shades the scrim, and the scrim is hidden once a closing run ends. setModel passes the model
 * on to the drawer and rebuilds the drawer entries and the bottom bar only on the first call or
 * when isAdmin changes; after that it only marks the entries active for the location. Drawer
 * navigation and sign-out close the drawer before the shell emits its own signal.
 */
#include "screens/shell/mobileshell.h"

#include "core/theme/appcolors.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"
#include "screens/shell/navtables.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <functional>

namespace shell {

namespace {
// Both directions use the full duration, even when a reversed slide has less distance left.
constexpr int SlideMs = 250;

// The dimmed page behind the open drawer; a tap on it closes the drawer.
class Scrim : public QWidget {
public:
    Scrim(std::function<void()> onTap, QWidget *parent) : QWidget(parent), m_onTap(std::move(onTap)) {}
    void setShade(qreal shade)
    {
        m_shade = shade;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The alpha is 0.54 of full opacity times the shade: shade 0.5 gives lround(68.85) = 69,
        // and a fully open drawer gives 138.
        p.fillRect(rect(), QColor(0, 0, 0, int(std::lround(0.54 * 255 * m_shade))));
    }
    // The press is accepted so it doesn't reach the page below; the tap itself acts on release.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    qreal m_shade = 0.0;
};

} // namespace

// ---- BottomNavItem --------------------------------------------------------------------------

BottomNavItem::BottomNavItem(const QString &icon, const QString &label, QWidget *parent)
    : EntryButton(icon, label, QString(), parent)
{
    setObjectName(QStringLiteral("bottomNavItem"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BottomNavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fore = m_active ? AppColors::primary : AppColors::white(0.54);
    const QFont f = shellFont(10, m_active ? QFont::DemiBold : QFont::Normal);
    const QFontMetrics fm(f);
    constexpr int icon = 22;
    // The icon, a 3-pixel gap and one text line are centred as a block: a height of 56 with a text
    // height of 13 gives a total of 38 and a top of 9.
    const int total = icon + 3 + fm.height();
    const int top = (height() - total) / 2;
    Icons::paint(p, QRectF((width() - icon) / 2.0, top, icon, icon), m_icon, fore);
    p.setFont(f);
    p.setPen(fore);
    // The label is elided to the item's full width, so long labels never spill into their
    // neighbours.
    p.drawText(QRect(0, top + icon + 3, width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
               fm.elidedText(m_label, Qt::ElideRight, width()));
}

// ---- DrawerItem -----------------------------------------------------------------------------

DrawerItem::DrawerItem(const QString &icon, const QString &label, const QString &path, QWidget *parent)
    : EntryButton(icon, label, path, parent)
{
    setObjectName(QStringLiteral("drawerItem"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DrawerItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only the active item gets the faint primary fill behind its row.
    if (m_active)
        p.fillRect(rect(), AppColors::withOpacity(AppColors::primary, 0.08));
    const QColor iconColor = m_active ? AppColors::primaryLight : AppColors::white(0.54);
    const QColor textColor = m_active ? AppColors::primaryLight : AppColors::argb(0x9EFFFFFFu);
    paintEntryRow(p, rect(), EntryRowLook{20, 16, 16, 16}, m_icon, iconColor, m_label,
                  shellFont(14, m_active ? QFont::DemiBold : QFont::Normal), textColor);
}

// ---- MobileDrawer ---------------------------------------------------------------------------

MobileDrawer::MobileDrawer(QWidget *parent)
    : QWidget(parent), m_logo(new LogoView(28, this)),
      m_company(new ElidedLabel(shellFont(15, QFont::Bold), AppColors::white(), this)),
      m_scroll(entryScroll(this, QStringLiteral("drawerEntries"))),
      m_footer(new UserRow(UserRowLook{QStringLiteral("drawer"), 32, 13, 11, 18, 36, QMargins(16, 12, 8, 12), 12},
                           this))
{
    setObjectName(QStringLiteral("drawer"));
    m_logo->setObjectName(QStringLiteral("drawerLogo"));
    m_company->setObjectName(QStringLiteral("drawerCompany"));
    m_footer->setObjectName(QStringLiteral("drawerFooter"));
    // This is the panel's widest size; placeDrawer narrows it when the shell is too narrow.
    setFixedWidth(PanelWidth);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(10);
    header->addWidget(m_logo, 0, Qt::AlignVCenter);
    header->addWidget(m_company, 1, Qt::AlignVCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(m_scroll, 1);
    column->addWidget(new Divider(Qt::Horizontal, this));
    column->addWidget(m_footer);

    connect(m_footer, &UserRow::signOutRequested, this, &MobileDrawer::signOutRequested);
}

void MobileDrawer::setModel(const ShellModel &model)
{
    // Rebuilding the entries only on the first call or an admin change keeps other updates down to
    // text, user and active marks.
    const bool rebuild = !m_built || model.isAdmin != m_isAdmin;
    m_isAdmin = model.isAdmin;
    m_company->setText(model.companyName);
    m_footer->setUser(model.user);
    if (rebuild)
        buildEntries();
    const QList<NavEntry> &entries = navEntries(m_isAdmin);
    // m_items[i] is paired with entries[i] by index, and the loop stops at the shorter of the two
    // lists.
    for (qsizetype i = 0; i < m_items.size() && i < entries.size(); ++i)
        m_items[i]->setActive(entryActive(entries[i], model.location));
}

void MobileDrawer::buildEntries()
{
    m_built = true;
    // m_items is emptied before refilling, so it holds only the items created by this build.
    m_items.clear();
    EntryListLook look;
    look.objectName = QStringLiteral("drawerList");
    look.titleName = QStringLiteral("drawerSection");
    look.titleInset = 16;
    // A wider gap after the ticket block than before the admin block.
    look.gapBefore = [](Section next) { return next == Section::Business ? 8 : 4; };
    m_titles = fillEntryList(m_scroll, navEntries(m_isAdmin), look, [this](const NavEntry &entry, QWidget *list) {
        auto *item = new DrawerItem(entry.icon, entry.drawerLabel, entry.path, list);
        connect(item, &DrawerItem::activated, this, &MobileDrawer::navigate);
        m_items.append(item);
        return item;
    });
}

void MobileDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surfaceAlt);
}

// ---- MobileShell ----------------------------------------------------------------------------

MobileShell::MobileShell(QWidget *parent)
    : QWidget(parent), m_titleBar(new QWidget(this)), m_menu(new IconButton(QStringLiteral("menu"), 24, 48, m_titleBar)),
      m_title(new ElidedLabel(shellFont(16, QFont::DemiBold), AppColors::white(), m_titleBar)),
      m_avatar(new AvatarButton(32, QStringLiteral("Open menu"), m_titleBar)), m_bodySlot(new QVBoxLayout), m_bottomBar(new QWidget(this)),
      m_overlay(new Scrim([this] { closeDrawer(); }, this)), m_drawer(new MobileDrawer(m_overlay)),
      m_slide(new QVariantAnimation(this))
{
    // Escape closes the open drawer wherever the focus is in the window.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // A window-wide shortcut catches Escape wherever the focus is, and it stays disabled while the
    // drawer is closed so Escape still reaches other widgets.
    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, [this] { closeDrawer(); });
    setObjectName(QStringLiteral("mobileShell"));
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_menu->setObjectName(QStringLiteral("titleBarMenu"));
    m_menu->setIconOpacity(0.62, 0.62);
    m_menu->setHoverFill(true, 140);
    m_menu->setAccessibleName(QStringLiteral("Menu"));
    m_title->setObjectName(QStringLiteral("titleBarTitle"));
    m_avatar->setObjectName(QStringLiteral("titleBarAvatar"));
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));

    m_titleBar->setFixedHeight(56);
    auto *bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(4, 0, 12, 0);
    bar->setSpacing(0);
    bar->addWidget(m_menu, 0, Qt::AlignVCenter);
    bar->addSpacing(12);
    bar->addWidget(m_title, 1, Qt::AlignVCenter);
    bar->addSpacing(8);
    bar->addWidget(m_avatar, 0, Qt::AlignVCenter);

    m_bottomBar->setFixedHeight(57); // the top line and 56 of entries
    auto *bottom = new QHBoxLayout(m_bottomBar);
    // The 1-pixel top margin leaves room for the border line that paintEvent draws across the
    // bottom bar.
    bottom->setContentsMargins(0, 1, 0, 0);
    bottom->setSpacing(0);

    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    m_bodySlot->setSpacing(0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    column->addLayout(m_bodySlot, 1);
    column->addWidget(m_bottomBar);

    // The scrim, which carries the drawer, stays hidden until the first open.
    m_overlay->hide();
    m_slide->setEasingCurve(curves::easeOut());
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this] { placeDrawer(); });
    // The scrim is hidden only when the drawer is closed at the moment a run finishes, so a
    // finished opening run leaves it shown.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_drawerOpen)
            m_overlay->hide();
    });
    connect(m_menu, &QAbstractButton::clicked, this, &MobileShell::openDrawer);
    connect(m_avatar, &QAbstractButton::clicked, this, &MobileShell::openDrawer);
    // The drawer closes before the path is passed on, so it slides away while the new page loads.
    connect(m_drawer, &MobileDrawer::navigate, this, [this](const QString &path) {
        closeDrawer();
        Q_EMIT navigate(path);
    });
    connect(m_drawer, &MobileDrawer::signOutRequested, this, [this] {
        closeDrawer();
        Q_EMIT signOutRequested();
    });
}

void MobileShell::setModel(const ShellModel &model)
{
    const bool rebuild = !m_built || model.isAdmin != m_isAdmin;
    m_isAdmin = model.isAdmin;
    m_location = model.location;
    m_title->setText(pageTitle(model.location));
    m_avatar->setUser(model.user);
    // Without a user the avatar is hidden, leaving only the menu button to open the drawer.
    m_avatar->setVisible(model.user.has_value());
    m_drawer->setModel(model);
    if (rebuild)
        buildBottomBar();
    const QList<BottomEntry> &entries = bottomEntries(m_isAdmin);
    for (qsizetype i = 0; i < m_bottomItems.size() && i < entries.size(); ++i)
        m_bottomItems[i]->setActive(entryActive(entries[i], m_location));
}

void MobileShell::buildBottomBar()
{
    m_built = true;
    // Old items are taken out of the layout and hidden now, then deleted later in the event loop,
    // so an item still inside its own activated emission isn't destroyed under it.
    for (BottomNavItem *item : std::as_const(m_bottomItems)) {
        m_bottomBar->layout()->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_bottomItems.clear();
    for (const BottomEntry &entry : bottomEntries(m_isAdmin)) {
        auto *item = new BottomNavItem(entry.icon, entry.label, m_bottomBar);
        // An entry without a path opens the drawer instead of navigating.
        const std::optional<QString> path = entry.path;
        connect(item, &BottomNavItem::activated, this, [this, path] {
            if (path)
                Q_EMIT navigate(*path);
            else
                openDrawer();
        });
        // With stretch 1 on every item, the items share the bar's width evenly.
        static_cast<QHBoxLayout *>(m_bottomBar->layout())->addWidget(item, 1);
        m_bottomItems.append(item);
    }
}

void MobileShell::setBody(QWidget *body)
{
    // Adding the body to the slot reparents it into this shell, and reparenting hides it, so it is
    // shown again.
    m_bodySlot->addWidget(body);
    body->show();
}

QString MobileShell::title() const { return m_title->text(); }

void MobileShell::openDrawer()
{
    // An open drawer returns here, so repeated clicks don't restart the slide.
    if (m_drawerOpen)
        return;
    m_drawerOpen = true;
    m_escape->setEnabled(true);
    // The scrim is sized to the whole shell and raised above the title bar, the body and the
    // bottom bar.
    m_overlay->setGeometry(rect());
    m_overlay->show();
    m_overlay->raise();
    // If a closing slide is still running, the open starts from its current value, for example
    // 0.4, so the drawer doesn't jump; otherwise it starts from 0.
    const qreal from = m_slide->state() == QAbstractAnimation::Running ? m_slide->currentValue().toReal() : 0.0;
    m_slide->stop();
    m_slide->setStartValue(from);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(SlideMs);
    m_slide->start();
    // The drawer is placed at once so it sits at the start position before the first animation
    // frame.
    placeDrawer();
}

void MobileShell::closeDrawer()
{
    if (!m_drawerOpen)
        return;
    m_drawerOpen = false;
    m_escape->setEnabled(false);
    // A running opening slide is reversed from where it is; otherwise the close starts fully open
    // at 1.
    const qreal from = m_slide->state() == QAbstractAnimation::Running ? m_slide->currentValue().toReal() : 1.0;
    m_slide->stop();
    m_slide->setStartValue(from);
    m_slide->setEndValue(0.0);
    m_slide->setDuration(SlideMs);
    m_slide->start();
}

void MobileShell::placeDrawer()
{
    // Before any run the value is invalid, and 0 places the drawer fully off-screen.
    const qreal t = m_slide->currentValue().isValid() ? m_slide->currentValue().toReal() : 0.0;
    static_cast<Scrim *>(m_overlay)->setShade(t);
    // The drawer is at most PanelWidth and leaves a 56-pixel strip of scrim visible; a shell 40
    // wide gives w = 0, and setFixedWidth still receives at least 1.
    const int w = std::min(MobileDrawer::PanelWidth, std::max(0, width() - 56));
    m_drawer->setFixedWidth(std::max(w, 1));
    // x = -w·(1 - t): t = 0 puts the drawer just left of the edge, t = 1 at 0, and t = 0.5 with w
    // = 280 at -140.
    m_drawer->setGeometry(int(std::lround(-w * (1.0 - t))), 0, w, height());
}

void MobileShell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background);
    // The bars are filled here, behind their children, and the bottom bar gets a 1-pixel border
    // line along its top.
    p.fillRect(m_titleBar->geometry(), AppColors::surfaceAlt);
    const QRect bottom = m_bottomBar->geometry();
    p.fillRect(bottom, AppColors::surfaceAlt);
    p.fillRect(QRect(bottom.left(), bottom.top(), bottom.width(), 1), AppColors::border);
}

void MobileShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // After a resize the scrim still covers the whole shell, and the drawer's width and position
    // are recomputed for the current slide value.
    m_overlay->setGeometry(rect());
    placeDrawer();
}

void MobileShell::keyPressEvent(QKeyEvent *event)
{
    // This handles Escape when the key reaches the shell itself; with the drawer closed, the key
    // goes on to the base class.
    if (event->key() == Qt::Key_Escape && m_drawerOpen) {
        closeDrawer();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace shell
