// Names that could make a pattern backtrack for a very long time. These tests only check that
// every entry returns (the test time limit guards a hang) and gives a sane reading; the
// benchmark measures how long they take.
#include "app/catalog/names/film_names.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/search_text_variants.h"
#include "app/catalog/names/title_normalization.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/names/word_segmentation.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

QString repeated(const QString& unit, int times) {
    return unit.repeated(times);
}

// The parameter is an index into the switch of pathologicalName, so a failing test is named after
// the case number that built its input.
class PathologicalName : public ::testing::TestWithParam<int> {};

// Builds one input by repeating a short unit until the name is a few thousand characters long.
// Case 0, for example, gives 5000 digits plus ".mkv", 5004 characters. Cases 1 and 9 add "mkv"
// without a dot because their repeated unit already ends in one.
QString pathologicalName(int which) {
    switch (which) {
        case 0:
            return repeated(QStringLiteral("1"), 5000) + QStringLiteral(".mkv");
        case 1:
            return repeated(QStringLiteral("12."), 1700) + QStringLiteral("mkv");
        case 2:
            return repeated(QStringLiteral("1-"), 2500) + QStringLiteral(".mkv");
        case 3:
            return repeated(QStringLiteral("("), 2500) + repeated(QStringLiteral("1080p "), 400) +
                   QStringLiteral(".mkv");
        case 4:
            return repeated(QStringLiteral(" "), 5000) + QStringLiteral("S01E01.mkv");
        case 5:
            return repeated(QStringLiteral("Word "), 1000) + QStringLiteral("S01E01 ") +
                   repeated(QStringLiteral("Title "), 800) + QStringLiteral(".mkv");
        case 6:
            return repeated(QStringLiteral("S01E01"), 800) + QStringLiteral(".mkv");
        case 7:
            return repeated(QStringLiteral("a"), 5000) + QStringLiteral(".mkv");
        case 8:
            return repeated(QStringLiteral("[www."), 1000) + QStringLiteral(".mkv");
        case 9:
            return repeated(QStringLiteral("."), 5000) + QStringLiteral("mkv");
        case 10:
            return repeated(QStringLiteral("E01-"), 1250) + QStringLiteral(".mkv");
        case 11:
            return QStringLiteral("Show 1x03") + repeated(QStringLiteral(" - x04"), 800) + QStringLiteral(".mkv");
        case 12:
            return repeated(QStringLiteral("Seasons 1 & 2 of "), 300) + QStringLiteral(".mkv");
        case 13:
            return QStringLiteral("Title") + repeated(QStringLiteral(" FRENCH Dual 3D"), 400) + QStringLiteral(".mkv");
        case 14:
            return repeated(QStringLiteral(".-"), 2000) + repeated(QStringLiteral("[www.site"), 200) +
                   QStringLiteral(".mkv");
        case 15:
            return QStringLiteral("Show 14") + repeated(QStringLiteral(" (DVD) [A1B2C3D4]"), 300) +
                   QStringLiteral(".mkv");
        // Reached by parameter 16, the last of the range below. A new case 16 would take this
        // input's place, so a new case also needs a longer range for the "2019 " run to stay
        // covered.
        default:
            return repeated(QStringLiteral("2019 "), 1000) + QStringLiteral(".mkv");
    }
}

TEST_P(PathologicalName, ParsesAsTvAndFilmAndReturns) {
    const QString name = pathologicalName(GetParam());
    // The folder part is long too: 200 times "Season 1 " makes one folder name of 1800 characters,
    // so patterns that read the path are strained along with those that read the name.
    const QString path = QStringLiteral("/media/TV Shows/") + repeated(QStringLiteral("Season 1 "), 200) +
                         QStringLiteral("/Season 1/") + name;
    const ParsedContext tv = parseMediaName(name, path, MediaKind::TV);
    const ParsedContext film = parseMediaName(name, path, MediaKind::Movie);
    EXPECT_TRUE(tv.isTv());
    EXPECT_EQ(film.kind, MediaKind::Movie);
    // Either kind is accepted for such a name; the guess just has to be one that has a printable
    // name.
    EXPECT_FALSE(mediaKindName(guessMediaKind(name, path)).isEmpty());
    // The index may equal the size, which cuts nothing, but must not lie beyond the end of the
    // name.
    EXPECT_LE(junkCutIndex(name), name.size());
}

// The end of Range is excluded, so this runs 0 to 16: the sixteen numbered cases and the default.
INSTANTIATE_TEST_SUITE_P(Inputs, PathologicalName, ::testing::Range(0, 17));

TEST(PathologicalText, TextHelpersReturnOnLongInput) {
    // 500 times ten letters gives one lower-case word of 5000 characters with no space or capital
    // to split at.
    const QString letters = repeated(QStringLiteral("abcdefghij"), 500);
    const QString capitals = repeated(QStringLiteral("A"), 5000);
    EXPECT_EQ(titleSimilarity(letters, letters), 100);
    // The longer text starts with the whole of the shorter one, 5000 of its 5003 characters, yet
    // the expected score is 80 and not close to 100.
    EXPECT_EQ(titleSimilarity(letters, letters + QStringLiteral("x y")), 80);
    // Where the words are split is left open. With the spaces taken out again, the letters must
    // all be there in their old order.
    EXPECT_EQ(segmentToken(letters.toLower()).remove(u' '), letters);
    // A run of capitals has no change from lower to upper case, so no space may be put in.
    EXPECT_EQ(splitCamelCase(capitals), capitals);
    EXPECT_EQ(titleComparisonKey(letters), letters);
    EXPECT_FALSE(searchTextVariants(letters).isEmpty());
    // 2000 opening brackets, none of them closed, must still leave at least one title to search
    // for.
    EXPECT_FALSE(filmSearchTitles(repeated(QStringLiteral("(x "), 2000)).isEmpty());
}

}  // namespace
