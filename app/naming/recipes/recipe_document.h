#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

// The "vlx-rename-recipe" document (version 1) a recipe is saved to, opened
// from and remembered as.

inline constexpr auto kRecipeDocumentSchema = "vlx-rename-recipe";
// A document longer than this (bytes of a file, characters of a text) is refused unread.
inline constexpr qsizetype kMaxRecipeDocumentSize = 65536;
inline constexpr int kRecipeDocumentNameLimit = 60;

// The settings key of the last recipe used.
inline constexpr auto kLastRecipeSettingsKey = "rename_recipe_last";

// The refusals a reader gives.
QString recipeTooLargeMessage();      // "This file is too large to be a rename recipe."
QString recipeNotARecipeMessage();    // "This file is not a rename recipe."
QString recipeDamagedMessage();       // "This recipe is damaged and could not be opened."
QString recipeNewerVersionMessage();  // "This recipe was saved by a newer version of VLX. ..."

// The piece's object: "t" with its tag, then the piece's own keys.
nlohmann::ordered_json recipePieceToJson(const RecipePiece& piece);
// The document object: "schema", "version", "exportedAt" (`now` in UTC), "name", "tokens".
nlohmann::ordered_json recipeToJson(const RenameRecipe& recipe, const QDateTime& now);
// The document text, indented by two spaces.
QString encodeRecipe(const RenameRecipe& recipe, const QDateTime& now);

// Reads one piece object; nothing for an unknown kind, a missing or wrongly
// typed key, a fraction or a value out of its range. Texts lose invisible
// characters and are cut to their limit, never trimmed.
std::optional<RecipePiece> parsePiece(const nlohmann::ordered_json& object);
// Reads a document object, or gives the sentence that refuses it: a wrong
// schema, a version that is not a whole number above 0 or is above 1, a
// "tokens" list missing or of 25 entries or more, or any piece parsePiece
// refuses. A name that is not a text reads as empty.
Result<RenameRecipe> parseRecipe(const nlohmann::ordered_json& object);
// Reads a document text: too large, not JSON or not an object are refused first.
Result<RenameRecipe> readRecipeDocument(const QString& text);

}  // namespace vlx
