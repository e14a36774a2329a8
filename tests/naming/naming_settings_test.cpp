/*
 * Covers the functions that read naming settings, with their defaults, older keys and derived
 * values, and the card that edits the characters dropped from names. The settings tests write keys
 * into a fresh store and compare what is read back, as a whole snapshot or value by value. The
 * card tests need no store: the card's state is one string of characters, and ticking a group or
 * editing the free field turns it into a new string.
 */
#include "app/naming/settings/naming_settings.h"
#include "app/core/settings_store.h"
#include "app/naming/settings/drop_character_groups.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::NamingSettingsSnapshot;

// Member order matters: settings takes its path from dir, so dir must be built first, and in
// reverse the store is destroyed before its directory is removed.
class NamingSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(NamingSettingsTest, TheSnapshotReadsDefaultsAndStoredValues) {
    // The values are matched to the snapshot's fields by position; two neighbouring bools or
    // strings would still compile when swapped, and just the comparison would tell.
    NamingSettingsSnapshot defaults{QStringLiteral("Plex"),
                                    QStringLiteral("Plex"),
                                    QStringLiteral("en-US"),
                                    QStringLiteral("tv=in_place;movie=in_place"),
                                    true,
                                    false,
                                    true,
                                    QStringLiteral("first"),
                                    QStringLiteral("as_matched")};
    EXPECT_EQ(vlx::currentNamingSettings(settings), defaults);

    // Each value differs from its default, so a reader that ignores its key fails. The two layouts
    // are stored apart but come back as one key, in which showSeason is rewritten as show_season.
    settings.apply(vlx::SettingsChanges()
                       .setString(QStringLiteral("format"), QStringLiteral("Scene"))
                       .setString(QStringLiteral("platform"), QStringLiteral("Kodi"))
                       .setString(QStringLiteral("language"), QStringLiteral("de-DE"))
                       .setString(QStringLiteral("organize_tv"), QStringLiteral("showSeason"))
                       .setString(QStringLiteral("organize_movies"), QStringLiteral("titleFolder"))
                       .setBool(QStringLiteral("use_online_mode"), false)
                       .setBool(QStringLiteral("use_tvdb"), true)
                       .setBool(QStringLiteral("movies_include_year"), false)
                       .setString(QStringLiteral("multi_ep_title_mode"), QStringLiteral("none"))
                       .setString(QStringLiteral("word_capitalization"), QStringLiteral("upper")));
    NamingSettingsSnapshot stored{QStringLiteral("Scene"),
                                  QStringLiteral("Kodi"),
                                  QStringLiteral("de-DE"),
                                  QStringLiteral("tv=show_season;movie=title_folder"),
                                  false,
                                  true,
                                  false,
                                  QStringLiteral("none"),
                                  QStringLiteral("upper")};
    EXPECT_EQ(vlx::currentNamingSettings(settings), stored);
}

TEST_F(NamingSettingsTest, TheOlderOrganiseModeIsTheBaseOfBothLayouts) {
    // Season alone gives show_season for TV and movies_folder for films. Storing an unknown film
    // layout changes just that half, to in_place, because a stored value wins over the older mode
    // even when it cannot be read.
    settings.setString(QStringLiteral("organize_pattern"), QStringLiteral("Season"));
    EXPECT_EQ(vlx::currentNamingSettings(settings).organiseKey, QStringLiteral("tv=show_season;movie=movies_folder"));
    settings.setString(QStringLiteral("organize_movies"), QStringLiteral("no-such-layout"));
    EXPECT_EQ(vlx::currentNamingSettings(settings).organiseKey, QStringLiteral("tv=show_season;movie=in_place"));
}

TEST_F(NamingSettingsTest, ThePresetIsDerivedFromFormatAndPlatformOnlyWhenNoneIsStored) {
    settings.setString(QStringLiteral("format"), QStringLiteral("Scene"));
    settings.setString(QStringLiteral("platform"), QStringLiteral("Jellyfin"));
    EXPECT_EQ(vlx::naming_settings::preset(settings), QStringLiteral("jellyfin_dots"));
    // An empty stored preset counts as none, so Scene on Jellyfin still gives jellyfin_dots; a
    // non-empty one wins over both settings, as kodi does below.
    settings.setString(QStringLiteral("naming_preset"), QString());
    EXPECT_EQ(vlx::naming_settings::preset(settings), QStringLiteral("jellyfin_dots"));
    settings.setString(QStringLiteral("naming_preset"), QStringLiteral("kodi"));
    EXPECT_EQ(vlx::naming_settings::preset(settings), QStringLiteral("kodi"));
}

TEST_F(NamingSettingsTest, ThePostRenameSwitchesHaveTheirOwnDefaults) {
    // Subtitles follow their video unless switched off, while the other three actions have to be
    // switched on.
    EXPECT_TRUE(vlx::naming_settings::renameSubtitlesWithVideo(settings));
    EXPECT_FALSE(vlx::naming_settings::autoEmbedAfterRename(settings));
    EXPECT_FALSE(vlx::naming_settings::autoWriteNfoAfterRename(settings));
    EXPECT_FALSE(vlx::naming_settings::autoRescanServersAfterRename(settings));
    settings.setBool(QStringLiteral("rename_subtitles_with_video"), false);
    settings.setBool(QStringLiteral("auto_rescan_servers_after_rename"), true);
    EXPECT_FALSE(vlx::naming_settings::renameSubtitlesWithVideo(settings));
    EXPECT_TRUE(vlx::naming_settings::autoRescanServersAfterRename(settings));
}

// The match audit names with "Scene" by default, and keeps what it read first.
TEST_F(NamingSettingsTest, TheMatchCheckSnapshotHasItsOwnFormatDefaultAndIsReadOnce) {
    // The same empty store gives Plex through currentNamingSettings and Scene here, so one reader
    // cannot replace the other. The values are fixed by the first get() at the latest, which is
    // why a later write needs a new provider to be seen.
    vlx::MatchCheckNamingSettingsProvider provider(settings, nullptr);
    EXPECT_EQ(vlx::currentNamingSettings(settings).format, QStringLiteral("Plex"));
    EXPECT_EQ(provider.get().format, QStringLiteral("Scene"));
    EXPECT_EQ(provider.get().platform, QStringLiteral("Plex"));
    EXPECT_EQ(provider.get().wordCapitalization, QStringLiteral("as_matched"));

    settings.setString(QStringLiteral("format"), QStringLiteral("Windows"));
    settings.setString(QStringLiteral("word_capitalization"), QStringLiteral("lower"));
    EXPECT_EQ(provider.get().format, QStringLiteral("Scene"));
    EXPECT_EQ(provider.get().wordCapitalization, QStringLiteral("as_matched"));
    EXPECT_EQ(vlx::MatchCheckNamingSettingsProvider(settings, nullptr).get().format, QStringLiteral("Windows"));
}

// Finds a group by its bare label, without the characters dropGroupLabel adds in brackets. The
// result refers to an element of the list, so the list must outlive the call; a misspelt label
// throws and fails the test.
const vlx::DropCharacterGroup& group(const QString& label) {
    for (const auto& g : vlx::dropCharacterGroups()) {
        if (g.label == label) return g;
    }
    throw std::runtime_error("no such group");
}

TEST(DropCharacterGroups, SixGroupsInOrderWithTheirLabels) {
    QStringList labels;
    for (const auto& g : vlx::dropCharacterGroups()) labels << vlx::dropGroupLabel(g);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Apostrophes (')"), QStringLiteral("Commas (,)"),
                                   QStringLiteral("Ampersands (&)"), QStringLiteral("Exclamation marks (!)"),
                                   QStringLiteral("Periods (.)"), QStringLiteral("Hyphens (-)")}));
    // Eight characters for six groups: the apostrophe group holds the straight one and both curly
    // ones, the others one each.
    EXPECT_EQ(vlx::allGroupCharacters().join(QString()), QStringLiteral("'\u2019\u2018,&!.-"));
}

TEST(DropCharactersCard, NothingStoredTicksNothingAndChangesNoName) {
    for (const auto& g : vlx::dropCharacterGroups())
        EXPECT_FALSE(vlx::dropGroupTicked(g, QString())) << g.label.toStdString();
    EXPECT_EQ(vlx::otherDropCharacters(QString()), QString());
    EXPECT_EQ(vlx::dropCharactersBeforeLine(), QStringLiteral("Before:  Example Show's Story, Part 2 & More! (2020)"));
    EXPECT_EQ(vlx::dropCharactersAfterLine(QString()),
              QStringLiteral("After:   Example Show's Story, Part 2 & More! (2020)"));
}

TEST(DropCharactersCard, TickingAndClearingGroupsStoresTheirCharacters) {
    // New characters go at the end and those outside the groups stay put, so #' becomes #', and
    // then #',! in the order of ticking.
    QString stored = QStringLiteral("#'");
    stored = vlx::dropCharactersWithGroup(stored, group(QStringLiteral("Commas")), true);
    stored = vlx::dropCharactersWithGroup(stored, group(QStringLiteral("Exclamation marks")), true);
    EXPECT_EQ(stored, QStringLiteral("#',!"));
    // One apostrophe of three does not tick the group.
    EXPECT_FALSE(vlx::dropGroupTicked(group(QStringLiteral("Apostrophes")), stored));
    EXPECT_TRUE(vlx::dropGroupTicked(group(QStringLiteral("Commas")), stored));
    EXPECT_EQ(vlx::dropCharactersAfterLine(QStringLiteral(",!")),
              QStringLiteral("After:   Example Show's Story Part 2 & More (2020)"));

    // Ticking adds just what is not there yet: the straight apostrophe is already stored, so the
    // two curly ones are appended. Clearing takes out all three, including the one present from
    // the start.
    stored = vlx::dropCharactersWithGroup(stored, group(QStringLiteral("Apostrophes")), true);
    EXPECT_EQ(stored, QStringLiteral("#',!\u2019\u2018"));
    stored = vlx::dropCharactersWithGroup(stored, group(QStringLiteral("Apostrophes")), false);
    EXPECT_EQ(stored, QStringLiteral("#,!"));
}

TEST(DropCharactersCard, TheOtherCharactersFieldKeepsGroupsAndReplacesTheRest) {
    // The group characters , and ! survive the edit, and the field supplies the rest: typing ~ and
    // @@ gives ,!~@, with the repeated @ kept once.
    const QString stored = QStringLiteral(",#!~");
    EXPECT_EQ(vlx::otherDropCharacters(stored), QStringLiteral("#~"));
    // "#" left the field: it is no longer dropped; spaces add nothing.
    EXPECT_EQ(vlx::dropCharactersFromField(stored, QStringLiteral(" ~ \t@@")), QStringLiteral(",!~@"));
    // A comma typed into the field ticks "Commas".
    const QString typed = vlx::dropCharactersFromField(QString(), QStringLiteral(","));
    EXPECT_EQ(typed, QStringLiteral(","));
    EXPECT_TRUE(vlx::dropGroupTicked(group(QStringLiteral("Commas")), typed));
    EXPECT_EQ(vlx::dropCharactersFromField(QString(), QStringLiteral("   ")), QString());
}

TEST(DropCharactersCard, AnEmojiIsOneCharacter) {
    // U+1F600 takes two UTF-16 units in a QString, so walking the text unit by unit would cut it
    // in half. The second emoji is dropped as a duplicate, and the set has two entries although
    // the stored string is three units long.
    const QString stored = vlx::dropCharactersFromField(QString(), QStringLiteral("\U0001F600\U0001F600x"));
    EXPECT_EQ(stored, QStringLiteral("\U0001F600x"));
    EXPECT_EQ(vlx::dropCharacterSet(stored), (QStringList{QStringLiteral("\U0001F600"), QStringLiteral("x")}));
    EXPECT_EQ(vlx::otherDropCharacters(stored), stored);
}

}  // namespace
