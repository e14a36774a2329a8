/*
 * Checks the colour side of the ui kit: swatches mixed from one accent, the built-in palettes and
 * accent schemes looked up by id, and palettes computed from a seed colour. Palettes hold an
 * optional colour per role in a light and a dark variant, so many checks ask whether a role is set
 * at all before they ask which colour it has. The seed tests compare against a JSON fixture whose
 * keys come from paletteRoleName, then convert single results back to hue, chroma and tone to test
 * the rules behind them. The tests share no state and can run in any order.
 */
#include "app/ui_kit/accent_swatch.h"
#include "app/ui_kit/accessibility_palettes.h"
#include "app/ui_kit/color_palettes.h"
#include "app/ui_kit/hct.h"
#include "app/ui_kit/seed_palette.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/ui_kit/colour_printing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using vlx::PaletteRole;

// The field name of a role in the palette fixtures ("canvas", "textPrimary", ...).
QString paletteRoleName(PaletteRole role) {
    // The role's number is the index, so the names must stand in the order of the PaletteRole
    // enum. A surplus name does not compile, but a missing one leaves a null entry at the end,
    // which turns into an empty name and a failed fixture lookup.
    static const std::array<const char*, vlx::kPaletteRoleCount> kNames{"canvas",
                                                                        "background",
                                                                        "subtleSurface",
                                                                        "surfaceVariant",
                                                                        "surface",
                                                                        "hoverSurface",
                                                                        "panelSurface",
                                                                        "toolbarSurface",
                                                                        "border",
                                                                        "strongBorder",
                                                                        "textPrimary",
                                                                        "textSecondary",
                                                                        "textMuted",
                                                                        "accent",
                                                                        "success",
                                                                        "successBackground",
                                                                        "ambiguousBackground",
                                                                        "ambiguousText",
                                                                        "warningBackground",
                                                                        "warningText",
                                                                        "infoBackground",
                                                                        "infoText",
                                                                        "duplicateBackground",
                                                                        "duplicateText",
                                                                        "conflictBackground",
                                                                        "conflictText",
                                                                        "errorBackground",
                                                                        "errorText"};
    return QLatin1String(kNames[static_cast<std::size_t>(role)]);
}

TEST(AccentSwatch, MixesTowardsBlackAndWhiteWithoutRounding) {
    // The darkest shade keeps 0.62 of each channel: 0.62 * 255 = 158.1, which prints as 9e. The
    // redF check needs its tight tolerance, because a channel already rounded to 158 / 255 =
    // 0.6196 would miss 0.62 by about 0.0004.
    const vlx::AccentSwatch white = vlx::accentSwatchFrom(Qt::white);
    EXPECT_EQ(white.shade(vlx::AccentShade::Lightest).rgba(), QColor(Qt::white).rgba());
    EXPECT_EQ(white.shade(vlx::AccentShade::Darkest).name(), QStringLiteral("#9e9e9e"));
    EXPECT_NEAR(white.shade(vlx::AccentShade::Darkest).redF(), 0.62, 1e-4);
    EXPECT_EQ(white.color(), QColor(Qt::white));

    const vlx::AccentSwatch base = vlx::accentSwatchFrom(hex("#2E7D32"));
    // Dark multiplies a channel, 125 / 255 * 0.85 = 0.417, while Lighter covers 30 % of the way to
    // white, 0.180 + 0.820 * 0.30 = 0.426.
    EXPECT_NEAR(base.shade(vlx::AccentShade::Dark).greenF(), 0x7D / 255.0 * 0.85, 1e-4);
    EXPECT_NEAR(base.shade(vlx::AccentShade::Lighter).redF(), 0x2E / 255.0 + (1 - 0x2E / 255.0) * 0.30, 1e-4);
    // The lookup by name returns an optional, so a name that is no shade gives an empty result
    // instead of some default colour.
    EXPECT_EQ(base.shade(u"darker"), base.shade(vlx::AccentShade::Darker));
    EXPECT_FALSE(base.shade(u"medium").has_value());

    // Half-transparent bases move towards opaque black and white.
    const vlx::AccentSwatch translucent = vlx::accentSwatchFrom(QColor::fromRgbF(1.0f, 0.0f, 0.0f, 0.5f));
    // Alpha is mixed like the other channels. The darkest shade goes 38 % of the way to black, and
    // black is opaque, so 0.5 rises to 0.69.
    EXPECT_NEAR(translucent.shade(vlx::AccentShade::Darkest).alphaF(), 0.5 + 0.5 * 0.38, 1e-4);
}

TEST(ColorPalettes, LookUpByIdAndKeepPickerOrder) {
    const auto& palettes = vlx::builtInColorPalettes();
    ASSERT_EQ(palettes.size(), 12u);
    EXPECT_EQ(palettes.front().id, QStringLiteral("default"));
    EXPECT_EQ(palettes.back().id, QStringLiteral("tritanopia"));
    // Although buildSeedPalette gives its result the id "seed", that palette is computed on demand
    // and is not in the built-in table.
    EXPECT_EQ(vlx::findColorPalette(QStringLiteral("seed")), nullptr);
    EXPECT_EQ(vlx::findColorPalette(QStringLiteral("nope")), nullptr);

    const vlx::ColorPalette* def = vlx::findColorPalette(QStringLiteral("default"));
    ASSERT_NE(def, nullptr);
    // The default entry carries no colours of its own in either variant. Code that reads a found
    // palette must therefore test light and dark before dereferencing them.
    EXPECT_FALSE(def->light.has_value());
    EXPECT_FALSE(def->dark.has_value());

    const vlx::ColorPalette* sunset = vlx::findColorPalette(QStringLiteral("sunset"));
    EXPECT_EQ(sunset->light->get(PaletteRole::StrongBorder), hex("#D0B890"));
    EXPECT_EQ(sunset->dark->get(PaletteRole::Accent), hex("#FFB84D"));
    EXPECT_EQ(sunset->dark->get(PaletteRole::WarningText), hex("#FFE566"));
    EXPECT_EQ(sunset->light->get(PaletteRole::ErrorText), hex("#B50A0A"));
}

TEST(ColorPalettes, AccessibilityVariantsCarryOnlyAccentAndStatus) {
    const vlx::ColorPalette* protanopia = vlx::findColorPalette(QStringLiteral("protanopia"));
    const vlx::AccessibilityPalette* source = vlx::findAccessibilityPalette(QStringLiteral("protanopia"));
    ASSERT_NE(protanopia, nullptr);
    ASSERT_NE(source, nullptr);
    for (int r = 0; r < vlx::kPaletteRoleCount; ++r) {
        const auto role = static_cast<PaletteRole>(r);
        SCOPED_TRACE(paletteRoleName(role).toStdString());
        // Relies on the enum order: surfaces, borders and text colours come before Accent, the
        // status colours after it. A role inserted on the wrong side of Accent breaks this
        // comparison.
        EXPECT_EQ(protanopia->light->get(role).has_value(), role >= PaletteRole::Accent);
    }
    EXPECT_EQ(protanopia->dark->get(PaletteRole::Accent), hex("#5EB0FF"));
    EXPECT_EQ(protanopia->dark->get(PaletteRole::WarningText), hex("#FFD699"));

    const vlx::ColorPalette* highContrast = vlx::findColorPalette(QStringLiteral("high_contrast"));
    EXPECT_EQ(highContrast->light->get(PaletteRole::Accent), hex("#000000"));
    EXPECT_EQ(highContrast->dark->get(PaletteRole::ConflictBackground), hex("#464646"));
}

TEST(AccentSchemes, FallBackToOceanAndDeriveSwatches) {
    const auto& schemes = vlx::accentSchemes();
    ASSERT_EQ(schemes.size(), 8u);
    EXPECT_EQ(schemes.front().id, QStringLiteral("ocean"));
    EXPECT_EQ(schemes.front().swatch.shade(vlx::AccentShade::Lightest), hex("#60ABE4"));
    EXPECT_EQ(vlx::findAccentScheme(QStringLiteral("sunset"))->swatch.shade(vlx::AccentShade::Darker), hex("#AC4508"));
    EXPECT_EQ(vlx::findAccentScheme(QStringLiteral("rose"))->swatch, vlx::accentSwatchFrom(hex("#D64878")));
    // The high contrast scheme has an entry of its own but shares the swatch of the first scheme,
    // ocean. An id without an entry, such as "custom", gives null, so the fallback is not made by
    // the lookup.
    EXPECT_EQ(vlx::findAccentScheme(QStringLiteral("high_contrast"))->swatch, schemes.front().swatch);
    EXPECT_EQ(vlx::findAccentScheme(QStringLiteral("custom")), nullptr);
}


TEST(SeedPalette, MatchesTheReferenceValues) {
    // The macro must expand to a string literal, since it is joined with the file name at compile
    // time.
    QFile file(QStringLiteral(VLX_UI_KIT_FIXTURES "/hct_reference.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("seed_palettes")).toArray();
    // Without this check a renamed key or broken JSON would give an empty array, and the loops
    // below would pass without comparing anything.
    ASSERT_FALSE(cases.isEmpty());
    int compared = 0;
    int exact = 0;
    for (const QJsonValue& entry : cases) {
        const QJsonObject o = entry.toObject();
        const QString seed = o.value(QStringLiteral("seed")).toString();
        const bool complementary = o.value(QStringLiteral("complementary")).toBool();
        const vlx::ColorPalette palette = vlx::buildSeedPalette(QColor::fromString(seed), complementary);
        EXPECT_EQ(palette.id, QStringLiteral("seed"));
        for (const auto& [variantName, variant] :
             {std::pair{QStringLiteral("light"), palette.light}, std::pair{QStringLiteral("dark"), palette.dark}}) {
            const QJsonObject expected = o.value(variantName).toObject();
            for (int r = 0; r < vlx::kPaletteRoleCount; ++r) {
                const auto role = static_cast<PaletteRole>(r);
                const QString name = paletteRoleName(role);
                SCOPED_TRACE(QString(seed + u' ' + variantName + u' ' + name).toStdString());
                // A seed palette fills the roles up to Accent and leaves the status roles empty.
                // The continue has to come before the dereference below, which needs a value.
                if (role >= PaletteRole::Success) {
                    EXPECT_FALSE(variant->get(role).has_value());
                    continue;
                }
                const QRgb want = QColor::fromString(expected.value(name).toString()).rgb();
                const QRgb got = variant->get(role)->rgb();
                // A distance of 1 is accepted for each single colour. The count of exact matches
                // keeps this tolerance from hiding a small shift across the whole palette.
                EXPECT_LE(channelDistance(got, want), 1);
                ++compared;
                if (got == want) ++exact;
            }
        }
    }
    // Each seed adds 14 roles in two variants, 28 comparisons. With ten seeds that is 280, and the
    // integer division gives 277, so at most three colours may be off by one.
    EXPECT_GE(exact, compared * 99 / 100);
}

// The tone is limited to the range 40 to 60 and rounded to a whole number, with a half going up:
// 50.5 becomes 51 and 47.2 becomes 47.
TEST(SeedPalette, AccentToneRoundsTheSeedToneWithinFortyToSixty) {
    EXPECT_EQ(vlx::seedAccentTone(25.0), 40.0);
    EXPECT_EQ(vlx::seedAccentTone(80.0), 60.0);
    EXPECT_EQ(vlx::seedAccentTone(50.5), 51.0);
    EXPECT_EQ(vlx::seedAccentTone(47.2), 47.0);
}

TEST(SeedPalette, RaisesAccentChromaToFortyEight) {
    // The seed lies below both limits, so the accent must be lifted from tone 30 to 40 and from
    // chroma 16 to 48 while its hue stays. The tolerances leave room for the trip through 8-bit
    // RGB.
    const QColor seed(vlx::rgbFromHct(270.0, 16.0, 30.0));  // blue reaches chroma 48 at tone 40
    const vlx::ColorPalette palette = vlx::buildSeedPalette(seed, false);
    const vlx::Hct accent = vlx::hctFromRgb(palette.light->get(PaletteRole::Accent)->rgb());
    EXPECT_NEAR(accent.tone, 40.0, 0.5);
    EXPECT_NEAR(accent.chroma, 48.0, 1.5);
    EXPECT_NEAR(accent.hue, vlx::hctFromRgb(seed.rgb()).hue, 2.0);
}

TEST(SeedPalette, GreySeedStillTintsAndFlagTurnsSecondaryHue) {
    const QColor grey(0x80, 0x80, 0x80);
    const vlx::ColorPalette palette = vlx::buildSeedPalette(grey, false);
    const vlx::Hct canvas = vlx::hctFromRgb(palette.light->get(PaletteRole::Canvas)->rgb());
    // The grey seed has next to no chroma itself, so the chroma of the canvas has to come from the
    // palette rules and not from the seed.
    EXPECT_NEAR(canvas.chroma, 20.0, 1.0);

    const QColor seed(vlx::rgbFromHct(300.0, 50.0, 50.0));
    // The hue is read back from the 8-bit colour, because that rounded colour is what
    // buildSeedPalette receives, not the exact 300 asked for.
    const double seedHue = vlx::hctFromRgb(seed.rgb()).hue;
    const vlx::ColorPalette withFlag = vlx::buildSeedPalette(seed, true);
    const vlx::ColorPalette without = vlx::buildSeedPalette(seed, false);
    const vlx::Hct hover = vlx::hctFromRgb(withFlag.light->get(PaletteRole::HoverSurface)->rgb());
    // The flag turns the hue of the hover surface by 120 degrees, and the sum wraps at 360: 300 +
    // 120 = 420 becomes 60.
    EXPECT_NEAR(hover.hue, std::fmod(seedHue + 120.0, 360.0), 2.0);
    EXPECT_NEAR(std::fmod(seedHue + 120.0, 360.0), 60.0, 1.0);
    // Border follows the turned hue and Canvas does not, so the flag must change the first and
    // leave the second identical.
    EXPECT_NE(withFlag.light->get(PaletteRole::Border), without.light->get(PaletteRole::Border));
    EXPECT_EQ(withFlag.light->get(PaletteRole::Canvas), without.light->get(PaletteRole::Canvas));
}

}  // namespace
