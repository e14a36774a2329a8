/*
 * Checks that a page is found by name regardless of case, outer spaces and punctuation, and that
 * an unknown name gives no index.
 */
#include "app/shell/page_navigation.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct PageCase {
    const char* name;
    // Empty when no page should be found, which differs from index 0, the first page.
    std::optional<int> index;
};

class PageIndex : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageIndex, FindsThePageByName) {
    EXPECT_EQ(vlx::navigationIndexOfPage(QString::fromUtf8(GetParam().name)), GetParam().index);
}

// Some pages answer to two names: "Home media" and "home videos" both give 2, and "&" counts as
// "and", so both spellings give 11. A name of nothing but punctuation finds no page.
INSTANTIATE_TEST_SUITE_P(Table, PageIndex,
                         ::testing::Values(PageCase{"TV Shows", 0}, PageCase{"  tv-shows ", 0}, PageCase{"Movies", 1},
                                           PageCase{"Home media", 2}, PageCase{"home videos", 2},
                                           PageCase{"HOME Videos", 2}, PageCase{"Dashboard", 4},
                                           PageCase{"Duplicates", 7}, PageCase{"Subtitles", 9},
                                           PageCase{"shrink and convert", 11}, PageCase{"Shrink & Convert", 11},
                                           PageCase{"Maintenance", 15}, PageCase{"switching yard", 16},
                                           PageCase{"Settings", std::nullopt}, PageCase{"", std::nullopt},
                                           PageCase{" !! ", std::nullopt}));

}  // namespace
