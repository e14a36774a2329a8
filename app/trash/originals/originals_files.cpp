/*
 * Moves a file into a folder named "_originals" beside it, under a name that is free there and
 * never over another file. The source and the folder are looked at first, then the folder is made,
 * a free name is searched for and the journalled rename is tried. A name found free is only a
 * guess, since another program may take it at any moment; the rename decides, and when it finds
 * the name taken the search runs again. On failure the caller gets a sentence that can be shown to
 * the user.
 */
#include "app/catalog/names/naming_text.h"
#include "app/core/file_name_split.h"
#include "app/db/file_op_journal.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace vlx {

namespace {

// Bounds the retries after a lost race for a name, so names that keep being taken end in an error.
constexpr int kRenameAttempts = 100;

// 0 when something (a file, a folder, a link even to nowhere) is there,
// ENOENT when nothing is, or the error that kept the path from being looked at.
int lookAt(const QString& path, struct stat& info) {
    return fileSystemCalls().lstat(QFile::encodeName(path), info);
}

// Stem "film", extension ".mkv" and number 2 give "film (2).mkv". Only the stem is cut when the
// name would grow too long, so the number and the extension survive.
QString numberedName(const QString& stem, const QString& extension, int number) {
    const QString suffix = QStringLiteral(" (%1)").arg(number) + extension;
    // Counted in UTF-8 bytes, not characters: " (2).mkv" takes 8, and a letter such as "é" in the
    // stem takes 2.
    const qsizetype room = kMaxNameBytes - suffix.toUtf8().size();
    return cutToUtf8Bytes(stem, std::max<qsizetype>(room, 1)) + suffix;
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString findFreeFileName(const QString& path) {
    struct stat info {};
    int looked = lookAt(path, info);
    // Both ENOENT and a path that cannot be looked at end here; the caller's rename finds out
    // which it was.
    if (looked != 0) return path;
    const QFileInfo file(path);
    const QString folder = file.path();
    const QString name = file.fileName();
    const QString stem = fileStemOf(name);
    const QString extension = dottedExtensionOf(name);
    // The plain name counts as the first, so numbering starts at 2.
    for (int number = 2;; ++number) {
        const QString candidate = QDir(folder).filePath(numberedName(stem, extension, number));
        looked = lookAt(candidate, info);
        // A candidate that cannot be looked at is handed on: the rename that
        // follows never replaces, and it reports the real cause.
        if (looked != 0) return candidate;
    }
}

Result<QString> moveIntoOriginalsFolder(JournalledFileOp& change, const QString& filePath, const QString& name,
                                        const std::optional<QString>& stepDetails) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return tl::make_unexpected(
            QStringLiteral("\"%1\" is not a file name, so the file was left where it is.").arg(name));
    struct stat info {};
    if (const int looked = lookAt(filePath, info); looked != 0)
        return tl::make_unexpected(
            QStringLiteral("The file could not be found (%1), so nothing was moved.").arg(errnoText(looked)));
    // The facts come from lstat, so a link to a plain file is refused here too.
    if (!S_ISREG(info.st_mode))
        return tl::make_unexpected(
            QStringLiteral("Only a plain file can be kept as an original, so nothing was moved."));

    const QString folder = QDir(QFileInfo(filePath).path()).filePath(QStringLiteral("_originals"));
    // A link named _originals would carry the file to wherever it points.
    if (lookAt(folder, info) == 0 && !S_ISDIR(info.st_mode))
        return tl::make_unexpected(
            QStringLiteral("\"_originals\" beside the file is not a folder, so the file was "
                           "left where it is."));
    // Made durable in its parent before the file moves into it.
    const auto made = makeFolders(folder);
    if (!made)
        return tl::make_unexpected(QStringLiteral("The folder \"_originals\" could not be made (%1), so the file was "
                                                  "left where it is.")
                                       .arg(made.error().message));
    // From here on, each return but the successful one hands the folders made above to
    // removeMadeFolders, so a failed move leaves no new empty folder behind.
    auto removeMadeFolder = qScopeGuard([&] { removeMadeFolders(*made); });

    QString target = findFreeFileName(QDir(folder).filePath(name));
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        const RenameResult moved = change.rename(kFileOpMove, filePath, target, stepDetails);
        switch (moved.outcome) {
            case RenameOutcome::Done:
                removeMadeFolder.dismiss();
                return target;
            case RenameOutcome::Taken:
                // Another program took the name between the check and the rename.
                target = findFreeFileName(QDir(folder).filePath(name));
                // Continues the for loop, not the switch: each lost race uses up one of the 100
                // attempts.
                continue;
            // Possible although the folder lies beside the file, as "_originals" may itself be a
            // mount point.
            case RenameOutcome::CrossVolume:
                return tl::make_unexpected(
                    QStringLiteral("\"_originals\" is on another drive than the file, so the file "
                                   "was left where it is."));
            case RenameOutcome::Failed:
                return tl::make_unexpected(
                    QStringLiteral("The file could not be moved into \"_originals\" (%1), so it was left where it is.")
                        .arg(moved.message));
        }
    }
    return tl::make_unexpected(
        QStringLiteral("No free name was found in \"_originals\", so the file was left where "
                       "it is."));
}

}  // namespace vlx
