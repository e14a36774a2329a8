#include "app/rename/library_delete/library_entry_deletes.h"

#include "app/core/small_helpers.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/library/roots/library_removal.h"
#include "app/library/scan/scan_storage.h"
#include "app/rename/cleanup/cleanup_batch.h"
#include "app/rename/trash/trash_service.h"

#include <nlohmann/json.hpp>

#include <QFileInfo>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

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
DbResult<Json> rowDetails(DbSession& session, const RemovalTarget& target) {
    const LibraryRemovalTable table = tableOf(target.kind);
    auto snapshots = snapshotLibraryRows(session, table, {target.id});
    if (!snapshots) return tl::make_unexpected(snapshots.error());
    if (snapshots->empty()) return Json::object();
    return Json{
        {"libraryRow",
         {{"table", libraryRemovalTableName(table).toStdString()}, {"row", rowSnapshotJson(snapshots->front())}}}};
}

bool fileIsThere(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A file that is not there because its drive is away is not deleted: its row
// is all that is left of it until the drive comes back.
bool driveAway(const LibraryDeleteServices& services, const QString& path) {
    if (services.storageUnreachable && services.storageUnreachable(path)) return true;
    return !QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

void audit(const LibraryDeleteServices& services, const RemovalTarget& target, const Json& trashPath) {
    if (services.audit == nullptr) return;
    Json details = Json::parse(target.auditDetails.toStdString(), nullptr, false);
    if (!details.is_object()) details = Json::object();
    details["source"] = "Corvanta";
    details["trashPath"] = trashPath;
    (void)services.audit->recordAudit(QStringLiteral("delete"), target.filePath, details);
}

}  // namespace

std::function<bool(const QString& path)> storageUnreachableBy(ScanStorageHealth& storage) {
    return [&storage](const QString& path) {
        storage.checkStorageIfStale();
        return storage.knownProblem(path).has_value();
    };
}

LibraryFileDeleteOutcome deleteLibraryEntryFile(const LibraryDeleteServices& services, const RemovalTarget& target,
                                                const QString& batchId) {
    const auto details = services.database.run([&](DbSession& session) { return rowDetails(session, target); });
    if (!details) return {details.error().message};
    if (!fileIsThere(target.filePath) && driveAway(services, target.filePath)) {
        return {QStringLiteral("the drive is not connected, so it was left in the library")};
    }
    TrashMoveOptions options;
    options.batchId = batchId;
    options.source = QStringLiteral("Corvanta");
    options.extraDetails = *details;
    const auto removed = trashOrDelete(services.database, services.settings, target.filePath, options);
    if (!removed) return {removed.error().text()};
    const auto deleted = services.database.run([&](DbSession& session) { return target.deleteRow(session); });
    if (!deleted)
        return {QStringLiteral("the file is gone but its library entry stayed (%1)").arg(deleted.error().message)};
    audit(services, target, *removed ? Json((*removed)->path.toStdString()) : Json());
    return {{}, *removed && !(*removed)->recorded};
}

LibraryDeleteResult deleteLibraryEntryFiles(const LibraryDeleteServices& services, ProcessingCenter& processing,
                                            const std::vector<LibraryItemChoice>& entries, const QString& title,
                                            const QString& batchLabel, std::stop_token stop) {
    LibraryDeleteResult result;
    if (entries.empty()) return result;
    auto targets =
        services.database.run([&](DbSession& session) { return buildRemovalTargets(session, entries, batchLabel); });
    if (!targets) {
        result.failures << targets.error().message;
        return result;
    }
    const int gone = static_cast<int>(entries.size() - targets->size());
    if (gone > 0) result.failures << QStringLiteral("%1 no longer in the library").arg(gone);
    const QString batchId = newOperationId();
    const CleanupBatchResult batch = runCleanupBatch(
        processing, title, QStringLiteral("deleted"), static_cast<int>(targets->size()),
        [&](int index) {
            const RemovalTarget& target = targets->at(std::size_t(index));
            const LibraryFileDeleteOutcome outcome = deleteLibraryEntryFile(services, target, batchId);
            if (outcome.notRecorded) ++result.notRecorded;
            return outcome.failure.isEmpty() ? outcome.failure
                                             : target.fileName + QStringLiteral(": ") + outcome.failure;
        },
        stop);
    result.removed = batch.done;
    result.failures << batch.failureReasons;
    return result;
}

}  // namespace vlx
