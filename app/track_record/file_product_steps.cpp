/*
 * Provides the disk and library steps from which undos of file-producing changes are put together.
 * A kept file goes back through takeKeptFileBack, which reserves the place and journals the move;
 * moveKeptFileBack adds the records to it for a single-entry undo. repointConvertedRowsIn then
 * makes the library rows describe the restored file and empties what was read from the converted
 * one. Helpers returning an optional text use an empty result for success and the text for the
 * reason of a refusal, whereas clean-up helpers only log or ignore failures.
 */
#include "app/track_record/file_product_steps.h"

#include "app/catalog/scan/scan_rows.h"
#include "app/db/library_database.h"
#include "app/db/sql_value.h"
#include "app/db/tables/preserved_originals.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/file_ops/move_no_replace.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/platform/file_ops/target_path_registry.h"
#include "app/track_record/entry_details.h"
#include "app/track_record/undo_step.h"
#include "app/trash/trash_service.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

// Each of these tables is addressed by file_path, and a file may have rows in more than one, so
// the loops below visit them all.
const char* const kFileTables[] = {"library_episodes", "library_movies", "library_media_items"};

// What a file's content told the library about it: read again from the
// original by the background readers once these are empty. The original is
// there again, so the row no longer waits to be removed as missing; whether
// it is HDR stays as the match and the library knew it.
constexpr const char* kClearVideoFacts =
    "resolution = NULL, file_hash = NULL, file_identity = NULL, link_count = NULL, tracks_json = NULL, "
    "frame_rate = NULL, integrity_hash = NULL, integrity_status = 'Unknown', integrity_detail = NULL, "
    "integrity_checked_at = NULL, file_data_checked_at = NULL, video_codec = NULL, audio_codec = NULL, "
    "audio_channels = NULL, hdr_format = NULL, bitrate_kbps = NULL, quality_verdict = 'unknown', "
    "quality_score = NULL, file_modified_at = NULL, is_missing = 0, removal_due_at = NULL";
// library_media_items gets this shorter list in repointConvertedRowsIn; the other two tables get
// the longer one.
constexpr const char* kClearMediaFacts = "resolution = NULL, duration = NULL";

std::vector<TableChange> changeOf(const char* table) {
    return {TableChange{QString::fromLatin1(table)}};
}

// SQL cannot bind a table name, so it is joined into the text and must come from kFileTables; the
// path is bound. A failed query stays an error and is not reported as "no row".
DbResult<bool> hasRowAt(DbSession& session, const char* table, const QString& path) {
    const auto found =
        session.queryValue(QByteArray("SELECT 1 FROM ") + table + " WHERE file_path = ? LIMIT 1", {path});
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

// The disk step of a kept file's way back; none when it moved.
std::optional<QString> moveKeptFileOnDisk(const QString& kept, const QString& place, const CopyMadeHook& copyMade) {
    // An occupied place is never overwritten and gets its own notice; the other failures pass on
    // the message of the move.
    const RenameResult renamed = moveNoReplace(kept, place, copyMade);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            return std::nullopt;
        case RenameOutcome::Taken:
            return renameNoticeText(place);
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    return renamed.message;
}

}  // namespace

// A failed read gives the same empty list as a library without roots; only the log tells them
// apart.
QStringList libraryRootPathsOf(LibraryDatabase& database) {
    const auto roots = database.run([](DbSession& session) { return loadLibraryRoots(session); });
    QStringList paths;
    if (!roots) {
        qWarning().noquote() << "TrackRecord: library roots not read:" << roots.error().message;
        return paths;
    }
    for (const LibraryRoot& root : *roots) paths << root.path;
    return paths;
}

// Accepts anything with a file identity, folders included, so it answers whether a name is taken.
// Use isPlainFileAt when the path must be a file to work on.
bool existsAtAll(const QString& path) {
    return !path.isEmpty() && fileIdentity(path).has_value();
}

bool isPlainFileAt(const QString& path) {
    const QFileInfo info(path);
    // isFile() follows symbolic links, so a link to a file has to be ruled out separately.
    return !path.isEmpty() && !info.isSymLink() && info.isFile();
}

// No text means either that the file matches its stamp or that the entry holds no stamp to compare
// with, so an empty result is not proof of a match.
std::optional<QString> notTheFileItMade(const TrackRecordEntry& entry) {
    const std::optional<FileStamp> stamp = leftFileStampOf(entry.details);
    if (!stamp) return std::nullopt;
    const std::optional<QString> why = unlikeLeftFile(entry.targetPath, *stamp);
    if (!why) return std::nullopt;
    return QStringLiteral("Undo left the file alone: %1, so nothing was changed.").arg(*why);
}

Result<std::optional<QString>> moveProductToTrash(LibraryDatabase& database, const QString& path,
                                                                 const QStringList& rootPaths,
                                                                 std::optional<qint64> itemId) {
    // With no plain file at the path there is nothing to move, and the empty success lets the
    // caller tell this from a failed move.
    if (!isPlainFileAt(path)) return std::nullopt;
    return writeTrashSidecar(database, path, rootPaths, {}, itemId);
}

void removeTrashNote(const QString& trashed) {
    const QString note = trashed + QStringLiteral(".meta.json");
    const RemovalResult removed = removeFile(note);
    // A note that cannot be removed is only logged, so it does not stop an undo whose files have
    // already moved.
    if (removed.outcome == RemovalOutcome::Failed) {
        qWarning().noquote() << "TrackRecord: trash note" << note << "stays:" << removed.message;
    }
}

// The checks run before anything moves: the target path is reserved, then its folder is made. The
// reservation is a local, so it is held until the journalled move has returned.
std::optional<QString> takeKeptFileBack(JournalledFileOp& change, const QString& stepDetails, const QString& kept,
                                        const QString& place, const std::optional<QString>& inPlaceOf) {
    std::optional<TargetPathReservation> reservation = reserveTargetPath(place);
    if (!reservation) return concurrentRenameMessage(place, QStringLiteral("moved"));
    if (!QDir().mkpath(QFileInfo(place).path())) {
        return QStringLiteral("the folder %1 could not be made").arg(QFileInfo(place).path());
    }
    // Filled by the lambda when the disk move fails. If the step fails while this is still empty,
    // the cause lies in the journal, and journalError() supplies the answer.
    std::optional<QString> refused;
    const auto moveBack = [&] {
        refused = moveKeptFileOnDisk(kept, place, change.copyHook());
        return !refused;
    };
    const bool moved = inPlaceOf ? change.takeInPlaceOf(kFileOpMove, kept, place, *inPlaceOf, stepDetails, moveBack)
                                 : change.take(kFileOpMove, kept, place, stepDetails, moveBack);
    if (!moved) return refused ? refused : change.journalError();
    return std::nullopt;
}

// The move and its records count differently: a refused move returns its reason, but once the file
// is back the result is success even if recording fails.
std::optional<QString> moveKeptFileBack(LibraryDatabase& database, const TrackRecordEntry& undone, const QString& kept,
                                        const QString& place) {
    JournalledFileOp change(database, undoStepOrigin(undone));
    if (std::optional<QString> refused = takeKeptFileBack(change, undoStepDetails(undone), kept, place)) return refused;
    FileChangeRecord record = undoStepRecord(undone.id);
    // The record's own `also` is moved into the new one and runs first, so marking the entry and
    // updating the rows share one session. Passing place as both paths skips the row moves and
    // only refreshes the size and clears the read facts.
    record.also = [markUndone = std::move(record.also), place](
                      DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        if (auto marked = markUndone(session, entries); !marked) return marked;
        return repointConvertedRowsIn(session, place, place, QFileInfo(place).size());
    };
    if (auto recorded = change.record(record); !recorded) {
        // The step stays open: the next start finishes it as this undo.
        qWarning().noquote() << "TrackRecord: the move back of" << kept
                             << "is not recorded yet:" << recorded.error().message;
    }
    return std::nullopt;
}

// Looks for the trash entry that holds the file set aside by a change whose details have
// "recovered" set to true. Candidates must come from the same canonical source path, not be
// reverted and still have a plain file in the trash.
std::optional<TrackRecordEntry> recoveredSetAsideInTrash(const std::vector<TrackRecordEntry>& entries,
                                                         const TrackRecordEntry& entry) {
    const nlohmann::json details = detailsObjectOf(entry);
    const auto recovered = details.find("recovered");
    if (recovered == details.end() || !recovered->is_boolean() || !recovered->get<bool>()) return std::nullopt;
    const QString original = canonicalPathOf(entry.sourcePath);
    std::optional<TrackRecordEntry> found;
    for (const TrackRecordEntry& candidate : entries) {
        if (candidate.changeType != u"trash" || candidate.revertedAt || candidate.id == entry.id) continue;
        if (canonicalPathOf(candidate.sourcePath) != original || !isPlainFileAt(candidate.targetPath)) continue;
        // The highest id wins: if entries 12 and 15 both match, 15 is returned whatever the order
        // of the list.
        if (!found || candidate.id > found->id) found = candidate;
    }
    return found;
}

// All ids get the same time, which is returned for the caller to use. The first failure ends the
// loop and the transaction with an error.
DbResult<QDateTime> markEntriesUndone(LibraryDatabase& database, const std::vector<qint64>& ids) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<QDateTime> {
            for (const qint64 id : ids) {
                if (auto marked = markEntryReverted(session, id, now); !marked) {
                    return tl::make_unexpected(marked.error());
                }
            }
            return now;
        });
    });
}

// The update comes last because it finds rows by the original path, which moved rows have only
// after the rename. It runs on every table and changes nothing where no row matches.
DbResult<void> repointConvertedRowsIn(DbSession& session, const QString& converted, const QString& original,
                                      qint64 originalSize) {
    // With equal paths the row found at `original` is the converted file's own, and the delete
    // below would remove it.
    if (converted != original) {
        for (const char* table : kFileTables) {
            const DbResult<bool> own = hasRowAt(session, table, original);
            if (!own) return tl::make_unexpected(own.error());
            // Where the original already has a row, the converted file's row is deleted so that
            // the rename does not give two rows one path. Say film.avi became film.mkv: a table
            // with rows for both loses the film.mkv row, while a table with only film.mkv keeps it
            // and has it renamed to film.avi.
            if (!*own) continue;
            auto removed = session.write(QByteArray("DELETE FROM ") + table + " WHERE file_path = ?", {converted},
                                         changeOf(table));
            if (!removed) return tl::make_unexpected(removed.error());
        }
        if (auto followed = followRenameInLibraryIn(session, converted, original); !followed) return followed;
    }
    for (const char* table : kFileTables) {
        const bool media = QByteArray(table) == "library_media_items";
        auto cleared = session.write(QByteArray("UPDATE ") + table + " SET file_size = ?, " +
                                         (media ? kClearMediaFacts : kClearVideoFacts) + " WHERE file_path = ?",
                                     {originalSize, original}, changeOf(table));
        if (!cleared) return tl::make_unexpected(cleared.error());
    }
    return {};
}

// The deletes share one transaction across the tables, and a failure is logged without reaching
// the caller.
void removeCopyRows(LibraryDatabase& database, const QString& path) {
    auto done = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const char* table : kFileTables) {
                auto removed =
                    session.write(QByteArray("DELETE FROM ") + table + " WHERE file_path = ?", {path}, changeOf(table));
                if (!removed) return tl::make_unexpected(removed.error());
            }
            return {};
        });
    });
    if (!done) {
        qWarning().noquote()
            << QStringLiteral("TranscodeUndoService: copy's library row not removed: %1").arg(done.error().message);
    }
}

// Takes the path of the file that was kept, not of its folder: /films/_originals/a.avi leads to
// /films/_originals. Any other parent name returns early, so an ordinary library folder is left in
// place even when empty.
void removeEmptyArchiveFolder(const QString& path) {
    const QString folder = QFileInfo(path).path();
    if (QFileInfo(folder).fileName() != u"_originals") return;
    (void)removeEmptyFolder(QFileInfo(folder).absoluteFilePath());
}

}  // namespace vlx
