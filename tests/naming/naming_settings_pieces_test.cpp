/*
 * Checks how stored texts become naming choices: a format and platform give a preset id, and up to
 * three layout settings give one pair of TV and film layouts. Two tables drive these conversions,
 * then plain tests cover preset lookup, the text form of a layout pair, and a save and read
 * through a settings store in a temporary directory.
 */
#include "app/core/settings_store.h"
#include "app/naming/naming_presets.h"
#include "app/naming/organise_layouts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::MovieFolderLayout;
using vlx::OrganiseLayoutChoice;
using vlx::TvFolderLayout;

struct PresetCase {
    const char* format;
    const char* platform;
    const char* preset;
};

class PresetFor : public ::testing::TestWithParam<PresetCase> {};

// The same format can end differently per platform: Scene gives plex_dots on Plex and
// jellyfin_dots on Jellyfin, but plain emby on Emby. A lower-case plex platform still gives
// plex_standard.
TEST_P(PresetFor, FormatAndPlatformGiveThePreset) {
    EXPECT_EQ(vlx::presetIdFor(QString::fromLatin1(GetParam().format), QString::fromLatin1(GetParam().platform)),
              QString::fromLatin1(GetParam().preset));
}

INSTANTIATE_TEST_SUITE_P(Cases, PresetFor,
                         ::testing::Values(PresetCase{"Plex", "Plex", "plex_standard"},
                                           PresetCase{"Scene", "Plex", "plex_dots"},
                                           PresetCase{"Windows", "Plex", "windows"},
                                           PresetCase{"Other", "Plex", "scene"},
                                           PresetCase{"Scene", "Jellyfin", "jellyfin_dots"},
                                           PresetCase{"Plex", "Jellyfin", "jellyfin"},
                                           PresetCase{"Scene", "Emby", "emby"},
                                           PresetCase{"Plex", "Kodi", "kodi"},
                                           PresetCase{"Plex", "plex", "plex_standard"}));

TEST(NamingPresets, LookupIsExact) {
    EXPECT_EQ(vlx::namingPresets().front().id, QStringLiteral("plex_standard"));
    EXPECT_EQ(vlx::findNamingPreset(QStringLiteral("jellyfin_dots"))->format, QStringLiteral("Scene"));
    // Ids are case-sensitive, and a miss comes back as an empty result that must be tested before
    // it is dereferenced.
    EXPECT_FALSE(vlx::findNamingPreset(QStringLiteral("Plex_Standard")));
    EXPECT_EQ(vlx::presetExample(QStringLiteral("nope")), QStringLiteral("Unknown preset."));
}

struct LayoutCase {
    // An empty optional means nothing is stored, which differs from a stored text that cannot be
    // read: nonsense for films gives InPlace and does not fall back to the older pattern.
    std::optional<QString> pattern;
    std::optional<QString> movies;
    std::optional<QString> tv;
    OrganiseLayoutChoice expected;
};

class LayoutSettings : public ::testing::TestWithParam<LayoutCase> {};

// The pattern sets both halves, then a stored half replaces its own side: Collection with
// show_season keeps TitleFolder for films and takes ShowSeason for TV. Pattern names are
// case-sensitive, so season gives the default pair.
TEST_P(LayoutSettings, LegacyPairWithStoredHalvesOnTop) {
    const auto& c = GetParam();
    EXPECT_EQ(vlx::layoutChoiceFromSettings(c.pattern, c.movies, c.tv), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutSettings,
    ::testing::Values(
        LayoutCase{std::nullopt, std::nullopt, std::nullopt, {}},
        LayoutCase{QStringLiteral("ByGenre"), std::nullopt, std::nullopt,
                   {TvFolderLayout::Show, MovieFolderLayout::GenreTitle}},
        LayoutCase{QStringLiteral("Collection"), std::nullopt, QStringLiteral("show_season"),
                   {TvFolderLayout::ShowSeason, MovieFolderLayout::TitleFolder}},
        LayoutCase{QStringLiteral("Season"), QStringLiteral("nonsense"), std::nullopt,
                   {TvFolderLayout::ShowSeason, MovieFolderLayout::InPlace}},
        LayoutCase{std::nullopt, QStringLiteral("yearTitle"), QStringLiteral("showSeason"),
                   {TvFolderLayout::ShowSeason, MovieFolderLayout::YearTitle}},
        LayoutCase{QStringLiteral("season"), std::nullopt, std::nullopt, {}}));

TEST(OrganiseLayoutText, RoundTripsAndReadsOlderNames) {
    const OrganiseLayoutChoice choice{TvFolderLayout::ShowSeason, MovieFolderLayout::GenreTitle};
    EXPECT_EQ(vlx::organiseLayoutText(choice), QStringLiteral("tv=show_season;movie=genre_title"));
    EXPECT_EQ(vlx::parseOrganiseLayout(vlx::organiseLayoutText(choice)), choice);
    // The camel-case name is accepted on reading, although writing uses underscores.
    EXPECT_EQ(vlx::parseOrganiseLayout(QStringLiteral("tv=show;movie=titleFolder")),
              (OrganiseLayoutChoice{TvFolderLayout::Show, MovieFolderLayout::TitleFolder}));
    EXPECT_EQ(vlx::parseOrganiseLayout(QStringLiteral("garbage")), OrganiseLayoutChoice{});
}

TEST(OrganiseLayoutSettings, SavedLayoutsReadBack) {
    QTemporaryDir dir;
    vlx::SettingsStore settings(dir.filePath(QStringLiteral("s.json")));
    settings.setString(QStringLiteral("organize_pattern"), QStringLiteral("Show"));
    // InPlace for TV has to be stored although it is the default: if it were skipped, the older
    // Show pattern would come through again on reading. The older key itself is left as it was.
    const OrganiseLayoutChoice choice{TvFolderLayout::InPlace, MovieFolderLayout::Year};
    ASSERT_TRUE(vlx::saveOrganiseLayouts(settings, choice));
    EXPECT_EQ(vlx::organizeLayoutSettings(settings), choice);
    EXPECT_EQ(settings.getString(QStringLiteral("organize_pattern")), QStringLiteral("Show"));
}

}  // namespace
