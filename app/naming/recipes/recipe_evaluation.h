#pragma once

#include "app/naming/recipes/recipe_pieces.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace vlx {

// What a recipe needs to know about one chosen file.
struct RecipeFileFacts {
    QString path;                         // full path
    std::optional<qint64> itemId;         // the Switching Yard item, when there is one
    std::optional<QDateTime> modifiedAt;  // none when the file could not be read
    std::optional<QDateTime> takenAt;     // photos only
    bool operator==(const RecipeFileFacts&) const = default;
};

struct RecipeFactsBatch {
    QList<RecipeFileFacts> files;  // in selection order
    // The full path of every entry (file or folder) present in the chosen
    // files' folders, as listed: letter case is kept, because on this
    // platform "a.jpg" and "A.jpg" are two files.
    QSet<QString> existingPaths;
    bool operator==(const RecipeFactsBatch&) const = default;
};

struct RecipeNameResult {
    QString name;               // empty when no name could be made
    bool cleaned = false;       // characters were replaced or dropped, or a device name was guarded
    bool missingValue = false;  // a piece gave nothing for this file
};

// What a preview row tells about a new name, in the order the rows list them.
enum class RecipeIssue { missingValue, cleaned, unchanged, duplicateInBatch, existsOnDisk, empty };

// duplicateInBatch, existsOnDisk and empty stop the whole batch.
bool isBlockingRecipeIssue(RecipeIssue issue);
// The sentence a preview row shows for the issue.
QString recipeIssueText(RecipeIssue issue);

struct RecipePreviewRow {
    RecipeFileFacts facts;
    QString newName;
    QList<RecipeIssue> issues;  // each once, in enum order

    bool has(RecipeIssue issue) const { return issues.contains(issue); }
    bool isBlocked() const;
    // No blocking issue and a name that differs from the current one.
    bool isRenamable() const;
};

// The name limit of a recipe's own text, in code points, before the extension.
inline constexpr int kRecipeNameLimit = 200;

struct RecipeCleaning {
    QString text;
    bool cleaned = false;
};

// A text made fit for a file name: controls dropped and the characters
// Windows forbids replaced by "_" (both set `cleaned`), emoji and invisible
// marks removed, white space folded, leading dots and trailing dots and
// spaces removed, cut to `maxLength` code points, and "_" put in front of a
// device name (con, nul.txt; also sets `cleaned`). Empty when nothing is left.
RecipeCleaning cleanRecipeName(const QString& text, int maxLength = kRecipeNameLimit);

// The new name of the file at 0-based `index` of the selection. Without an
// Extension piece the file's extension goes at the end; with one, it stands
// wherever such a piece stands. A name longer than 255 UTF-8 bytes is cut on
// a code-point boundary with its extension kept.
RecipeNameResult evaluateRecipeForFile(const QList<RecipePiece>& pieces, const RecipeFileFacts& facts, int index,
                                       const QDateTime& now);

// One preview row per file, in selection order, with one `now` for all.
// Names collide when they are the same text in the same folder: this
// platform's folders tell letter case apart, so "a.jpg" and "A.jpg" are two
// names, and renaming "A.jpg" to "a.jpg" collides with a different "a.jpg"
// already there. Paths written the Windows way ("D:\...") ignore ASCII case.
QList<RecipePreviewRow> evaluateRecipe(const RenameRecipe& recipe, const RecipeFactsBatch& batch, const QDateTime& now);

// Item id → new name for every renamable row that carries an item id.
QMap<qint64, QString> renameMapFromRows(const QList<RecipePreviewRow>& rows);

}  // namespace vlx
