/*
 * Provides the colour and font helpers of the appearance screen and the painted widgets it is
 * built from. The admin helpers work out a lighter tone, a relative luminance, a check colour, the
 * hex text of a colour and the family name of a font key. SettingsPressable gives swatches, colour
 * rows and font chips a press callback and a hover value that a 130 ms animation moves between 0
 * and 1, which their paint events use to blend from the resting to the hover colours. SettingsCard
 * frames a title, an optional subtitle and a content widget, and SettingsPreview paints a
 * miniature window from the values setValues hands it.
 */
#include "screens/admin/settingsviews.h"

#include "core/theme/appcolors.h"
#include "core/theme/icons.h"
#include "core/theme/fonts.h"
#include "widgets/rowlayout.h"

#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace admin {

// Adds amount to the HSL lightness, clamped to 0..1, keeping hue, saturation and alpha; lightness
// 0.9 with amount 0.2 gives 1.0, which is white, and a negative amount darkens.
QColor lighter(const QColor &color, double amount)
{
    const QColor hsl = color.toHsl();
    const double l = std::clamp(hsl.lightnessF() + amount, 0.0, 1.0);
    QColor out = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(l), hsl.alphaF());
    return out.toRgb();
}

// Linearises each sRGB channel and weights them so the result runs from 0 for black to 1 for
// white; a grey of 128 gives 128/255 ≈ 0.502, then ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
double relativeLuminance(const QColor &color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red() / 255.0) + 0.7152 * linear(rgb.green() / 255.0)
         + 0.0722 * linear(rgb.blue() / 255.0);
}

// Black above 0.4, white otherwise: a white swatch (1.0) gets a black check, the grey of 128
// (about 0.216) a white one.
QColor checkColorOn(const QColor &color)
{
    return relativeLuminance(color) > 0.4 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

// The mask drops alpha and the field width pads to six digits, so QColor(255, 0, 16) gives
// "#FF0010" and pure blue "#0000FF".
QString hexText(const QColor &color)
{
    return QStringLiteral("#%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// "system" gives no family, leaving the system font; any other key only has underscores swapped
// for spaces, so "a_b" becomes "a b" with its case unchanged.
std::optional<QString> previewFamily(const QString &fontKey)
{
    if (fontKey == QLatin1String("system"))
        return std::nullopt;
    QString family = fontKey;
    family.replace(QLatin1Char('_'), QLatin1Char(' '));
    return family;
}

} // namespace admin

namespace {

QFont settingsFont(const QFont &base, int px, QFont::Weight weight = QFont::Normal)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// Linear blend of every channel including alpha: t = 0 gives a, t = 1 gives b, t = 0.5 the
// midpoint.
QColor settingsMix(const QColor &a, const QColor &b, qreal t)
{
    const auto mix = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

// White on a dark colour, the theme's dark tone on a light one (the rule of the accent's text).
QColor previewTextOn(const QColor &fill)
{
    const QRgb c = fill.rgba();
    // The weights sum to 1000, so 140250 is a brightness of 140.25 on the 0..255 scale: white
    // (255000) gets the dark tone, pure red (76245) gets white.
    const long luma = 299L * qRed(c) + 587L * qGreen(c) + 114L * qBlue(c);
    return luma > 140250L ? QColor::fromRgba(0xFF0B0F14u) : QColor::fromRgba(0xFFFFFFFFu);
}

// A one-pixel square outline inside `r`.
void settingsOutline(QPainter &p, const QRect &r, const QColor &color)
{
    // Top and bottom rows span the full width and the sides fill the rows between; for a 100 by 40
    // rect at the origin the sides are x 0 and 99 over y 1 to 38.
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), color);
    p.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), color);
}

} // namespace

// ---------------------------------------------------------------------------------------------

SettingsPressable::SettingsPressable(std::function<void()> onPressed, QWidget *parent)
    : Clickable(parent), m_onPressed(std::move(onPressed)), m_anim(new QVariantAnimation(this))
{
    // Without this attribute the widget gets no hover events, and the hover animation would never
    // start.
    setAttribute(Qt::WA_Hover);
    setOnClicked([this] { press(); });
    m_anim->setDuration(130);
    // Every animation step stores the value and repaints, so the paint events see the blend move.
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverT = v.toReal();
        update();
    });
}

void SettingsPressable::press()
{
    if (m_onPressed)
        m_onPressed();
}

void SettingsPressable::animateHover()
{
    // Restarting from the current value lets a leave during the fade-in reverse from where it is
    // instead of jumping to the end.
    m_anim->stop();
    m_anim->setStartValue(m_hoverT);
    m_anim->setEndValue(isHovered() ? 1.0 : 0.0);
    m_anim->start();
}

void SettingsPressable::hoverChanged(bool) { animateHover(); }

// ---------------------------------------------------------------------------------------------

SettingsCard::SettingsCard(const QString &title, const QString &subtitle, QWidget *content, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsCard"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("settingsCardTitle"));
    // Plain text so a title containing markup characters is shown as typed.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(settingsFont(font(), 14, QFont::DemiBold));
    heading->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    col->addWidget(heading);
    // Without a subtitle the title is followed directly by the 16-pixel gap before the content.
    if (!subtitle.isEmpty()) {
        col->addSpacing(3);
        auto *sub = new QLabel(subtitle, this);
        sub->setObjectName(QStringLiteral("settingsCardSubtitle"));
        sub->setTextFormat(Qt::PlainText);
        sub->setWordWrap(true);
        sub->setFont(settingsFont(font(), 12));
        sub->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::css(AppColors::white(0.54))));
        col->addWidget(sub);
    }
    col->addSpacing(16);
    // The card takes ownership of the content widget.
    content->setParent(this);
    col->addWidget(content);
}

void SettingsCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::surface);
    settingsOutline(p, rect(), AppColors::border);
}

// ---------------------------------------------------------------------------------------------

SettingsSwatch::SettingsSwatch(const QColor &color, std::function<void()> onPressed, QWidget *parent)
    : SettingsPressable(std::move(onPressed), parent), m_color(color)
{
    setObjectName(QStringLiteral("settingsSwatch"));
    // The accessible name is the hex text of the colour, such as "#FF0010".
    setAccessibleName(admin::hexText(color));
    setFixedSize(36, 36);
    // A glow in the swatch's own colour at half opacity, enabled only while the swatch is
    // selected.
    auto *glow = new QGraphicsDropShadowEffect(this);
    glow->setOffset(0, 0);
    glow->setBlurRadius(8);
    glow->setColor(AppColors::withOpacity(m_color, 0.5));
    glow->setEnabled(false);
    setGraphicsEffect(glow);
}

void SettingsSwatch::setSelected(bool selected)
{
    // An unchanged state returns early, so refresh's repeated calls neither toggle the effect nor
    // repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    graphicsEffect()->setEnabled(selected);
    update();
}

QColor SettingsSwatch::ringColor() const
{
    if (m_selected)
        return QColor(255, 255, 255);
    return isHovered() ? AppColors::white(0.62) : AppColors::border;
}

void SettingsSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(circle);
    QColor ring;
    if (m_selected)
        ring = QColor(255, 255, 255);
    else
        ring = settingsMix(AppColors::border, AppColors::white(0.62), hoverT());
    // Drawing the ring inset by half its pen width keeps the whole stroke inside the 36-pixel
    // circle.
    const qreal w = ringWidth();
    p.setPen(QPen(ring, w));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    // The 16-pixel check sits at (36 - 16) / 2 = 10, the centre of the swatch, in a colour that
    // contrasts with the swatch.
    if (m_selected)
        Icons::paint(p, QRectF(10, 10, 16, 16), QStringLiteral("check"), admin::checkColorOn(m_color));
}

// ---------------------------------------------------------------------------------------------

SettingsColorRow::SettingsColorRow(const QString &label, std::function<void()> onPressed, QWidget *parent)
    : SettingsPressable(std::move(onPressed), parent), m_label(label)
{
    setObjectName(QStringLiteral("settingsColorRow"));
    setAccessibleName(label);
    setFixedHeight(42);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsColorRow::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SettingsColorRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), settingsMix(AppColors::inputFill, AppColors::surfaceHover, hoverT()));
    settingsOutline(p, rect(), AppColors::border);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: in the fixed 42-pixel height the 22-pixel dot starts at y = 10.
    const QRectF dot(12, (height() - 22) / 2.0, 22, 22);
    p.setPen(QPen(AppColors::border, 1));
    p.setBrush(m_color);
    p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setRenderHint(QPainter::Antialiasing, false);

    const QFont labelFont = settingsFont(font(), 13);
    p.setFont(labelFont);
    p.setPen(AppColors::white(0.62));
    // The label starts at 12 + 22 + 10 = 44, ten pixels right of the dot, and gets half the row's
    // width.
    p.drawText(QRect(12 + 22 + 10, 0, width() / 2, height()), Qt::AlignLeft | Qt::AlignVCenter, m_label);

    const int icon = 14;
    // The icon sits 12 pixels from the right edge; for a row 300 wide it starts at x = 274.
    const QRectF iconRect(width() - 12 - icon, (height() - icon) / 2.0, icon, icon);
    Icons::paint(p, iconRect, QStringLiteral("colorize"), AppColors::white(0.54));
    const QFont mono = AppFonts::fixedWidth(12);
    p.setFont(mono);
    p.setPen(AppColors::white(0.54));
    // The value text is right-aligned to end 8 pixels left of the icon.
    p.drawText(QRect(0, 0, int(iconRect.left()) - 8, height()), Qt::AlignRight | Qt::AlignVCenter, valueText());
}

// ---------------------------------------------------------------------------------------------

SettingsFontChip::SettingsFontChip(const QString &key, const QString &label, std::function<void()> onPressed,
                                   QWidget *parent)
    : SettingsPressable(std::move(onPressed), parent), m_key(key), m_label(label)
{
    setObjectName(QStringLiteral("settingsFontChip"));
    setAccessibleName(label);
}

QFont SettingsFontChip::labelFont() const { return settingsFont(font(), 13, m_selected ? QFont::DemiBold : QFont::Normal); }

QSize SettingsFontChip::sizeHint() const
{
    // Measured in DemiBold whatever the selection, so a chip keeps its size when it turns bold on
    // selection; the 32 matches the 16-pixel insets of paintEvent.
    const QFontMetrics fm(settingsFont(font(), 13, QFont::DemiBold));
    return {fm.horizontalAdvance(m_label) + 32, fm.height() + 20};
}

void SettingsFontChip::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void SettingsFontChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill;
    QColor outline;
    QColor text;
    // A selected chip is tinted from AppColors::primary, not hover-blended.
    if (m_selected) {
        fill = AppColors::withOpacity(AppColors::primary, 0.12);
        outline = AppColors::withOpacity(AppColors::primary, 0.40);
        text = AppColors::primaryLight;
    } else {
        fill = settingsMix(AppColors::inputFill, AppColors::surfaceHover, hoverT());
        outline = AppColors::border;
        text = AppColors::white(0.62);
    }
    p.fillRect(rect(), fill);
    settingsOutline(p, rect(), outline);
    p.setFont(labelFont());
    p.setPen(text);
    p.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignCenter, m_label);
}

// ---------------------------------------------------------------------------------------------

SettingsPreview::SettingsPreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsPreview"));
    setFixedHeight(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsPreview::setValues(const QColor &accent, const QColor &background, const QString &fontKey,
                                const QString &companyName)
{
    m_accent = accent;
    m_background = background;
    m_fontKey = fontKey;
    m_company = companyName;
    update();
}

QFont SettingsPreview::companyFont() const
{
    // Starts from the system's general font rather than the widget's, so only the chosen family
    // changes what the preview name looks like.
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (const auto family = admin::previewFamily(m_fontKey))
        f.setFamilies({*family});
    f.setPixelSize(10);
    f.setWeight(QFont::Bold);
    return f;
}

void SettingsPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor surface = surfaceTone();
    const QColor border = borderTone();
    p.fillRect(rect(), m_background);

    // The sidebar.
    const QRect side(0, 0, 140, height());
    p.fillRect(side, surface);
    p.fillRect(QRect(side.right(), 0, 1, height()), border);
    const qreal dpr = devicePixelRatioF();
    const QPixmap logo = Icons::svg(QStringLiteral(":/assets/logos/logo-no-text.svg"), 18, dpr);
    const QRect logoRect(12, 12, 18, 18);
    // A logo that fails to load is skipped; the name still draws at its place.
    if (!logo.isNull())
        p.drawPixmap(logoRect, logo);
    p.setFont(companyFont());
    p.setPen(QColor(255, 255, 255));
    // logoRect.right() is 29, so the name starts at x = 38 and is 140 - 29 - 1 - 8 - 10 = 92
    // pixels wide.
    const QRect nameRect(logoRect.right() + 1 + 8, logoRect.top(), side.width() - logoRect.right() - 1 - 8 - 10, 18);
    // Elided to one line so a long company name never runs past the sidebar.
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               rowlayout::elideLine(m_company, companyFont(), nameRect.width()));

    QFont nav = font();
    nav.setPixelSize(9);
    // The active item sits at y = 44; the inactive one below is the same rect moved down 26
    // pixels.
    const QRect active(8, 44, side.width() - 16, 22);
    p.fillRect(active, AppColors::withOpacity(m_accent, 0.15));
    nav.setWeight(QFont::Bold);
    p.setFont(nav);
    p.setPen(m_accent);
    p.drawText(active.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("My Tickets"));
    nav.setWeight(QFont::Normal);
    p.setFont(nav);
    p.setPen(AppColors::white(0.38));
    p.drawText(active.translated(0, 26).adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("All Tickets"));

    // The page.
    const QRect page = rect().adjusted(side.width() + 14, 14, -14, -14);
    // The page area is inset 14 pixels from the sidebar and the edges; its title bar is at most
    // 120 wide.
    p.fillRect(QRect(page.left(), page.top(), std::min(120, page.width()), 10), border);
    const QRect box(page.left(), page.top() + 10 + 10, page.width(), 36);
    p.fillRect(box, surface);
    settingsOutline(p, box, border);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_accent, 1.5));
    p.setBrush(Qt::NoBrush);
    // With the 1.5-pixel pen the circle covers x 12 to 23 from the box's left, so the bar below
    // starts 6 pixels after it at 12 + 11 + 6 = 29.
    p.drawEllipse(QRectF(box.left() + 12.75, box.center().y() + 0.5 - 4.75, 9.5, 9.5));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(box.left() + 12 + 11 + 6, box.center().y() - 3, std::min(80, box.width() - 40), 8), border);

    QFont button = font();
    button.setPixelSize(9);
    button.setWeight(QFont::Bold);
    const QString newText = QStringLiteral("+ New");
    const int bw = QFontMetrics(button).horizontalAdvance(newText) + 16;
    // The button's right and bottom edges meet the page area's, its width the text plus 16.
    const QRect newBox(page.right() + 1 - bw, page.bottom() + 1 - 20, bw, 20);
    p.fillRect(newBox, m_accent);
    p.setFont(button);
    // White on a dark accent; on a light one (the white default) the dark tone that reads there.
    p.setPen(previewTextOn(m_accent));
    p.drawText(newBox, Qt::AlignCenter, newText);

    // Drawn last so the frame lies over everything painted before it.
    settingsOutline(p, rect(), border);
}
