/*
 * Fixes how a show's folder and name are read from the path of an episode, and when several
 * episodes agree on one show folder. The tests go from a single path, through a folder name with a
 * season at its end, to lists of episodes compared with the library roots. Windows and Linux paths
 * are both covered, since they differ in separators and in whether case counts.
 */
#include "app/catalog/names/show_folders.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace Qt::StringLiterals;

struct ShowFolderCase {
    const char* path;
    const char* name;  // nullptr: nothing
    const char* folder;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ShowFolderCase& c, std::ostream* os) {
    *os << c.path;
}

class ShowFolderAboveSeason : public ::testing::TestWithParam<ShowFolderCase> {};

// Both functions have to agree: either each finds the show or each returns nothing. A case without
// a name has no folder either, so the test returns before it reads that pointer.
TEST_P(ShowFolderAboveSeason, IsTheFolderAboveTheSeasonFolder) {
    const QString path = QString::fromUtf8(GetParam().path);
    if (!GetParam().name) {
        EXPECT_EQ(showFolderNameOf(path), std::nullopt);
        EXPECT_EQ(showFolderAboveSeason(path), std::nullopt);
        return;
    }
    EXPECT_EQ(showFolderNameOf(path), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(showFolderAboveSeason(path), QString::fromUtf8(GetParam().folder));
}

// The search goes up from the file past folders such as Extras to the season folder, then takes
// the one above it. In Show\S01\Specials it is Specials that counts as the season, so the answer
// is S01. Names are trimmed but folders are not: "/tv/ Show /SEASON  10" gives the name "Show" and
// the folder "/tv/ Show ". A general name such as "TV Shows" or "Series" right above the season
// gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowFolderAboveSeason,
    ::testing::Values(
        ShowFolderCase{R"(D:\Media\TV\Breaking Bad\Season 2\e.mkv)", "Breaking Bad", R"(D:\Media\TV\Breaking Bad)"},
        ShowFolderCase{"/srv/media/TV/Breaking Bad/season02/e.mkv", "Breaking Bad", "/srv/media/TV/Breaking Bad"},
        ShowFolderCase{R"(D:\TV Shows\Season 1\e.mkv)", nullptr, nullptr},
        ShowFolderCase{R"(D:\Show\Season 1\Extras\e.mkv)", "Show", R"(D:\Show)"},
        ShowFolderCase{R"(D:\Show\S01\Specials\e.mkv)", "S01", R"(D:\Show\S01)"},
        ShowFolderCase{R"(D:\Show\Series\Season 1\e.mkv)", nullptr, nullptr},
        ShowFolderCase{"/tv/ Show /SEASON  10/e.mkv", "Show", "/tv/ Show "},
        ShowFolderCase{"/tv/Show/Season 2 (2009)/e.mkv", nullptr, nullptr},
        ShowFolderCase{"/tv/Show/S100/e.mkv", nullptr, nullptr},
        ShowFolderCase{"/tv/Show/Series 1/e.mkv", nullptr, nullptr},
        ShowFolderCase{R"(D:\Movies\Film (2001)\film.mkv)", nullptr, nullptr},
        ShowFolderCase{R"(D:\e.mkv)", nullptr, nullptr}, ShowFolderCase{"Show/Season 1/e.mkv", "Show", "Show"},
        // The root of a path is never a show.
        ShowFolderCase{"/Season 1/e.mkv", nullptr, nullptr}, ShowFolderCase{R"(D:\Season 1\e.mkv)", nullptr, nullptr},
        // Only a whole folder name is a season folder.
        ShowFolderCase{"/tv/Off Season 2/e.mkv", nullptr, nullptr},
        ShowFolderCase{"/tv/Show/Off Season 2/Season 1/e.mkv", "Off Season 2", "/tv/Show/Off Season 2"}));

// Unlike the functions above, this one always gives a folder: the file's own when that is no
// season, disc or similar folder. It goes up once only, so Disc 1/Season 1 ends at Disc 1. A
// season folder with nothing above it is kept, and a bare file name gives an empty text.
TEST(ShowFolders, ShowFolderOfPathStepsOutOfOneStructureFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tv/Show/Season 2/e.mkv", "/tv/Show"},
        {"/tv/Show/S02/e.mkv", "/tv/Show"},
        {"/tv/Show/Specials/e.mkv", "/tv/Show"},
        {"/tv/Show/Disc 1/e.mkv", "/tv/Show"},
        {"/tv/Show/CD2/e.mkv", "/tv/Show"},
        {"/tv/Show/Volume 3/e.mkv", "/tv/Show"},
        {"/tv/Show/Part 1-3/e.mkv", "/tv/Show"},
        {R"(D:\TV\Show\season_04\e.mkv)", R"(D:\TV\Show)"},
        {"/tv/Show/e.mkv", "/tv/Show"},
        // An unanchored match would take these for season folders and leave the show.
        {"/tv/Off Season 2/e.mkv", "/tv/Off Season 2"},
        {"/tv/Show/Season 2 Extras/e.mkv", "/tv/Show/Season 2 Extras"},
        {"/tv/Show/Disc 1/Season 1/e.mkv", "/tv/Show/Disc 1"},
        {"Season 1/e.mkv", "Season 1"},
        {"e.mkv", ""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(showFolderOfPath(QString::fromUtf8(path)), QString::fromUtf8(folder)) << path;
}

// The separator goes along with the season, so "Show - Season 2" becomes "Show". The name stays
// whole when nothing would be left ("Season 2"), when the season is not at the very end ("Show
// S02E01"), or when the number is too long: "s123" is cut off but "Season 1234" is not.
TEST(ShowFolders, WithoutTrailingSeasonKeepsTheShowPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"Show Name S02", "Show Name"},
        {"Show - Season 2", "Show"},
        {"Show.Series.3", "Show"},
        {"Show_season_10", "Show"},
        {"Season 2", "Season 2"},
        {"Show 2", "Show 2"},
        {"The Seasons", "The Seasons"},
        {"Mass", "Mass"},
        {"Show S02E01", "Show S02E01"},
        {"Breaking Bad Season 2", "Breaking Bad"},
        {"The Office (US) S01", "The Office (US)"},
        {"Lost_Series.3", "Lost"},
        {"Fargo - season 04", "Fargo"},
        {"Show s123", "Show"},
        {"Show S 01", "Show S 01"},
        {"Show - Season 2 -", "Show - Season 2 -"},
        {"Show Season 1234", "Show Season 1234"},
    };
    for (const auto& [name, show] : cases)
        EXPECT_EQ(withoutTrailingSeason(QString::fromUtf8(name)), QString::fromUtf8(show)) << name;
}

TEST(ShowFolders, CommonShowFolderIsTheFirstWhenEveryFolderIsTheSamePath) {
    // Takes everything before the last slash, so the third path gives "/tv//Show/.". That still
    // equals "/tv/Show", as the folders are compared as paths and not as plain text.
    const auto folderOf = [](const QString& path) { return path.section(u'/', 0, -2); };
    EXPECT_EQ(commonShowFolderOf({u"/tv/Show/1.mkv"_s, u"/tv/Show/2.mkv"_s, u"/tv//Show/./3.mkv"_s}, folderOf),
              u"/tv/Show"_s);
    EXPECT_EQ(commonShowFolderOf({u"/tv/Show/1.mkv"_s, u"/tv/Other/2.mkv"_s}, folderOf), std::nullopt);
    EXPECT_EQ(commonShowFolderOf({u"/tv/Show/1.mkv"_s, u"/tv/show/2.mkv"_s}, folderOf), std::nullopt);
    EXPECT_EQ(commonShowFolderOf({}, folderOf), std::nullopt);
    const auto windowsFolderOf = [](const QString& path) { return path.section(u'\\', 0, -2); };
    // Drive-letter paths are compared without regard to case, and the answer keeps the spelling of
    // the first one.
    EXPECT_EQ(commonShowFolderOf({uR"(D:\TV\Show\1.mkv)"_s, uR"(d:\tv\SHOW\2.mkv)"_s}, windowsFolderOf),
              uR"(D:\TV\Show)"_s);
}

// A folder that is itself a root, or has a root somewhere below it, holds more than one show may
// claim, so the answer is nothing. A slash at the end of a root makes no difference.
TEST(ShowFolders, ASeriesShowFolderIsNeverALibraryRootNorOneThatHoldsARoot) {
    const QStringList episodes{u"/media/TV/Lost/Season 1/e1.mkv"_s, u"/media/TV/Lost/Season 2/e2.mkv"_s};
    struct Case {
        QStringList episodes;
        QStringList roots;
        std::optional<QString> folder;
    };
    const Case cases[] = {
        {episodes, {u"/media/TV"_s}, u"/media/TV/Lost"_s},
        {episodes, {u"/media/Films"_s, u"/media/TV/"_s}, u"/media/TV/Lost"_s},
        {episodes, {u"/media/TV/Lost"_s}, std::nullopt},
        {episodes, {u"/media/TV"_s, u"/media/TV/Lost/Season 2"_s}, std::nullopt},
        {{u"/media/TV/Lost/e1.mkv"_s, u"/media/TV/Other/e2.mkv"_s}, {u"/media/TV"_s}, std::nullopt},
        // Linux paths keep their case: /media/TV/lost is another folder.
        {{u"/media/TV/Lost/e1.mkv"_s, u"/media/TV/lost/e2.mkv"_s}, {u"/media"_s}, std::nullopt},
        {{}, {u"/media/TV"_s}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the roots of the case in a failure message, since the loop runs them all through
        // one check.
        SCOPED_TRACE(c.roots.join(u',').toStdString());
        EXPECT_EQ(commonShowFolder(c.episodes, c.roots), c.folder);
    }
}

}  // namespace
