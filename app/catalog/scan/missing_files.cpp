/*
 * Compares the stored missing marks of the rows under a root with the file system and writes only
 * the differences. The rows are read in one database call and the changes applied in a second,
 * with the file checks between them, outside the database. A stop request seen before the write
 * leaves the database unchanged.
 */
#include "app/catalog/scan/missing_files.h"

#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/core/background_work_gate.h"
#include "app/db/library_database.h"

#include <QDebug>

namespace vlx {

DbResult<std::pair<int, int>> markMissingAndBack(LibraryDatabase& database, const ScanFileSystem& fileSystem,
                                                 const ScanStorageHealth& storage, BackgroundWorkGate& gate,
                                                 const QString& rootPath, std::stop_token stop,
                                                 const std::function<void()>& onChanged) {
    auto rows = database.run([rootPath](DbSession& session) { return missingCheckRowsUnder(session, rootPath); });
    if (!rows) return tl::make_unexpected(rows.error());
    // A wait ended by the stop request is not an error; the caller sees zero changes.
    if (!gate.waitIfPaused(stop)) return std::pair<int, int>{0, 0};
    IdsByKind missing;
    IdsByKind back;
    for (const MissingCheckRow& row : *rows) {
        // What was collected so far is dropped, so a stopped pass never writes a partial result.
        if (stop.stop_requested()) return std::pair<int, int>{0, 0};
        // A file on a drive or share that cannot be reached is neither missing nor back.
        if (storage.knownProblem(row.filePath)) continue;
        const bool present = fileSystem.exists(row.filePath);
        // Rows whose mark already fits the file go into neither list, so a library without changes
        // causes no write.
        if (!present && !row.markedMissing) addIdOfKind(missing, row.kind, row.id);
        if (present && row.markedMissing) addIdOfKind(back, row.kind, row.id);
    }
    if (missing.empty() && back.empty()) return std::pair<int, int>{0, 0};
    auto counts =
        database.run([missing, back](DbSession& session) { return applyMissingAndBack(session, missing, back); });
    if (!counts) return tl::make_unexpected(counts.error());
    // These counts come from the write itself, not from the lengths of the lists, so listeners are
    // called only when rows really changed.
    if (counts->first > 0 || counts->second > 0) {
        qInfo().noquote() << QStringLiteral("scanRoot: %1: %2 now missing, %3 back")
                                 .arg(rootPath)
                                 .arg(counts->first)
                                 .arg(counts->second);
        if (onChanged) onChanged();
    }
    return *counts;
}

}  // namespace vlx
