/*
 * Checks how alike two titles are scored and how the best name of a search record is chosen.
 * Scores come from a few fixed steps between 0 and 100, decided by equal text, containment, shared
 * words and, last, closeness in letters. bestTitleMatch applies that score to the names
 * recordNames collects from a record, so the order of those names settles ties. The records are
 * parsed from JSON and pass through searchHitNamesOf first.
 */
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/record_names.h"
#include "app/core/json.h"
#include "tests/catalog/qt_printing.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct SimilarityCase {
    const char* a;
    const char* b;
    int score;
};

void PrintTo(const SimilarityCase& c, std::ostream* os) {
    *os << c.a << " | " << c.b;
}

class TitleSimilarity : public ::testing::TestWithParam<SimilarityCase> {};

TEST_P(TitleSimilarity, ScoresOnTheCoarseScale) {
    EXPECT_EQ(titleSimilarity(QString::fromUtf8(GetParam().a), QString::fromUtf8(GetParam().b)), GetParam().score);
}

// Case and punctuation do not count, so "the office!" scores 100. The same words in another order
// give 85, and a title contained in the other gives 80. Full-width letters are not folded here, so
// such a title has to be normalized before it is compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleSimilarity,
    ::testing::Values(SimilarityCase{"The Office", "the office!", 100}, SimilarityCase{"Office", "The Office", 80},
                      SimilarityCase{"Star Wars Andor", "Andor Star Wars", 85},
                      SimilarityCase{"Doctor Who 2005", "Doctor Who", 80},
                      SimilarityCase{"The Simpsons Movie", "the simpson family", 60},
                      SimilarityCase{"Ｆｏｏ", "Foo", 0}, SimilarityCase{"", "Foo", 0},
                      SimilarityCase{"Spider-Man: Homecoming", "Spider Man Homecoming", 100},
                      // Word sets sharing 3 of 5 words give 70, 2 of 5 give 60.
                      SimilarityCase{"Law Order Special Victims", "Law Order Special Unit", 70},
                      SimilarityCase{"Alpha Beta Gamma", "Alpha Beta Delta Omega", 60},
                      SimilarityCase{"red green blue", "red green blue white", 80},
                      SimilarityCase{"one two three four five", "one two three four six", 70},
                      // Close words count as hits, and hits decide before the edit similarity would.
                      SimilarityCase{"Gravity Falls", "Gravity Fails", 60},
                      SimilarityCase{"Moonlighting", "Moonlightning", 60}, SimilarityCase{"Amélie", "amelie", 60},
                      // No word hit, but close in letters once the spaces are gone.
                      SimilarityCase{"Spiderman", "Spider Men", 70}, SimilarityCase{"Heat", "Ronin", 0},
                      // A title without letters or digits matches nothing, not even itself.
                      SimilarityCase{"!!!", "The Office", 0}, SimilarityCase{"The Office", "- -", 0},
                      SimilarityCase{"???", "???", 0}));

TEST(TitleSimilarity, EditHelpers) {
    // Dropping the "f" and adding an "n" turns "flaw" into "lawn", two edits. Over the longer
    // length of 4 that gives a similarity of 1 - 2 / 4 = 0.5.
    EXPECT_EQ(editDistance(QStringLiteral("flaw"), QStringLiteral("lawn")), 2);
    EXPECT_DOUBLE_EQ(editSimilarity(QStringLiteral("flaw"), QStringLiteral("lawn")), 0.5);
    EXPECT_EQ(editDistance(QString(), QStringLiteral("abc")), 3);
    EXPECT_EQ(editDistance(QStringLiteral("kitten"), QStringLiteral("sitting")), 3);
    // Two empty texts have a length of zero to divide by, so they need an answer of their own:
    // they count as equal.
    EXPECT_DOUBLE_EQ(editSimilarity(QString(), QString()), 1.0);
    EXPECT_DOUBLE_EQ(editSimilarity(QStringLiteral("a"), QString()), 0.0);
    // A character outside the Basic Multilingual Plane counts as two units.
    EXPECT_EQ(editDistance(QStringLiteral("a\U0001F600"), QStringLiteral("a")), 2);
    // "simpsons" and "simpson" differ by one edit in eight letters. The short word "cat" below is
    // refused even against itself, so this helper does not replace a test for equal words.
    EXPECT_TRUE(hasCloseWord(QStringLiteral("simpsons"), QStringLiteral("the simpson family")));
    EXPECT_FALSE(hasCloseWord(QStringLiteral("cat"), QStringLiteral("cat")));
    EXPECT_FALSE(hasCloseWord(QStringLiteral("movie"), QStringLiteral("the simpson family")));
}

// Names come out in a fixed order: name, title, primary name, translations, aliases. They are
// trimmed before repeats are dropped, so " Foo " and "Foo" are one. The comparison minds case,
// which is why the alias "foo" stays. A number among the aliases becomes text, and an object
// without a name is skipped.
TEST(TitleSimilarity, RecordNamesInOrderWithoutRepeats) {
    const Json record = Json::parse(R"j({"name":" Foo ","title":"Bar","primary_name":"Foo","year":2001,
        "translations":{"deu":"Fu","fra":"Bar"},"aliases":["foo",{"name":"Foo"},{"other":1},42]})j");
    EXPECT_EQ(recordNames(searchHitNamesOf(record)),
              (QStringList{QStringLiteral("Foo"), QStringLiteral("Bar"), QStringLiteral("Fu"), QStringLiteral("foo"),
                           QStringLiteral("42")}));
    // Translations given as a list, or aliases given as an object, are ignored without an error.
    EXPECT_TRUE(
        recordNames(searchHitNamesOf(Json::parse(R"j({"translations":["x"],"aliases":{"name":"y"}})j"))).isEmpty());
    EXPECT_TRUE(recordNames(searchHitNamesOf(Json::array())).isEmpty());
}

// The order here is primary name, name, title, which differs from the order of the full list. An
// empty value counts as missing and hands over to the next.
TEST(TitleSimilarity, RecordPrimaryName) {
    EXPECT_EQ(recordPrimaryName(searchHitNamesOf(Json::parse(R"j({"primary_name":" P ","name":"N"})j"))),
              QStringLiteral("P"));
    EXPECT_EQ(recordPrimaryName(searchHitNamesOf(Json::parse(R"j({"primary_name":"","name":"N","title":"T"})j"))),
              QStringLiteral("N"));
    EXPECT_EQ(recordPrimaryName(searchHitNamesOf(Json::parse(R"j({"name":"","title":"T"})j"))), QStringLiteral("T"));
    EXPECT_EQ(recordPrimaryName(searchHitNamesOf(Json::parse(R"j({"title":"T"})j"))), QStringLiteral("T"));
}

TEST(TitleSimilarity, BestTitleMatchKeepsTheEarlierNameOnATie) {
    const Json record = Json::parse(R"j({"name":"The Office (US)","title":"The Office",
        "translations":{"fra":"Le Bureau"},"aliases":["The Office"]})j");
    // The title scores 100 and replaces the name, which comes earlier but scores less.
    const TitleMatch match = bestTitleMatch(QStringLiteral("the office"), searchHitNamesOf(record));
    EXPECT_EQ(match.score, 100);
    EXPECT_EQ(match.name, QStringLiteral("The Office"));
    const TitleMatch bureau = bestTitleMatch(QStringLiteral("Le Bureau"), searchHitNamesOf(record));
    EXPECT_EQ(bureau.score, 100);
    EXPECT_EQ(bureau.name, QStringLiteral("Le Bureau"));
    // "Office" is contained in both "The Office (US)" and "The Office", so both score 80. Only a
    // higher score replaces the current best, and the first name stays.
    const TitleMatch tie = bestTitleMatch(QStringLiteral("Office"), searchHitNamesOf(record));
    EXPECT_EQ(tie.score, 80);
    EXPECT_EQ(tie.name, QStringLiteral("The Office (US)"));
    // A record without names gives a score of 0 and an empty name, so callers should look at the
    // score before using the name.
    const TitleMatch none = bestTitleMatch(QStringLiteral("Office"), searchHitNamesOf(Json::parse(R"j({"year":1})j")));
    EXPECT_EQ(none.score, 0);
    EXPECT_EQ(none.name, QString());
}

}  // namespace
