#pragma once
// The process-wide colour tokens. Views read them when they build, so a change of the appearance
// settings reaches each view at its next build. AppColors is never instantiated.
#include <QColor>
#include <QString>

// The two choices of the user that every token follows.
struct ThemeValues {
    QColor primary;    // the accent
    QColor background; // the page background
};

class AppColors {
public:
    AppColors() = delete;

    // The accent: primary buttons, active navigation, progress rings, avatars, focus.
    static QColor primary;
    // Icons and labels of the active navigation entry, other accent text on dark ground.
    static QColor primaryLight;
    // Text and icons drawn on the accent.
    static QColor onPrimary;
    // The border of a focused text input.
    static QColor borderFocus;
    // The page background behind everything.
    static QColor background;
    // Cards, dialogs, menus, tooltips, message bars.
    static QColor surface;
    // The sidebar, page headers, the narrow-window title and bottom bars, the drawer.
    static QColor surfaceAlt;
    // Hovered entries and rows; the light end of the placeholder pulse.
    static QColor surfaceHover;
    // The fill of text inputs.
    static QColor inputFill;
    // Borders, dividers, scroll thumbs.
    static QColor border;
    // Faint separators between rows.
    static QColor borderSubtle;

    // Recomputes all eleven tokens from the accent and the background, in one go.
    static void apply(const ThemeValues &values);

    // Fixed colours of ticket statuses and priorities; exact, case-sensitive comparison.
    static QColor statusColor(const QString &status);
    static QColor priorityColor(const QString &priority);

    // Small helpers for views.
    // The colour with its alpha replaced by round(opacity × 255).
    static QColor withOpacity(const QColor &color, double opacity);
    // White at the given opacity (0x9EFFFFFF is white at 62 %).
    static QColor white(double opacity = 1.0) { return withOpacity(QColor(255, 255, 255), opacity); }
    // The colour as a style-sheet value: "rgba(r, g, b, a)" with a in 0..1.
    static QString css(const QColor &color);
    // A colour from a 32-bit ARGB word (alpha in the top byte).
    static QColor argb(quint32 value) { return QColor::fromRgba(value); }
    // The red of error texts and failed actions.
    static QColor redAccent() { return argb(0xFFFF5252u); }

private:
    // HSL lightness raised by `amount` (clamped to 0..1), hue, saturation and alpha kept.
    static QColor lighten(const QColor &color, double amount);
    // HSL lightness lowered by 0.015 (clamped).
    static QColor darken(const QColor &color);
    // Near-black text for a light colour, white for a dark one.
    static QColor readableOn(const QColor &color);
};
