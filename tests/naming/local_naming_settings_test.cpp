/*
 * Writes naming options through the accessor functions into a settings store in a temporary
 * folder, then reads them back through the same functions or by their raw keys. The raw reads pin
 * the stored key names and spellings, which existing settings depend on.
 */
#include "app/naming/settings/local_naming_settings.h"
#include "app/core/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace local = vlx::local_naming_settings;

class LocalNamingSettingsTest : public ::testing::Test {
protected:
    // Must stay declared before settings, whose initialiser asks it for a path; members are built
    // in this order and destroyed in reverse. gtest builds a new fixture for each test, so no
    // setting carries over.
    QTemporaryDir dir;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(LocalNamingSettingsTest, RulesAreKeptPerKindInOrderAndOnce) {
    EXPECT_TRUE(local::ruleIds(settings, QStringLiteral("photo")).isEmpty());
    local::setRule(settings, QStringLiteral("photo"), 4, true);
    local::setRule(settings, QStringLiteral("photo"), 2, true);
    // Adding 4 again neither duplicates it nor moves it behind 2.
    local::setRule(settings, QStringLiteral("photo"), 4, true);
    EXPECT_EQ(local::ruleIds(settings, QStringLiteral("photo")),
              (QStringList{QStringLiteral("4"), QStringLiteral("2")}));
    EXPECT_TRUE(local::ruleIds(settings, QStringLiteral("audio")).isEmpty());
    local::setRule(settings, QStringLiteral("photo"), 4, false);
    EXPECT_EQ(settings.getStringList(QStringLiteral("naming_rules_photo")), QStringList{QStringLiteral("2")});
}

TEST_F(LocalNamingSettingsTest, OptionsHaveTheirDefaultsAndAreStoredAsTheyRead) {
    EXPECT_EQ(local::captureDateFormat(settings), vlx::DateStampStyle::Iso);
    EXPECT_TRUE(local::photoAppendDimensions(settings));
    EXPECT_TRUE(local::appendText(settings).isEmpty());

    local::setCaptureDateFormat(settings, vlx::DateStampStyle::DateOnly);
    local::setPhotoAppendDimensions(settings, false);
    local::setAppendText(settings, QStringLiteral("  trip  "));
    EXPECT_EQ(settings.getString(QStringLiteral("capture_date_format")), QStringLiteral("dateOnly"));
    EXPECT_EQ(local::captureDateFormat(settings), vlx::DateStampStyle::DateOnly);
    EXPECT_FALSE(local::photoAppendDimensions(settings));
    EXPECT_EQ(local::appendText(settings), QStringLiteral("trip"));

    // A stored word that names no style reads as the default, not as an error.
    settings.setString(QStringLiteral("capture_date_format"), QStringLiteral("weekly"));
    EXPECT_EQ(local::captureDateFormat(settings), vlx::DateStampStyle::Iso);
}

}  // namespace
