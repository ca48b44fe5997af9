/*
 * Computes the app's palette from two theme colors. apply() sets the accent-derived colors. For
 * any background but opaque black it derives the surfaces by shifting the background's lightness
 * in a private HSL model; black gets fixed values equal to the statics' starting ones. lighten and
 * darken both go through withLightness, which converts to HSL, clamps the new lightness to 0..1
 * and converts back. The other helpers map status and priority names to fixed colors, set opacity
 * and format CSS text.
 */
#include "core/theme/appcolors.h"

#include <algorithm>
#include <cmath>

// The values apply() gives for a white accent on a black background.
QColor AppColors::primary = QColor::fromRgba(0xFFFFFFFFu);
QColor AppColors::primaryLight = QColor::fromRgba(0xFFFFFFFFu);
QColor AppColors::onPrimary = QColor::fromRgba(0xFF0B0F14u);
QColor AppColors::borderFocus = QColor::fromRgba(0xFFFFFFFFu);
QColor AppColors::background = QColor::fromRgba(0xFF000000u);
QColor AppColors::surface = QColor::fromRgba(0xFF0B0F14u);
QColor AppColors::surfaceAlt = QColor::fromRgba(0xFF05070Au);
QColor AppColors::surfaceHover = QColor::fromRgba(0xFF12171Du);
QColor AppColors::inputFill = QColor::fromRgba(0xFF14181Eu);
QColor AppColors::border = QColor::fromRgba(0x1AFFFFFFu);
QColor AppColors::borderSubtle = QColor::fromRgba(0x0FFFFFFFu);

namespace {

struct Hsl {
    double alpha; // 0..1
    double hue;   // 0..360
    double saturation;
    double lightness;
};

// Our own HSL model: channels as fractions of 255, with fixed rules at the edges (equal channels
// have hue 0; lightness 1 has saturation 0; lightness 0 has saturation 1).
Hsl toHsl(QRgb c)
{
    const double red = qRed(c) / 255.0;
    const double green = qGreen(c) / 255.0;
    const double blue = qBlue(c) / 255.0;
    const double maxC = std::max({red, green, blue});
    const double minC = std::min({red, green, blue});
    const double delta = maxC - minC;

    double hue = 0.0;
    if (delta != 0.0) {
        // The largest channel picks the sector, and ties favour red, then green. Pure red (1,0,0)
        // gives hue 0; pure blue gives 60 × (0 + 4) = 240.
        if (maxC == red)
            hue = 60.0 * std::fmod((green - blue) / delta, 6.0);
        else if (maxC == green)
            hue = 60.0 * ((blue - red) / delta + 2.0);
        else
            hue = 60.0 * ((red - green) / delta + 4.0);
        // fmod keeps its argument's sign, so a red-led color with blue above green comes out
        // negative: (1, 0, 0.5) gives 60 × −0.5 = −30, stored as 330.
        if (hue < 0.0)
            hue += 360.0;
    }

    const double lightness = (maxC + minC) / 2.0;
    double saturation;
    if (lightness == 1.0) {
        saturation = 0.0;
    } else {
        const double denominator = 1.0 - std::abs(2.0 * lightness - 1.0);
        if (denominator == 0.0)
            saturation = delta == 0.0 ? 1.0 : 0.0; // 0 / 0 at lightness 0
        else
            saturation = std::clamp(delta / denominator, 0.0, 1.0);
    }
    return {qAlpha(c) / 255.0, hue, saturation, lightness};
}

// Rounds to the nearest of 0..255, with halves going away from zero: 0.5 gives 127.5, which
// becomes 128.
int channel(double fraction) { return std::clamp(int(std::round(fraction * 255.0)), 0, 255); }

QRgb fromHsl(const Hsl &h)
{
    const double chroma = (1.0 - std::abs(2.0 * h.lightness - 1.0)) * h.saturation;
    // huePrime is hue/60 taken modulo 2 and folded into 0..2. The secondary channel peaks where
    // huePrime is 1: hue 90 gives 1.5, so secondary is half the chroma.
    double huePrime = std::fmod(h.hue / 60.0, 2.0);
    if (huePrime < 0.0)
        huePrime += 2.0;
    const double secondary = chroma * (1.0 - std::abs(huePrime - 1.0));
    const double match = h.lightness - chroma / 2.0;

    double red, green, blue;
    // The sector is chosen from the raw hue, not huePrime, so a hue of 360 or more lands in the
    // last branch.
    if (h.hue < 60.0) {
        red = chroma, green = secondary, blue = 0.0;
    } else if (h.hue < 120.0) {
        red = secondary, green = chroma, blue = 0.0;
    } else if (h.hue < 180.0) {
        red = 0.0, green = chroma, blue = secondary;
    } else if (h.hue < 240.0) {
        red = 0.0, green = secondary, blue = chroma;
    } else if (h.hue < 300.0) {
        red = secondary, green = 0.0, blue = chroma;
    } else {
        red = chroma, green = 0.0, blue = secondary;
    }
    return qRgba(channel(red + match), channel(green + match), channel(blue + match), channel(h.alpha));
}

QColor withLightness(const QColor &color, double delta)
{
    Hsl h = toHsl(color.rgba());
    // Only lightness changes; hue, saturation and alpha carry through, so a translucent color
    // stays translucent.
    h.lightness = std::clamp(h.lightness + delta, 0.0, 1.0);
    return QColor::fromRgba(fromHsl(h));
}

} // namespace

QColor AppColors::lighten(const QColor &color, double amount) { return withLightness(color, amount); }

// A fixed step of 0.015: a background at lightness 0.10 gives surfaceAlt at 0.085.
QColor AppColors::darken(const QColor &color) { return withLightness(color, -0.015); }

QColor AppColors::readableOn(const QColor &color)
{
    // luma = 0.299 R + 0.587 G + 0.114 B over fractions of 255, compared with 0.55. Done in whole
    // numbers (luma × 255 000) so that a luma of exactly 0.55 is recognised as such.
    const QRgb c = color.rgba();
    // The threshold is 0.55 × 255 000 = 140 250. Pure green gives 587 × 255 = 149 685, above it,
    // so dark text; pure blue gives 29 070, so white.
    const long luma = 299L * qRed(c) + 587L * qGreen(c) + 114L * qBlue(c);
    return luma > 140250L ? QColor::fromRgba(0xFF0B0F14u) : QColor::fromRgba(0xFFFFFFFFu);
}

void AppColors::apply(const ThemeValues &values)
{
    // Rebuilt from rgba(), so the stored colors are plain RGB whatever form the theme values used.
    const QColor accent = QColor::fromRgba(values.primary.rgba());
    const QColor base = QColor::fromRgba(values.background.rgba());

    primary = accent;
    // With the default white accent, lightness is already 1 and the clamp keeps it there, so
    // primaryLight stays white.
    primaryLight = lighten(accent, 0.15);
    onPrimary = readableOn(accent);
    borderFocus = accent;

    background = base;

    // The full ARGB value is compared, so only opaque black takes the fixed surfaces; a
    // translucent black goes through lighten.
    if (base.rgba() == 0xFF000000u) {
        surface = QColor::fromRgba(0xFF0B0F14u);
        surfaceAlt = QColor::fromRgba(0xFF05070Au);
        surfaceHover = QColor::fromRgba(0xFF12171Du);
        inputFill = QColor::fromRgba(0xFF14181Eu);
        border = QColor::fromRgba(0x1AFFFFFFu);
        borderSubtle = QColor::fromRgba(0x0FFFFFFFu);
    } else {
        // For a background at lightness 0.10, the surface, input fill and hover land at 0.14, 0.16
        // and 0.18, and the two borders at 0.22 and 0.19.
        surface = lighten(base, 0.04);
        surfaceAlt = darken(base);
        surfaceHover = lighten(base, 0.08);
        inputFill = lighten(base, 0.06);
        border = lighten(base, 0.12);
        borderSubtle = lighten(base, 0.09);
    }
}

QColor AppColors::statusColor(const QString &status)
{
    if (status == u"OPEN")
        return QColor::fromRgba(0xFF3B82F6u);
    if (status == u"IN_PROGRESS")
        return QColor::fromRgba(0xFFF59E0Bu);
    if (status == u"RESOLVED")
        return QColor::fromRgba(0xFF10B981u);
    // The comparisons are case-sensitive, so any other status, lower-case spellings included, gets
    // this last color.
    return QColor::fromRgba(0xFF6B7280u);
}

QColor AppColors::priorityColor(const QString &priority)
{
    if (priority == u"LOW")
        return QColor::fromRgba(0xFF10B981u);
    if (priority == u"HIGH")
        return QColor::fromRgba(0xFFEF4444u);
    // Anything but LOW or HIGH, MEDIUM included, gets the same color as IN_PROGRESS.
    return QColor::fromRgba(0xFFF59E0Bu);
}

QColor AppColors::withOpacity(const QColor &color, double opacity)
{
    QColor c = QColor::fromRgba(color.rgba());
    // Opacity is clamped to 0..1 before scaling: 0.5 gives alpha 128, and 1.7 gives 255.
    c.setAlpha(std::clamp(int(std::round(std::clamp(opacity, 0.0, 1.0) * 255.0)), 0, 255));
    return c;
}

QString AppColors::css(const QColor &color)
{
    const QRgb c = color.rgba();
    // Channels are written as integers and alpha as a fraction with three decimals: white at alpha
    // 128 reads rgba(255, 255, 255, 0.502).
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(c))
        .arg(qGreen(c))
        .arg(qBlue(c))
        .arg(QString::number(qAlpha(c) / 255.0, 'f', 3));
}
