#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QString>
#include <QStringList>

namespace vlx {

// How the builder names pieces to the user.

// The chip's bold title: "Text", "Original name", "Part of name", "Counter",
// the date source's label, "Version" or "Extension".
QString recipePieceTitle(const RecipePiece& piece);

// The chip's line under the title: the quoted text or "(empty)", "as it is
// now", which part split at what ("2nd split at a dash (-)", "last split at
// a space"), the padded first counter value, the date format's label, the
// version tag or ".ext".
QString recipePieceDescription(const RecipePiece& piece);

// The separators offered by name, in the order the editor lists them:
// " ", "-", "_", ".", " - ", ",".
QStringList namedRecipeSeparators();

// "a space", "a dash (-)", ...; any other separator between double quotes.
QString recipeSeparatorWords(const QString& separator);

// 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th.
QString ordinalText(int number);

}  // namespace vlx
