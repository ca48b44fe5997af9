/*
 * Builds the small painted widgets that the shell's frames put together: fonts sized in logical
 * pixels, a colour that animates between targets, dividers, the avatar with its initial, captions,
 * elided labels, the logo, icon buttons, entry rows and the scrolling list of entries. Most of
 * these widgets paint themselves in paintEvent from a few fields, and call update() when one of
 * those fields changes. IconButton takes its hover fill from a ColorFade, which repaints its host
 * widget on every animation step. fillEntryList replaces a scroll area's content with a new column
 * built from navigation entries, and a factory passed in by the caller makes each row. UserRow
 * puts an Avatar, two ElidedLabels and an IconButton into one horizontal layout.
 */
#include "screens/shell/shellparts.h"

#include "core/theme/appcolors.h"
#include "core/theme/assets.h"
#include "core/theme/curves.h"
#include "core/theme/icons.h"
#include "widgets/rowlayout.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace shell {

QFont shellFont(qreal px, QFont::Weight weight, qreal letterSpacing)
{
    QFont f = QApplication::font();
    // Whole pixel sizes go straight to setPixelSize. A fractional size cannot, so it is converted
    // to points: 12.5 px at 96 dpi gives 12.5 * 72 / 96 = 9.375 pt.
    if (qFuzzyCompare(px, qRound(px)))
        f.setPixelSize(qRound(px));
    else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        // Without a primary screen, 96 dpi is assumed so the conversion still has a divisor.
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        f.setPointSizeF(px * 72.0 / dpi);
    }
    f.setWeight(weight);
    // A zero spacing leaves the application font's own letter spacing as it is.
    if (letterSpacing != 0.0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QString initialOf(const std::optional<User> &user)
{
    if (!user)
        return QStringLiteral("?");
    const QString name = user->displayName();
    if (name.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two UTF-16 units. Taking only the high surrogate
    // would leave half a character, so both units are kept when the name has them.
    const qsizetype len = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(len).toUpper();
}

// ---- ColorFade ------------------------------------------------------------------------------

ColorFade::ColorFade(int durationMs, const QEasingCurve &curve, QWidget *host)
    : QObject(host), m_anim(new QVariantAnimation(this))
{
    m_anim->setDuration(durationMs);
    m_anim->setEasingCurve(curve);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    // The connection's context is the host, so the lambda stops running once the host is
    // destroyed. Each step blends the stored from and to colours and then repaints the host.
    connect(m_anim, &QVariantAnimation::valueChanged, host, [this, host](const QVariant &v) {
        const qreal t = v.toReal();
        // A linear mix per channel: with t = 0.25, a red of 0.0 going to 1.0 gives 0.25.
        auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
        m_current = QColor::fromRgbF(mix(m_from.redF(), m_to.redF()), mix(m_from.greenF(), m_to.greenF()),
                                     mix(m_from.blueF(), m_to.blueF()), mix(m_from.alphaF(), m_to.alphaF()));
        host->update();
    });
}

void ColorFade::setTarget(const QColor &color)
{
    // This compares against the target rather than the colour shown now, so repeating the same
    // target during a fade does not restart it.
    if (color == m_to)
        return;
    // The fade restarts from the colour shown at this moment, so an interrupted fade carries on
    // from where it was instead of jumping back.
    m_anim->stop();
    // A transparent end keeps the other end's hue so the fade only changes the opacity.
    m_from = m_current.alpha() == 0 ? QColor(color.red(), color.green(), color.blue(), 0) : m_current;
    m_to = color.alpha() == 0 ? QColor(m_from.red(), m_from.green(), m_from.blue(), 0) : color;
    // Each run goes from 0 to 1 over the duration fixed in the constructor, however far apart the
    // two colours are.
    m_anim->start();
}

void ColorFade::jumpTo(const QColor &color)
{
    m_anim->stop();
    // All three colours are set, so current() reports the new colour at once and a later setTarget
    // starts from it.
    m_from = m_to = m_current = color;
    // The parent is the host given to the constructor. Only a widget parent gets repainted here.
    if (auto *w = qobject_cast<QWidget *>(parent()))
        w->update();
}

// ---- Divider --------------------------------------------------------------------------------

Divider::Divider(Qt::Orientation orientation, QWidget *parent) : QWidget(parent)
{
    // The line is one pixel thick across and stretches along its length in a layout.
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::border);
}

// ---- Avatar ---------------------------------------------------------------------------------

Avatar::Avatar(int diameter, QWidget *parent) : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    // The background is translucent so the corners outside the circle show what lies beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

void Avatar::setUser(const std::optional<User> &user)
{
    m_initial = initialOf(user);
    update();
}

// This is static so AvatarButton draws the same circle. The initial uses a fixed 13 px bold font
// whatever the size of the box.
void Avatar::paint(QPainter &p, const QRectF &box, const QString &initial)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::primary);
    p.drawEllipse(box);
    p.setPen(AppColors::onPrimary);
    p.setFont(shellFont(13, QFont::Bold));
    p.drawText(box, Qt::AlignCenter, initial);
}

void Avatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_initial);
}

AvatarButton::AvatarButton(int diameter, const QString &actionName, QWidget *parent)
    : Clickable(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(actionName);
}

void AvatarButton::setUser(const std::optional<User> &user)
{
    m_initial = initialOf(user);
    update();
}

void AvatarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Avatar::paint(p, QRectF(rect()), m_initial);
}

// ---- SectionTitle ---------------------------------------------------------------------------

SectionTitle::SectionTitle(const QString &text, int leftInset, QWidget *parent)
    : QWidget(parent), m_text(text), m_inset(leftInset)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed once from the hint for the text given here. Only the width can still
    // grow.
    setFixedHeight(sizeHint().height());
}

QSize SectionTitle::sizeHint() const
{
    // The font matches the one paintEvent uses, so the measured width fits what is drawn. The
    // inset is added on the left.
    const QFontMetrics fm(shellFont(10, QFont::Bold, 1.4));
    // 4 above, 6 below the caption.
    return {m_inset + fm.horizontalAdvance(m_text), fm.height() + 10};
}

void SectionTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(shellFont(10, QFont::Bold, 1.4));
    p.setPen(AppColors::white(0.54));
    // The 4 px and 6 px trims match the 10 px that sizeHint adds to the font height.
    p.drawText(rect().adjusted(m_inset, 4, 0, -6), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// ---- ElidedLabel ----------------------------------------------------------------------------

ElidedLabel::ElidedLabel(const QFont &font, const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ElidedLabel::setText(const QString &text)
{
    // Unchanged text skips both the relayout and the repaint.
    if (text == m_text)
        return;
    m_text = text;
    // updateGeometry is needed because sizeHint depends on the width of the text.
    updateGeometry();
    update();
}

// The text is elided against the current width each time it is asked for, so a resize changes what
// is drawn without keeping a cut copy.
QString ElidedLabel::shownText() const { return rowlayout::elideLine(m_text, font(), width()); }

QSize ElidedLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()}; }

// A minimum width of 0 lets layouts shrink the label freely, and elision then fits the text into
// whatever room is left.
QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_color);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

// ---- LogoView -------------------------------------------------------------------------------

LogoView::LogoView(int size, QWidget *parent) : QWidget(parent), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

// This only checks that the file exists. paintEvent still draws nothing if rendering gives a null
// pixmap.
bool LogoView::hasPicture() const { return QFile::exists(assets::logoNoText()); }

void LogoView::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // The picture is rendered at the device pixel ratio so it stays sharp on dense screens.
    const QPixmap pix = Icons::svg(assets::logoNoText(), m_size, dpr);
    if (pix.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF logical = pix.deviceIndependentSize();
    // Only the height is checked. A picture taller than the square is scaled to fit with its
    // proportions kept, then centred: with m_size 26, a 20x26 logical picture is placed at x 3, y
    // 0.
    if (logical.height() > m_size)
        logical.scale(m_size, m_size, Qt::KeepAspectRatio);
    const QRectF target((m_size - logical.width()) / 2.0, (m_size - logical.height()) / 2.0, logical.width(),
                        logical.height());
    p.drawPixmap(target, pix, QRectF(pix.rect()));
}

// ---- IconButton -----------------------------------------------------------------------------

IconButton::IconButton(const QString &icon, int iconSize, int boxSize, QWidget *parent)
    : Clickable(parent), m_icon(icon), m_iconSize(iconSize), m_fill(new ColorFade(140, curves::easeOut(), this))
{
    setFixedSize(boxSize, boxSize);
    setAttribute(Qt::WA_Hover);
    // The fill starts transparent so nothing is filled before the first hover.
    m_fill->jumpTo(Qt::transparent);
}

void IconButton::setIconOpacity(qreal normal, qreal hovered)
{
    m_normal = normal;
    m_hoveredOpacity = hovered;
    update();
}

void IconButton::setHoverFill(bool on, int durationMs)
{
    m_hoverFill = on;
    // ColorFade has no duration setter, so a new fade is made with the new duration. It starts
    // transparent before restyle sets the right fill.
    delete m_fill;
    m_fill = new ColorFade(durationMs, curves::easeOut(), this);
    m_fill->jumpTo(Qt::transparent);
    // There is no animation here, so the fill matches the hover state at once.
    restyle(false);
}

void IconButton::setTip(const QString &tip)
{
    setToolTip(tip);
    setAccessibleName(tip);
}

void IconButton::setRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void IconButton::restyle(bool animate)
{
    // The fill appears only when the hover fill is on and the pointer is over the button.
    // Otherwise the fade heads for transparent.
    const QColor fill = m_hoverFill && isHovered() ? AppColors::surfaceHover : QColor(Qt::transparent);
    if (animate)
        m_fill->setTarget(fill);
    else
        m_fill->jumpTo(fill);
    update();
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent fill is skipped rather than drawn as an invisible rectangle.
    if (m_fill->current().alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill->current());
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    // The icon is centred in the box: a 16 px icon in a 28 px box starts at 6, 6.
    const QRectF box((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize);
    // The icon turns about its own centre rather than the widget's origin, so it stays in place
    // while it rotates.
    if (m_rotation != 0.0) {
        p.translate(box.center());
        p.rotate(m_rotation);
        p.translate(-box.center());
    }
    Icons::paint(p, box, m_icon, AppColors::white(isHovered() ? m_hoveredOpacity : m_normal));
}

void IconButton::hoverChanged(bool) { restyle(true); }

// ---- EntryButton ----------------------------------------------------------------------------

EntryButton::EntryButton(const QString &icon, const QString &label, const QString &path, QWidget *parent)
    : Clickable(parent), m_icon(icon), m_label(label), m_path(path)
{
    setAccessibleName(label);
    // The path is read from the member when the click happens, so activated carries this entry's
    // path.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT activated(m_path); });
}

void EntryButton::setActive(bool active)
{
    m_active = active;
    update();
}

void paintEntryRow(QPainter &p, const QRect &box, const EntryRowLook &look, const QString &icon,
                   const QColor &iconColor, const QString &label, const QFont &font, const QColor &textColor)
{
    const int iconSize = look.iconSize;
    // The icon is centred in height: a 40 px box with a 17 px icon puts the icon's top 11.5 px
    // down.
    Icons::paint(p, QRectF(box.left() + look.left, box.top() + (box.height() - iconSize) / 2.0, iconSize, iconSize),
                 icon, iconColor);
    p.setFont(font);
    p.setPen(textColor);
    // With EntryRowLook {17, 12, 10, 8}, the text starts 39 px in and gets the box width minus 47.
    const int textLeft = look.left + iconSize + look.gap;
    const QRect textBox(box.left() + textLeft, box.top(), box.width() - textLeft - look.right, box.height());
    // The label is elided to the text box, so it never runs into the right margin.
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(label, Qt::ElideRight, textBox.width()));
}

// ---- the list of entries --------------------------------------------------------------------

QScrollArea *entryScroll(QWidget *parent, const QString &objectName)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area is resizable so the content takes the viewport's width. With the horizontal bar
    // off, rows shrink instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Autofill is off on both the area and its viewport, and the style sheet is transparent, so
    // the parent's background shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    return scroll;
}

QList<SectionTitle *> fillEntryList(QScrollArea *scroll, const QList<NavEntry> &entries, const EntryListLook &look,
                                    const std::function<QWidget *(const NavEntry &entry, QWidget *list)> &makeRow)
{
    // The old content is removed first. deleteLater waits for the event loop, so a rebuild started
    // from inside the old list does not delete widgets that are still in use.
    if (QWidget *old = scroll->takeWidget())
        old->deleteLater();

    QList<SectionTitle *> titles;
    auto *content = new QWidget;
    content->setObjectName(look.objectName);
    content->setAutoFillBackground(false);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(look.sideInset, 8, look.sideInset, 8);
    list->setSpacing(look.spacing);
    // The section starts empty so the first entry opens a section with no divider before it.
    std::optional<Section> section;
    for (const NavEntry &entry : entries) {
        // Sections are grouped by runs only: a section that comes back after another one opens a
        // new group, with another divider and caption.
        if (section != entry.section) {
            if (section) {
                // The same gap goes above and below the divider, and the section that follows it
                // chooses the gap.
                const int gap = look.gapBefore(entry.section);
                list->addSpacing(gap);
                list->addWidget(new Divider(Qt::Horizontal, content));
                list->addSpacing(gap);
            }
            section = entry.section;
            if (look.titles) {
                auto *title = new SectionTitle(sectionTitle(entry.section), look.titleInset, content);
                title->setObjectName(look.titleName);
                titles.append(title);
                list->addWidget(title);
            }
        }
        list->addWidget(makeRow(entry, content));
    }
    // A trailing stretch keeps the rows packed at the top when the list is shorter than the
    // viewport.
    list->addStretch(1);
    scroll->setWidget(content);
    // The ID selector matches only widgets named look.objectName, so rows with other names keep
    // their own backgrounds.
    content->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(look.objectName));
    // The list holds only the captions made, so it is empty when look.titles is false.
    return titles;
}

// ---- UserRow --------------------------------------------------------------------------------

UserRow::UserRow(const UserRowLook &look, QWidget *parent)
    : QWidget(parent), m_row(new QHBoxLayout(this)), m_avatar(new Avatar(look.avatar, this)),
      m_texts(new QWidget(this)),
      m_name(new ElidedLabel(shellFont(look.namePx, QFont::DemiBold), AppColors::white(), m_texts)),
      m_role(new ElidedLabel(shellFont(look.rolePx, QFont::Normal), AppColors::white(0.54), m_texts)),
      m_signOut(new IconButton(QStringLiteral("logout"), look.signOutIcon, look.signOutBox, this))
{
    m_avatar->setObjectName(look.namePrefix + QStringLiteral("Avatar"));
    m_name->setObjectName(look.namePrefix + QStringLiteral("Name"));
    m_role->setObjectName(look.namePrefix + QStringLiteral("Role"));
    m_signOut->setObjectName(look.namePrefix + QStringLiteral("SignOut"));
    m_signOut->setTip(QStringLiteral("Sign out"));
    // The opacity is the same whether hovered or not, so the sign-out icon never brightens.
    m_signOut->setIconOpacity(0.54, 0.54);

    auto *texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(m_name);
    texts->addWidget(m_role);
    // Expanding, with stretch 1 below, lets the two labels take the room between the avatar and
    // the button and elide within it.
    m_texts->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_row->setContentsMargins(look.margins);
    m_row->setSpacing(look.spacing);
    m_row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    m_row->addWidget(m_texts, 1);
    m_row->addWidget(m_signOut, 0, Qt::AlignVCenter);
    // The button's click is forwarded as signOutRequested.
    connect(m_signOut, &QAbstractButton::clicked, this, &UserRow::signOutRequested);
}

void UserRow::setUser(const std::optional<User> &user)
{
    m_avatar->setUser(user);
    // The name is kept apart from the label so displayName() can answer directly. It is empty
    // without a user.
    m_displayName = user ? user->displayName() : QString();
    m_name->setText(m_displayName);
    m_role->setText(user ? user->role : QString());
}

} // namespace shell
