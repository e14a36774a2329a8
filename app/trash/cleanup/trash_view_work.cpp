/*
 * Does the blocking work behind the Trash view: one read that gathers all it shows, and the
 * restore and delete batches. The read goes from library roots to retention to the listing, which
 * needs the roots. Both batches hand a per-item action to `runCleanupBatch` and translate each
 * outcome into its convention of an empty text for success.
 */
#include "app/trash/cleanup/trash_view_work.h"

#include "app/catalog/scan/scan_rows.h"
#include "app/db/library_database.h"
#include "app/trash/trash_settings.h"

namespace vlx {

TrashLoad loadTrashForView(LibraryDatabase& database, const SettingsStore& settings) {
    TrashLoad load;
    const DbResult<std::vector<LibraryRoot>> roots =
        database.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) {
        // An empty entry list is also what an empty trash gives, so `error` is what tells the two
        // apart. Returning here leaves the retention absent.
        load.error = QStringLiteral("Could not read the trash: ") + roots.error().message;
        return load;
    }
    for (const LibraryRoot& root : *roots) load.rootPaths.append(root.path);
    load.retentionDays = trashRetentionDays(settings);
    load.entries = listTrash(load.rootPaths);
    return load;
}

CleanupBatchResult restoreTrashEntries(ProcessingCenter& center, LibraryDatabase& database,
                                       const std::vector<TrashEntry>& entries, const QStringList& rootPaths,
                                       std::stop_token stop) {
    const auto count = static_cast<int>(entries.size());
    return runCleanupBatch(
        center, QStringLiteral("Restoring %1 from the trash").arg(fileCountText(count)), QStringLiteral("restored"),
        count,
        [&](int index) -> QString {
            const TrashEntry& entry = entries.at(std::size_t(index));
            // Checked first, so an entry without an origin fails with its own reason and no
            // restore is attempted.
            if (entry.originalPath.isEmpty()) return QStringLiteral("no record of where it came from");
            const TrashRestoreResult restored = restoreFromTrash(entry, &database, rootPaths);
            // An empty `restoredPath` is the sign of a failed restore.
            return restored.restoredPath.isEmpty() ? QStringLiteral("it could not be put back") : QString();
        },
        std::move(stop));
}

CleanupBatchResult deleteTrashEntries(ProcessingCenter& center, LibraryDatabase& database,
                                      const std::vector<TrashEntry>& entries, std::stop_token stop) {
    const auto count = static_cast<int>(entries.size());
    return runCleanupBatch(
        center, QStringLiteral("Deleting %1 from the trash").arg(fileCountText(count)), QStringLiteral("deleted"),
        count,
        [&](int index) {
            // A failed delete becomes a reason and the batch moves on to the next entry.
            return deleteFromTrash(database, entries.at(std::size_t(index)))
                       ? QString()
                       : QStringLiteral("it could not be deleted");
        },
        std::move(stop));
}

}  // namespace vlx
