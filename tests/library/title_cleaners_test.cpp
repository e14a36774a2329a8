#include "app/library/identify/title_cleaners.h"
#include "tests/library/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct TextCase {
    const char* input;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.input;
}

class CleanTitleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CleanTitleText, RemovesReleaseDebris) {
    EXPECT_EQ(cleanTitleText(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanTitleText,
                         ::testing::Values(TextCase{"Show.Name", "Show Name"}, TextCase{"Show..Name", "Show Name"},
                                           TextCase{"Show....Name", "Show Name"},
                                           TextCase{"- Show Name -", "Show Name"}, TextCase{"Show (US)", "Show (US)"},
                                           TextCase{"Show [UK]", "Show (UK)"}, TextCase{"Show (UK]", "Show (UK)"},
                                           TextCase{"Film (Director Cut)", "Film (Director Cut)"},
                                           TextCase{"Film (2010)", "Film"}, TextCase{"Film [1080p]", "Film"},
                                           TextCase{"Film (HDTV)", "Film"}, TextCase{"Film {x264}", "Film"},
                                           TextCase{"Film (Thirteen Chars)", "Film"}, TextCase{"Film (2nd)", "Film"},
                                           TextCase{"Don_t Look Up", "Don't Look Up"},
                                           TextCase{"We_re Back", "We're Back"},
                                           TextCase{"  Amélie   Poulain ", "Amélie Poulain"}));

class CleanEpisodeTitle : public ::testing::TestWithParam<TextCase> {};

TEST_P(CleanEpisodeTitle, CutsReleaseGroupsAndUsesABracketedTitle) {
    EXPECT_EQ(cleanEpisodeTitle(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanEpisodeTitle,
                         ::testing::Values(TextCase{"Pilot (1080p WEB-DL)", "Pilot"},
                                           TextCase{"[The Long Night] 720p", "The Long Night"},
                                           TextCase{"[1080p] Pilot", ""}, TextCase{"  ", ""},
                                           TextCase{"[Der   lange Weg] mehr", "Der lange Weg"},
                                           TextCase{"[1.5] The Half", "The Half"}, TextCase{"The.Pilot", "The Pilot"}));

TEST(TitleCleaners, FirstYearInIsAWholeWord) {
    EXPECT_EQ(firstYearIn(QStringLiteral("Show 1080p 2019")), QStringLiteral("2019"));
    EXPECT_EQ(firstYearIn(QStringLiteral("Show 12019")), std::nullopt);
    EXPECT_EQ(firstYearIn(QStringLiteral("1899 1901")), QStringLiteral("1901"));
}

TEST(TitleCleaners, AlnumKeyKeepsLettersAndDigitsOfAnyScript) {
    EXPECT_EQ(alnumKey(QStringLiteral("Amélie: The Show!")), QStringLiteral("amélietheshow"));
    EXPECT_EQ(alnumKey(QStringLiteral("進撃の巨人 2")), QStringLiteral("進撃の巨人2"));
    EXPECT_EQ(alnumKey(QStringLiteral("?!")), QString());
}

}  // namespace
