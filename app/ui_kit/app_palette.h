#pragma once

#include "app/ui_kit/accent_swatch.h"
#include "app/ui_kit/accessibility_palettes.h"
#include "app/ui_kit/color_palettes.h"

#include <QColor>
#include <QLinearGradient>

#include <optional>

namespace vlx {

enum class Brightness { Light, Dark };

// The colours of one brightness, asked for by role. Screens never use fixed
// colours for these roles: they ask the palette of their view (paletteOf).
// A role comes from the colour palette's variant when it has one, else from
// the accessibility palette (status roles), else from a fixed default; light
// surfaces and borders are tinted towards the accent.
class AppPalette {
public:
    AppPalette(Brightness brightness, AccentSwatch accent, std::optional<AccessibilityPalette> accessibility = {},
               std::optional<ColorPalette> colorPalette = {});

    Brightness brightness() const { return brightness_; }
    bool isDark() const { return brightness_ == Brightness::Dark; }
    const AccentSwatch& accent() const { return accent_; }
    const std::optional<AccessibilityPalette>& accessibilityPalette() const { return accessibility_; }
    const std::optional<ColorPalette>& colorPalette() const { return colorPalette_; }
    // The colour palette's variant of this brightness, unless the palette is
    // absent or "default".
    const PaletteColors* customVariant() const;

    // Any role; the named getters below read through it.
    QColor colorOf(PaletteRole role) const;

    QColor canvasColor() const { return colorOf(PaletteRole::Canvas); }
    QColor backgroundColor() const { return colorOf(PaletteRole::Background); }
    QColor subtleSurfaceColor() const { return colorOf(PaletteRole::SubtleSurface); }
    QColor surfaceVariantColor() const { return colorOf(PaletteRole::SurfaceVariant); }
    QColor surfaceColor() const { return colorOf(PaletteRole::Surface); }
    QColor hoverSurfaceColor() const { return colorOf(PaletteRole::HoverSurface); }
    QColor panelSurfaceColor() const { return colorOf(PaletteRole::PanelSurface); }
    QColor toolbarSurfaceColor() const { return colorOf(PaletteRole::ToolbarSurface); }
    QColor borderColor() const { return colorOf(PaletteRole::Border); }
    QColor strongBorderColor() const { return colorOf(PaletteRole::StrongBorder); }
    QColor textPrimaryColor() const { return colorOf(PaletteRole::TextPrimary); }
    QColor textSecondaryColor() const { return colorOf(PaletteRole::TextSecondary); }
    QColor textMutedColor() const { return colorOf(PaletteRole::TextMuted); }
    QColor accentColor() const;
    QColor successColor() const { return colorOf(PaletteRole::Success); }
    QColor successBackgroundColor() const { return colorOf(PaletteRole::SuccessBackground); }
    QColor ambiguousBackgroundColor() const { return colorOf(PaletteRole::AmbiguousBackground); }
    QColor ambiguousTextColor() const { return colorOf(PaletteRole::AmbiguousText); }
    QColor warningBackgroundColor() const { return colorOf(PaletteRole::WarningBackground); }
    QColor warningTextColor() const { return colorOf(PaletteRole::WarningText); }
    QColor infoBackgroundColor() const { return colorOf(PaletteRole::InfoBackground); }
    QColor infoTextColor() const { return colorOf(PaletteRole::InfoText); }
    QColor duplicateBackgroundColor() const { return colorOf(PaletteRole::DuplicateBackground); }
    QColor duplicateTextColor() const { return colorOf(PaletteRole::DuplicateText); }
    QColor conflictBackgroundColor() const { return colorOf(PaletteRole::ConflictBackground); }
    QColor conflictTextColor() const { return colorOf(PaletteRole::ConflictText); }
    QColor errorBackgroundColor() const { return colorOf(PaletteRole::ErrorBackground); }
    QColor errorTextColor() const { return colorOf(PaletteRole::ErrorText); }

    // Fixed colours that no palette changes.
    QColor cautionIconColor() const { return pick(0xFFB74D, 0xB85B00); }
    QColor cautionTintColor() const { return pick(0xFFB74D, 0xF57C00); }
    QColor amberAccentColor() const { return pick(0xFCD34D, 0x92400E); }
    QColor neutralStatColor() const { return pick(0x9E9E9E, 0x757575); }
    QColor infoStatColor() const { return pick(0x64B5F6, 0x1E88E5); }
    QColor positiveTintColor() const { return pick(0x66BB6A, 0x2E7D32); }
    QColor contrastWarningColor() const { return pick(0xFDE047, 0x854D0E); }
    QColor contrastOkColor() const { return pick(0x86EFAC, 0x166534); }
    QColor dangerTextColor() const { return pick(0xFCA5A5, 0x991B1B); }
    QColor destructiveButtonColor() const { return pick(0xFFB0A6, 0x961212); }
    QColor statusPillBackgroundColor() const { return pick(0x5C3800, 0xFFF4CE); }

    // Black at 40 % (dark) or 12 % (light).
    QColor shadowColor() const;
    // The border blended towards the accent: 35 % in the dark theme, 25 % in the light.
    QColor accentBorderColor() const;

    // The light-theme tint of surfaces and borders towards the accent.
    QColor accentTintedNeutral(const QColor& colour) const;
    QColor accentTintedBorder(const QColor& colour, bool strong) const;

    bool operator==(const AppPalette& other) const;

private:
    QColor pick(QRgb dark, QRgb light) const { return QColor(isDark() ? dark : light); }
    bool tintSuppressedByPalette() const;
    QColor resolveStatusColor(PaletteRole role) const;

    Brightness brightness_;
    AccentSwatch accent_;
    std::optional<AccessibilityPalette> accessibility_;
    std::optional<ColorPalette> colorPalette_;
};

// A diagonal gradient (top-left to bottom-right, clamped) around `colour`:
// a little lighter, the colour itself at 0.45, a little darker.
QLinearGradient surfaceGradient(const QColor& colour, bool dark);
// A top-to-bottom gradient (clamped) from a little lighter to `colour`
// itself, for bars that sit above a page.
QLinearGradient verticalSurfaceGradient(const QColor& colour, bool dark);

}  // namespace vlx
