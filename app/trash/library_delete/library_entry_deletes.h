#pragma once

#include "app/catalog/library_delete_notices.h"
#include "app/catalog/roots/library_row_operations.h"

#include "app/trash/trash_service.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class AuditLog;
class LibraryDatabase;
class ProcessingCenter;
class ScanStorageHealth;
class SettingsStore;

// What deleting library files works with.
struct LibraryDeleteServices {
    LibraryDatabase& database;
    const SettingsStore& settings;
    AuditLog* audit = nullptr;  // none: no audit entries
    // True when the storage that holds the path cannot be reached now (its
    // drive is not connected); empty: only a missing folder counts as that.
    std::function<bool(const QString& path)> storageUnreachable;
};

// The scan's storage health as `LibraryDeleteServices::storageUnreachable`:
// checks storage again when the last check is stale, then asks whether a
// problem is known for the path's folder. `storage` must outlive the answer.
std::function<bool(const QString& path)> storageUnreachableBy(ScanStorageHealth& storage);

// A file that is not there because its drive is away: its storage is
// reported unreachable, or the folder holding it is gone (an unplugged
// drive's mount folder). Such a file is not deleted: its row is all that is
// left of it until the drive comes back.
bool fileAwayWithItsDrive(const QString& path, const std::function<bool(const QString& path)>& storageUnreachable);

// One library file to delete with its row, and how its trash entry and its
// audit entry name the place the delete came from.
struct LibraryFileDelete {
    RemovalTarget target;
    QString batchId;                    // empty: none
    std::optional<qint64> trashItemId;  // the trash entry's item id
    QString trashSource;                // the trash entry's source in the Track Record
    QString auditSource;                // "source" of the "delete" audit entry
    // The copy of the same video that stays (a duplicate's kept copy), or
    // empty: the file's sidecars that this copy lacks take its name instead
    // of leaving with the file.
    QString sidecarsFollow;
};

// Why a file and its row stay.
enum class LibraryFileKept {
    rowUnreadable,  // its library row could not be read
    driveAway,      // the file is not there and its drive is away
    notRemoved,     // the trash move or the delete failed
};

// How far the delete of one library file went; filled step by step, so a
// caller that catches an exception still sees whether the file left.
struct LibraryFileDeleteSteps {
    std::optional<LibraryFileKept> kept;  // set: file and row stay, `keptBecause` says why
    QString keptBecause;
    bool fileLeft = false;                 // the file left the disk now or was already gone
    std::optional<TrashedFile> removed;    // nothing: the file was already gone
    std::optional<QString> rowFailure;     // the file left, but its row could not be deleted
    std::optional<QString> auditFailure;   // the file left, but its audit entry could not be written
    QStringList sidecarsKept;              // "<name>: <reason>" of each of its sidecars that stayed
    QStringList sidecarsFollowed;          // the new paths of its sidecars that took the kept copy's name
    std::optional<QString> followFailure;  // they took it, but their Track Record entries could not be written
};

// Deletes one library file (to the trash when it is on, else for good) with
// its row and, once it has left, its sidecars (`sidecarsOfVideo`), each the
// same way as its own step; with `sidecarsFollow` set, the sidecars whose
// name beside that copy is free are renamed to it first, as one journalled
// change with a Track Record entry each, and only the rest leave; whether or not the file was still there: the row
// leaves in the transaction that records the file's step, and goes into the trash entry's Track Record details, so
// restoring the file from the trash brings its row back. Then one "delete" audit entry (when `services.audit` is set)
// with the target's audit details, the source and "trashPath": the trashed path, the file's own path for good, null
// when it was already gone. Blocking: run it on a worker.
void deleteLibraryFileWithRow(const LibraryDeleteServices& services, const LibraryFileDelete& request,
                              LibraryFileDeleteSteps& steps);

// How the delete of one library file ended.
struct LibraryFileDeleteOutcome {
    QString failure;           // empty: the file and its row are gone
    bool notRecorded = false;  // moved to the trash, but Undo cannot bring it back
    QStringList sidecarsKept;  // as in LibraryFileDeleteSteps
};

// Deletes one library file (to the trash when it is on, else for good) and
// then its row. The row goes into the trash entry's Track Record details, so
// restoring the file from the trash brings its row back; one "delete" audit
// entry follows (source "Corvanta", "Home videos" for a Home media item). A
// file that is already gone only loses its row, unless its drive is not
// connected: then file and row stay. Blocking: run it on a worker.
LibraryFileDeleteOutcome deleteLibraryEntryFile(const LibraryDeleteServices& services, const RemovalTarget& target,
                                                const QString& batchId);

// Deletes the files of the chosen entries in path order under one batch id, as
// the Processing Center job "delete-files-<µs>" titled `title`, which ends
// "<deleted> of <chosen> deleted" and fails with "<k> of <chosen> files could
// not be deleted" when anything stayed. Entries whose rows are gone are
// counted (`gone`) and named first as "<k> no longer in the library"; each
// file that stays is named as "<file name>: <reason>"; the audit entry of
// each file describes its row with `batchLabel`. Blocking: run it on a worker.
LibraryDeleteResult deleteLibraryEntryFiles(const LibraryDeleteServices& services, ProcessingCenter& processing,
                                            const std::vector<LibraryItemChoice>& entries, const QString& title,
                                            const QString& batchLabel, std::stop_token stop);

}  // namespace vlx
