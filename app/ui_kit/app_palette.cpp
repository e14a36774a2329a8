/*
 * Works out the colour behind each role of an app palette. `colorOf` sends the accent and the
 * status roles to their own resolvers; the other roles take the custom variant's value or a fixed
 * default, and light surfaces and borders then get a tint. The tint helpers ask `accentColor`,
 * which never calls back into `colorOf`, so the lookups cannot loop. Nothing is cached: a colour
 * is computed again at each call. The free functions at the end build gradients from a colour
 * already resolved.
 */
#include "app/ui_kit/app_palette.h"

#include "app/ui_kit/color_math.h"

#include <algorithm>
#include <array>

namespace vlx {
namespace {

// Values are plain 0xRRGGBB; QColor's QRgb constructor ignores the alpha byte, so they come out
// opaque. The table is indexed by the role's number, so a new or moved role needs its pair at the
// same position.
struct DefaultPair {
    QRgb light;
    QRgb dark;
};

// Fixed defaults of every role except the accent, in role order.
constexpr std::array<DefaultPair, kPaletteRoleCount> kDefaults{{
    {0xE5E5E7, 0x18181A}, {0xF8F8FA, 0x1F1F21}, {0xEDEDF0, 0x2B2B2F}, {0xDDDDE1, 0x38383D}, {0xFFFFFF, 0x252528},
    {0xF0F0F4, 0x323236}, {0xF0F0F4, 0x1A1A1C}, {0xE8E8EC, 0x232326}, {0xD0D0D6, 0x404045}, {0xB8B8C0, 0x505056},
    {0x000000, 0xFFFFFF}, {0x4C4C4C, 0xB0B0B0}, {0x6B6B6B, 0x808080}, {0x000000, 0x000000},  // accent: never read
    {0x107C10, 0x0E6B0E}, {0xDFF6DF, 0x9BF29B}, {0xE8D4E8, 0xFFB840}, {0x4A1942, 0x1A0F00}, {0xFFF4CE, 0xFFE566},
    {0x5D4E00, 0x1A1300}, {0xCCE5FF, 0x66B2FF}, {0x003366, 0x001F3D}, {0xFDE7E9, 0xFF8585}, {0x5C1010, 0x330000},
    {0xF3D6F3, 0x4FD1C5}, {0x4A1A4A, 0x002923}, {0xFDE7E9, 0x5C1010}, {0xB50A0A, 0xF4A0A0},
}};

// Below this saturation an accent counts as grey: its hue says too little to colour other things
// with.
constexpr double kMinimumTintSaturation = 0.08;

// Relies on the surface roles standing first in the enum, with ToolbarSurface as the last of them.
bool isSurfaceRole(PaletteRole role) {
    return role <= PaletteRole::ToolbarSurface;
}

}  // namespace

AppPalette::AppPalette(Brightness brightness, AccentSwatch accent, std::optional<AccessibilityPalette> accessibility,
                       std::optional<ColorPalette> colorPalette)
    : brightness_(brightness),
      accent_(std::move(accent)),
      accessibility_(std::move(accessibility)),
      colorPalette_(std::move(colorPalette)) {}

// The pointer leads into this palette's own `colorPalette_`, so it must not outlive the palette.
// Null also when the colour palette has no variant for this brightness.
const PaletteColors* AppPalette::customVariant() const {
    if (!colorPalette_ || colorPalette_->id == u"default") return nullptr;
    const std::optional<PaletteColors>& variant = isDark() ? colorPalette_->dark : colorPalette_->light;
    return variant ? &*variant : nullptr;
}

QColor AppPalette::colorOf(PaletteRole role) const {
    if (role == PaletteRole::Accent) return accentColor();
    // Relies on the status roles coming last in the enum, from Success on.
    if (role >= PaletteRole::Success) return resolveStatusColor(role);
    const PaletteColors* custom = customVariant();
    const std::optional<QColor> own = custom ? custom->get(role) : std::nullopt;
    const DefaultPair pair = kDefaults[static_cast<size_t>(role)];
    const QColor value = own ? *own : QColor(isDark() ? pair.dark : pair.light);
    // A custom surface goes through here too, but `accentTintedNeutral` then only adjusts its
    // lightness.
    if (isSurfaceRole(role)) return accentTintedNeutral(value);
    if (role == PaletteRole::Border) return accentTintedBorder(value, false);
    if (role == PaletteRole::StrongBorder) return accentTintedBorder(value, true);
    return value;
}

QColor AppPalette::accentColor() const {
    if (const PaletteColors* custom = customVariant()) {
        if (const std::optional<QColor> accent = custom->get(PaletteRole::Accent)) return *accent;
    }
    if (accessibility_) {
        // Without a dark accent of its own, an accessibility palette lends its light one to the
        // dark theme as well.
        if (isDark() && accessibility_->accentDark) return *accessibility_->accentDark;
        return accessibility_->accentLight;
    }
    return accent_.shade(isDark() ? AccentShade::Lighter : AccentShade::Dark);
}

QColor AppPalette::resolveStatusColor(PaletteRole role) const {
    if (const PaletteColors* custom = customVariant()) {
        if (const std::optional<QColor> own = custom->get(role)) return *own;
    }
    const DefaultPair pair = kDefaults[static_cast<size_t>(role)];
    const QColor fallback(isDark() ? pair.dark : pair.light);
    // The "default" accessibility palette leaves the status colours alone, though `accentColor`
    // still takes its accent.
    if (!accessibility_ || accessibility_->id == u"default") return fallback;
    // The status lists hold only status roles, so the index counts from the first of them rather
    // than from the start of the enum.
    const size_t index = static_cast<size_t>(static_cast<int>(role) - kFirstStatusRole);
    if (isDark() && accessibility_->statusDark) return (*accessibility_->statusDark)[index];
    return accessibility_->statusLight[index];
}

// Goes by the palette's id alone, so the fixed defaults stay untinted too when such a palette has
// no variant for this brightness.
bool AppPalette::tintSuppressedByPalette() const {
    if (!colorPalette_) return false;
    const QString& id = colorPalette_->id;
    return id == u"high_contrast" || id == u"deuteranopia" || id == u"protanopia" || id == u"tritanopia";
}

QColor AppPalette::accentTintedNeutral(const QColor& colour) const {
    if (isDark() || tintSuppressedByPalette()) return colour;
    Hsl hsl = hslOf(colour);
    double lightness = hsl.lightness;
    // Halves the distance above 0.9, which keeps the order of light surfaces: white goes from 1.0
    // to 0.95, and 0.9 stays.
    if (lightness > 0.9) lightness = std::clamp(lightness - std::min((lightness - 0.9) / 2.0, 0.06), 0.0, 1.0);
    const Hsl accent = hslOf(accentColor());
    if (customVariant() == nullptr && accent.saturation >= kMinimumTintSaturation) {
        // The darker the surface, the stronger the tint, with the full 0.14 saturation reached at
        // lightness 0.86. White, now at 0.95, gives t = 0.28 and a saturation of about 0.06.
        const double t = std::clamp((0.985 - lightness) / 0.125, 0.0, 1.0);
        return colorFromHsl(Hsl{accent.hue, 0.03 + 0.11 * t, lightness, 1.0});
    }
    // With a custom variant or a greyish accent the colour keeps its own hue and saturation, and
    // only the lightness step applies.
    hsl.lightness = lightness;
    return colorFromHsl(hsl);
}

QColor AppPalette::accentTintedBorder(const QColor& colour, bool strong) const {
    if (isDark() || tintSuppressedByPalette() || customVariant() != nullptr) return colour;
    const Hsl accent = hslOf(accentColor());
    if (accent.saturation < kMinimumTintSaturation) return colour;
    // The default border 0xD0D0D6 has a lightness near 0.83 and ends near 0.80; the strong
    // 0xB8B8C0 goes from about 0.74 to 0.68. The clamp keeps a border from fading into a light
    // surface or turning nearly black.
    const double lightness = std::clamp(hslOf(colour).lightness - (strong ? 0.06 : 0.03), 0.62, 0.88);
    return colorFromHsl(Hsl{accent.hue, strong ? 0.28 : 0.2, lightness, 1.0});
}

QColor AppPalette::shadowColor() const {
    return QColor::fromRgbF(0.0f, 0.0f, 0.0f, isDark() ? 0.40f : 0.12f);
}

QColor AppPalette::accentBorderColor() const {
    // In the light theme `borderColor` may already carry the accent's hue, so this blend comes on
    // top of that tint.
    return blendColors(borderColor(), accentColor(), isDark() ? 0.35 : 0.25);
}

bool AppPalette::operator==(const AppPalette& other) const {
    auto sameAccessibility = [](const std::optional<AccessibilityPalette>& a,
                                const std::optional<AccessibilityPalette>& b) {
        // Accessibility palettes compare by id only; two with the same id but different colours
        // count as equal. The `!a` test keeps an empty pair from being dereferenced.
        return a.has_value() == b.has_value() && (!a || a->id == b->id);
    };
    return brightness_ == other.brightness_ && accent_ == other.accent_ &&
           sameAccessibility(accessibility_, other.accessibility_) && colorPalette_ == other.colorPalette_;
}

namespace {

// A gradient over the painted object's own box, clamped at its ends.
QLinearGradient boxGradient(QPointF start, QPointF end) {
    QLinearGradient gradient(start, end);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setSpread(QGradient::PadSpread);
    return gradient;
}

}  // namespace

QLinearGradient surfaceGradient(const QColor& colour, bool dark) {
    QLinearGradient gradient = boxGradient({0.0, 0.0}, {1.0, 1.0});
    gradient.setColorAt(0.0, shiftLightness(colour, dark ? 0.035 : 0.02));
    gradient.setColorAt(0.45, colour);
    // In the light theme the end darkens by more (0.045) than the start lightens (0.02); in the
    // dark theme the two steps are nearly even.
    gradient.setColorAt(1.0, shiftLightness(colour, dark ? -0.03 : -0.045));
    return gradient;
}

QLinearGradient verticalSurfaceGradient(const QColor& colour, bool dark) {
    QLinearGradient gradient = boxGradient({0.5, 0.0}, {0.5, 1.0});
    gradient.setColorAt(0.0, shiftLightness(colour, dark ? 0.03 : 0.02));
    gradient.setColorAt(1.0, colour);
    return gradient;
}

}  // namespace vlx
