/*
 * Puts a preserved copy back at its original path and clears away the file that stands there now,
 * if there is one. The order protects both files: the present file is renamed to a hidden name,
 * the copy moves in, and only then does the hidden file go to the trash service. One
 * JournalledFileOp carries these steps under one batch id, and the journalled details of the
 * copy's move name the hidden file for the recovery at start-up. The copy's row is deleted along
 * with writing the history entry, or by itself when that write fails.
 */
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/core/small_helpers.h"
#include "app/db/library_database.h"
#include "app/file_changes/mover/file_mover.h"
#include "app/file_changes/path_parts.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/move_no_replace.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/trash/originals/originals_audit.h"
#include "app/trash/originals/originals_disk.h"
#include "app/trash/originals/originals_restore_step.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "app/trash/originals/restored_library_rows.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace vlx {

namespace {

constexpr int kAsideAttempts = 20;

// The file at the original place steps aside under a hidden name in its own
// folder, so that it stays whole until the preserved copy has taken its name.
Result<QString> setAside(JournalledFileOp& change, const QString& path) {
    const QString folder = QFileInfo(path).path();
    for (int attempt = 0; attempt < kAsideAttempts; ++attempt) {
        // The 64-bit number is written in base 36, at most 13 digits, so the name has at most 26
        // characters however long the original name is. Staying in the same folder keeps this a
        // plain rename.
        const QString aside = QDir(folder).filePath(
            QStringLiteral(".vlx-restore-%1").arg(QRandomGenerator::global()->generate64(), 0, 36));
        const RenameResult moved = change.rename(kFileOpSetAside, path, aside);
        if (moved.outcome == RenameOutcome::Done) return aside;
        // Only a taken name is worth another try with a new number; other failures end the restore
        // before anything has moved.
        if (moved.outcome != RenameOutcome::Taken)
            return tl::make_unexpected(QStringLiteral("The file now at \"%1\" could not be set aside (%2), so nothing "
                                                      "was changed.")
                                           .arg(path, moved.message));
    }
    return tl::make_unexpected(
        QStringLiteral("No free name was found beside \"%1\", so nothing was changed.").arg(path));
}

// Moves the copy to the original name, never over a file; across drives
// through a synced copy that takes the name only once it is complete.
std::optional<QString> moveCopyIn(JournalledFileOp& change, const QString& preserved, const QString& original,
                                  const QString& details) {
    // Stands as the reason when take() returns false without having run the lambda; once the
    // lambda runs, it puts the outcome of the move here.
    QString failure = moveNotRecordedMessage();
    const bool moved = change.take(kFileOpOriginalRestore, preserved, original, details, [&] {
        const RenameResult renamed = moveNoReplace(preserved, original, change.copyHook());
        failure = renamed.outcome == RenameOutcome::Taken
                      ? QStringLiteral("Another file appeared at \"%1\" meanwhile").arg(original)
                      : renamed.message;
        return renamed.outcome == RenameOutcome::Done;
    });
    if (moved) return std::nullopt;
    return failure;
}

}  // namespace

// The claim keeps a second restore or a deletion of the same row out, and the guard releases it on
// every way out of restoreClaimed.
Result<RestoredOriginal> PreservedOriginals::restore(qint64 id) {
    if (!claim(id)) return tl::make_unexpected(QStringLiteral("This original is already being restored or deleted."));
    const auto releaseLater = qScopeGuard([&] { release(id); });
    return restoreClaimed(id);
}

// Expects the caller to hold the claim on the id. The checks come first and touch no file; from
// the set-aside on, each failure has to say where the files ended up.
Result<RestoredOriginal> PreservedOriginals::restoreClaimed(qint64 id) {
    auto found = database_.run([&](DbSession& session) { return preservedOriginalById(session, id); });
    if (!found) return tl::make_unexpected(registerFailure(found.error()));
    // Two levels: the outer result fails when the database does, the inner one is empty when there
    // is no such row.
    if (!*found)
        return tl::make_unexpected(QStringLiteral("This original is no longer in the list, so nothing was restored."));
    const PreservedOriginal row = **found;
    // An empty text means that the restore may go on.
    if (const QString refusal = restoreRefusal(row); !refusal.isEmpty()) return tl::make_unexpected(refusal);

    switch (pathState(row.preservedPath)) {
        case PathState::RegularFile:
            break;
        case PathState::Nothing:
            // With the folder gone too, the drive may just be unplugged, so the row is kept for
            // when it comes back.
            if (!folderOfPathExists(row.preservedPath)) return tl::make_unexpected(notConnectedText(row.preservedPath));
            // The copy is gone from a folder that is there: nothing is left to
            // restore, and the row goes.
            if (auto dropped =
                    database_.run([&](DbSession& session) { return deletePreservedOriginal(session, id); });
                !dropped)
                return tl::make_unexpected(registerFailure(dropped.error()));
            recordOriginalsAudit(database_, clock_, QStringLiteral("preserved_original_restore_orphan_dropped"),
                                 row.preservedPath, nlohmann::ordered_json{{"id", id}});
            // Still an error for the caller, although the row was dropped, since no file was
            // restored.
            return tl::make_unexpected(
                QStringLiteral("The preserved copy \"%1\" is no longer on the disk, so it was taken off the list.")
                    .arg(row.preservedPath));
        case PathState::SomethingElse:
        case PathState::Unreadable:
            return tl::make_unexpected(
                QStringLiteral("\"%1\" is not a plain file any more, so nothing was restored.").arg(row.preservedPath));
    }
    if (!folderOfPathExists(row.originalPath)) return tl::make_unexpected(notConnectedText(row.originalPath));

    // Taken before the original place is looked at and held until the method returns, so it spans
    // the check, both moves and the recording.
    auto reservation = reserveTargetPath(row.originalPath);
    if (!reservation) return tl::make_unexpected(concurrentRenameMessage(row.originalPath, QStringLiteral("restored")));

    // Shared by the journal steps, the move to the trash and the history entry, which ties them
    // together as one change.
    const QString batchId = newOperationId();
    // Every step journals the row and what stepped aside, so a kill at any
    // moment leaves the start what it needs to finish or undo the restore.
    JournalledFileOp change(database_, FileChangeOrigin{originalsRestoreSource(), batchId, std::nullopt});
    // Stays empty when the original place was free; the undo and the trash step below both depend
    // on it.
    std::optional<QString> aside;
    switch (pathState(row.originalPath)) {
        case PathState::Nothing:
            break;
        case PathState::RegularFile: {
            auto moved = setAside(change, row.originalPath);
            if (!moved) return tl::make_unexpected(moved.error());
            aside = *moved;
            break;
        }
        case PathState::SomethingElse:
        case PathState::Unreadable:
            return tl::make_unexpected(
                QStringLiteral("Something other than a file is at \"%1\", so nothing was restored.")
                    .arg(row.originalPath));
    }

    // Built only after the set-aside, because it must carry the hidden name. Without that name in
    // the journal, a recovery could not tell which file to send to the trash.
    const QString details = originalRestoreStepDetails({row.id, row.sourceFeature, aside});
    if (const std::optional<QString> failure = moveCopyIn(change, row.preservedPath, row.originalPath, details)) {
        if (!aside)
            return tl::make_unexpected(
                QStringLiteral("The original could not be put back (%1); nothing was changed.").arg(*failure));
        // This rename does not replace either. If the copy failed because another file appeared at
        // the original place, the way back can be blocked by that same file, and the set-aside
        // file then keeps its hidden name, which the last message tells the user.
        const RenameResult back = change.rename(kFileOpSetAside, *aside, row.originalPath, putBackStepDetails());
        if (back.outcome == RenameOutcome::Done) {
            (void)change.record(unrecordedChange());
            return tl::make_unexpected(
                QStringLiteral("The original could not be put back (%1); nothing was changed.").arg(*failure));
        }
        (void)change.record(unrecordedChange());
        return tl::make_unexpected(QStringLiteral("The original could not be put back (%1), and the file that was at "
                                                  "its place is kept as \"%2\".")
                                       .arg(*failure, *aside));
    }
    crashPoint("original-restore-after-move");

    // A failure to clear the hidden file does not stop the method: the copy is already in place
    // and must still be recorded. The reason is kept here and reported at the end.
    QString leftAside;
    if (aside) {
        TrashMoveOptions options;
        options.batchId = batchId;
        // Gives the trash the real path, so that the entry does not go by the hidden name.
        options.originalPath = row.originalPath;
        options.source = originalsRestoreSource();
        options.clock = &clock_;
        auto trashed = trashOrDelete(database_, settings_, *aside, options);
        if (!trashed) leftAside = trashed.error().reason;
    }

    FileChangeRecord record{clock_.now(), std::nullopt, {}, false};
    record.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        // Replaces whatever entries were prepared, so the set-aside leaves none of its own and the
        // restore shows as a single move from the preserved path to the original one.
        entries = {originalRestoreEntry(row.preservedPath, row.originalPath, batchId, record.changedAt, false)};
        if (auto dropped = deletePreservedOriginal(session, id); !dropped)
            return tl::make_unexpected(dropped.error());
        return {};
    };
    // Unrecorded, the steps stay open and the next start records them; the
    // copy is no longer where its row says, so the row goes now.
    const auto saved = change.record(record);
    // Not returned as an error, because the file is back; the caller learns of it from the last
    // field of the result.
    if (!saved) {
        qWarning().noquote() << QStringLiteral("PreservedOriginals: Track Record write failed for %1: %2")
                                    .arg(row.originalPath, saved.error().message);
        if (auto dropped = database_.run([&](DbSession& session) { return deletePreservedOriginal(session, id); });
            !dropped)
            qWarning().noquote() << QStringLiteral("PreservedOriginals: could not drop the row of %1: %2")
                                        .arg(row.preservedPath, dropped.error().message);
    }
    // Runs whether or not the history entry was saved, as the file at this path has changed in
    // both cases.
    refreshRestoredLibraryRows(database_, row.originalPath);
    recordOriginalsAudit(database_, clock_, QStringLiteral("preserved_original_restore"), row.originalPath,
                         nlohmann::ordered_json{{"id", id},
                                                {"source_feature", row.sourceFeature.toStdString()},
                                                {"preserved_path", row.preservedPath.toStdString()}});
    // Checked last, so that the recording, the refresh and the audit are done even when the caller
    // gets this error. The original is back in this case, and trying again would find no row.
    if (!leftAside.isEmpty())
        return tl::make_unexpected(QStringLiteral("The original is back at \"%1\", but the file that was there could "
                                                  "not be removed (%2); it is kept as \"%3\".")
                                       .arg(row.originalPath, leftAside, *aside));
    // The second value is false when the file was restored but its history entry could not be
    // written.
    return RestoredOriginal{row.originalPath, saved.has_value()};
}

}  // namespace vlx
