/*
 * Renames one folder on disk and makes the database follow, or tries to put the disk back when the
 * database cannot. The order in renameFolderNow matters: checks, reservation of the new path,
 * journal step, disk rename, then one transaction for all records. An undo is the same rename with
 * the names swapped; it writes no new entry and passes the id of the one to mark reverted.
 * Refusals and failures come back as a result with a message.
 */
#include "app/track_record/folder_rename/folder_rename_service.h"

#include "app/catalog/names/naming_text.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/path_helpers.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/track_record/folder_rename/folder_rename_record.h"
#include "app/track_record/folder_rename/folder_repoint.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

FolderRenameResult refusedFolderRename(const QString& message, const QString& fromPath = {},
                                       const QString& toPath = {}) {
    FolderRenameResult result;
    result.message = message;
    result.fromPath = fromPath;
    result.toPath = toPath;
    return result;
}

QString alreadyThere(const QString& name) {
    return QStringLiteral("Something called \"%1\" is already there.").arg(name);
}

QString couldNotRename(const QString& error) {
    return QStringLiteral("The folder could not be renamed: %1").arg(error);
}

// The checks that need no change anywhere; a message when the rename is refused.
std::optional<FolderRenameResult> refusal(const QString& oldPath, const QString& name, const QString& newPath) {
    if (oldPath.isEmpty() || name.isEmpty()) return refusedFolderRename(QStringLiteral("Nothing to rename."));
    // QDir::filePath returns an absolute name unchanged and joins "../x" as it stands, so without
    // this test the folder could end up under another parent.
    if (name.contains(u'/') || name.contains(u'\\')) {
        return refusedFolderRename(
            QStringLiteral("That is a path, not a folder name. The folder keeps its place; only its name "
                           "changes."));
    }
    // A name the sanitiser would alter is refused, not altered, so the folder never gets a name
    // the user did not type.
    if (sanitizeFileName(name) != name) {
        return refusedFolderRename(QStringLiteral("A folder cannot be called \"%1\" on this system.").arg(name),
                                   oldPath);
    }
    // A plain file at that path is refused here too, while a link to a folder passes, since isDir
    // follows links.
    if (!QFileInfo(oldPath).isDir())
        return refusedFolderRename(QStringLiteral("That folder is not there any more."), oldPath);
    // Has to come before the test for something already there, which would otherwise find the
    // folder itself and call its own name taken.
    if (canonicalLibraryPath(newPath) == canonicalLibraryPath(oldPath)) {
        return refusedFolderRename(QStringLiteral("That is the name it already has."), oldPath);
    }
    // lstat, so a link, even a broken one, counts as something there.
    if (fileIdentity(newPath)) return refusedFolderRename(alreadyThere(name), oldPath, newPath);
    if (protectedFolderReason(oldPath) || protectedFolderReason(newPath)) {
        return refusedFolderRename(QStringLiteral("That is a system folder."), oldPath, newPath);
    }
    const PathAccessGuard& guard = pathAccessGuardInstance();
    if (!guard.checkPathAccess(oldPath) || !guard.checkPathAccess(newPath)) {
        return refusedFolderRename(QStringLiteral("That folder is outside the folders you have added."), oldPath,
                                   newPath);
    }
    return std::nullopt;
}

// The library could not follow: the folder goes back to its old name so that
// rows and disk agree, and the journal step is closed as never done. When it
// cannot go back the step stays open, and the next start records the rename.
FolderRenameResult putBack(JournalledFileOp& change, const FolderRenameRecord& record, const QString& error) {
    const RenameResult back = change.putBack();
    if (back.outcome != RenameOutcome::Done) {
        qWarning().noquote() << "FolderRenameService: could not rename" << record.newPath << "back:" << back.message;
        // The result is a failure although the folder still bears its new name on disk; toPath
        // tells the caller where it is.
        return refusedFolderRename(
            QStringLiteral("The library could not follow the new name (%1), and the folder could not be "
                           "renamed back: %2. The library will follow at the next start.")
                .arg(error, back.message),
            record.oldPath, record.newPath);
    }
    return refusedFolderRename(
        QStringLiteral("The library could not follow the new name, so the folder keeps its old name: %1").arg(error),
        record.oldPath, record.newPath);
}

}  // namespace

FolderRenameResult renameFolderNow(LibraryDatabase& database, const QString& oldPath, const QString& newName,
                                   const FolderRenameOptions& options) {
    const QString givenOld = oldPath.trimmed();
    const QString name = newName.trimmed();
    // Cleaned first because QFileInfo takes "/tv/Old/" to be inside "/tv/Old". With the name
    // "New", "/tv/Old/" gives the parent "/tv" and the new path "/tv/New".
    const QString parent = QFileInfo(QDir::cleanPath(givenOld)).path();
    const QString newPath = QDir(parent).filePath(name);
    if (auto refusedNow = refusal(givenOld, name, newPath)) return *refusedNow;

    FolderRenameRecord record;
    // Two spellings of one folder are kept: the given one to find the library rows, and the one on
    // disk for the rename, the journal and the entry.
    record.rowsFolder = givenOld;
    record.oldPath = resolveOnDiskCase(QDir::cleanPath(givenOld));
    record.newPath = newPath;
    record.sourceDirectory = parent;
    record.recordTrackRecord = options.recordTrackRecord;
    record.undoOf = options.undoOf;

    // Held by a local until the function returns, so it also covers the database step and a
    // possible renaming back.
    std::optional<TargetPathReservation> reservation = reserveTargetPath(newPath);
    if (!reservation) return refusedFolderRename(concurrentRenameMessage(newPath), givenOld, newPath);
    const FileOpIntent intent = folderRenameIntent(record);
    JournalledFileOp change(database, FileChangeOrigin{intent.recordSource, std::nullopt, std::nullopt});
    // Kept outside the lambda because take gets only a yes or no, while the code below must tell a
    // taken name from other failures.
    RenameResult renamed{RenameOutcome::Failed, 0, {}};
    change.take(kFileOpFolder, record.oldPath, newPath, intent.details, [&] {
        renamed = renameNoReplace(record.oldPath, newPath);
        return renamed.outcome == RenameOutcome::Done;
    });
    // Tested before the outcome: when the step could not be written, `renamed` may still hold its
    // starting value, whose message is empty.
    if (const std::optional<QString>& notWritten = change.journalError()) {
        return refusedFolderRename(couldNotRename(*notWritten), givenOld, newPath);
    }
    if (renamed.outcome != RenameOutcome::Done) {
        // Something took the name after the check: it is left as it is.
        if (renamed.outcome == RenameOutcome::Taken) return refusedFolderRename(alreadyThere(name), givenOld, newPath);
        return refusedFolderRename(couldNotRename(renamed.message), givenOld, newPath);
    }

    // Read once after the disk step, so the entry and the change as a whole carry the same time.
    record.changedAt = QDateTime::currentDateTimeUtc();
    RecordedFolderRename recorded;
    // The folder's own entry replaces the per-step one, and its rows are
    // those of everything inside it.
    const auto folderRecords = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        auto written = recordFolderRenameIn(session, record);
        if (!written) return tl::make_unexpected(written.error());
        // Handed out of the transaction because the result below needs the entry's id and the row
        // count.
        recorded = std::move(*written);
        return {};
    };
    // The disk already has the new name here, so a failure cannot simply be reported: the folder
    // has to go back first.
    if (auto done = change.record({record.changedAt, std::nullopt, folderRecords, false}); !done) {
        return putBack(change, record, done.error().message);
    }

    FolderRenameResult result;
    result.ok = true;
    // Empty for an undo and for a rename that was asked not to record.
    result.entry = std::move(recorded.entry);
    // Zero is no failure: a folder without library files is renamed all the same.
    result.rowsUpdated = recorded.rows;
    result.fromPath = record.oldPath;
    result.toPath = newPath;
    return result;
}

FolderRenameService::FolderRenameService(std::shared_ptr<LibraryDatabase> database, std::function<void()> afterRename)
    : database_(std::move(database)), afterRename_(std::move(afterRename)) {}

QFuture<FolderRenameResult> FolderRenameService::renameFolder(const QString& oldPath, const QString& newName,
                                                              bool recordTrackRecord) const {
    // The lambda holds its own copies of the database pointer and the callback, so the service may
    // be destroyed while the worker runs.
    return QtConcurrent::run([database = database_, afterRename = afterRename_, oldPath, newName, recordTrackRecord] {
        FolderRenameResult result =
            renameFolderNow(*database, oldPath, newName, FolderRenameOptions{recordTrackRecord, std::nullopt});
        if (result.ok && afterRename) afterRename();
        return result;
    });
}

QFuture<DbResult<int>> FolderRenameService::repointLibraryRows(const QString& oldFolder,
                                                               const QString& newFolder) const {
    // Touches rows only: nothing is renamed on disk, journalled or entered in the Track Record.
    return QtConcurrent::run([database = database_, oldFolder, newFolder] {
        return database->run([&](DbSession& session) {
            return repointFolderRowsIn(session, FolderRepoint{oldFolder, newFolder});
        });
    });
}

QFuture<FolderRenameResult> undoFolderRename(const FolderRenameService& service, const FolderRenameResult& done) {
    // Stays empty when the rename was not recorded; the folder is then renamed back with no entry
    // to mark.
    std::optional<qint64> undoOf;
    if (done.entry) undoOf = done.entry->id;
    return QtConcurrent::run([database = service.database(), done, undoOf] {
        // For a rename from "/tv/Old" to "/tv/New" this renames "/tv/New" to "Old"; only the last
        // segment of the old path is used, as a path would be refused.
        return renameFolderNow(*database, done.toPath, lastSegmentOfPath(QDir::cleanPath(done.fromPath)),
                               FolderRenameOptions{false, undoOf});
    });
}

std::optional<QString> undoFolderRenameEntry(LibraryDatabase& database, TrackRecordEntry& entry) {
    const FolderRenameResult result =
        renameFolderNow(database, entry.targetPath, entry.originalFileName, FolderRenameOptions{false, entry.id});
    if (!result.ok) {
        // Both values go into one arg call, so a "%2" inside the folder's name is not taken for a
        // placeholder. The entry is left without a revertedAt.
        return QStringLiteral("%1: %2").arg(
            entry.originalFileName, result.message.value_or(QStringLiteral("the folder could not be renamed back")));
    }
    // The stored entry was already marked in renameFolderNow's transaction; this brings the
    // caller's copy in line.
    entry.revertedAt = QDateTime::currentDateTime();
    return std::nullopt;
}

}  // namespace vlx
