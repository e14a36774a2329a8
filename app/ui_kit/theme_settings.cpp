/*
 * Turns the stored choices into accents and palettes. readThemeSettings fills a ThemeSettings, and
 * the other functions compute from it without touching the store. resolveUserAccent comes first,
 * as its swatch goes into both buildAppPalette and resolveThemeAccent, while the seed palette is
 * handed in by the caller. Ids are not checked on reading: an unknown one is kept and meets its
 * fallback where it is looked up.
 */
#include "app/ui_kit/theme_settings.h"

#include "app/core/settings_store.h"

namespace vlx {

ThemeSettings readThemeSettings(const SettingsStore& store) {
    ThemeSettings settings;
    settings.complementaryAccents = store.getBool(theme_keys::kComplementaryAccents).value_or(false);
    settings.themeMode = store.getString(theme_keys::kThemeMode) == u"light" ? ThemeMode::Light : ThemeMode::Dark;
    settings.accentScheme = store.getString(theme_keys::kAccentScheme).value_or(QStringLiteral("ocean"));
    if (const std::optional<qint64> custom = store.getInt(theme_keys::kCustomAccent)) {
        // Keeps the low 32 bits, so a stored -1 becomes 0xFFFFFFFF, opaque white.
        settings.customAccent = static_cast<quint32>(*custom & 0xFFFFFFFF);
    }
    settings.accessibilityPalette =
        store.getString(theme_keys::kAccessibilityPalette).value_or(QStringLiteral("default"));
    settings.colorPalette = store.getString(theme_keys::kColorPalette).value_or(QStringLiteral("default"));
    return settings;
}

AccentSwatch resolveUserAccent(const ThemeSettings& settings) {
    // The "custom" id without a stored colour goes on to the lookup below and, when that finds
    // nothing, to the first scheme.
    if (settings.accentScheme == u"custom" && settings.customAccent) {
        return accentSwatchFrom(QColor::fromRgba(*settings.customAccent));
    }
    if (const AccentScheme* scheme = findAccentScheme(settings.accentScheme)) return scheme->swatch;
    return accentSchemes().front().swatch;
}

std::optional<ColorPalette> selectColorPalette(const ThemeSettings& settings, const ColorPalette& seedPalette) {
    if (settings.colorPalette == u"default") return std::nullopt;
    if (settings.colorPalette == u"seed") return seedPalette;
    if (const ColorPalette* palette = findColorPalette(settings.colorPalette)) return *palette;
    return std::nullopt;
}

AppPalette buildAppPalette(const ThemeSettings& settings, Brightness brightness, const AccentSwatch& userAccent,
                           const ColorPalette& seedPalette) {
    std::optional<ColorPalette> colorPalette = selectColorPalette(settings, seedPalette);
    std::optional<AccessibilityPalette> accessibility;
    // An unknown colour palette id selected nothing above, so the accessibility choice still takes
    // effect then.
    if (!colorPalette && settings.accessibilityPalette != u"default") {
        if (const AccessibilityPalette* found = findAccessibilityPalette(settings.accessibilityPalette)) {
            accessibility = *found;
        }
    }
    return AppPalette(brightness, userAccent, std::move(accessibility), std::move(colorPalette));
}

AccentSwatch resolveThemeAccent(const ThemeSettings& settings, const AccentSwatch& userAccent,
                                const ColorPalette& seedPalette) {
    const bool dark = settings.themeMode == ThemeMode::Dark;
    if (const std::optional<ColorPalette> palette = selectColorPalette(settings, seedPalette)) {
        // A palette may lack the variant for this theme, or the variant may lack an accent; either
        // way the search goes on to the accessibility palette and last to the user's accent.
        const std::optional<PaletteColors>& variant = dark ? palette->dark : palette->light;
        if (variant) {
            if (const std::optional<QColor> accent = variant->get(PaletteRole::Accent))
                return accentSwatchFrom(*accent);
        }
    }
    if (settings.accessibilityPalette != u"default") {
        if (const AccessibilityPalette* found = findAccessibilityPalette(settings.accessibilityPalette)) {
            // The dark accent is optional; without one the light accent serves both themes.
            return accentSwatchFrom(dark && found->accentDark ? *found->accentDark : found->accentLight);
        }
    }
    return userAccent;
}

}  // namespace vlx
