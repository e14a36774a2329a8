#pragma once

#include "app/library/library_delete_notices.h"
#include "app/library/roots/library_row_operations.h"

#include <QString>

#include <functional>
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

// How the delete of one library file ended.
struct LibraryFileDeleteOutcome {
    QString failure;           // empty: the file and its row are gone
    bool notRecorded = false;  // moved to the trash, but Undo cannot bring it back
};

// Deletes one library file (to the trash when it is on, else for good) and
// then its row. The row goes into the trash entry's Track Record details, so
// restoring the file from the trash brings its row back; one "delete" audit
// entry follows. A file that is already gone only loses its row, unless its
// drive is not connected: then file and row stay. Blocking: run it on a worker.
LibraryFileDeleteOutcome deleteLibraryEntryFile(const LibraryDeleteServices& services, const RemovalTarget& target,
                                                const QString& batchId);

// Deletes the files of the chosen entries in path order under one batch id, as
// the Processing Center job titled `title`. Entries whose rows are gone are
// counted first as "<k> no longer in the library"; each file that stays is
// named as "<file name>: <reason>". Blocking: run it on a worker.
LibraryDeleteResult deleteLibraryEntryFiles(const LibraryDeleteServices& services, ProcessingCenter& processing,
                                            const std::vector<LibraryItemChoice>& entries, const QString& title,
                                            const QString& batchLabel, std::stop_token stop);

}  // namespace vlx
