/*
 * Checks that the view mode, the grouping and the folded groups of a media kind are kept as JSON
 * text in a SettingsStore. The setters write through the store into settings.json, and new objects
 * read the text back; text that cannot be used leads to the defaults.
 */
#include "app/catalog/roots/home_media_folds.h"
#include "app/core/settings_store.h"
#include "app/home_media/home_media_preferences.h"

#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

class HomeMediaPreferencesTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return QDir(dir.path()).filePath(QStringLiteral("settings.json")); }
};

TEST_F(HomeMediaPreferencesTest, DefaultsPerKindAndStoredChoicesComeBack) {
    {
        // The inner scope ends the first store and its preferences before the file is opened
        // again, so what follows is read from disk.
        SettingsStore settings(file());
        HomeMediaViewPreferences preferences(settings);
        EXPECT_TRUE(preferences.isGallery(QStringLiteral("Image")));
        EXPECT_FALSE(preferences.isGallery(QStringLiteral("HomeVideo")));
        EXPECT_EQ(preferences.grouping(QStringLiteral("Image")), HomeMediaGrouping::none);
        EXPECT_EQ(preferences.grouping(QStringLiteral("HomeVideo")), HomeMediaGrouping::folder);
        EXPECT_EQ(preferences.grouping(QStringLiteral("Music")), HomeMediaGrouping::album);
        preferences.toggleGallery(QStringLiteral("Image"));
        preferences.setGrouping(QStringLiteral("Image"), HomeMediaGrouping::month);
    }
    SettingsStore settings(file());
    // Only the kind that was changed is stored; the others keep following their built-in defaults.
    EXPECT_EQ(settings.getString(QStringLiteral("home_media_view_modes")), QStringLiteral(R"({"Image":false})"));
    HomeMediaViewPreferences again(settings);
    EXPECT_FALSE(again.isGallery(QStringLiteral("Image")));
    EXPECT_EQ(again.grouping(QStringLiteral("Image")), HomeMediaGrouping::month);
}

TEST_F(HomeMediaPreferencesTest, StoredTextsThatAreNotChoicesAreIgnored) {
    SettingsStore settings(file());
    // Both texts parse as JSON but hold no usable choice: "week" is not a grouping, and an array
    // is not an object keyed by kind. They count as no choice and are not logged as failures.
    ASSERT_TRUE(settings.setString(QStringLiteral("home_media_group_modes"), QStringLiteral(R"({"Image":"week"})")));
    ASSERT_TRUE(settings.setString(QStringLiteral("home_media_view_modes"), QStringLiteral(R"([true])")));
    vlx::test::LogCapture log;
    HomeMediaViewPreferences preferences(settings);
    EXPECT_EQ(preferences.grouping(QStringLiteral("Image")), HomeMediaGrouping::none);
    EXPECT_TRUE(preferences.isGallery(QStringLiteral("Image")));
    EXPECT_FALSE(log.contains(QStringLiteral("hydrate failed")));
    // The unknown mode stays stored until another is picked.
    EXPECT_EQ(settings.getString(QStringLiteral("home_media_group_modes")), QStringLiteral(R"({"Image":"week"})"));

    ASSERT_TRUE(settings.setString(QStringLiteral("home_media_view_modes"), QStringLiteral("{not json")));
    HomeMediaViewPreferences broken(settings);
    // The text is parsed while the object is constructed, so the failure is logged before any
    // getter is called.
    EXPECT_TRUE(log.contains(QStringLiteral("HomeMediaViewNotifier: hydrate failed: ")));
    ASSERT_TRUE(settings.setString(QStringLiteral("home_media_folded"), QStringLiteral("{not json")));
    HomeMediaFolds brokenFolds(settings);
    EXPECT_TRUE(brokenFolds.foldedGroups(QStringLiteral("Image"), QStringLiteral("none")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("HomeMediaFoldNotifier: hydrate failed: ")));
}

TEST_F(HomeMediaPreferencesTest, FoldsAreKeptPerGroupingAndOpenKeysLeaveTheStoredText) {
    SettingsStore settings(file());
    HomeMediaFolds folds(settings);
    folds.setFoldedGroups(QStringLiteral("Image"), QStringLiteral("month"), {QStringLiteral("m2019-07")});
    // Folds belong to a pair of kind and grouping, so closing a month leaves the year grouping
    // open.
    EXPECT_TRUE(folds.foldedGroups(QStringLiteral("Image"), QStringLiteral("year")).isEmpty());
    EXPECT_EQ(folds.foldedGroups(QStringLiteral("Image"), QStringLiteral("month")).size(), 1);
    // An empty set removes the grouping and then the kind from the text, which leaves "{}" rather
    // than empty entries.
    folds.setFoldedGroups(QStringLiteral("Image"), QStringLiteral("month"), {});
    EXPECT_EQ(settings.getString(QStringLiteral("home_media_folded")), QStringLiteral("{}"));
}

}  // namespace
