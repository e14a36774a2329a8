/*
 * Deletes library files together with their rows, sidecars and an audit entry. The batch function
 * looks up all targets, then deletes them one by one through deleteLibraryEntryFile, which turns
 * the steps noted by deleteLibraryFileWithRow into one outcome. The order within a file matters:
 * its row is read and its sidecars are listed while the video is still there, then the video
 * leaves, then the sidecars, and the audit entry comes last. A failure before the video leaves
 * keeps file and row; a later one is noted and the rest goes on.
 */
#include "app/trash/library_delete/library_entry_deletes.h"

#include "app/catalog/roots/library_removal.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/json.h"
#include "app/core/processing_center.h"
#include "app/core/small_helpers.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/sidecars/sidecar_moves.h"
#include "app/platform/crash_points.h"
#include "app/trash/cleanup/cleanup_batch.h"
#include "app/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QFileInfo>

namespace vlx {

namespace {

LibraryRemovalTable tableOf(LibraryItemKind kind) {
    switch (kind) {
        case LibraryItemKind::episode:
            return LibraryRemovalTable::episode;
        case LibraryItemKind::movie:
            return LibraryRemovalTable::movie;
        case LibraryItemKind::media:
            return LibraryRemovalTable::home;
    }
    return LibraryRemovalTable::episode;
}

// The row as the trash entry keeps it; empty when it is gone already.
DbResult<Json> rowDetails(DbSession& session, LibraryRemovalTable table, qint64 id) {
    auto snapshots = snapshotLibraryRows(session, table, {id});
    if (!snapshots) return tl::make_unexpected(snapshots.error());
    if (snapshots->empty()) return Json::object();
    // deleteLibraryFileWithRow looks for the "libraryRow" key afterwards to tell whether there was
    // a row to lose.
    return Json{
        {"libraryRow",
         {{"table", libraryRemovalTableName(table).toStdString()}, {"row", rowSnapshotJson(snapshots->front())}}}};
}

// exists() follows links and is false for a link whose target is missing. The second test counts
// such a link as there, so it is deleted like a file and not taken for one on an absent drive.
bool fileIsThere(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

Json auditDetails(const LibraryFileDelete& request, const std::optional<TrashedFile>& removed) {
    // Parsing with exceptions off gives a discarded value for bad text. That is no object, so the
    // entry starts empty and still gets its source and path.
    Json details = Json::parse(request.target.auditDetails.toStdString(), nullptr, false);
    if (!details.is_object()) details = Json::object();
    details["source"] = request.auditSource.toStdString();
    details["trashPath"] = removed ? Json(removed->path.toStdString()) : Json();
    return details;
}

// Waits for the entry to be written and gives the reason when it was not, or nothing on success.
std::optional<QString> writeAudit(AuditLog& audit, const LibraryFileDelete& request,
                                  const std::optional<TrashedFile>& removed) {
    auto audited = audit.recordAudit(QStringLiteral("delete"), request.target.filePath, auditDetails(request, removed));
    audited.waitForFinished();
    // A future can finish without a result, and reading one from it would be invalid, so the count
    // is tested first.
    if (audited.resultCount() == 0) return QStringLiteral("the library is closed");
    if (const DbResult<qint64> entry = audited.result(); !entry) return entry.error().message;
    return std::nullopt;
}

// The sidecars of the file that left which the copy that stays lacks take
// that copy's name (its stem, the rest of their names kept), as one
// journalled change whose entries name both copies; a sidecar whose name
// there is taken, or that cannot move, stays in `sidecars` to leave with the
// file.
void giveSidecarsToKeptCopy(LibraryDatabase& database, const LibraryFileDelete& request, QStringList& sidecars,
                            LibraryFileDeleteSteps& steps) {
    const FileChangeOrigin origin{request.trashSource,
                                  request.batchId.isEmpty() ? std::nullopt : std::optional(request.batchId),
                                  request.trashItemId};
    JournalledFileOp change(database, origin);
    const QString details = QString::fromStdString(Json{
        {"keptCopy", request.sidecarsFollow.toStdString()},
        {"removedCopy",
         request.target.filePath.toStdString()}}.dump());
    // The filter limits the move to the sidecars listed while the video was still in its folder.
    const SidecarResult moved = change.moveSidecars(request.target.filePath, request.sidecarsFollow, details, true,
                                                    [&](const QString& from) { return sidecars.contains(from); });
    if (moved.moved.isEmpty()) return;
    // Sidecars are no library entries: no row follows them.
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}};
    record.followLibrary = false;
    // A failed record does not undo the renames. The sidecars have their new names either way, so
    // they are still taken off the list below.
    if (auto recorded = change.record(record); !recorded) steps.followFailure = recorded.error().message;
    for (const SidecarMove& move : moved.moved) {
        // The caller sends whatever is left in this list to the trash, so a renamed sidecar must
        // not stay in it under its old path.
        sidecars.removeAll(move.from);
        steps.sidecarsFollowed << move.to;
    }
}

}  // namespace

// A file that can be seen is never away, whatever the storage check reports. If the file is
// missing but its folder exists and no problem is reported, it counts as deleted by other means,
// and its row may go.
bool fileAwayWithItsDrive(const QString& path, const std::function<bool(const QString& path)>& storageUnreachable) {
    if (fileIsThere(path)) return false;
    if (storageUnreachable && storageUnreachable(path)) return true;
    return !QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

std::function<bool(const QString& path)> storageUnreachableBy(ScanStorageHealth& storage) {
    return [&storage](const QString& path) {
        storage.checkStorageIfStale();
        return storage.knownProblem(path).has_value();
    };
}

void deleteLibraryFileWithRow(const LibraryDeleteServices& services, const LibraryFileDelete& request,
                              LibraryFileDeleteSteps& steps) {
    const RemovalTarget& target = request.target;
    // Read before anything is touched: the row leaves with the file's recorded step, so its
    // contents must be in hand by then. If it cannot be read, the file stays, as it could not be
    // restored with its row.
    const auto details =
        services.database.run([&](DbSession& session) { return rowDetails(session, tableOf(target.kind), target.id); });
    if (!details) {
        steps.kept = LibraryFileKept::rowUnreadable;
        steps.keptBecause = details.error().message;
        return;
    }
    if (fileAwayWithItsDrive(target.filePath, services.storageUnreachable)) {
        steps.kept = LibraryFileKept::driveAway;
        return;
    }
    // Read while the video is there: the rule that tells its files from a
    // longer-named sibling's looks at the videos of the folder.
    QStringList sidecars = sidecarsOfVideo(target.filePath);
    TrashMoveOptions options;
    options.batchId = request.batchId;
    options.itemId = request.trashItemId;
    options.source = request.trashSource;
    options.extraDetails = *details;
    // Three results are possible: an error means the file stayed, a value means it left now, and
    // an empty value means it was already gone.
    const auto removed = trashOrDelete(services.database, services.settings, target.filePath, options);
    if (!removed) {
        steps.kept = LibraryFileKept::notRemoved;
        steps.keptBecause = removed.error().text();
        return;
    }
    // Set before the later steps, which may throw, so a caller that catches the exception still
    // learns that the file left.
    steps.fileLeft = true;
    steps.removed = *removed;
    crashPoint("delete-after-trash");
    // Must come before the loop below, which removes every sidecar still listed.
    if (!request.sidecarsFollow.isEmpty()) giveSidecarsToKeptCopy(services.database, request, sidecars, steps);
    // The subtitles and the rest named after the video go the same way, each
    // its own recorded step under the video's batch, so Undo brings them back too.
    TrashMoveOptions sidecarOptions;
    // No item id and no row details are set here, as these belong to the video's own entry.
    sidecarOptions.batchId = request.batchId;
    sidecarOptions.source = request.trashSource;
    for (const QString& sidecar : sidecars) {
        // A sidecar that cannot leave does not stop the others or bring the video back; its name
        // and reason are kept for the caller.
        const auto gone = trashOrDelete(services.database, services.settings, sidecar, sidecarOptions);
        if (gone) continue;
        steps.sidecarsKept << QFileInfo(sidecar).fileName() + QStringLiteral(": ") + gone.error().text();
        qWarning().noquote()
            << QStringLiteral("deleteLibraryFileWithRow: %1 stayed — %2").arg(sidecar, gone.error().text());
    }
    // A file that left took its row along in its step's record; one already
    // gone only loses its row.
    if (!steps.removed) {
        const auto deleted = services.database.run([&](DbSession& session) { return target.deleteRow(session); });
        if (!deleted) steps.rowFailure = deleted.error().message;
    } else if (!steps.removed->recorded && details->contains("libraryRow")) {
        steps.rowFailure = QStringLiteral("its record could not be written; the next start finishes it");
    }
    // Written last and also after a row failure, since the file has left in both cases.
    if (services.audit != nullptr) steps.auditFailure = writeAudit(*services.audit, request, steps.removed);
}

LibraryFileDeleteOutcome deleteLibraryEntryFile(const LibraryDeleteServices& services, const RemovalTarget& target,
                                                const QString& batchId) {
    const QString corvanta = QStringLiteral("Corvanta");
    // The audit log names Home media by its page, whatever the item's kind.
    const QString auditSource = target.kind == LibraryItemKind::media ? QStringLiteral("Home videos") : corvanta;
    LibraryFileDeleteSteps steps;
    // No item id is given and no kept copy is named, so all sidecars leave with the video.
    deleteLibraryFileWithRow(services, {target, batchId, std::nullopt, corvanta, auditSource, {}}, steps);
    if (steps.kept == LibraryFileKept::driveAway)
        return {QStringLiteral("the drive is not connected, so it was left in the library"), false, {}};
    if (steps.kept) return {steps.keptBecause, false, {}};
    if (steps.rowFailure) {
        return {QStringLiteral("the file is gone but its library entry stayed (%1)").arg(*steps.rowFailure), false,
                steps.sidecarsKept};
    }
    // The flag can be true here only when the row was missing at the start: an unrecorded step
    // with a row sets rowFailure and returns above.
    return {{}, steps.removed && !steps.removed->recorded, steps.sidecarsKept};
}

LibraryDeleteResult deleteLibraryEntryFiles(const LibraryDeleteServices& services, ProcessingCenter& processing,
                                            const std::vector<LibraryItemChoice>& entries, const QString& title,
                                            const QString& batchLabel, std::stop_token stop) {
    LibraryDeleteResult result;
    if (entries.empty()) return result;
    // Looks up every entry in one database run before the job starts, so the early returns leave
    // no started job behind.
    auto targets =
        services.database.run([&](DbSession& session) { return buildRemovalTargets(session, entries, batchLabel); });
    if (!targets) {
        result.failures << targets.error().message;
        return result;
    }
    const int chosen = static_cast<int>(entries.size());
    const int found = static_cast<int>(targets->size());
    // Entries without a target have lost their row. With 5 chosen and 4 found, one is gone, and it
    // is named before any file failure.
    result.gone = chosen - found;
    if (result.gone > 0) result.failures << QStringLiteral("%1 no longer in the library").arg(result.gone);
    // The job counts every chosen entry, so an entry gone from the library
    // shows as one that could not be deleted.
    const QString jobId = nextBatchJobId(QStringLiteral("delete-files-"));
    processing.startProcessingJob(jobId, title);
    // All files share this id, which makes the whole selection one batch.
    const QString batchId = newOperationId();
    // The stop is looked at between files, so a file once begun is carried through with its
    // sidecars, row and audit entry.
    for (int index = 0; index < found && !stop.stop_requested(); ++index) {
        showBatchProgress(processing, jobId, index, found);
        const RemovalTarget& target = targets->at(std::size_t(index));
        QString failure;
        // An exception becomes this file's failure, so the next files still get their turn and the
        // job is always finished below.
        try {
            const LibraryFileDeleteOutcome outcome = deleteLibraryEntryFile(services, target, batchId);
            if (outcome.notRecorded) ++result.notRecorded;
            result.failures << outcome.sidecarsKept;
            failure = outcome.failure;
        } catch (...) {
            failure = failureReasonText(std::current_exception());
        }
        if (failure.isEmpty()) {
            ++result.removed;
        } else {
            result.failures << target.fileName + QStringLiteral(": ") + failure;
        }
    }
    // Counted from the chosen entries, not the found ones. With 5 chosen, 4 found and 1 of those
    // failing, 3 were removed, so the job says "2 of 5 files could not be deleted" and "3 of 5
    // deleted".
    const int notDeleted = chosen - result.removed;
    const std::optional<QString> error =
        result.failures.isEmpty()
            ? std::nullopt
            : std::optional<QString>(QStringLiteral("%1 of %2 files could not be deleted").arg(notDeleted).arg(chosen));
    processing.finishProcessingJob(jobId, error, false,
                                   QStringLiteral("%1 of %2 deleted").arg(result.removed).arg(chosen));
    return result;
}

}  // namespace vlx
