#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include "app/base/result.h"

#include <QDateTime>
#include <QString>

namespace vlx {

// A recipe file the user opens: a file over 65,536 bytes is refused before
// it is read; otherwise its UTF-8 text goes through readRecipeDocument. The
// error is the sentence to show.
Result<RenameRecipe> readRecipeFile(const QString& path);

// Writes the recipe document (UTF-8) to the path the user picked, atomically.
Result<void> writeRecipeFile(const QString& path, const RenameRecipe& recipe, const QDateTime& now);

}  // namespace vlx
