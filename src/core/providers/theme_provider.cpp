#include "core/providers/theme_provider.h"

const state::NotifierProvider<ThemeSettingsNotifier> themeSettingsProvider{
    QStringLiteral("themeSettingsProvider"),
    [](state::Container &c) { return std::make_unique<ThemeSettingsNotifier>(c); },
};

std::optional<ThemeSettings> currentThemeSettings(const state::AsyncValue<ThemeSettings> &value)
{
    if (const ThemeSettings *s = value.valueOrNull(); s && value.hasData())
        return *s;
    return std::nullopt;
}

QString themeTitle(const state::AsyncValue<ThemeSettings> &value)
{
    if (const auto s = currentThemeSettings(value))
        return s->companyName;
    return QStringLiteral("Velgrun");
}

QString themeFontKey(const state::AsyncValue<ThemeSettings> &value)
{
    if (const auto s = currentThemeSettings(value))
        return s->fontFamily;
    return QStringLiteral("space_grotesk");
}
