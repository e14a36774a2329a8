#include "app/trash/cleanup/library_file_deletes.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/trash/cleanup/cleanup_batch.h"

namespace vlx {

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
