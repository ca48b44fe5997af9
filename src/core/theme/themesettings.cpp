/*
 * Loads and stores the appearance settings in the preference store under the themekeys keys. build
 * reads each key with a kind check and first removes a stored accent and background pair that
 * equals the retired look. It then fills a ThemeSettings in which absent keys keep the struct's
 * defaults. save writes all four keys. Both push the two colours into AppColors before yielding or
 * publishing the settings.
 */
#include "core/theme/themesettings.h"

#include "core/services.h"
#include "core/theme/appcolors.h"
#include "platform/preferences.h"

namespace {

// A stored pair that an earlier release wrote as its default look; it is not kept.
constexpr qint64 retiredAccent = 4283357424;     // 0xFF4ED8F0
constexpr qint64 retiredBackground = 4278716426; // 0xFF08080A

// An absent key gives nullopt, but a key of another kind throws instead of being read, so build
// fails rather than falling back to a default.
std::optional<qint64> readInt(PreferenceStore &prefs, const QString &key)
{
    const auto kind = prefs.kind(key);
    if (!kind)
        return std::nullopt;
    if (*kind != PreferenceStore::Kind::Integer)
        throw TypeError(QStringLiteral("the preference %1 does not hold an integer").arg(key));
    return prefs.getInt(key);
}

std::optional<QString> readText(PreferenceStore &prefs, const QString &key)
{
    const auto kind = prefs.kind(key);
    if (!kind)
        return std::nullopt;
    if (*kind != PreferenceStore::Kind::Text)
        throw TypeError(QStringLiteral("the preference %1 does not hold a text").arg(key));
    return prefs.getString(key);
}

// The colour of a stored integer: its low 32 bits as ARGB.
QColor colorOf(qint64 value) { return QColor::fromRgba(quint32(quint64(value) & 0xFFFFFFFFu)); }

// rgba() is an unsigned 32-bit ARGB value, widened here, so the stored integer is never negative;
// colorOf reads back its low 32 bits.
qint64 argbOf(const QColor &c) { return qint64(c.rgba()); }

} // namespace

QCoro::Task<ThemeSettings> ThemeSettingsNotifier::build()
{
    PreferenceStore &prefs = Services::instance().preferences();

    const auto storedAccent = readInt(prefs, themekeys::primary());
    const auto storedBackground = readInt(prefs, themekeys::background());
    // Only the exact pair is removed: if just one of the two matches, both keys stay. An empty
    // optional never equals a number, so absent keys never match.
    if (storedAccent == retiredAccent && storedBackground == retiredBackground) {
        prefs.remove(themekeys::primary());
        prefs.remove(themekeys::background());
    }

    ThemeSettings s;
    // Read again after the removal, so a retired pair now gives the struct's defaults.
    if (const auto v = readInt(prefs, themekeys::primary()))
        s.primary = colorOf(*v);
    if (const auto v = readInt(prefs, themekeys::background()))
        s.background = colorOf(*v);
    if (auto v = readText(prefs, themekeys::font()))
        s.fontFamily = std::move(*v);
    if (auto v = readText(prefs, themekeys::company()))
        s.companyName = std::move(*v);

    // Reached only when every read has succeeded, so a TypeError from any key leaves AppColors
    // unchanged.
    AppColors::apply({s.primary, s.background});
    co_return s;
}

QCoro::Task<void> ThemeSettingsNotifier::save(ThemeSettings settings)
{
    PreferenceStore &prefs = Services::instance().preferences();
    prefs.setInt(themekeys::primary(), argbOf(settings.primary));
    prefs.setInt(themekeys::background(), argbOf(settings.background));
    prefs.setString(themekeys::font(), settings.fontFamily);
    prefs.setString(themekeys::company(), settings.companyName);
    AppColors::apply({settings.primary, settings.background});
    setData(std::move(settings));
    co_return;
}
