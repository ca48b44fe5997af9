#pragma once
// The appearance settings of the user: accent, background, font key and company name, kept in
// the preference store and published through themeSettingsProvider.
#include "platform/state.h"

#include <QColor>
#include <QString>

struct ThemeSettings {
    // The accent colour.
    QColor primary = QColor::fromRgba(0xFFFFFFFFu);
    // The base background colour.
    QColor background = QColor::fromRgba(0xFF000000u);
    // The font key: "system", "space_grotesk", "inter", "dm_sans", "roboto" or any other text.
    QString fontFamily = QStringLiteral("space_grotesk");
    // Shown in the window title and the navigation header.
    QString companyName = QStringLiteral("Velgrun");

    friend bool operator==(const ThemeSettings &a, const ThemeSettings &b)
    {
        return a.primary.rgba() == b.primary.rgba() && a.background.rgba() == b.background.rgba()
            && a.fontFamily == b.fontFamily && a.companyName == b.companyName;
    }
};

// Preference keys of the appearance settings.
namespace themekeys {
inline QString primary() { return QStringLiteral("ts_primary"); }
inline QString background() { return QStringLiteral("ts_background"); }
inline QString font() { return QStringLiteral("ts_font"); }
inline QString company() { return QStringLiteral("ts_company"); }
} // namespace themekeys

class ThemeSettingsNotifier : public state::AsyncNotifier<ThemeSettings> {
public:
    explicit ThemeSettingsNotifier(state::Container &c) : AsyncNotifier(c) {}

    // Loads the settings from the preference store (absent keys give the defaults), applies their
    // colours to AppColors and yields them. A key holding a value of the wrong kind fails the load
    // with a TypeError; the tokens then keep their values.
    QCoro::Task<ThemeSettings> build() override;

    // Writes the four keys in order, applies the colours and publishes `settings`. A failing write
    // ends the call with its error before anything is applied or published.
    QCoro::Task<void> save(ThemeSettings settings);
};
