/*
 * Finds files already lying in originals folders under the library roots and gives each
 * unregistered one a row. The scan first gathers the folder paths from the roots, then loads the
 * preserved paths already known, then goes through each folder's subtree and inserts rows one by
 * one as files turn up. Rows inserted before a stop or a failure stay, and a repeated scan skips
 * them through the known paths. The startup wrapper at the end runs the scan behind a stored flag
 * and sets that flag only after a successful result.
 */
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/file_changes/path_parts.h"
#include "app/trash/originals/originals_audit.h"
#include "app/trash/originals/originals_folder_walk.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>

namespace vlx {

namespace {

const QString kScanDoneKey = QStringLiteral("preserved_originals_retroactive_scan_v1_done");

QString stoppedText() {
    return QStringLiteral("The scan was stopped before it finished.");
}

PreservedOriginal foundOriginal(const QString& path, const FileFacts& facts) {
    PreservedOriginal row;
    row.sourceFeature = QStringLiteral("transcoder");
    // Both paths must be equal here: restoreRefusal compares them to recognise a copy whose
    // original place is unknown.
    row.originalPath = path;
    row.preservedPath = path;
    row.sizeBytes = facts.size;
    // The moment of preservation is unknown for a found file, so its modification time takes that
    // place.
    row.createdAt = facts.modified.toLocalTime();
    row.userMarkedKeep = false;
    row.notes = QStringLiteral("unknown source — created before tracking");
    return row;
}

}  // namespace

Result<int> PreservedOriginals::registerExistingOriginals(std::stop_token stop) {
    auto roots = database_.run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) return tl::make_unexpected(registerFailure(roots.error()));
    const ScanFileSystem& disk = localFileSystem();
    OriginalsFolderFinder finder(disk);
    QStringList folders;
    for (const LibraryRoot& root : *roots) {
        if (!disk.isFolder(root.path)) continue;
        // A root or a folder that cannot be listed is passed over: the others
        // still get their copies registered.
        const auto walked = finder.walk(
            root.path, [&folders](const QString& folder) { folders << folder; }, [](const QString&, const QString&) {},
            stop);
        if (!walked)
            qWarning().noquote()
                << QStringLiteral("PreservedOriginals: %1 could not be read: %2").arg(root.path, walked.error());
    }
    // Has to come before the empty check: a stop during the walks can leave the list empty, and
    // returning 0 for it would let runRetroactiveScanOnce set its flag after an unfinished scan.
    if (stop.stop_requested()) return tl::make_unexpected(stoppedText());
    if (folders.isEmpty()) return 0;

    auto known = database_.run([](DbSession& session) { return preservedPaths(session); });
    if (!known) return tl::make_unexpected(registerFailure(known.error()));
    QSet<QString> registered(known->begin(), known->end());
    int count = 0;
    std::optional<QString> failure;
    for (const QString& originalsFolder : std::as_const(folders)) {
        // The pending list works as a stack, so nested folders are searched without recursion.
        // Each originals folder starts with a list of its own.
        QStringList pending{originalsFolder};
        while (!pending.isEmpty() && !failure) {
            if (stop.stop_requested()) {
                failure = stoppedText();
                break;
            }
            const QString folder = pending.takeLast();
            const auto entries = disk.listFolder(folder);
            if (!entries) {
                failure = QStringLiteral("%1 could not be read: %2").arg(folder, entries.error());
                break;
            }
            for (const FsEntry& entry : *entries) {
                const QString path = childPath(folder, entry.name);
                if (entry.type == FsEntryType::folder) pending << path;
                // Folders were queued just above; whatever is neither a folder nor a file gets no
                // row.
                if (entry.type != FsEntryType::file || registered.contains(path))
                    continue;
                const std::optional<FileFacts> facts = disk.fileFacts(path);
                // A file whose facts cannot be read is left out without failing the scan.
                if (!facts) continue;
                PreservedOriginal row = foundOriginal(path, *facts);
                // Another scan may have registered it meanwhile: the unique
                // preserved path refuses the second row, which is passed over.
                if (!registerPreservedOriginal(database_, row)) continue;
                registered.insert(path);
                ++count;
            }
        }
        if (failure) break;
    }
    if (failure) return tl::make_unexpected(*failure);
    // The audit entry is written only when rows were added. "dirs" counts the originals folders
    // found by the walk, not the subfolders searched inside them.
    if (count > 0)
        recordOriginalsAudit(database_, clock_, QStringLiteral("preserved_original_retroactive_scan"), std::nullopt,
                             nlohmann::ordered_json{{"registered", count}, {"dirs", folders.size()}});
    return count;
}

bool PreservedOriginals::hasLibraryRoots() const {
    auto roots = database_.run([](DbSession& session) { return loadLibraryRoots(session); });
    return roots && !roots->empty();
}

void runRetroactiveScanOnce(PreservedOriginals& originals, SettingsStore& settings, std::stop_token stop) {
    // A flag that has no value counts as not done, so the scan runs.
    if (settings.getBool(kScanDoneKey).value_or(false)) return;
    if (!originals.hasLibraryRoots()) return;
    const auto registered = originals.registerExistingOriginals(std::move(stop));
    if (!registered) {
        qWarning().noquote() << QStringLiteral("PreservedOriginals: retroactive scan failed: ") + registered.error();
        return;
    }
    // A result of 0 is a success too and sets the flag, so a library without such files is not
    // searched at each start.
    settings.setBool(kScanDoneKey, true);
    qInfo().noquote() << QStringLiteral("PreservedOriginals: retroactive scan registered %1 file(s)").arg(*registered);
}

}  // namespace vlx
