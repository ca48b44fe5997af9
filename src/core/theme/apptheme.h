#pragma once
// The dark look of the whole application: one Qt style (palette, font and application style sheet)
// built from the colour tokens of AppColors and a font key.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <optional>

class QApplication;
struct ThemeSettings;

// The colour roles of the theme.
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
};

class AppTheme {
public:
    // The theme for the current tokens and `fontKey`. The tokens are captured now: a later
    // AppColors::apply changes nothing in a theme already built.
    static AppTheme build(const QString &fontKey);

    // The font family of a font key: "Space Grotesk" for "space_grotesk", none (the platform's
    // default font) for every other key.
    static std::optional<QString> fontFamilyFor(const QString &fontKey);

    // Builds the theme of `fontKey` and makes it the application's look.
    static void apply(QApplication &app, const QString &fontKey);
    // The same with the settings' font key.
    static void apply(QApplication &app, const ThemeSettings &settings);
    // Makes this theme the application's look: style, palette, font and style sheet.
    void applyTo(QApplication &app) const;

    QString fontKey;
    ColorScheme colorScheme;
    // Behind every page.
    QColor scaffoldBackground;
    std::optional<QString> fontFamily;
    // Body text: 14 logical pixels, white.
    QFont font;
    QPalette palette;
    QString styleSheet;
    QColor dividerColor;
    int dividerThickness = 1;
    // How long the pointer rests before a tooltip shows.
    int tooltipWakeUpDelayMs = 500;
    int scrollBarThickness = 4;
    QColor shadowColor;
    int menuElevation = 12;
    int dialogElevation = 24;

private:
    // The text font of a font key.
    static QFont textTheme(const QString &fontKey);
    static QPalette makePalette(const ColorScheme &scheme);
    static QString makeStyleSheet();
};
