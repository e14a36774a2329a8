// How placed pieces read on their chips.
#include "app/naming/recipes/recipe_piece_texts.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(RecipePieceTexts, ChipsDescribeTheirPiece) {
    // A spaced dash is named in words because its spaces are hard to see; other separators are
    // quoted. Counted from the end, 1 reads "last" and 3 reads "3rd from last". A counter shows
    // its start value, padded but not cut. A date shows a fixed sample in its format, so even
    // "today" reads 4 Aug 2026.
    const std::vector<std::pair<RecipePiece, QString>> cases = {
        {RecipeNamePartPiece{u" - "_s, 2, false}, u"2nd split at a spaced dash ( - )"_s},
        {RecipeNamePartPiece{u" - "_s, 1, true}, u"last split at a spaced dash ( - )"_s},
        {RecipeNamePartPiece{u" - "_s, 3, true}, u"3rd from last split at a spaced dash ( - )"_s},
        {RecipeNamePartPiece{u"x"_s, 1, false}, u"1st split at \"x\""_s},
        {RecipeCounterPiece{7, 1, 4}, u"0007"_s},
        {RecipeCounterPiece{12345, 1, 3}, u"12345"_s},
        {RecipeTextPiece{}, u"(empty)"_s},
        {RecipeTextPiece{u" - "_s}, u"\" - \""_s},
        {RecipeDatePiece{RecipeDateSource::today, RecipeDateFormat::readable}, u"4 Aug 2026"_s},
        {RecipeVersionPiece{u"final"_s, 3}, u"final3"_s},
        {RecipeExtensionPiece{}, u".ext"_s},
    };
    for (const auto& [piece, description] : cases) EXPECT_EQ(recipePieceDescription(piece), description);
    EXPECT_EQ(recipePieceTitle(RecipeDatePiece{RecipeDateSource::modified}), u"Date modified"_s);
}

TEST(RecipePieceTexts, Ordinals) {
    // The last digit picks the ending, except that 11, 12, 13 and 111 take "th": 21 gives "21st",
    // but 111 gives "111th".
    const std::vector<std::pair<int, QString>> cases = {
        {1, u"1st"_s},   {2, u"2nd"_s},   {3, u"3rd"_s},   {4, u"4th"_s},     {11, u"11th"_s},   {12, u"12th"_s},
        {13, u"13th"_s}, {21, u"21st"_s}, {22, u"22nd"_s}, {101, u"101st"_s}, {111, u"111th"_s},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(ordinalText(number), text);
}

}  // namespace
}  // namespace vlx
