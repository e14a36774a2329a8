// Undo of photo conversions and shrinks: the converted or smaller copies go
// to the trash, and a shrunk photo's original comes back out of the trash.
#include "app/catalog/scan/file_kinds.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/sql_value.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/later_changes_index.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/track_record/conversion_undo_steps.h"
#include "app/track_record/entry_details.h"
#include "app/track_record/file_product_steps.h"
#include "app/track_record/file_product_undos.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trash_restore.h"
#include "app/trash/trash_service.h"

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
    // stays, and the user is told. The files go as one journalled change
    // recorded with the entry's undo: all of them, or none.
    QStringList leftAlone;
    QStringList trashedFiles;
    JournalledFileOp change(context.database, undoStepOrigin(entry));
    for (const MadeFile& file : made) {
        if (!isPlainFileAt(file.path)) continue;
        if (file.left) {
            if (const std::optional<QString> unlike = unlikeLeftFile(file.path, *file.left)) {
                leftAlone << *unlike;
                continue;
            }
        }
        const auto trashed = takeTrashStep(change, file.path, rootPaths, nlohmann::ordered_json::object());
        if (!trashed) {
            // The copies already in the trash come back to their names.
            if (change.putBack().outcome == RenameOutcome::Done && change.unrecorded().empty()) {
                for (const QString& back : std::as_const(trashedFiles)) removeTrashNote(back);
                return refusedUndo(entry, QStringLiteral("A converted copy could not be moved to the trash, so "
                                                         "nothing was changed."));
            }
            (void)change.record(stepsOnlyRecord());
            return refusedUndo(entry, QStringLiteral("A converted copy could not be moved to the trash, and the "
                                                     "others could not all be put back: they are in the VLX trash."));
        }
        if (*trashed) trashedFiles << **trashed;
    }
    if (trashedFiles.isEmpty()) {
        if (!leftAlone.isEmpty()) {
            return refusedUndo(entry,
                               QStringLiteral("Nothing was moved: %1.").arg(leftAlone.join(QStringLiteral("; "))));
        }
        return refusedUndo(entry, QStringLiteral("The converted copy is no longer there."));
    }
    FileChangeRecord record{QDateTime::currentDateTimeUtc(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        return markEntryReverted(session, entry.id, record.changedAt);
    };
    if (auto recorded = change.record(record); !recorded) {
        // The steps stay open: the next start records the trash moves.
        return refusedUndo(entry,
                           QStringLiteral("the copies went to the trash, but this could not be marked undone: %1")
                               .arg(recorded.error().message));
    }
    // A set's folder goes once it is empty, also after the last of the icons
    // a start recorded one by one.
    if (hasList) (void)removeEmptyFolder(QFileInfo(entry.targetPath).absoluteFilePath());
    if (const auto set = textMember(details, "iconSet"); set && !set->isEmpty()) (void)removeEmptyFolder(*set);
    FileProductUndo undone{std::nullopt, {entry.id}};
    if (!leftAlone.isEmpty()) {
        undone.note = QStringLiteral("%1: the other files went to the trash, but %2, so %3 left where %4.")
                          .arg(entry.originalFileName, leftAlone.join(QStringLiteral("; ")),
                               leftAlone.size() == 1 ? QStringLiteral("it was") : QStringLiteral("they were"),
                               leftAlone.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
    }
    return undone;
}

// In the undo's transaction, after the rows that followed the smaller copy
// were pointed at the original: the media item the entry names takes the
// original when no row describes it yet.
DbResult<void> pointNamedItemIn(DbSession& session, const QString& original, std::optional<qint64> itemId) {
    if (!itemId) return {};
    auto row = libraryMediaItemAtPath(session, original);
    if (!row) return tl::make_unexpected(row.error());
    if (*row) return {};
    const std::vector<TableChange> changes{TableChange{QStringLiteral("library_media_items")}};
    auto pointed = session.write(
        "UPDATE library_media_items SET file_path = ?, file_name = ?, extension = ?, file_size = ? WHERE id = ?",
        {original, lastSegmentOfPath(original), fileExtension(original), QFileInfo(original).size(), *itemId}, changes);
    if (!pointed) return tl::make_unexpected(pointed.error());
    return {};
}

// One journalled change, as a conversion's undo is: the smaller copy into
// the trash (its step holding the whole undo, so the start after a kill
// finishes it or puts the copy back), then the original back out of the
// trash, recorded together.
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

    ConversionUndoFacts facts;
    facts.undone.push_back(entry.id);
    if (trashEntry) facts.undone.push_back(trashEntry->id);
    facts.converted = smaller;
    facts.original = original;
    facts.kept = trashPath;
    facts.keptInTrash = true;
    facts.keptSize = QFileInfo(trashPath).size();
    JournalledFileOp change(context.database, undoStepOrigin(entry));
    std::optional<QString> trashedCopy;
    if (isPlainFileAt(smaller)) {
        if (const std::optional<QString> other = notTheFileItMade(entry)) return refusedUndo(entry, *other);
        const auto trashed =
            takeTrashStep(change, smaller, libraryRootPathsOf(context.database), conversionUndoStepFacts(facts));
        if (!trashed) {
            return refusedUndo(entry, QStringLiteral("The smaller copy could not be moved to the trash, so nothing was "
                                                     "changed."));
        }
        trashedCopy = *trashed;
        crashPoint("photo-undo-after-trash");
    }
    // The undo stops: the smaller copy takes its name again, its trash step
    // closing as never taken, or stays in the trash with its step recorded.
    const auto givenUp = [&](const QString& refusal) {
        if (!trashedCopy) return refusedUndo(entry, refusal);
        if (change.putBack().outcome == RenameOutcome::Done && change.unrecorded().empty()) {
            removeTrashNote(*trashedCopy);
            return refusedUndo(entry, refusal);
        }
        (void)change.record(stepsOnlyRecord());
        return refusedUndo(entry, refusal + QStringLiteral(" The smaller copy could not be put back: it is in the VLX "
                                                           "trash at \"%1\".")
                                                .arg(*trashedCopy));
    };
    if (existsAtAll(original)) {
        return givenUp(QStringLiteral("Another file is now called \"%1\", so the original was not put back.")
                           .arg(QFileInfo(original).fileName()));
    }
    if (const std::optional<QString> failed = takeKeptFileBack(change, undoStepDetails(entry), trashPath, original)) {
        qWarning().noquote() << "PhotoConvertService: original not put back from" << trashPath + u':' << *failed;
        return givenUp(QStringLiteral("The original could not be put back."));
    }
    crashPoint("photo-undo-after-original");
    tidyKeptPlace(facts);
    FileChangeRecord record{QDateTime::currentDateTimeUtc(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        if (auto recorded = recordConversionUndoIn(session, facts, record.changedAt); !recorded) return recorded;
        return pointNamedItemIn(session, original, itemId);
    };
    if (auto recorded = change.record(record); !recorded) {
        // The steps stay open: the next start records this undo.
        return refusedUndo(entry, QStringLiteral("the change was put back, but could not be marked undone: %1")
                                      .arg(recorded.error().message));
    }
    return FileProductUndo{std::nullopt, facts.undone, std::nullopt};
}

}  // namespace

FileProductUndo undoPhotoChange(const FileProductUndoContext& context, const TrackRecordEntry& entry) {
    // Details that are not JSON may have named any file: nothing is touched.
    if (!detailsAreJson(entry)) return refusedUndo(entry, QStringLiteral("This entry cannot be read."));
    if (entry.changeType == u"photo_shrink") return undoPhotoShrink(context, entry);
    return undoPhotoConvert(context, entry);
}

}  // namespace vlx
