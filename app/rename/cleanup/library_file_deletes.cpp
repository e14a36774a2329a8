#include "app/rename/cleanup/library_file_deletes.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/library/roots/library_removal.h"
#include "app/rename/cleanup/cleanup_batch.h"

#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>

namespace vlx {

DbResult<nlohmann::ordered_json> trashDetailsOfRow(DbSession& session, const LibraryFileToDelete& file) {
    const LibraryRemovalTable table = file.isEpisode ? LibraryRemovalTable::episode : LibraryRemovalTable::movie;
    auto snapshots = snapshotLibraryRows(session, table, {file.id});
    if (!snapshots) return tl::make_unexpected(snapshots.error());
    if (snapshots->empty()) return nlohmann::ordered_json::object();
    return nlohmann::ordered_json{
        {"libraryRow",
         {{"table", libraryRemovalTableName(table).toStdString()}, {"row", rowSnapshotJson(snapshots->front())}}}};
}

DbResult<int> deleteLibraryFileRow(DbSession& session, const LibraryFileToDelete& file) {
    return file.isEpisode ? deleteLibraryFile<LibraryEpisodes>(session, file.id)
                          : deleteLibraryFile<LibraryMovies>(session, file.id);
}

namespace {

// A row-and-file delete as the library's own deletes describe it.
RemovalTarget targetOf(const LibraryFileToDelete& file) {
    return {file.isEpisode ? LibraryItemKind::episode : LibraryItemKind::movie,
            file.id,
            file.path,
            file.fileName,
            [file](DbSession& session) { return deleteLibraryFileRow(session, file); },
            QStringLiteral("{}")};
}

}  // namespace

LibraryDeleteResult deleteLibraryFiles(const LibraryDeleteServices& services, ProcessingCenter& processing,
                                       const std::vector<LibraryFileToDelete>& files, const QString& title,
                                       std::stop_token stop) {
    int notRecorded = 0;
    const CleanupBatchResult batch = runCleanupBatch(
        processing, title, QStringLiteral("deleted"), int(files.size()),
        [&](int index) {
            const LibraryFileToDelete& file = files.at(std::size_t(index));
            const LibraryFileDeleteOutcome outcome = deleteLibraryEntryFile(services, targetOf(file), {});
            if (outcome.notRecorded) ++notRecorded;
            const QString& reason = outcome.failure;
            return reason.isEmpty() ? reason : file.fileName + QStringLiteral(": ") + reason;
        },
        stop);
    return {batch.done, batch.failureReasons, notRecorded};
}

}  // namespace vlx
