/*
 * Keeps the stored roots, the rows imported from them, the path guard and the running scans in
 * step as roots come, go and change kind. Removal and kind change follow one path: take the root's
 * turn in the queue, stop its scan, change the database in a single transaction, then run the
 * hooks and scans that depend on the committed state. Adding a root skips the queue, and counting
 * only reads. Database failures travel back as errors, while a refused folder is an ordinary
 * result carrying its reason.
 */
#include "app/catalog/roots/library_root_service.h"

#include "app/catalog/roots/root_operation_queue.h"
#include "app/catalog/roots/root_refusal.h"
#include "app/catalog/roots/root_rows.h"
#include "app/catalog/roots/root_scan_launcher.h"
#include "app/catalog/scan/episode_or_film.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/home_media_rows.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/db/audit_log.h"
#include "app/db/library_database.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/row_writes.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/db/tables/table_helpers.h"

#include <QDebug>

namespace vlx {

namespace {

// Hooks may be unset, and calling an empty std::function throws, so an unset one is skipped here.
void call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

// The scanner is taken from the launcher, so stopping a scan and starting one act on the same
// scanner. Launcher, queue and clock are held by reference and must outlive the service.
LibraryRootService::LibraryRootService(RootScanLauncher& launcher, RootOperationQueue& queue, const Clock& clock,
                                       LibraryRootHooks hooks)
    : launcher_(launcher), scanner_(launcher.scanner()), queue_(queue), clock_(clock), hooks_(std::move(hooks)) {}

LibraryDatabase& LibraryRootService::database() const {
    return *scanner_.services().database;
}

// Call this after a root row has been saved or deleted, because the folders are collected from the
// database as it stands at that moment.
void LibraryRootService::rebuildAllowedFolders() const {
    const LibraryScannerServices& services = scanner_.services();
    // A failure is logged where it happens and leaves the guard with the
    // folders it had; the next scan or intake collects them again.
    (void)collectAllowedRoots(services.guard, *services.database, services.settings, services.appDataFolder);
}

DbResult<std::optional<QString>> LibraryRootService::addLibraryRoot(const QString& path, const StoredRootKind& kind) {
    auto roots = database().run([](DbSession& session) { return loadLibraryRoots(session); });
    if (!roots) return tl::make_unexpected(roots.error());
    QStringList stored;
    for (const LibraryRoot& root : *roots) stored.append(root.path);
    if (const auto choice = checkLibraryRootChoice(path, stored); !choice) {
        qInfo().noquote() << QStringLiteral("addLibraryRoot: refused \"%1\" \u2014 %2").arg(path, choice.error());
        return std::optional<QString>(choice.error());
    }
    LibraryRoot root;
    root.path = path;
    root.type = kind;
    auto saved = saveLibraryRoot(database(), root);
    if (!saved) return tl::make_unexpected(saved.error());
    // The guard has to know the new folder before the scan starts reading it.
    rebuildAllowedFolders();
    launcher_.startScan(root);
    return std::optional<QString>();
}

// A root that no longer exists is not an error: the remaining steps still run, with a count of 0
// and an audit entry that has neither type nor path.
DbResult<int> LibraryRootService::removeLibraryRoot(qint64 rootId, bool clean) {
    return queue_.runExclusiveForRoot(rootId, [&]() -> DbResult<int> {
        // Stopped before anything is deleted, so that the scan cannot add rows back under the
        // folder afterwards.
        scanner_.stopRootScan(rootId, ScanStop::removed);
        auto row = database().run([rootId](DbSession& session) { return readLibraryRootById(session, rootId); });
        if (!row) return tl::make_unexpected(row.error());
        // Has to precede the transaction, which empties the duplicate-scan table; the results are
        // written back from memory at the end.
        call(hooks_.loadDuplicateScanResults);
        // Kept as a copy because the path and type are still needed once the row is gone.
        const std::optional<LibraryRoot> root = *row;
        const QDateTime now = clock_.now();
        auto removed = database().run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<int> {
                int count = 0;
                // Without `clean` the imported rows stay and the count remains 0. Deleted
                // Home-move snapshots are not library items, so they do not add to it.
                if (clean && root) {
                    auto deleted = deleteRowsUnderRoot(session, root->path);
                    if (!deleted) return tl::make_unexpected(deleted.error());
                    count = *deleted;
                    if (auto snapshots = deleteHomeMoveSnapshotsUnder(session, root->path); !snapshots) {
                        return tl::make_unexpected(snapshots.error());
                    }
                }
                if (auto gone = deleteRowsByIds(session, LibraryRoots::definition(), {rootId}); !gone) {
                    return tl::make_unexpected(gone.error());
                }
                // These tables are emptied completely, not only for this root.
                for (auto* clear : {&deleteAllRows<DuplicateScanSnapshots>, &deleteAllRows<ServerAuditCaches>,
                                    &deleteAllRows<IdentifyAttempts>}) {
                    if (auto cleared = clear(session); !cleared) return tl::make_unexpected(cleared.error());
                }
                // Written in the same transaction as the deletions, so the entry and its count
                // stand or fall with them. A clean removal that deleted 12 rows records 12; one
                // without `clean` records 0.
                const Json details{{"type", root ? Json(root->type.text().toStdString()) : Json()}, {"itemsRemoved", count}};
                if (auto audited = recordAuditIn(session, now, QStringLiteral("library_delete"),
                                                 root ? std::optional<QString>(root->path) : std::nullopt, details);
                    !audited) {
                    return tl::make_unexpected(audited.error());
                }
                return count;
            });
        });
        if (!removed) return removed;
        call(hooks_.refreshCompliance);
        // Only a clean removal drops the folder's results, since otherwise its rows are still in
        // the library. This must come before the results are persisted, or the dropped folder
        // would be written back.
        if (clean && root && hooks_.forgetDuplicateScanRoot) hooks_.forgetDuplicateScanRoot(root->path);
        call(hooks_.persistDuplicateScanResults);
        rebuildAllowedFolders();
        return removed;
    });
}

DbResult<RootKindChangeResult> LibraryRootService::updateLibraryRootType(qint64 rootId, RootKind newKind) {
    return queue_.runExclusiveForRoot(rootId, [&]() -> DbResult<RootKindChangeResult> {
        RootKindChangeResult result;
        auto row = database().run([rootId](DbSession& session) { return readLibraryRootById(session, rootId); });
        if (!row) return tl::make_unexpected(row.error());
        // Returning before the scan is stopped means a request that changes nothing leaves a
        // running scan alone.
        if (!*row || (*row)->type == newKind) return result;
        const LibraryRoot root = **row;
        const RootKind oldKind = root.type.value();
        // Asked before the stop, after which the answer would be lost.
        const bool wasScanning = scanner_.isRootScanRunning(rootId);
        scanner_.stopRootScan(rootId, ScanStop::retyped);
        // Imported first so that the restore below can find these snapshots too.
        call(hooks_.importHomeMoveSnapshotsOnce);

        const QDateTime now = clock_.now();
        auto converted = database().run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                // The kinds are known to differ here, so the first branch means entering Home and
                // the second leaving it. A change such as TV to Movies moves no rows and only sets
                // the kind.
                if (newKind == RootKind::Home) {
                    auto moved = moveRootRowsToHome(session, root.path, now);
                    if (!moved) return tl::make_unexpected(moved.error());
                    result.episodesMovedToHome = moved->first;
                    result.moviesMovedToHome = moved->second;
                } else if (oldKind == RootKind::Home) {
                    auto putBack = restoreRootFromHome(session, root.path, now);
                    if (!putBack) return tl::make_unexpected(putBack.error());
                    result.episodesPutBack = putBack->episodes;
                    result.moviesPutBack = putBack->movies;
                }
                // Set in the same transaction as the row moves, so the stored kind and the place
                // of the rows agree.
                auto kind = setLibraryRootKind(session, rootId, newKind);
                if (!kind) return tl::make_unexpected(kind.error());
                return {};
            });
        });
        // The change did not take effect, so an interrupted scan is started again with the copy
        // that still has the old kind.
        if (!converted) {
            if (wasScanning) launcher_.startScan(root);
            return tl::make_unexpected(converted.error());
        }
        result.changed = true;
        const int moved = result.episodesMovedToHome + result.moviesMovedToHome;
        const int putBack = result.episodesPutBack + result.moviesPutBack;
        if (moved > 0 || putBack > 0) {
            qInfo().noquote() << QStringLiteral(
                                     "updateLibraryRootType: %1 is now %2 \u2014 %3 moved to Home media, %4 put back")
                                     .arg(root.path, wordText(newKind))
                                     .arg(moved)
                                     .arg(putBack);
            call(hooks_.refreshStatsCache);
        }
        // A root that leaves Home needs a scan for what the snapshots did not
        // cover; one whose kind now decides its videos differently (TV, Movies
        // or Mixed) needs one to file them as the new kind says.
        const bool videosRefiled = newKind != RootKind::Home && oldKind != RootKind::Home &&
                                   videoKindDeclaredBy(oldKind) != videoKindDeclaredBy(newKind);
        // Entering Home does not by itself cause a scan, because the rows have already been moved;
        // it causes one only if a scan was interrupted.
        if (wasScanning || oldKind == RootKind::Home || videosRefiled) {
            // Read again because `root` still carries the old kind. The change is already
            // committed, so a failed read or a missing row is not reported as an error and just
            // leaves `rescanStarted` false.
            auto again = database().run([rootId](DbSession& session) { return readLibraryRootById(session, rootId); });
            if (again && *again) {
                launcher_.startScan(**again);
                result.rescanStarted = true;
            }
        }
        return result;
    });
}

DbResult<HomeMoveCount> LibraryRootService::countHomeMoveCandidates(qint64 rootId) {
    return database().run([rootId](DbSession& session) -> DbResult<HomeMoveCount> {
        HomeMoveCount count;
        auto row = readLibraryRootById(session, rootId);
        if (!row) return tl::make_unexpected(row.error());
        if (!*row) return count;
        // Root paths are stored as picked, so the path is made canonical before it is compared
        // with `file_path`. The one condition serves both tables.
        const SqlCondition under = underFolder("file_path", canonicalLibraryPath((*row)->path), PathStyle::Posix);
        for (const LibraryRowKind kind : {LibraryRowKind::episode, LibraryRowKind::movie}) {
            // The NULL test is needed because in SQL a comparison of NULL with 'user' is not true
            // and would leave out rows without a match source. Of three rows holding NULL, 'user'
            // and some other text, two are counted.
            auto value =
                session.queryValue("SELECT COUNT(*) FROM " + libraryTableOf(kind).sqlName().toUtf8() + " WHERE " +
                                       under.sql + " AND (match_source IS NULL OR match_source != 'user')",
                                   under.params);
            if (!value) return tl::make_unexpected(value.error());
            // A missing or non-integer value counts as 0.
            const int found =
                *value && std::holds_alternative<qint64>(**value) ? static_cast<int>(std::get<qint64>(**value)) : 0;
            (kind == LibraryRowKind::episode ? count.episodes : count.movies) = found;
        }
        return count;
    });
}

std::optional<QFuture<RootScanResult>> LibraryRootService::awaitRunningScanFor(const QString& path) const {
    return launcher_.awaitRunningScanFor(path);
}

}  // namespace vlx
