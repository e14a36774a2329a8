#pragma once

#include "app/ui_kit/accent_swatch.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/color_palettes.h"

#include <QString>

#include <optional>

namespace vlx {

class SettingsStore;

enum class ThemeMode { Light, Dark };

// Settings keys of the look.
namespace theme_keys {
inline constexpr QLatin1StringView kThemeMode{"theme_mode"};
inline constexpr QLatin1StringView kAccentScheme{"accent_scheme"};
inline constexpr QLatin1StringView kCustomAccent{"custom_accent"};
inline constexpr QLatin1StringView kAccessibilityPalette{"accessibility_palette"};
inline constexpr QLatin1StringView kColorPalette{"color_palette"};
inline constexpr QLatin1StringView kComplementaryAccents{"experimental_complementary_accents"};
}  // namespace theme_keys

// The six choices of the look, with the values they hold before the settings
// are read.
struct ThemeSettings {
    ThemeMode themeMode = ThemeMode::Dark;
    QString accentScheme = QStringLiteral("ocean");
    std::optional<quint32> customAccent;  // 32-bit ARGB
    QString accessibilityPalette = QStringLiteral("default");
    QString colorPalette = QStringLiteral("default");
    bool complementaryAccents = false;

    bool operator==(const ThemeSettings&) const = default;
};

// Reads the six keys; a missing or mistyped value keeps its initial value, and
// only the exact text "light" selects the light theme.
ThemeSettings readThemeSettings(const SettingsStore& store);

// The user's accent: the custom colour with the "custom" scheme, else the
// scheme's swatch, else the "ocean" swatch.
AccentSwatch resolveUserAccent(const ThemeSettings& settings);

// The colour palette the settings select: none for "default" or an unknown id,
// the generated palette for "seed", else the built-in palette.
std::optional<ColorPalette> selectColorPalette(const ThemeSettings& settings, const ColorPalette& seedPalette);

// The palette of one brightness. A colour palette always wins over an
// accessibility palette.
AppPalette buildAppPalette(const ThemeSettings& settings, Brightness brightness, const AccentSwatch& userAccent,
                           const ColorPalette& seedPalette);

// The accent swatch handed to the toolkit's light and dark themes.
AccentSwatch resolveThemeAccent(const ThemeSettings& settings, const AccentSwatch& userAccent,
                                const ColorPalette& seedPalette);

}  // namespace vlx
