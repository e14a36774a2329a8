#include "app/track_record/file_reversal.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/later_changes_index.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/case_safe_rename.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/platform/file_ops/move_no_replace.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/track_record/recently_restored_paths.h"
#include "app/track_record/review_reopen.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trashed_library_row.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

QString destinationTaken(const QString& place) {
    return QStringLiteral("Destination already exists: %1").arg(place);
}

// The move itself, after every check; none when the file is at `target`.
std::optional<QString> moveBack(const QString& current, const QString& target, bool caseOnly,
                                const TrackRecordEntry& entry, const CopyMadeHook& copyMade) {
    const RenameResult renamed = caseOnly ? renameCaseSafe(current, target) : moveNoReplace(current, target, copyMade);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            return std::nullopt;
        case RenameOutcome::Taken:
            return destinationTaken(target);
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    return QStringLiteral("%1: %2").arg(entry.originalFileName, renamed.message);
}

// A trashed file that came back: its note in the trash would otherwise list
// it as still trashed, and its library row comes back.
void settleTrashUndo(LibraryDatabase& database, const TrackRecordEntry& entry, const QString& trashedPath,
                     const QString& restored, const SubtitleLinkHooks& subtitleLinks) {
    const RemovalResult removed = removeFile(trashedPath + QStringLiteral(".meta.json"));
    if (removed.outcome == RemovalOutcome::Failed) {
        qWarning().noquote() << "TrackRecord: trash note of" << trashedPath << "stays:" << removed.message;
    }
    if (entry.details) (void)TrashedLibraryRow::restore(database, *entry.details, restored);
    reopenRejectedReview(database, entry, restored, subtitleLinks);
}

// An entry written before entries kept their file's stamp: the library row
// that followed the file holds the size and modification time the scan saw,
// where it noted them. Why the file is not that one; none when nothing
// tells otherwise.
std::optional<QString> unlikeLibraryRow(LibraryDatabase& database, const QString& path) {
    const auto rows = database.run(
        [&](DbSession& session) -> DbResult<std::vector<std::pair<std::optional<qint64>, std::optional<QDateTime>>>> {
            std::vector<std::pair<std::optional<qint64>, std::optional<QDateTime>>> found;
            auto episodes = selectWhere<LibraryEpisodes>(session, "WHERE file_path = ?", {path});
            if (!episodes) return tl::make_unexpected(episodes.error());
            for (const LibraryEpisode& row : *episodes) found.emplace_back(row.fileSize, row.fileModifiedAt);
            auto movies = selectWhere<LibraryMovies>(session, "WHERE file_path = ?", {path});
            if (!movies) return tl::make_unexpected(movies.error());
            for (const LibraryMovie& row : *movies) found.emplace_back(row.fileSize, row.fileModifiedAt);
            return found;
        });
    if (!rows) {
        qWarning().noquote() << "TrackRecord: the library row of" << path << "was not read:" << rows.error().message;
        return std::nullopt;
    }
    const std::optional<FileStamp> now = fileStamp(path);
    if (!now) return std::nullopt;
    for (const auto& [size, modified] : *rows) {
        const bool otherSize = size && *size != now->size;
        // The scan notes whole seconds.
        const bool otherTime = modified && modified->toSecsSinceEpoch() != now->modifiedNs / 1'000'000'000;
        if (otherSize || otherTime) {
            return QStringLiteral(
                       "this change was recorded before VLX kept what each file is, and \"%1\" is "
                       "not the file the library knew there (its size or modification time differ)")
                .arg(QFileInfo(path).fileName());
        }
    }
    return std::nullopt;
}

// The details of the entry as the table holds them now: a change made since
// the run read its entries (an undo's rewrite of the file) renews stamps.
std::optional<QString> currentDetailsOf(LibraryDatabase& database, const TrackRecordEntry& entry) {
    const auto read = database.run([&](DbSession& session) {
        return selectWhere<TrackRecordEntries>(session, "WHERE id = ?", {entry.id});
    });
    if (!read || read->empty()) return entry.details;
    return read->front().details;
}

// Why the file at `current` is not the one the entry's change (or the last
// later move of it) left there; none when it is, or when nothing tells.
std::optional<QString> notTheFileLeft(LibraryDatabase& database, const FollowedPlace& place,
                                      const TrackRecordEntry& entry) {
    const std::optional<QString> details = currentDetailsOf(database, place.lastMove ? *place.lastMove : entry);
    if (const std::optional<FileStamp> stamp = leftFileStampOf(details)) return unlikeLeftFile(place.path, *stamp);
    return unlikeLibraryRow(database, place.path);
}

// Whether the folder is gone now; a failure is logged.
bool removedIfEmpty(const QString& folder) {
    const EmptyFolderRemovalResult removed = removeEmptyFolder(folder);
    if (removed.outcome == EmptyFolderOutcome::Failed) {
        qWarning().noquote() << "TrackRecord: folder" << folder << "stays:" << removed.message;
    }
    return removed.outcome == EmptyFolderOutcome::Removed || removed.outcome == EmptyFolderOutcome::Absent;
}

// Deepest first, and only while each is empty: a folder that holds anything
// now, the user's or another undone file's, stays with every folder above it.
void removeFoldersTheChangeMade(const TrackRecordEntry& entry) {
    const QStringList folders = foldersMadeBy(entry);
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
        if (!removedIfEmpty(*it)) return;
    }
}

// An earlier move of the batch made the folder this file left; the move that
// made it was undone while this file still kept it, so it goes now.
void removeFoldersTheBatchMade(const QString& leftFile, const QSet<QString>& madeByItsBatch) {
    for (QString folder = QFileInfo(leftFile).path(); madeByItsBatch.contains(folder);
         folder = QFileInfo(folder).path()) {
        if (!removedIfEmpty(folder)) return;
    }
}

}  // namespace

QStringList foldersMadeBy(const TrackRecordEntry& entry) {
    const Json details = Json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object()) return {};
    const Json folders = details.value(kMadeFoldersDetailsKey, Json::array());
    if (!folders.is_array()) return {};
    QStringList made;
    for (const Json& folder : folders) {
        // A list spoilt anywhere is trusted nowhere: no folder is removed on its word.
        if (!folder.is_string()) return {};
        made << QString::fromStdString(folder.get<std::string>());
    }
    return made;
}

BatchMadeFolders::BatchMadeFolders(const std::vector<TrackRecordEntry>& entries) {
    for (const TrackRecordEntry& entry : entries) {
        if (!entry.batchId || entry.batchId->isEmpty()) continue;
        QStringList folders = foldersMadeBy(entry);
        if (!folders.isEmpty()) byBatch_[*entry.batchId].push_back({entry.id, std::move(folders)});
    }
}

QSet<QString> BatchMadeFolders::madeBefore(const TrackRecordEntry& entry) const {
    QSet<QString> folders;
    if (!entry.batchId) return folders;
    for (const Made& made : byBatch_.value(*entry.batchId)) {
        if (made.id >= entry.id) continue;
        for (const QString& folder : made.folders) folders.insert(folder);
    }
    return folders;
}

QString placeToRestoreTo(const TrackRecordEntry& entry) {
    const QString oldName = QFileInfo(entry.sourcePath).fileName();
    if (entry.originalFileName != oldName && entry.originalFileName.compare(oldName, Qt::CaseInsensitive) == 0) {
        return QFileInfo(entry.sourcePath).path() + u'/' + entry.originalFileName;
    }
    return entry.sourcePath;
}

// Whether the file at the entry's target is still the one its stamp (as the
// table holds it now) tells.
bool stillWhereItWasLeft(LibraryDatabase& database, const TrackRecordEntry& entry) {
    const std::optional<FileStamp> stamp = leftFileStampOf(currentDetailsOf(database, entry));
    return stamp && !unlikeLeftFile(entry.targetPath, *stamp);
}

std::optional<QString> reverseFileChange(LibraryDatabase& database, const LaterChangesIndex& index,
                                         TrackRecordEntry& entry, const QSet<QString>& madeByItsBatch,
                                         const SubtitleLinkHooks& subtitleLinks) {
    FollowedPlace place = index.follow(entry.targetPath, entry.id);
    if (place.refusal) return place.refusal;
    // A later entry that moved a file away from the target while the file
    // this entry left is still there moved another one (the original that
    // stepped aside for its tagged copy, sent to the trash by the start
    // after a kill): this file is undone from where it was left.
    if (place.path != entry.targetPath && stillWhereItWasLeft(database, entry))
        place = FollowedPlace{entry.targetPath, std::nullopt, std::nullopt};
    const QString& current = place.path;
    const QString target = index.underRenamedFolders(placeToRestoreTo(entry), entry.id);
    if (!checkFileOperationAccess(current, target))
        return QStringLiteral("Path outside sandbox: %1").arg(entry.originalFileName);
    if (!fileIdentity(current)) {
        if (current != entry.targetPath) {
            return QStringLiteral("File was moved after this operation and is no longer found. Last known path: %1")
                .arg(current);
        }
        return QStringLiteral("Not found: %1").arg(entry.targetPath);
    }
    // A later change (a restore from the trash, a rename back) already put
    // the file where this entry says it was: there is nothing to move.
    if (current == target) {
        return QStringLiteral("%1 is already back at %2: a later change put it there, so nothing was moved.")
            .arg(entry.originalFileName, target);
    }
    const QFileInfo found(current);
    if (found.isSymLink() || !found.isFile()) {
        return QStringLiteral("%1: what is at %2 now is not the file that was changed, so nothing was moved.")
            .arg(entry.originalFileName, current);
    }
    if (const std::optional<QString> other = notTheFileLeft(database, place, entry)) {
        return QStringLiteral("%1: %2, so nothing was moved.").arg(entry.originalFileName, *other);
    }
    // A case-only pair is one file spelled two ways only while nothing else
    // holds the exact old spelling; otherwise that other file is protected
    // like any other taken name.
    const bool caseOnly = current != target && current.compare(target, Qt::CaseInsensitive) == 0 &&
                          fileIdentity(target) == fileIdentity(current);
    if (!caseOnly && fileIdentity(target)) return destinationTaken(target);

    std::optional<TargetPathReservation> reservation = reserveTargetPath(target);
    if (!reservation) return destinationTaken(target);
    const auto madeFolders = makeFolders(QFileInfo(target).path());
    if (!madeFolders) {
        return QStringLiteral("%1: the folder %2 could not be made (%3)")
            .arg(entry.originalFileName, QFileInfo(target).path(), madeFolders.error().message);
    }
    JournalledFileOp change(database, undoStepOrigin(entry));
    std::optional<QString> refused;
    const bool moved = change.take(kFileOpMove, current, target, undoStepDetails(entry), [&] {
        crashPoint("undo-after-intent");
        refused = moveBack(current, target, caseOnly, entry, change.copyHook());
        return !refused;
    });
    if (!moved) {
        removeMadeFolders(*madeFolders);
        if (refused) return refused;
        return QStringLiteral("%1: %2").arg(entry.originalFileName, change.journalError().value_or(QString()));
    }
    reservation->release();
    // A watch folder that sees the file arrive leaves it where the user put it back.
    noteRestoredPath(target, SystemClock::instance());
    crashPoint("undo-after-move");
    if (auto recorded = change.record(undoStepRecord(entry.id)); !recorded) {
        return QStringLiteral("%1: %2").arg(entry.originalFileName, recorded.error().message);
    }
    if (entry.changeType == u"trash") settleTrashUndo(database, entry, current, target, subtitleLinks);
    removeFoldersTheChangeMade(entry);
    removeFoldersTheBatchMade(current, madeByItsBatch);
    return std::nullopt;
}

}  // namespace vlx
