// Recipe documents: what is written, what reads back, and the documents a
// reader refuses with the sentence the user sees.
#include "app/core/json.h"
#include "app/naming/recipes/recipe_document.h"
#include "app/naming/recipes/recipe_files.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Fixed and in UTC, so the exported text is the same on every machine. The 45 milliseconds show
// that the fraction is padded to three digits, ".045".
const QDateTime kSavedAt(QDate(2026, 8, 4), QTime(18, 30, 12, 45), QTimeZone::utc());

// One piece of each kind, with values that are easy to lose on the way: a text with outer spaces,
// a step other than 1, a part counted from the end, an empty version prefix and version 0.
RenameRecipe everyKind() {
    return {u"Holiday"_s,
            {RecipeTextPiece{u" - "_s}, RecipeOriginalNamePiece{}, RecipeNamePartPiece{u"_"_s, 3, true},
             RecipeCounterPiece{7, 2, 4}, RecipeDatePiece{RecipeDateSource::modified, RecipeDateFormat::compactDate},
             RecipeExtensionPiece{}, RecipeVersionPiece{QString(), 0}}};
}

// Wraps tokens in an otherwise valid document, so a case fails for its tokens alone. It has no
// "exportedAt", which shows that a reader does not need one.
Json documentWith(Json tokens) {
    return {{"schema", "vlx-rename-recipe"}, {"version", 1}, {"name", "n"}, {"tokens", std::move(tokens)}};
}

// An empty string stands for success, so accepted and refused documents can be checked with the
// same comparison.
QString readError(const Json& document) {
    const auto read = parseRecipe(document);
    return read ? QString() : read.error();
}

// The whole text is compared, so a change of key order, indentation or number format fails here,
// as would a line break added at the end.
TEST(RecipeDocument, IsWrittenWithKeysInOrderAndTwoSpaceIndentation) {
    const RenameRecipe recipe{u"Trip"_s, {RecipeCounterPiece{1, 1, 3}, RecipeExtensionPiece{}}};
    EXPECT_EQ(encodeRecipe(recipe, kSavedAt),
              uR"({
  "schema": "vlx-rename-recipe",
  "version": 1,
  "exportedAt": "2026-08-04T18:30:12.045Z",
  "name": "Trip",
  "tokens": [
    {
      "t": "counter",
      "start": 1,
      "step": 1,
      "digits": 3
    },
    {
      "t": "ext"
    }
  ]
})"_s);
}

TEST(RecipeDocument, EveryKindReadsBackAsWritten) {
    const auto read = readRecipeDocument(encodeRecipe(everyKind(), kSavedAt));
    // Stops here with the reader's message on failure, because the next line dereferences the
    // result.
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(*read, everyKind());
}

TEST(RecipeDocument, RefusesWhatIsNotARecipeOrCannotBeRead) {
    const Json counter = {{"t", "counter"}, {"start", 1}, {"step", 1}, {"digits", 3}};
    Json valid = Json::array();
    for (int i = 0; i < 24; ++i) valid.push_back(counter);
    EXPECT_EQ(readError(documentWith(valid)), QString()) << "24 pieces are the most a recipe holds";

    // One piece more than the accepted 24 makes the whole recipe unreadable; the surplus is not
    // cut off.
    Json tooMany = valid;
    tooMany.push_back(counter);
    // Valid apart from its version, so the answer has to come from the version check. A later
    // version gets its own message, while 0, "1" and 1.5 count as damage.
    Json newer = documentWith(valid);
    newer["version"] = 2;
    const auto withVersion = [](Json version) {
        Json document = documentWith(Json::array());
        document["version"] = std::move(version);
        return document;
    };
    const auto withPiece = [](Json piece) { return documentWith(Json::array({std::move(piece)})); };
    Json noSchema = documentWith(Json::array());
    noSchema.erase("schema");

    const QString damaged = recipeDamagedMessage();
    // The schema is judged first: a missing or different one means "not a recipe" even when the
    // version is fine. Past that, one bad token refuses the whole document instead of being
    // skipped. Several numbers sit just outside their range, such as 7 digits, part 51 and version
    // 10000. A separator made of a lone zero-width space is refused too.
    const std::vector<std::pair<Json, QString>> cases = {
        {noSchema, recipeNotARecipeMessage()},
        {Json{{"schema", "vlx-rename-profile"}, {"version", 1}}, recipeNotARecipeMessage()},
        {newer, recipeNewerVersionMessage()},
        {withVersion(0), damaged},
        {withVersion("1"), damaged},
        {withVersion(1.5), damaged},
        {documentWith(tooMany), damaged},
        {documentWith(Json::object()), damaged},
        {withPiece({{"t", "counter"}, {"start", 1}, {"step", 1}, {"digits", 7}}), damaged},
        {withPiece({{"t", "counter"}, {"start", 1}, {"step", 0.5}, {"digits", 2}}), damaged},
        {withPiece({{"t", "part"}, {"sep", "-"}, {"n", 51}, {"end", false}}), damaged},
        {withPiece({{"t", "part"}, {"sep", "\u200b"}, {"n", 1}, {"end", false}}), damaged},
        {withPiece({{"t", "part"}, {"sep", "-"}, {"n", 1}, {"end", "no"}}), damaged},
        {withPiece({{"t", "date"}, {"src", "Taken"}, {"fmt", "date"}}), damaged},
        {withPiece({{"t", "version"}, {"pre", "v"}, {"n", 10000}}), damaged},
        {withPiece({{"t", "colour"}}), damaged},
        {withPiece("text"), damaged},
    };
    for (const auto& [document, message] : cases) EXPECT_EQ(readError(document), message) << document.dump();

    // Text that is not JSON and JSON that is not an object give the same message as a foreign
    // schema.
    EXPECT_EQ(readRecipeDocument(u"{\"schema\": "_s).error(), recipeNotARecipeMessage());
    EXPECT_EQ(readRecipeDocument(u"[1]"_s).error(), recipeNotARecipeMessage());
    // Spaces alone are not JSON either, so this message can only appear if the size is checked
    // before parsing.
    EXPECT_EQ(readRecipeDocument(QString(kMaxRecipeDocumentSize + 1, u' ')).error(), recipeTooLargeMessage());
}

TEST(RecipeDocument, TextsAreCleanedAndCutWithoutRefusingTheRecipe) {
    // Removing the zero-width space leaves " ab ", four characters, and 116 of the 200 "c" fill
    // the text up to 120. Its leading space stays, because a text piece may be a separator. The
    // version prefix is cut from 30 to 20.
    Json document = documentWith(Json::array({
        {{"t", "text"}, {"v", " a\u200bb " + std::string(200, 'c')}},
        {{"t", "version"}, {"pre", std::string(30, 'v')}, {"n", 2}},
    }));
    // The two leading spaces count towards the 60, leaving room for 58 letters. Trimming before
    // the cut would give 60 letters instead.
    document["name"] = "  " + std::string(80, 'n') + "  ";
    const auto read = parseRecipe(document);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, QString(58, u'n'));  // cut to 60, then trimmed
    EXPECT_EQ(std::get<RecipeTextPiece>(read->pieces.at(0)).text, u" ab "_s + QString(116, u'c'));
    EXPECT_EQ(std::get<RecipeVersionPiece>(read->pieces.at(1)).prefix, QString(20, u'v'));

    // A name of the wrong type becomes empty and the recipe still opens, unlike a wrong type
    // inside a token.
    document["name"] = 5;
    EXPECT_EQ(parseRecipe(document)->name, QString());
}

TEST(RecipeDocument, FilesAreWrittenAndOpenedAndLargeOnesRefusedUnread) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"rename-recipe.json"_s);
    ASSERT_TRUE(writeRecipeFile(path, everyKind(), kSavedAt).has_value());
    const auto opened = readRecipeFile(path);
    ASSERT_TRUE(opened.has_value()) << opened.error().toStdString();
    EXPECT_EQ(*opened, everyKind());

    // A valid document padded past the limit is still refused.
    const QByteArray document = encodeRecipe(everyKind(), kSavedAt).toUtf8();
    // JSON allows trailing spaces, so the padded document would still parse and size is the one
    // reason left to refuse it. The padding brings it to exactly one byte over the limit.
    const QString large = test::writeFile(dir.path(), u"large.json"_s,
                                          document + QByteArray(kMaxRecipeDocumentSize + 1 - document.size(), ' '));
    EXPECT_EQ(readRecipeFile(large).error(), recipeTooLargeMessage());

    // Failures of the file system come back as errors too, and writing does not create missing
    // folders.
    EXPECT_FALSE(readRecipeFile(dir.filePath(u"missing.json"_s)).has_value());
    EXPECT_FALSE(writeRecipeFile(dir.filePath(u"no/such/folder/r.json"_s), everyKind(), kSavedAt).has_value());
}

}  // namespace
}  // namespace vlx
