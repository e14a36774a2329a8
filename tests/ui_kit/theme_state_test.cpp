/*
 * Checks how theme choices travel from the settings store into ThemeState and on to the
 * application palette. load() reads the stored keys, while the setters write the store and switch
 * the derived palettes in the same call; the changed signal tells of both. AppThemeApplier sits at
 * the end and carries the palette in use over to QApplication. Every test starts with a store in a
 * temporary directory of its own, so nothing is carried from one to the next.
 */
#include "app/ui_kit/theme_state.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/app_theme.h"
#include "app/ui_kit/seed_palette.h"

#include "tests/ui_kit/colour_printing.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::SettingsStore;
using vlx::ThemeMode;
using vlx::ThemeState;


class ThemeStateTest : public ::testing::Test {
protected:
    // Has to stand before the store: members are built in this order and the store's path comes
    // from the directory. They go in reverse, so the folder outlives the store.
    QTemporaryDir dir;
    SettingsStore store{dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(ThemeStateTest, StartsDarkWithOceanAndNoPalettes) {
    ThemeState theme(store);
    EXPECT_EQ(theme.settings(), vlx::ThemeSettings{});
    EXPECT_TRUE(theme.currentPalette().isDark());
    EXPECT_EQ(theme.userAccent(), vlx::accentSchemes().front().swatch);
    EXPECT_FALSE(theme.currentPalette().colorPalette().has_value());
}

TEST_F(ThemeStateTest, LoadsTheSixKeysWithTheirFallbacks) {
    store.setString(QStringLiteral("theme_mode"), QStringLiteral("Light"));  // only "light" is light
    store.setString(QStringLiteral("accent_scheme"), QStringLiteral("custom"));
    store.setString(QStringLiteral("accessibility_palette"), QStringLiteral("tritanopia"));
    store.setBool(QStringLiteral("experimental_complementary_accents"), true);
    ThemeState theme(store);
    QSignalSpy changed(&theme, &ThemeState::changed);
    theme.load();
    // One load is one signal, however many keys it read.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(theme.settings().themeMode, ThemeMode::Dark);
    EXPECT_TRUE(theme.settings().complementaryAccents);
    // No color_palette was stored, so the fallback is used.
    EXPECT_EQ(theme.settings().colorPalette, QStringLiteral("default"));
    // "custom" without a colour is ocean.
    EXPECT_EQ(theme.userAccent(), vlx::accentSchemes().front().swatch);
    // The user's accent and the theme's part here: the accessibility palette replaces the colour
    // the theme uses and leaves the user's own choice alone.
    EXPECT_EQ(theme.themeAccent(), vlx::accentSwatchFrom(hex("#FF4D6A")));  // tritanopia, dark

    // Alpha first, then red, green and blue: 0xFFD64878 is an opaque #D64878. The scheme is
    // already "custom" in the store, so adding the colour and loading again is enough.
    store.setInt(QStringLiteral("custom_accent"), 0xFFD64878);
    theme.load();
    EXPECT_EQ(theme.userAccent(), vlx::accentSwatchFrom(hex("#D64878")));
}

TEST_F(ThemeStateTest, SettersWriteTheStoreAndSwitchLive) {
    ThemeState theme(store);
    QSignalSpy changed(&theme, &ThemeState::changed);
    EXPECT_TRUE(theme.setThemeMode(ThemeMode::Light));
    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    EXPECT_FALSE(theme.currentPalette().isDark());
    EXPECT_TRUE(theme.setThemeMode(ThemeMode::Dark));
    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
    // Two real switches, to light and back to dark, give two signals.
    EXPECT_EQ(changed.count(), 2);
    // Setting the same value again changes nothing.
    theme.setThemeMode(ThemeMode::Dark);
    EXPECT_EQ(changed.count(), 2);

    theme.setColorPalette(QStringLiteral("forest"));
    EXPECT_EQ(store.getString(QStringLiteral("color_palette")), QStringLiteral("forest"));
    // A palette brings its own accent, which both the current palette and themeAccent() then
    // report.
    EXPECT_EQ(theme.currentPalette().accentColor(), hex("#6BC06B"));
    EXPECT_EQ(theme.themeAccent(), vlx::accentSwatchFrom(hex("#6BC06B")));
}

TEST_F(ThemeStateTest, SeedPaletteFollowsTheAccent) {
    ThemeState theme(store);
    theme.setAccentScheme(QStringLiteral("custom"));
    theme.setCustomAccent(0xFFD64878);
    theme.setColorPalette(QStringLiteral("seed"));
    EXPECT_EQ(store.getInt(QStringLiteral("custom_accent")), 0xFFD64878);
    // The second argument is the complementary setting, still off here; the check after
    // setComplementaryAccents(true) passes true instead.
    const vlx::ColorPalette expected = vlx::buildSeedPalette(hex("#D64878"), false);
    ASSERT_TRUE(theme.currentPalette().colorPalette().has_value());
    EXPECT_EQ(*theme.currentPalette().colorPalette(), expected);
    // The mode was never changed from dark, so the accent to expect is the one in the dark
    // variant.
    EXPECT_EQ(theme.currentPalette().accentColor(), expected.dark->get(vlx::PaletteRole::Accent));

    // The seed palette is built again from the new accent without being chosen anew. Reading
    // lightPalette() in dark mode shows that the variant not in use is kept up to date as well.
    theme.setCustomAccent(0xFF2E7D32);
    EXPECT_EQ(*theme.lightPalette().colorPalette(), vlx::buildSeedPalette(hex("#2E7D32"), false));
    theme.setComplementaryAccents(true);
    EXPECT_EQ(*theme.lightPalette().colorPalette(), vlx::buildSeedPalette(hex("#2E7D32"), true));
    EXPECT_EQ(store.getBool(QStringLiteral("experimental_complementary_accents")), true);
}

TEST_F(ThemeStateTest, ApplierSwitchesTheApplicationPaletteLive) {
    ThemeState theme(store);
    // Made after the theme it follows, and so destroyed before it. It applies the palette on
    // construction: the window colour is right before any setter has run.
    vlx::AppThemeApplier applier(theme);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), theme.darkPalette().backgroundColor());
    theme.setThemeMode(ThemeMode::Light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), theme.lightPalette().backgroundColor());
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), theme.themeAccent().color());
    // No palette or accessibility choice stands in the way here, so the chosen scheme reaches the
    // highlight directly.
    theme.setAccentScheme(QStringLiteral("sunset"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), hex("#F7630C"));
}

}  // namespace
