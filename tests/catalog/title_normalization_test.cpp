/*
 * Checks the keys under which different spellings of one title meet. titleComparisonKey joins
 * everything into one run of letters, titleWordsKey keeps single spaces between words, and
 * foldFullWidth turns full-width characters into their plain forms. The first is tested by a
 * table, the other two directly.
 */
#include "app/catalog/names/title_normalization.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct KeyCase {
    const char* input;
    const char* expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.input;
}

class TitleComparisonKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TitleComparisonKey, GroupsSpellingsOfOneName) {
    EXPECT_EQ(titleComparisonKey(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// A leading article goes only when it is a word of its own with a title after it: "The" and "An"
// stay whole, "The The" keeps one, and "A-Team" keeps its letter. An article at the end stays, so
// "Office, The" and "The Office" get different keys. "Dr", "Mr" and "vs" are spelled out, but "St"
// is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleComparisonKey,
    ::testing::Values(
        KeyCase{"The Dr. Who & Friends", "doctorwhoandfriends"}, KeyCase{"Mr. Robot", "misterrobot"},
        KeyCase{"Alien vs. Predator", "alienversuspredator"}, KeyCase{"Ｆｏｏ\u3000Ｂａｒ", "foobar"},
        KeyCase{"Spider Man", "spiderman"}, KeyCase{"Spider-Man", "spiderman"}, KeyCase{"SpiderMan", "spiderman"},
        KeyCase{"The", "the"}, KeyCase{"Theory", "theory"}, KeyCase{"A-Team", "ateam"}, KeyCase{"An", "an"},
        KeyCase{"A Quiet Place", "quietplace"}, KeyCase{"An American Tail", "americantail"}, KeyCase{"The The", "the"},
        KeyCase{"Office, The", "officethe"}, KeyCase{"DR", "doctor"}, KeyCase{"Drs. No", "doctorsno"},
        KeyCase{"St. Elsewhere", "stelsewhere"}, KeyCase{"R&B", "randb"}, KeyCase{"Tom + Jerry", "tomandjerry"},
        KeyCase{"Law & Order", "lawandorder"}, KeyCase{"Law and Order", "lawandorder"}, KeyCase{"Amélie", "amélie"},
        KeyCase{"Ｓｅａｓｏｎ　２", "season2"}, KeyCase{"?!  ...", ""}, KeyCase{"  The   Office  ", "office"}));

TEST(TitleNormalization, TitleWordsKey) {
    EXPECT_EQ(titleWordsKey(QStringLiteral("  Spider-Man:  Far   From Home ")),
              QStringLiteral("spider man far from home"));
    EXPECT_EQ(titleWordsKey(QStringLiteral("Amélie")), QStringLiteral("amélie"));
    // A combining mark stays with its letter.
    EXPECT_EQ(titleWordsKey(QStringLiteral("Ame\u0301lie!")), QStringLiteral("ame\u0301lie"));
    // With no letter or digit left, the key is empty and holds no stray space.
    EXPECT_EQ(titleWordsKey(QStringLiteral("--")), QString());
}

// Punctuation and digits are folded as well as letters, and the ideographic space becomes a plain
// one.
TEST(TitleNormalization, FoldFullWidth) {
    EXPECT_EQ(foldFullWidth(QStringLiteral("Ｆｏｏ！１２")), QStringLiteral("Foo!12"));
    EXPECT_EQ(foldFullWidth(QStringLiteral("a\u3000b")), QStringLiteral("a b"));
    // Characters outside the Basic Multilingual Plane pass unchanged.
    EXPECT_EQ(foldFullWidth(QStringLiteral("\U0001F600x")), QStringLiteral("\U0001F600x"));
}

}  // namespace
