#pragma once

#include "app/catalog/scan/library_scanner.h"
#include "app/db/db_error.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class Clock;
class RootOperationQueue;
class RootScanLauncher;

// What a change of a root's kind did.
struct RootKindChangeResult {
    bool changed = false;  // false when the root is gone or already had the kind
    int episodesMovedToHome = 0;
    int moviesMovedToHome = 0;
    int episodesPutBack = 0;
    int moviesPutBack = 0;
    bool rescanStarted = false;

    bool operator==(const RootKindChangeResult&) const = default;
};

// The episodes and films under a root that the user did not match: the rows
// that would move into Home media if the root became a Home root.
struct HomeMoveCount {
    int episodes = 0;
    int movies = 0;

    bool operator==(const HomeMoveCount&) const = default;
};

// Work of other subsystems that adding, removing and re-kinding roots keep up
// to date. Each may be left empty while its subsystem is not there.
struct LibraryRootHooks {
    // Invalidates the naming-compliance cache and clears the result screens hold.
    std::function<void()> refreshCompliance;
    // The in-memory duplicate-scan results: loaded before a removal, the
    // removed folder dropped from them, and written back afterwards.
    std::function<void()> loadDuplicateScanResults;
    std::function<void(const QString& folder)> forgetDuplicateScanRoot;
    std::function<void()> persistDuplicateScanResults;
    std::function<void()> refreshStatsCache;
    // The one-time import of Home-move snapshots an earlier build kept in a file.
    std::function<void()> importHomeMoveSnapshotsOnce;
};

// Adds, removes and re-kinds library roots. Removal and the change of kind of
// one root run one at a time through the root operation queue and stop a
// running scan of the root first. Every call blocks on the database and on
// the scan it stops: call it on a worker thread.
class LibraryRootService {
public:
    LibraryRootService(RootScanLauncher& launcher, RootOperationQueue& queue, const Clock& clock,
                       LibraryRootHooks hooks = {});

    // Saves the folder as a root of `kind` (the path kept as picked), lets
    // the path guard allow it and starts its first scan without waiting.
    // Yields nothing when added, or the refusal of checkLibraryRootChoice (a
    // system folder, or a root already, inside one or holding one); an error
    // when it could not be saved.
    DbResult<std::optional<QString>> addLibraryRoot(const QString& path, const StoredRootKind& kind);

    // Takes the root out of the library; with `clean` the rows imported from
    // it go too. Files are never touched. Yields the number of library items
    // (episodes, films, Home media items) deleted.
    DbResult<int> removeLibraryRoot(qint64 rootId, bool clean);

    // Changes the root's kind, moving its rows into Home media or putting
    // its Home snapshots back when the change goes into or out of "Home".
    // The root is scanned again when a scan of it was running, when it left
    // Home, or when its new kind files its videos differently (between TV,
    // Movies and Mixed), so that its rows follow the new kind at once.
    DbResult<RootKindChangeResult> updateLibraryRootType(qint64 rootId, RootKind newKind);

    // What making the root a Home root would move; nothing for a root that is gone.
    DbResult<HomeMoveCount> countHomeMoveCandidates(qint64 rootId);

    // The pending result of a scan started through this service whose root
    // is the same folder as `path`.
    std::optional<QFuture<RootScanResult>> awaitRunningScanFor(const QString& path) const;

private:
    LibraryDatabase& database() const;
    void rebuildAllowedFolders() const;

    RootScanLauncher& launcher_;
    LibraryScanner& scanner_;
    RootOperationQueue& queue_;
    const Clock& clock_;
    LibraryRootHooks hooks_;
};

}  // namespace vlx
