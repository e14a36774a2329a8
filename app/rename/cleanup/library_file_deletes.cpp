#include "app/rename/cleanup/library_file_deletes.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_file_queries.h"
#include "app/library/roots/library_removal.h"
#include "app/rename/cleanup/cleanup_batch.h"
#include "app/rename/trash/trash_service.h"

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

// Empty on success, else the reason the file stays.
QString deleteOne(LibraryDatabase& database, const SettingsStore& settings, const LibraryFileToDelete& file) {
    const auto details = database.run([&](DbSession& session) { return trashDetailsOfRow(session, file); });
    if (!details) return details.error().message;
    TrashMoveOptions options;
    options.itemId = file.id;
    options.extraDetails = *details;
    const auto removed = trashOrDelete(database, settings, file.path, options);
    if (!removed) return removed.error().text();
    const auto deleted = database.run([&](DbSession& session) { return deleteLibraryFileRow(session, file); });
    if (!deleted)
        return QStringLiteral("the file is gone but its library entry stayed (%1)").arg(deleted.error().message);
    return {};
}

}  // namespace

LibraryDeleteResult deleteLibraryFiles(LibraryDatabase& database, const SettingsStore& settings,
                                       ProcessingCenter& processing, const std::vector<LibraryFileToDelete>& files,
                                       const QString& title, std::stop_token stop) {
    const CleanupBatchResult batch = runCleanupBatch(
        processing, title, QStringLiteral("deleted"), int(files.size()),
        [&](int index) {
            const LibraryFileToDelete& file = files.at(std::size_t(index));
            const QString reason = deleteOne(database, settings, file);
            return reason.isEmpty() ? reason : file.fileName + QStringLiteral(": ") + reason;
        },
        stop);
    return {batch.done, batch.failureReasons};
}

}  // namespace vlx
