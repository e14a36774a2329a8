#pragma once

#include "app/ui_kit/accent_swatch.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vlx {

// The 28 colour roles of a palette, in their fixed order.
enum class PaletteRole {
    Canvas,
    Background,
    SubtleSurface,
    SurfaceVariant,
    Surface,
    HoverSurface,
    PanelSurface,
    ToolbarSurface,
    Border,
    StrongBorder,
    TextPrimary,
    TextSecondary,
    TextMuted,
    Accent,
    Success,
    SuccessBackground,
    AmbiguousBackground,
    AmbiguousText,
    WarningBackground,
    WarningText,
    InfoBackground,
    InfoText,
    DuplicateBackground,
    DuplicateText,
    ConflictBackground,
    ConflictText,
    ErrorBackground,
    ErrorText,
};
inline constexpr int kPaletteRoleCount = 28;
inline constexpr int kStatusRoleCount = 14;  // Success .. ErrorText
inline constexpr int kFirstStatusRole = static_cast<int>(PaletteRole::Success);

// One colour per role; a missing role falls back to the fixed default.
struct PaletteColors {
    std::array<std::optional<QColor>, kPaletteRoleCount> roles{};

    std::optional<QColor> get(PaletteRole role) const { return roles[static_cast<size_t>(role)]; }
    void set(PaletteRole role, const QColor& colour) { roles[static_cast<size_t>(role)] = colour; }
    bool operator==(const PaletteColors&) const = default;
};

// A colour palette the user picks by id (the setting "color_palette").
struct ColorPalette {
    QString id;
    QString label;
    QString description;
    std::optional<PaletteColors> light;
    std::optional<PaletteColors> dark;
    bool operator==(const ColorPalette&) const = default;
};

// An accent scheme the user picks by id (the setting "accent_scheme").
struct AccentScheme {
    QString id;
    QString label;
    AccentSwatch swatch;
};

// The built-in colour palettes in picker order. The generated "Dynamic"
// palette is not among them.
const std::vector<ColorPalette>& builtInColorPalettes();
// The first built-in palette with this id, or none ("seed" included).
const ColorPalette* findColorPalette(const QString& id);

// The accent schemes in picker order; the first is the fallback.
const std::vector<AccentScheme>& accentSchemes();
const AccentScheme* findAccentScheme(const QString& id);

}  // namespace vlx
