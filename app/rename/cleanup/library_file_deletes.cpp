#include "app/rename/cleanup/library_file_deletes.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/rename/cleanup/cleanup_batch.h"
#include "app/rename/library_delete/library_entry_deletes.h"

namespace vlx {

namespace {

// A row-and-file delete as the library's own deletes describe it.
RemovalTarget targetOf(const LibraryFileToDelete& file) {
    const qint64 id = file.id;
    const bool episode = file.isEpisode;
    return {episode ? LibraryItemKind::episode : LibraryItemKind::movie,
            id,
            file.path,
            file.fileName,
            [id, episode](DbSession& session) {
                return episode ? deleteLibraryFile<LibraryEpisodes>(session, id)
                               : deleteLibraryFile<LibraryMovies>(session, id);
            },
            QStringLiteral("{}")};
}

}  // namespace

LibraryDeleteResult deleteLibraryFiles(LibraryDatabase& database, const SettingsStore& settings,
                                       ProcessingCenter& processing, const std::vector<LibraryFileToDelete>& files,
                                       const QString& title, std::stop_token stop) {
    int notRecorded = 0;
    const CleanupBatchResult batch = runCleanupBatch(
        processing, title, QStringLiteral("deleted"), int(files.size()),
        [&](int index) {
            const LibraryFileToDelete& file = files.at(std::size_t(index));
            const LibraryFileDeleteOutcome outcome =
                deleteLibraryEntryFile({database, settings, nullptr, {}}, targetOf(file), {});
            if (outcome.notRecorded) ++notRecorded;
            const QString& reason = outcome.failure;
            return reason.isEmpty() ? reason : file.fileName + QStringLiteral(": ") + reason;
        },
        stop);
    return {batch.done, batch.failureReasons, notRecorded};
}

}  // namespace vlx
