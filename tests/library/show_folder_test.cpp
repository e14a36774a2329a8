#include "app/library/identify/show_folder.h"
#include "tests/library/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct ShowFolderCase {
    const char* path;
    const char* name;  // nullptr: nothing
    const char* folder;
};

void PrintTo(const ShowFolderCase& c, std::ostream* os) {
    *os << c.path;
}

class ShowFolder : public ::testing::TestWithParam<ShowFolderCase> {};

TEST_P(ShowFolder, IsTheFolderAboveTheSeasonFolder) {
    const QString path = QString::fromUtf8(GetParam().path);
    if (!GetParam().name) {
        EXPECT_EQ(showFolderNameOf(path), std::nullopt);
        EXPECT_EQ(showFolderPathOf(path), std::nullopt);
        return;
    }
    EXPECT_EQ(showFolderNameOf(path), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(showFolderPathOf(path), QString::fromUtf8(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowFolder,
                         ::testing::Values(ShowFolderCase{R"(D:\Media\TV\Breaking Bad\Season 2\e.mkv)", "Breaking Bad",
                                                          R"(D:\Media\TV\Breaking Bad)"},
                                           ShowFolderCase{"/srv/media/TV/Breaking Bad/season02/e.mkv", "Breaking Bad",
                                                          "/srv/media/TV/Breaking Bad"},
                                           ShowFolderCase{R"(D:\TV Shows\Season 1\e.mkv)", nullptr, nullptr},
                                           ShowFolderCase{R"(D:\Show\Season 1\Extras\e.mkv)", "Show", R"(D:\Show)"},
                                           ShowFolderCase{R"(D:\Show\S01\Specials\e.mkv)", "S01", R"(D:\Show\S01)"},
                                           ShowFolderCase{R"(D:\Show\Series\Season 1\e.mkv)", nullptr, nullptr},
                                           ShowFolderCase{"/tv/ Show /SEASON  10/e.mkv", "Show", "/tv/ Show "},
                                           ShowFolderCase{"/tv/Show/Season 2 (2009)/e.mkv", nullptr, nullptr},
                                           ShowFolderCase{"/tv/Show/S100/e.mkv", nullptr, nullptr},
                                           ShowFolderCase{"/tv/Show/Series 1/e.mkv", nullptr, nullptr},
                                           ShowFolderCase{R"(D:\Movies\Film (2001)\film.mkv)", nullptr, nullptr},
                                           ShowFolderCase{R"(D:\e.mkv)", nullptr, nullptr},
                                           ShowFolderCase{"Show/Season 1/e.mkv", "Show", "Show"},
                                           // The root of a path is never a show.
                                           ShowFolderCase{"/Season 1/e.mkv", nullptr, nullptr},
                                           ShowFolderCase{R"(D:\Season 1\e.mkv)", nullptr, nullptr}));

}  // namespace
