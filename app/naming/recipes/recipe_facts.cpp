/*
 * Gathers from the disk what a recipe rename needs: one facts record per chosen file, and one set
 * of the paths that exist in their folders. The file records are filled first, and the folders met
 * on the way are listed afterwards into the shared set. The future-returning entry point runs that
 * same collection on a thread pool, which keeps its blocking disk calls off the calling thread.
 */
#include "app/naming/recipes/recipe_facts.h"

#include "app/naming/engine/generated_name.h"
#include "app/naming/recipes/photo_taken_date.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>
#include <system_error>

namespace vlx {

namespace {

// A missing file still yields a record with its path and id and both times empty, so the batch
// keeps one record per chosen file.
RecipeFileFacts factsOf(const RecipeChosenFile& file) {
    RecipeFileFacts facts{file.path, file.itemId, std::nullopt, std::nullopt};
    const QFileInfo info(file.path);
    if (!info.exists()) return facts;
    const QDateTime modified = info.lastModified();
    if (modified.isValid())
        facts.modifiedAt = modified;
    else
        qWarning().noquote() << QStringLiteral("RecipeFacts: ") + file.path +
                                    QStringLiteral(": its modification time could not be read");
    if (isRecipePhotoExtension(fileNameExtension(info.fileName()))) facts.takenAt = photoTakenDate(file.path);
    return facts;
}

// Adds "<folder>/<name>" for every entry of the folder, written with the
// folder as the chosen paths write it so that the names compare as paths.
void addFolderEntries(const QString& folder, QSet<QString>& existing) {
    // The root folder arrives as an empty string: it is listed as "/" but joined as "" + "/" +
    // name, which gives "/a.jpg" and not "//a.jpg".
    const QString listed = folder.isEmpty() ? QStringLiteral("/") : folder;
    std::error_code error;
    std::filesystem::directory_iterator entries(QFile::encodeName(listed).toStdString(), error);
    // The error_code overloads report a failure instead of throwing; entries added before the
    // failure stay in the set.
    for (const std::filesystem::directory_iterator end; !error && entries != end; entries.increment(error))
        existing.insert(folder + u'/' + QFile::decodeName(QByteArray::fromStdString(entries->path().filename())));
    if (error) {
        qWarning().noquote() << QStringLiteral("RecipeFacts: list ") + listed + QStringLiteral(": ") +
                                    QString::fromLocal8Bit(error.message());
    }
}

}  // namespace

bool isRecipePhotoExtension(const QString& extension) {
    static const QStringList photos = {QStringLiteral(".jpg"),  QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                       QStringLiteral(".tif"),  QStringLiteral(".tiff"), QStringLiteral(".heic"),
                                       QStringLiteral(".heif"), QStringLiteral(".webp"), QStringLiteral(".dng")};
    return photos.contains(extension.toLower());
}

RecipeFactsBatch collectRecipeFacts(const QList<RecipeChosenFile>& files) {
    RecipeFactsBatch batch;
    QStringList folders;
    QSet<QString> seen;
    for (const RecipeChosenFile& file : files) {
        batch.files.append(factsOf(file));
        // "/pics/a.jpg" gives "/pics", while "/a.jpg" has its slash at 0 and gives the empty
        // string that addFolderEntries lists as the root.
        const QString folder = file.path.left(std::max<qsizetype>(file.path.lastIndexOf(u'/'), 0));
        if (!seen.contains(folder)) {
            seen.insert(folder);
            folders.append(folder);
        }
    }
    for (const QString& folder : folders) addFolderEntries(folder, batch.existingPaths);
    return batch;
}

QFuture<RecipeFactsBatch> readRecipeFacts(const QList<RecipeChosenFile>& files, QThreadPool* pool) {
    // The list is captured by value because the task may run after the caller's own list is gone.
    return QtConcurrent::run(pool != nullptr ? pool : QThreadPool::globalInstance(),
                             [files] { return collectRecipeFacts(files); });
}

}  // namespace vlx
