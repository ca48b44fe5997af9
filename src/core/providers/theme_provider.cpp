/*
 * Registers the appearance-settings notifier and derives the window title and font key from its
 * value, falling back to fixed defaults while no settings are known.
 */
#include "core/providers/theme_provider.h"

const state::NotifierProvider<ThemeSettingsNotifier> themeSettingsProvider{
    QStringLiteral("themeSettingsProvider"),
    [](state::Container &c) { return std::make_unique<ThemeSettingsNotifier>(c); },
};

std::optional<ThemeSettings> theme::currentThemeSettings(const state::AsyncValue<ThemeSettings> &value)
{
    // Both checks are needed: a value can still be held while loading or after a failed load, and
    // those states must read as none.
    if (const ThemeSettings *s = value.valueOrNull(); s && value.hasData())
        return *s;
    return std::nullopt;
}

QString theme::themeTitle(const state::AsyncValue<ThemeSettings> &value)
{
    if (const auto s = theme::currentThemeSettings(value))
        return s->companyName;
    // Fallback used while loading or after an error, for example before the first load completes.
    return QStringLiteral("Velgrun");
}

QString theme::themeFontKey(const state::AsyncValue<ThemeSettings> &value)
{
    if (const auto s = theme::currentThemeSettings(value))
        return s->fontFamily;
    return QStringLiteral("space_grotesk");
}
