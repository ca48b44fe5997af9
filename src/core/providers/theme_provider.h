#pragma once
// The appearance settings entry: loaded at its first use, never reloaded or released; each
// ThemeSettingsNotifier::save replaces its value at once.
#include "core/theme/themesettings.h"

extern const state::NotifierProvider<ThemeSettingsNotifier> themeSettingsProvider;

namespace theme {

// The settings of an entry value, or none while it loads or after its load failed.
std::optional<ThemeSettings> currentThemeSettings(const state::AsyncValue<ThemeSettings> &value);
// The window title: the company name, or "Velgrun" while no settings are known.
QString themeTitle(const state::AsyncValue<ThemeSettings> &value);
// The font key to theme with: the settings' key, or "space_grotesk" while no settings are known.
QString themeFontKey(const state::AsyncValue<ThemeSettings> &value);

} // namespace theme
