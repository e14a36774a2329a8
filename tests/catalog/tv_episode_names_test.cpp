/*
 * Checks how season and episode numbers are read from file names, and which folders mark a file as
 * part of a series. Range and marker helpers take the season and episode already found and look
 * for further episodes, while parseEpisodePatterns reads a whole name.
 */
#include "app/catalog/names/tv_episode_names.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(TvEpisodeNames, EpisodeRangeAfterKeepsOnlyRisingShortRanges) {
    // The episode passed in is not repeated in the list, so 1 is absent and only 3 and 5 are
    // returned. The end is the index just past the range: "Show." takes 5 characters, "S01E01" 6
    // and "-03-05" another 6, which makes 17, where ".Title" begins.
    const std::optional<EpisodeRange> range = episodeRangeAfter(QStringLiteral("Show.S01E01-03-05.Title"), 1, 1);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->episodes, (QList<int>{3, 5}));
    EXPECT_EQ(range->end, 17);
    const std::optional<EpisodeRange> crossed = episodeRangeAfter(QStringLiteral("Show 2x09-10"), 2, 9);
    ASSERT_TRUE(crossed);
    EXPECT_EQ(crossed->episodes, QList<int>{10});
    // These are the refusals: a range that falls, one that reaches too far from 1 to 12, one that
    // belongs to another season, and one whose numbers run on into a year like a date.
    EXPECT_FALSE(episodeRangeAfter(QStringLiteral("Show.S01E05-03"), 1, 5));
    EXPECT_FALSE(episodeRangeAfter(QStringLiteral("Show.S01E01-12"), 1, 1));
    EXPECT_FALSE(episodeRangeAfter(QStringLiteral("Show.S02E01-03"), 1, 1));
    EXPECT_FALSE(episodeRangeAfter(QStringLiteral("Show.S01E01-02-2019"), 1, 1));
    // The first counting match decides; a later one is not looked at.
    EXPECT_FALSE(episodeRangeAfter(QStringLiteral("S01E01-12 S01E01-02"), 1, 1));
}

TEST(TvEpisodeNames, LastEpisodeMarker) {
    // A marker counts only when it lies above the starting episode, so E02 after E04 is ignored,
    // and a known season is needed.
    EXPECT_EQ(lastEpisodeMarker(QStringLiteral("Show E01 E02 E03"), 1, 1), 3);
    EXPECT_EQ(lastEpisodeMarker(QStringLiteral("Show S01E01"), 1, 1), std::nullopt);
    EXPECT_EQ(lastEpisodeMarker(QStringLiteral("Show E04 E02"), 1, 4), std::nullopt);
    EXPECT_EQ(lastEpisodeMarker(QStringLiteral("Show E01 E02"), std::nullopt, 1), std::nullopt);
    // An "e" inside a word is no marker.
    EXPECT_EQ(lastEpisodeMarker(QStringLiteral("Show E01 Episode07"), 1, 1), std::nullopt);
}

TEST(TvEpisodeNames, TokenReadingNeedsAnEpisode) {
    EXPECT_FALSE(parseEpisodePatterns(QStringLiteral("Just Some Words"), true));
    // The flag permits the looser reading of a dotted number: "Show 1.05" is an episode only when
    // it is true.
    EXPECT_FALSE(parseEpisodePatterns(QStringLiteral("Show 1.05"), false));
    EXPECT_FALSE(parseEpisodePatterns(QString(), true));
    EXPECT_TRUE(parseEpisodePatterns(QStringLiteral("Show 1.05"), true));
}

// The marker E05 gives the main episode, and the dotted 1.07 is kept beside it as season 1,
// episode 7. In "Show.01.05" there is only the one pair, so no second reading is stored.
TEST(TvEpisodeNames, DottedSecondReading) {
    const std::optional<ParsedContext> parsed = parseEpisodePatterns(QStringLiteral("Show.E05.1.07"), false);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->tv.episode, 5);
    EXPECT_EQ(parsed->tv.altSE, (SeasonEpisode{1, 7}));
    const std::optional<ParsedContext> same = parseEpisodePatterns(QStringLiteral("Show.01.05"), false);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->tv.altSE, std::nullopt);
}

TEST(TvEpisodeNames, FolderHint) {
    EXPECT_TRUE(hasTvFolderHint(QStringLiteral(R"(D:\TV Shows\x.mkv)")));
    EXPECT_TRUE(hasTvFolderHint(QStringLiteral("/media/My TV Series/x.mkv")));
    EXPECT_TRUE(hasTvFolderHint(QStringLiteral("/media/Show/season2/x.mkv")));
    // A folder called just "tv" is not enough, although "TV Shows" and "My TV Series" are.
    EXPECT_FALSE(hasTvFolderHint(QStringLiteral("/media/tv/Show/x.mkv")));
    // Only a folder named by the word is a hint, not one that begins with it, nor the file.
    EXPECT_TRUE(hasTvFolderHint(QStringLiteral("/media/Show/Season 2 (2009)/x.mkv")));
    EXPECT_FALSE(hasTvFolderHint(QStringLiteral("/media/Seasons of Love (2018)/x.mkv")));
    EXPECT_FALSE(hasTvFolderHint(QStringLiteral("/media/Seriesfest/x.mkv")));
    EXPECT_FALSE(hasTvFolderHint(QStringLiteral("/dl/Season 2 Episode 5.mkv")));
}

}  // namespace
