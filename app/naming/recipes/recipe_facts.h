#pragma once

#include "app/naming/recipes/recipe_evaluation.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

class QThreadPool;

namespace vlx {

// One file chosen for a recipe rename.
struct RecipeChosenFile {
    std::optional<qint64> itemId;
    QString path;
};

// Whether a file with this extension (".JPG", ".heic") is dated as a photo.
bool isRecipePhotoExtension(const QString& extension);

// Reads what the recipe pieces need, blocking on the disk: for every file in
// order its modification time and, for photos, its taken date (none for a
// file that is not there), and every entry of the files' folders, each folder
// listed once, not recursively. A folder that cannot be listed is logged and
// skipped.
RecipeFactsBatch collectRecipeFacts(const QList<RecipeChosenFile>& files);

// collectRecipeFacts on `pool` (the global pool when null).
QFuture<RecipeFactsBatch> readRecipeFacts(const QList<RecipeChosenFile>& files, QThreadPool* pool = nullptr);

}  // namespace vlx
