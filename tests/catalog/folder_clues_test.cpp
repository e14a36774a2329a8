/*
 * Fixes how a season, a show name and a show's root folder are read from the text of a path, and
 * when a name counts as generic, as a release or as an episode. The paths are samples and nothing
 * is created on disk for them. Both Windows and Unix separators occur, and both must be understood
 * whatever the platform. Many cases come in near pairs, one accepted and one refused, which
 * together mark the edge of a rule.
 */
#include "app/catalog/names/folder_clues.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// A segment may be the season alone or a show name ending in a season mark, so "Show - S3" gives
// 3. With several seasons in the path the one nearest the file wins, here 5 over 1.
TEST(FolderClues, SeasonFromTheDeepestSeasonSegment) {
    EXPECT_EQ(seasonFromFolders(QStringLiteral(R"(D:\TV\Show\Season 02\x.mkv)")), 2);
    EXPECT_EQ(seasonFromFolders(QStringLiteral(R"(D:\TV\Show - S3\x.mkv)")), 3);
    EXPECT_EQ(seasonFromFolders(QStringLiteral("/tv/Show/Series_4/x.mkv")), 4);
    EXPECT_EQ(seasonFromFolders(QStringLiteral("/tv/Show/Season 1/Season 5/x.mkv")), 5);
    EXPECT_EQ(seasonFromFolders(QStringLiteral(R"(D:\TV\Show\x.mkv)")), std::nullopt);
    // The file name is a segment too.
    EXPECT_EQ(seasonFromFolders(QStringLiteral(R"(D:\TV\Show S4)")), 4);
}

TEST(FolderClues, SeasonWordAnywhereInThePath) {
    EXPECT_EQ(seasonWordInPath(QStringLiteral("/tv/show.season.2/x.mkv")), 2);
    EXPECT_EQ(seasonWordInPath(QStringLiteral(R"(D:\x\Show Season_12 Episode 3.mkv)")), 12);
    // Only the written-out word counts here, so "S02" gives nothing, unlike the short marks
    // accepted by seasonFromFolders.
    EXPECT_EQ(seasonWordInPath(QStringLiteral("/tv/Show/S02/x.mkv")), std::nullopt);
    // A year is read whole; a longer run of digits is no season, and the next "season" is read.
    EXPECT_EQ(seasonWordInPath(QStringLiteral("/tv/Show/Season 2011/x.mkv")), 2011);
    // Four digits are not enough by themselves: 1234 is passed over although 2011 was taken, and
    // the search goes on to "SEASON-4".
    EXPECT_EQ(seasonWordInPath(QStringLiteral("/tv/Show/Season 1234/SEASON-4/x.mkv")), 4);
    EXPECT_EQ(seasonWordInPath(QStringLiteral("/tv/Show/Season 12345/x.mkv")), std::nullopt);
    // Ignoring case, the long s is an "s".
    EXPECT_EQ(seasonWordInPath(QString::fromUtf8("/tv/Show/\u017Feason 3/x.mkv")), 3);
}

// An empty show stands for a path that yields no name.
struct ShowNameCase {
    const char* path;
    const char* show;
};

void PrintTo(const ShowNameCase& c, std::ostream* os) {
    *os << c.path;
}

class ShowNameFromFolders : public ::testing::TestWithParam<ShowNameCase> {};

TEST_P(ShowNameFromFolders, SkipsStructureFoldersAndCollectionTails) {
    EXPECT_EQ(showNameFromFolders(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().show));
}

// Folders are tried from the file upwards: "Disc 1" and "Season 02" are skipped, then "Show Name
// (2010)" is taken with its year. In the next to last case Vol 1, Part 1, Disc 1 and Season 1 use
// up the four tries; without the season folder, Show is the fourth and is found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowNameFromFolders,
    ::testing::Values(ShowNameCase{R"(D:\TV\Show Name (2010)\Season 02\Disc 1\x.mkv)", "Show Name (2010)"},
                      ShowNameCase{R"(D:\TV\The Show - Complete Series\x.mkv)", "The Show"},
                      ShowNameCase{"/tv/Show Name Season 2/x.mkv", "Show Name"},
                      ShowNameCase{"/tv/The_Show_S02/x.mkv", "The Show"},
                      ShowNameCase{"/tv/The Collection/x.mkv", "The Collection"},
                      ShowNameCase{"/tv/Show [1080p]/Specials/x.mkv", "Show"},
                      ShowNameCase{"/tv/Café Society/CD 1 to 3/x.mkv", "Café Society"}, ShowNameCase{R"(D:\x.mkv)", ""},
                      ShowNameCase{"x.mkv", ""}, ShowNameCase{"", ""},
                      // Only four folders are examined; the show five levels up is never used.
                      ShowNameCase{"/tv/Show/Season 1/Disc 1/Part 1/Vol 1/x.mkv", ""},
                      ShowNameCase{"/tv/Show/Disc 1/Part 1/Vol 1/x.mkv", "Show"}));

TEST(FolderClues, TidyFolderTitleKeepsATrailingYear) {
    EXPECT_EQ(tidyFolderTitle(QStringLiteral("Show.Name.(2010)")), QStringLiteral("Show Name (2010)"));
    EXPECT_EQ(tidyFolderTitle(QStringLiteral("Show [1080p]")), QStringLiteral("Show"));
    // The hyphens at both ends and the braces with their content go, and the spaces left between
    // the words shrink to one.
    EXPECT_EQ(tidyFolderTitle(QStringLiteral("- Show  {x}  Name -")), QStringLiteral("Show Name"));
    // A null and an empty QString compare equal, so either result passes.
    EXPECT_EQ(tidyFolderTitle(QStringLiteral("   ")), QString());
}

// The whole name must fit a generic pattern, with at most four digits in a number:
// "1234_Part_5678" fits. Ignoring case, the long s in the last name reads as an "s", giving "DISK
// 2".
TEST(FolderClues, GenericShowNames) {
    for (const char* name : {"Episode 01", "01 - Video", "New Folder", "untitled", "Season 3", "12 clips", "EPISODES",
                             "1234_Part_5678", "DI\u017FK 2"}) {
        EXPECT_TRUE(isGenericShowName(QString::fromUtf8(name))) << name;
    }
    // Each name just misses a pattern: "Videodrome" only begins like a generic word, 12345 has a
    // digit too many, and "New  Folder" has two spaces.
    for (const char* name : {"Episode Guide Show", "The Office", "Videodrome", "12345 Episode", "Episode 12345",
                             "New  Folder", "Show 000"}) {
        EXPECT_FALSE(isGenericShowName(QString::fromUtf8(name))) << name;
    }
}

// Both parts are required, so a bare "Season 2" and a show without a season give nothing. The year
// is dropped here, although showNameFromFolders keeps it.
TEST(FolderClues, ParseFolderShowSeason) {
    const auto named = parseFolderShowSeason(QStringLiteral(R"(D:\TV\Show_Name_S02)"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->showName, QStringLiteral("Show Name"));
    EXPECT_EQ(named->season, 2);
    const auto withYear = parseFolderShowSeason(QStringLiteral("/tv/Show Name (2010) Season 3"));
    ASSERT_TRUE(withYear);
    EXPECT_EQ(withYear->showName, QStringLiteral("Show Name"));
    EXPECT_EQ(withYear->season, 3);
    EXPECT_FALSE(parseFolderShowSeason(QStringLiteral(R"(D:\TV\Season 2)")));
    EXPECT_FALSE(parseFolderShowSeason(QStringLiteral("/tv/Show Name")));
}

TEST(FolderClues, FolderMatchesTitlesLooksPastASeasonFolder) {
    // The empty title must match nothing; otherwise "The Wire" below would be accepted.
    const QStringList titles{QStringLiteral("Breaking Bad"), QString()};
    EXPECT_TRUE(folderMatchesTitles(QStringLiteral("/tv/Breaking.Bad/Season 2"), titles));
    // The title list is empty here, so the match comes from the third argument alone, and the year
    // in the folder name does not prevent it.
    EXPECT_TRUE(folderMatchesTitles(QStringLiteral("/tv/Breaking Bad (2008)"), {}, QStringLiteral("Breaking Bad")));
    EXPECT_FALSE(folderMatchesTitles(QStringLiteral("/tv/The Wire"), titles));
    EXPECT_FALSE(folderMatchesTitles(QStringLiteral("/tv/Breaking Bad"), {}));
    EXPECT_FALSE(folderMatchesTitles(QStringLiteral("/tv/Breaking Bad"), {}, QString()));
}

TEST(FolderClues, ShowRootFolderClimbsAtMostThreeLevels) {
    EXPECT_EQ(showRootFolder(QStringLiteral(R"(Show\Season 1\Extras\clip.mkv)")), QStringLiteral("Show"));
    // From the innermost Extras, three steps lead over Specials and the outer Extras to Season 1.
    // The climb ends there although that is still a season folder.
    EXPECT_EQ(showRootFolder(QStringLiteral(R"(Show\Season 1\Extras\Specials\Extras\x.mkv)")),
              QStringLiteral(R"(Show\Season 1)"));
    EXPECT_EQ(showRootFolder(QStringLiteral("/media/tv/Show/S01/x.mkv")), QStringLiteral("/media/tv/Show"));
    EXPECT_EQ(showRootFolder(QStringLiteral("/media/tv/Show/x.mkv")), QStringLiteral("/media/tv/Show"));
    // Nothing lies above the season folder, so it is returned itself.
    EXPECT_EQ(showRootFolder(QStringLiteral("Season 1/x.mkv")), QStringLiteral("Season 1"));
}

TEST(FolderClues, LooksLikeReleaseName) {
    EXPECT_TRUE(looksLikeReleaseName(QStringLiteral("Holiday.2019.mkv"), QStringLiteral("/home/Holiday.2019.mkv")));
    // A year between spaces is no sign of a release, while the same year between dots is.
    EXPECT_FALSE(looksLikeReleaseName(QStringLiteral("Holiday 2019.mkv"), QStringLiteral("/home/Holiday 2019.mkv")));
    EXPECT_TRUE(looksLikeReleaseName(QStringLiteral("Show 1x02.mkv"), QStringLiteral("/home/Show 1x02.mkv")));
    EXPECT_TRUE(looksLikeReleaseName(QStringLiteral("Trip 1080p.mkv"), QStringLiteral("/home/Trip 1080p.mkv")));
    // The file name says nothing here; the folder "Disc 2" decides. A folder that is only a year,
    // as in the last case, does not.
    EXPECT_TRUE(looksLikeReleaseName(QStringLiteral("Trip.mkv"), QStringLiteral("/home/Disc 2/Trip.mkv")));
    EXPECT_FALSE(
        looksLikeReleaseName(QStringLiteral("Birthday party.mp4"), QStringLiteral("/home/2019/Birthday party.mp4")));
}

TEST(FolderClues, HasEpisodeClue) {
    // A letter directly after the episode number does not spoil the match.
    EXPECT_TRUE(hasEpisodeClue(QStringLiteral("show.s01e02b.mkv"), QStringLiteral("/x/show.s01e02b.mkv")));
    EXPECT_TRUE(hasEpisodeClue(QStringLiteral("Show 3x04.mkv"), QStringLiteral("/x/Show 3x04.mkv")));
    // "Pilot" carries no number, so the clue comes from the season folder above it.
    EXPECT_TRUE(hasEpisodeClue(QStringLiteral("Pilot.mkv"), QStringLiteral(R"(D:\Show\Season 1\Pilot.mkv)")));
    EXPECT_FALSE(hasEpisodeClue(QStringLiteral("Heat.1995.mkv"), QStringLiteral("/films/Heat.1995.mkv")));
}

}  // namespace
