/*
 * Pins down the colours an AppPalette settles on for a brightness, an accent swatch and, in some
 * tests, an accessibility palette. Some tests build the palette straight from a swatch, while the
 * table of resolution cases starts from ThemeSettings and lets paletteFor() resolve the accent
 * first. Fixed colours are compared exactly through hex(), and computed ones by hue, saturation
 * and lightness within a small tolerance. The last tests cover the free helpers for text colour,
 * gradients and lightness steps.
 */
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/seed_palette.h"
#include "app/ui_kit/theme_settings.h"

#include "tests/ui_kit/colour_printing.h"

#include <gtest/gtest.h>

namespace {

using vlx::AppPalette;
using vlx::Brightness;
using vlx::ThemeSettings;


// Depends on the order of accentSchemes(): the first entry must have #0066B4 as its dark shade and
// #4CA0E0 as its lighter one, or the exact accents expected below no longer match. It returns a
// reference, so the list has to outlive the call.
const vlx::AccentSwatch& ocean() {
    return vlx::accentSchemes().front().swatch;
}

// Resolves the accent once and gives it to both the seed palette and the app palette, so the two
// cannot start from different accents.
AppPalette paletteFor(const ThemeSettings& settings, Brightness brightness) {
    const vlx::AccentSwatch accent = vlx::resolveUserAccent(settings);
    return vlx::buildAppPalette(settings, brightness, accent,
                                vlx::buildSeedPalette(accent.color(), settings.complementaryAccents));
}

TEST(AppPalette, TintsLightSurfacesTowardsTheAccent) {
    const AppPalette light(Brightness::Light, ocean());
    const vlx::Hsl surface = vlx::hslOf(light.surfaceColor());
    const vlx::Hsl accent = vlx::hslOf(light.accentColor());
    EXPECT_EQ(light.accentColor(), hex("#0066B4"));  // the swatch's dark shade
    EXPECT_NEAR(surface.lightness, 0.95, 1e-3);
    // Comes to 0.0608, so the tint is faint: the surface takes the accent's hue but stays close to
    // grey.
    EXPECT_NEAR(surface.saturation, 0.03 + 0.11 * 0.28, 2e-3);
    EXPECT_NEAR(surface.hue, accent.hue, 0.5);
    // Borders take the accent hue with fixed saturation.
    const vlx::Hsl border = vlx::hslOf(light.borderColor());
    EXPECT_NEAR(border.saturation, 0.2, 2e-3);
    // #D0D0D6 has lightness (208 + 214) / 2 / 255, about 0.827, so the tinted border is expected
    // near 0.797.
    EXPECT_NEAR(border.lightness, vlx::hslOf(hex("#D0D0D6")).lightness - 0.03, 2e-3);
    EXPECT_NEAR(vlx::hslOf(light.strongBorderColor()).saturation, 0.28, 2e-3);
}

TEST(AppPalette, GreyAccentOnlyDimsNearWhiteSurfaces) {
    // A grey has zero saturation and so no hue to lend. The surface is still dimmed to 0.95.
    const AppPalette light(Brightness::Light, vlx::accentSwatchFrom(hex("#808080")));
    EXPECT_NEAR(vlx::hslOf(light.surfaceColor()).lightness, 0.95, 1e-3);
    EXPECT_NEAR(vlx::hslOf(light.surfaceColor()).saturation, 0.0, 1e-3);
    // Exact equality, because without a tint the border also skips the 0.03 darkening it gets
    // under a coloured accent.
    EXPECT_EQ(light.borderColor(), hex("#D0D0D6"));
    EXPECT_EQ(light.strongBorderColor(), hex("#B8B8C0"));
    // Lightness at or below 0.9 is kept.
    EXPECT_EQ(light.surfaceVariantColor(), hex("#DDDDE1"));
}

TEST(AppPalette, DarkPalettesAreNeverTinted) {
    const AppPalette dark(Brightness::Dark, ocean());
    EXPECT_EQ(dark.surfaceColor(), hex("#252528"));
    EXPECT_EQ(dark.borderColor(), hex("#404045"));
    EXPECT_EQ(dark.accentColor(), hex("#4CA0E0"));  // the swatch's lighter shade
    EXPECT_EQ(dark.warningTextColor(), hex("#1A1300"));
}

// One row of settings and the colours they must lead to. The two palette names are the raw setting
// strings, so a row can also hold a name that matches no palette.
struct ResolutionCase {
    const char* name;
    const char* colorPalette;
    const char* accessibility;
    Brightness brightness;
    const char* accent;
    const char* warningText;
    const char* surface;  // empty: check the surface is tinted
};

class PaletteResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(PaletteResolution, PicksAccentStatusAndSurfaceSources) {
    const ResolutionCase& c = GetParam();
    ThemeSettings settings;
    settings.colorPalette = QLatin1String(c.colorPalette);
    settings.accessibilityPalette = QLatin1String(c.accessibility);
    const AppPalette palette = paletteFor(settings, c.brightness);
    EXPECT_EQ(palette.accentColor(), hex(c.accent));
    EXPECT_EQ(palette.warningTextColor(), hex(c.warningText));
    if (*c.surface != '\0') {
        // name() gives "#RRGGBB", so this compares eight bits per channel and ignores alpha and
        // the colour model the QColor is stored in.
        EXPECT_EQ(palette.surfaceColor().name(), hex(c.surface).name());
    } else {
        // Rules out an untinted white surface before the hue is compared with the accent's.
        EXPECT_NE(palette.surfaceColor(), hex("#FFFFFF"));
        EXPECT_NEAR(vlx::hslOf(palette.surfaceColor()).hue, vlx::hslOf(palette.accentColor()).hue, 0.5);
    }
}

// The row names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteResolution,
    ::testing::Values(
        // Colour-blind colour palettes keep default surfaces, untinted.
        ResolutionCase{"deuteranopia_light", "deuteranopia", "default", Brightness::Light, "#0078D4", "#1A0F00",
                       "#FFFFFF"},
        ResolutionCase{"deuteranopia_dark", "deuteranopia", "default", Brightness::Dark, "#4DA6FF", "#1A0F00",
                       "#252528"},
        // An accessibility palette applies with the "default" colour palette; surfaces tint to its accent.
        ResolutionCase{"tritanopia_access", "default", "tritanopia", Brightness::Light, "#DC143C", "#1A0010", ""},
        // A colour palette wins over an accessibility palette.
        ResolutionCase{"ocean_over_protanopia", "ocean", "protanopia", Brightness::Light, "#0078D4", "#5D4E00",
                       "#F2F2F2"},
        ResolutionCase{"ocean_over_protanopia_dark", "ocean", "protanopia", Brightness::Dark, "#4DA6FF", "#FFE566",
                       "#252F3D"},
        // An unknown colour palette behaves like "default", accessibility included.
        ResolutionCase{"unknown_palette", "no_such", "protanopia", Brightness::Dark, "#5EB0FF", "#FFD699", "#252528"},
        ResolutionCase{"high_contrast", "high_contrast", "default", Brightness::Light, "#000000", "#FFFFFF",
                       "#FFFFFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppPalette, AccessibilityPaletteWithoutDarkColoursFallsBackToLight) {
    AppPalette dark(Brightness::Dark, ocean(), *vlx::findAccessibilityPalette(QStringLiteral("default")));
    // "default" never tints statuses; a palette without dark colours uses its light ones.
    EXPECT_EQ(dark.warningTextColor(), hex("#1A1300"));
    // A copy, so clearing its dark colours leaves the palette that the lookup returned unchanged
    // for other tests.
    vlx::AccessibilityPalette lightOnly = *vlx::findAccessibilityPalette(QStringLiteral("tritanopia"));
    lightOnly.accentDark.reset();
    lightOnly.statusDark.reset();
    const AppPalette fallback(Brightness::Dark, ocean(), lightOnly);
    // The same accent and warning text as the light "tritanopia_access" row, now reached with dark
    // brightness.
    EXPECT_EQ(fallback.accentColor(), hex("#DC143C"));
    EXPECT_EQ(fallback.warningTextColor(), hex("#1A0010"));
}

TEST(AppPalette, DerivedHelpers) {
    // A pale background gets near-black text and a deep one gets white.
    EXPECT_EQ(vlx::textColorOn(hex("#FFB0A6")), hex("#111111"));
    EXPECT_EQ(vlx::textColorOn(hex("#961212")), hex("#FFFFFF"));
    const AppPalette dark(Brightness::Dark, ocean());
    const AppPalette light(Brightness::Light, ocean());
    EXPECT_NEAR(dark.shadowColor().alphaF(), 0.40, 1e-3);
    EXPECT_NEAR(light.shadowColor().alphaF(), 0.12, 1e-3);
    EXPECT_EQ(dark.destructiveButtonColor(), hex("#FFB0A6"));
    EXPECT_EQ(light.dangerTextColor(), hex("#991B1B"));
    const QColor border = dark.borderColor();
    const QColor accent = dark.accentColor();
    // The accent border lies 35% of the way from the border colour to the accent. The red channel
    // stands for the mix.
    EXPECT_NEAR(dark.accentBorderColor().redF(), border.redF() + (accent.redF() - border.redF()) * 0.35, 1e-3);

    const QLinearGradient gradient = vlx::surfaceGradient(hex("#808080"), true);
    // Stops the test here if the count is wrong, since the stops are read by index below.
    ASSERT_EQ(gradient.stops().size(), 3);
    // #808080 has lightness of about 0.502, so the first stop is expected near 0.537 and the last
    // near 0.472, with the middle stop at 0.45 of the way.
    EXPECT_NEAR(vlx::hslOf(gradient.stops().at(0).second).lightness, vlx::hslOf(hex("#808080")).lightness + 0.035,
                2e-3);
    EXPECT_DOUBLE_EQ(gradient.stops().at(1).first, 0.45);
    EXPECT_NEAR(vlx::hslOf(gradient.stops().at(2).second).lightness, vlx::hslOf(hex("#808080")).lightness - 0.03, 2e-3);
}

TEST(AppPalette, VerticalSurfaceGradientRunsFromALighterTopToTheColour) {
    struct Case {
        const char* colour;
        bool dark;
        double lighter;
    };
    // White is already at full lightness, so its top stop cannot rise and the expected step is
    // zero.
    const Case cases[] = {{"#808080", true, 0.03}, {"#808080", false, 0.02}, {"#FFFFFF", true, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const QColor colour = hex(c.colour);
        const QLinearGradient gradient = vlx::verticalSurfaceGradient(colour, c.dark);
        EXPECT_EQ(gradient.start(), QPointF(0.5, 0.0));
        EXPECT_EQ(gradient.finalStop(), QPointF(0.5, 1.0));
        // In object mode the coordinates run from 0 to 1 across the painted shape, so the start
        // and final stop above cover its full height whatever its size.
        EXPECT_EQ(gradient.coordinateMode(), QGradient::ObjectMode);
        EXPECT_EQ(gradient.spread(), QGradient::PadSpread);
        ASSERT_EQ(gradient.stops().size(), 2);
        EXPECT_NEAR(vlx::hslOf(gradient.stops().at(0).second).lightness, vlx::hslOf(colour).lightness + c.lighter,
                    2e-3);
        EXPECT_EQ(gradient.stops().at(1), QGradientStop(1.0, colour));
    }
}

TEST(ColorMath, ShiftLightnessLimitsTheStep) {
    const QColor grey = hex("#808080");
    // A step of 0.2 is asked for but only 0.045 is applied.
    EXPECT_NEAR(vlx::hslOf(vlx::shiftLightness(grey, 0.2)).lightness, vlx::hslOf(grey).lightness + 0.045, 1e-3);
    EXPECT_EQ(vlx::shiftLightness(hex("#FFFFFF"), 0.04), hex("#FFFFFF"));
    // Half transparent, to show that a step within the limit changes lightness alone and keeps
    // hue, saturation and alpha.
    const QColor red = QColor::fromRgbF(0.8f, 0.1f, 0.1f, 0.5f);
    const QColor shifted = vlx::shiftLightness(red, -0.03);
    EXPECT_NEAR(vlx::hslOf(shifted).hue, vlx::hslOf(red).hue, 0.1);
    EXPECT_NEAR(vlx::hslOf(shifted).saturation, vlx::hslOf(red).saturation, 1e-3);
    EXPECT_NEAR(shifted.alphaF(), 0.5, 1e-3);
}

}  // namespace
