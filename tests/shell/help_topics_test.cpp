#include "app/shell/help_topics.h"
#include "app/shell/settings_categories.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpArticleTest, SettingsLinksStandOnTheirOwnLines) {
    const auto parts = vlx::splitHelpArticle(QStringLiteral(
        "# Title\nSome text.\n[Open General settings](settings:general)\n\nMore [inline](settings:about) "
        "text.\n  [Backups](settings:storageBackups)  "));
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].markdown, QStringLiteral("# Title\nSome text."));
    EXPECT_TRUE(parts[1].isLink());
    EXPECT_EQ(parts[1].linkLabel, QStringLiteral("Open General settings"));
    EXPECT_EQ(vlx::settingsCategoryFromId(parts[1].linkCategory), vlx::SettingsCategory::General);
    // A link inside a sentence stays text.
    EXPECT_FALSE(parts[2].isLink());
    EXPECT_TRUE(parts[2].markdown.contains(QStringLiteral("[inline](settings:about)")));
    EXPECT_EQ(vlx::settingsCategoryFromId(parts[3].linkCategory), vlx::SettingsCategory::StorageBackups);
}

TEST(SettingsCategoryTest, IdsNameTheirCategoryAndUnknownIdsAreRefused) {
    EXPECT_EQ(vlx::settingsCategoryFromId(QStringLiteral("aiModels")), vlx::SettingsCategory::AiModels);
    EXPECT_FALSE(vlx::settingsCategoryFromId(QStringLiteral("General")).has_value());
}

}  // namespace
