// Undo of photo conversions and shrinks: the converted or smaller copies go
// to the trash, and a shrunk photo's original comes back out of the trash.
#include "app/catalog/scan/file_kinds.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/sql_value.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/later_changes_index.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/track_record/entry_details.h"
#include "app/track_record/file_product_steps.h"
#include "app/track_record/file_product_undos.h"
#include "app/trash/trash_restore.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

bool heldByARoot(const QString& path, const QStringList& rootPaths) {
    const QString canonical = canonicalLibraryPath(path);
    return std::any_of(rootPaths.cbegin(), rootPaths.cend(),
                       [&](const QString& root) { return isInsideFolder(canonical, canonicalLibraryPath(root)); });
}

// One file a conversion made, and the stamp of what it left there (none for
// an entry written before sets kept one).
struct MadeFile {
    QString path;
    std::optional<FileStamp> left;
};

// The files of a set's "files" list: a path each, or an object with its
// path and the stamp of what the conversion left there.
std::vector<MadeFile> listedFiles(const nlohmann::json& listed) {
    std::vector<MadeFile> files;
    for (const auto& file : listed) {
        if (file.is_string()) {
            files.push_back({QString::fromStdString(file.get<std::string>()), std::nullopt});
        } else if (file.is_object() && file.contains("path") && file["path"].is_string()) {
            files.push_back({QString::fromStdString(file["path"].get<std::string>()),
                             leftFileStampOf(QString::fromStdString(file.dump()))});
        }
    }
    return files;
}

FileProductUndo undoPhotoConvert(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    const nlohmann::json details = detailsObjectOf(entry);
    const auto listed = details.find("files");
    const bool hasList = listed != details.end() && listed->is_array();
    const std::vector<MadeFile> made =
        hasList ? listedFiles(*listed) : std::vector<MadeFile>{{entry.targetPath, std::nullopt}};
    QStringList files;
    for (const MadeFile& file : made) files << file.path;
    // The copies are never the last picture left: they stay unless the
    // original is still there.
    const QString original = context.laterChanges.follow(entry.sourcePath, entry.id).path;
    const bool originalIsACopy = std::any_of(files.cbegin(), files.cend(), [&](const QString& file) {
        return canonicalPathOf(file) == canonicalPathOf(original);
    });
    if (originalIsACopy || !isPlainFileAt(original)) {
        return refusedUndo(
            entry,
            QStringLiteral("The original is no longer at \"%1\", so the converted copy was kept.").arg(original));
    }
    if (!hasList) {
        if (const std::optional<QString> other = notTheFileItMade(entry)) return refusedUndo(entry, *other);
    }
    QStringList rootPaths = libraryRootPathsOf(context.database);
    if (hasList && !heldByARoot(entry.targetPath, rootPaths)) rootPaths = {QFileInfo(entry.targetPath).path()};

    // Only what the conversion left goes: a file changed or put there since
    // stays, and the user is told.
    QStringList leftAlone;
    int moved = 0;
    for (const MadeFile& file : made) {
        if (!isPlainFileAt(file.path)) continue;
        if (file.left) {
            if (const std::optional<QString> unlike = unlikeLeftFile(file.path, *file.left)) {
                leftAlone << *unlike;
                continue;
            }
        }
        const auto trashed = moveProductToTrash(context.database, file.path, rootPaths);
        if (!trashed) return refusedUndo(entry, QStringLiteral("The converted copy could not be moved to the trash."));
        if (*trashed) ++moved;
    }
    if (moved == 0) {
        if (!leftAlone.isEmpty()) {
            return refusedUndo(entry,
                               QStringLiteral("Nothing was moved: %1.").arg(leftAlone.join(QStringLiteral("; "))));
        }
        return refusedUndo(entry, QStringLiteral("The converted copy is no longer there."));
    }
    // A set's folder goes once it is empty, also after the last of the icons
    // a start recorded one by one.
    if (hasList) (void)removeEmptyFolder(QFileInfo(entry.targetPath).absoluteFilePath());
    if (const auto set = textMember(details, "iconSet"); set && !set->isEmpty()) (void)removeEmptyFolder(*set);
    FileProductUndo undone = markProductUndone(context, entry, {entry.id});
    if (!undone.refusal && !leftAlone.isEmpty()) {
        undone.note = QStringLiteral("%1: the other files went to the trash, but %2, so %3 left where %4.")
                          .arg(entry.originalFileName, leftAlone.join(QStringLiteral("; ")),
                               leftAlone.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"),
                               leftAlone.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
    }
    return undone;
}

// The media item of the smaller copy (or the one the entry names) describes
// the original again.
void repointPhotoRow(LibraryDatabase& database, const QString& smaller, const QString& original,
                     std::optional<qint64> itemId) {
    const qint64 size = QFileInfo(original).size();
    auto done = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            auto row = libraryMediaItemAtPath(session, smaller);
            if (row && !*row) row = libraryMediaItemAtPath(session, canonicalLibraryPath(smaller));
            if (!row) return tl::make_unexpected(row.error());
            const std::vector<TableChange> changes{TableChange{QStringLiteral("library_media_items")}};
            if (*row) {
                if (auto followed = followRenameInLibraryIn(session, (*row)->filePath, original); !followed) {
                    return followed;
                }
                auto sized = session.write("UPDATE library_media_items SET file_size = ? WHERE id = ?",
                                           {size, (*row)->id}, changes);
                if (!sized) return tl::make_unexpected(sized.error());
                return {};
            }
            if (!itemId) return {};
            auto pointed = session.write(
                "UPDATE library_media_items SET file_path = ?, file_name = ?, extension = ?, file_size = ? WHERE id = "
                "?",
                {original, lastSegmentOfPath(original), fileExtension(original), size, *itemId}, changes);
            if (!pointed) return tl::make_unexpected(pointed.error());
            return {};
        });
    });
    if (!done) {
        qWarning().noquote()
            << QStringLiteral("PhotoConvertService: library row update failed: %1").arg(done.error().message);
    }
}

FileProductUndo undoPhotoShrink(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    const nlohmann::json details = detailsObjectOf(entry);
    QString trashPath = textMember(details, "trashPath").value_or(QString());
    if (trashPath.isEmpty())
        return refusedUndo(entry, QStringLiteral("This entry did not record where the original went."));
    std::optional<TrackRecordEntry> trashEntry;
    if (!isPlainFileAt(trashPath)) {
        trashEntry = recoveredSetAsideInTrash(context.entries, entry);
        if (trashEntry) trashPath = trashEntry->targetPath;
    }
    if (!isPlainFileAt(trashPath)) return refusedUndo(entry, originalGoneFromTrash(context) + u'.');
    const QString& original = entry.sourcePath;
    const QString& smaller = entry.targetPath;
    if (!checkFileOperationAccess(original, smaller))
        return refusedUndo(entry, QStringLiteral("This folder is no longer part of the library."));
    const std::optional<qint64> itemId = integerMember(details, "itemId");

    std::optional<QString> trashedCopy;
    if (isPlainFileAt(smaller)) {
        if (const std::optional<QString> other = notTheFileItMade(entry)) return refusedUndo(entry, *other);
        const auto trashed =
            moveProductToTrash(context.database, smaller, libraryRootPathsOf(context.database), itemId);
        if (!trashed) {
            return refusedUndo(entry, QStringLiteral("The smaller copy could not be moved to the trash, so nothing was "
                                                     "changed."));
        }
        trashedCopy = *trashed;
    }
    const auto putCopyBack = [&] {
        if (trashedCopy && !moveBackFromTrash(context.database, *trashedCopy, smaller)) {
            qWarning().noquote() << "PhotoConvertService: the smaller copy stays in the trash at" << *trashedCopy;
        }
    };
    if (existsAtAll(original)) {
        putCopyBack();
        return refusedUndo(entry, QStringLiteral("Another file is now called \"%1\", so the original was not put back.")
                                      .arg(QFileInfo(original).fileName()));
    }
    if (const std::optional<QString> failed = moveKeptFileBack(context.database, entry, trashPath, original)) {
        qWarning().noquote() << "PhotoConvertService: original not put back from" << trashPath + u':' << *failed;
        putCopyBack();
        return refusedUndo(entry, QStringLiteral("The original could not be put back."));
    }
    removeTrashNote(trashPath);
    repointPhotoRow(context.database, smaller, original, itemId);
    std::vector<qint64> ids{entry.id};
    if (trashEntry) ids.push_back(trashEntry->id);
    return markProductUndone(context, entry, std::move(ids));
}

}  // namespace

FileProductUndo undoPhotoChange(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    // Details that are not JSON may have named any file: nothing is touched.
    if (!detailsAreJson(entry)) return refusedUndo(entry, QStringLiteral("This entry cannot be read."));
    if (entry.changeType == u"photo_shrink") return undoPhotoShrink(context, entry);
    return undoPhotoConvert(context, entry);
}

}  // namespace vlx
