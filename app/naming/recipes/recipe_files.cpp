/*
 * Moves a rename recipe between a file on disk and memory, with the size limit enforced on reading
 * and the document format left to the recipe document functions.
 */
#include "app/naming/recipes/recipe_files.h"

#include "app/core/file_io.h"
#include "app/naming/recipes/recipe_document.h"

#include <QFile>

namespace vlx {

Result<RenameRecipe> readRecipeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::make_unexpected(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
    if (file.size() > kMaxRecipeDocumentSize) return tl::make_unexpected(recipeTooLargeMessage());
    // Read one byte past the limit: a file that grew since its size was asked is refused too.
    const QByteArray bytes = file.read(kMaxRecipeDocumentSize + 1);
    if (bytes.size() > kMaxRecipeDocumentSize) return tl::make_unexpected(recipeTooLargeMessage());
    // A failed read can look like a short or empty file, so without this check a partial text
    // would be parsed as if it were the whole document.
    if (file.error() != QFileDevice::NoError)
        return tl::make_unexpected(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
    return readRecipeDocument(QString::fromUtf8(bytes));
}

Result<void> writeRecipeFile(const QString& path, const RenameRecipe& recipe, const QDateTime& now) {
    return writeFileAtomically(path, encodeRecipe(recipe, now).toUtf8());
}

}  // namespace vlx
