#include "app/file_changes/mover/companion_file_name.h"

#include <gtest/gtest.h>

#include <optional>

using vlx::companionFileName;

namespace {

struct CompanionNameCase {
    const char* lowerCasedName;
    std::optional<const char*> expected;
};

class CompanionFileNameTest : public ::testing::TestWithParam<CompanionNameCase> {};

TEST_P(CompanionFileNameTest, NamesTheFileAfterTheFilm) {
    const CompanionNameCase& row = GetParam();
    const auto name = companionFileName(QString::fromUtf8(row.lowerCasedName), QStringLiteral("New (2020)"));
    if (row.expected) {
        ASSERT_TRUE(name.has_value()) << row.lowerCasedName;
        EXPECT_EQ(*name, QString::fromUtf8(*row.expected));
    } else {
        EXPECT_FALSE(name.has_value()) << row.lowerCasedName << " -> " << name->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, CompanionFileNameTest,
    ::testing::Values(CompanionNameCase{"movie.nfo", "New (2020).nfo"},
                      CompanionNameCase{"poster.jpg", "New (2020).jpg"},
                      CompanionNameCase{"folder.jpeg", "New (2020).jpeg"},
                      CompanionNameCase{"movie.png", "New (2020).png"},
                      CompanionNameCase{"fanart.png", "New (2020)-fanart.png"},
                      CompanionNameCase{"backdrop.jpg", "New (2020)-fanart.jpg"},
                      CompanionNameCase{"clearlogo.png", "New (2020)-clearlogo.png"},
                      CompanionNameCase{"thumb.jpeg", "New (2020)-thumb.jpeg"},
                      // Other NFO files belong to something else; other pictures are no artwork.
                      CompanionNameCase{"tvshow.nfo", std::nullopt}, CompanionNameCase{"poster.gif", std::nullopt},
                      CompanionNameCase{"poster", std::nullopt}, CompanionNameCase{"my poster.jpg", std::nullopt},
                      CompanionNameCase{"poster.old.jpg", std::nullopt}, CompanionNameCase{".jpg", std::nullopt}));

}  // namespace
