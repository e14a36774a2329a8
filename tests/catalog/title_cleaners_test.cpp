/*
 * Checks the small text helpers that take release debris, years and odd spacing out of names, and
 * the word tests that tell such debris from a title. The two cleaners run over tables of input and
 * expected text, each row as a test of its own, while the helpers are called directly. Many rows
 * come in pairs on either side of a limit, so a changed pattern shows up as one named case. Inputs
 * with accents are read as UTF-8.
 */
#include "app/catalog/names/title_cleaners.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct TextCase {
    const char* input;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. It makes a failing case show its input instead of raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.input;
}

class CleanTitleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CleanTitleText, RemovesReleaseDebris) {
    EXPECT_EQ(cleanTitleText(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// What is in the brackets decides whether they stay. A country code is kept and its brackets
// become round, even when the pair does not match, as in "(UK]". Years, resolutions and release
// words go with their brackets. "Director Cut" with 12 characters stays, while "Thirteen Chars"
// with 14 goes, and so does the short "2nd" with its digit. An underscore between a word and its
// ending becomes an apostrophe.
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

// A leading bracket can be the title itself, and then the text after it is dropped. "[1080p]
// Pilot" gives an empty title, because the bracket holds release debris and what follows is not
// used in its place. "[1.5] The Half" goes the other way and keeps the text after the bracket.
INSTANTIATE_TEST_SUITE_P(Cases, CleanEpisodeTitle,
                         ::testing::Values(TextCase{"Pilot (1080p WEB-DL)", "Pilot"},
                                           TextCase{"[The Long Night] 720p", "The Long Night"},
                                           TextCase{"[1080p] Pilot", ""}, TextCase{"  ", ""},
                                           TextCase{"[Der   lange Weg] mehr", "Der lange Weg"},
                                           TextCase{"[1.5] The Half", "The Half"}, TextCase{"The.Pilot", "The Pilot"}));

// Digits on either side spoil a match, so 12019 does not contain the year 2019. A number outside
// the accepted range is passed over and the search goes on: 1899 is skipped and 1901 is found.
TEST(TitleCleaners, FirstYearInIsAWholeWord) {
    EXPECT_EQ(firstYearIn(QStringLiteral("Show 1080p 2019")), QStringLiteral("2019"));
    EXPECT_EQ(firstYearIn(QStringLiteral("Show 12019")), std::nullopt);
    EXPECT_EQ(firstYearIn(QStringLiteral("1899 1901")), QStringLiteral("1901"));
}

TEST(TitleCleaners, WordTestsTakeWholeWordsInAnyCase) {
    struct WordCase {
        const char* word;
        bool year;
        bool resolution;
        bool release;
        bool everyday;
    };
    // The rows mark the edges. 108p has enough digits for a resolution and 10800p has too many;
    // "5.1c" is a release word but "5.1" alone is not; the accented letter in "Dualité" continues
    // the word, so "Dual" does not match inside it. The last column marks release words that also
    // occur in ordinary titles, such as "Dual" and "French", and each of those is a release word
    // as well.
    const WordCase cases[] = {
        {"1999", true, false, false, false},       {"2100", false, false, false, false},
        {"720p", false, true, false, false},       {"2160P", false, true, false, false},
        {"4K", false, true, false, false},         {"108p", false, true, false, false},
        {"10800p", false, false, false, false},    {"WEB-DL", false, false, true, false},
        {"webrip", false, false, true, false},     {"H.264", false, false, true, false},
        {"x265", false, false, true, false},       {"5.1ch", false, false, true, false},
        {"5.1c", false, false, true, false},       {"5.1", false, false, false, false},
        {"TrueFrench", false, false, true, false}, {"Dual", false, false, true, true},
        {"Dualité", false, false, false, false},   {"extendedd", false, false, false, false},
        {"hdr10", false, false, true, false},      {"", false, false, false, false},
        {"FRENCH", false, false, true, true},      {"dv", false, false, true, true},
        {"Remastered", false, false, true, true},
    };
    for (const WordCase& c : cases) {
        const QString word = QString::fromUtf8(c.word);
        EXPECT_EQ(isYearWord(word), c.year) << c.word;
        EXPECT_EQ(isResolutionWord(word), c.resolution) << c.word;
        EXPECT_EQ(isReleaseWord(word), c.release) << c.word;
        EXPECT_EQ(releaseWordKind(word) == ReleaseWordKind::Everyday, c.everyday) << c.word;
    }
}

TEST(TitleCleaners, YearsGoWithTheirBracketsAndWhiteSpaceRunsBecomeOneSpace) {
    // Only the year and its brackets go. The spaces on both sides stay, which leaves two in a row,
    // so a caller that wants tidy text has to collapse them afterwards.
    EXPECT_EQ(withoutYears(QStringLiteral("Show (2005) US")), QStringLiteral("Show  US"));
    EXPECT_EQ(withoutYears(QStringLiteral("2005 Show 2019)")), QStringLiteral(" Show "));
    EXPECT_EQ(withoutYears(QStringLiteral("Show 12005 (20190)")), QStringLiteral("Show 12005 (20190)"));
    // The search starts at offset 1, inside "1999", so the rest of that number is not a year of
    // its own and the next one, at 5, is found.
    EXPECT_EQ(indexOfYear(QStringLiteral("1999 2001"), 1), 5);
    // No-break and ideographic spaces count as white space too. A run at the end shrinks to one
    // space but is not trimmed away.
    EXPECT_EQ(collapsedWhiteSpace(QString::fromUtf8("a \t\u00a0b\u3000\u3000c  ")), QStringLiteral("a b c "));
    EXPECT_EQ(collapsedWhiteSpace(QStringLiteral(" a b ")), QStringLiteral(" a b "));
}

// U+017F, the long s, and U+212A, the Kelvin sign, are the two characters outside ASCII that match
// an ASCII letter when case is ignored. Hand-written comparisons need them to agree with a
// pattern. Other characters come back unchanged, so a capital É is not lowered.
TEST(TitleCleaners, CaselessLettersAreTheOnesThePatternsIgnoringCaseRead) {
    EXPECT_EQ(caselessAscii(QChar(u'S')), u's');
    EXPECT_EQ(caselessAscii(QChar(0x017F)), u's');
    EXPECT_EQ(caselessAscii(QChar(0x212A)), u'k');
    EXPECT_EQ(caselessAscii(QChar(0x00C9)), char16_t(0x00C9));
    EXPECT_EQ(caselessAscii(QChar(u'7')), u'7');
}

TEST(TitleCleaners, MentionsAnyFindsAWordAnywhere) {
    struct Case {
        const char* text;
        bool found;
    };
    // The search is for parts of words, so "the seasons" is a hit for "season". "x épisode"
    // matches only through the accented entry, since "ép" is not "ep".
    const Case cases[] = {{"season two", true}, {"the seasons", true}, {"staffel", true},  {"ep", true},
                          {"e p", false},       {"seaso", false},      {"x épisode", true}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(mentionsAny(QString::fromUtf8(c.text), {u"season", u"staffel", u"ep", u"épisode"}), c.found) << c.text;
    }
    EXPECT_TRUE(mentionsAny(QStringLiteral("a1"), {u"zz", u"1"}));
    // An empty word is contained in the text, so it counts as found.
    EXPECT_TRUE(mentionsAny(QStringLiteral("abc"), {u""}));
}

// The key is lower case and drops spaces and punctuation, but accents stay: "é" is not reduced to
// "e". Text made only of punctuation gives an empty key, and two such names would therefore look
// equal.
TEST(TitleCleaners, AlnumKeyKeepsLettersAndDigitsOfAnyScript) {
    EXPECT_EQ(alnumKey(QStringLiteral("Amélie: The Show!")), QStringLiteral("amélietheshow"));
    EXPECT_EQ(alnumKey(QStringLiteral("進撃の巨人 2")), QStringLiteral("進撃の巨人2"));
    EXPECT_EQ(alnumKey(QStringLiteral("?!")), QString());
}

}  // namespace
