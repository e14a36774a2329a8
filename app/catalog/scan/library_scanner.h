#pragma once

#include "app/catalog/scan/library_scan_state.h"
#include "app/catalog/scan/show_name_merge.h"
#include "app/catalog/scan/tree_walk.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class LibraryDatabase;
class MediaProbe;
class PathAccessGuard;
class ScanFileSystem;
class ScanStorageHealth;
class SettingsStore;

// How one root scan ended.
enum class RootScanStatus {
    ran,             // the walk completed
    refused,         // the root was not walked; title and detail say why
    alreadyRunning,  // a scan of the same root was in progress; all counts 0, no texts
    stopped,         // stopped or failed part-way; found holds the count reached
};

// Why a running scan is asked to stop.
enum class ScanStop {
    removed,    // the root is being removed: pending rows are dropped
    retyped,    // the root's kind is being changed: pending rows are written
    cancelled,  // the caller's stop token fired: pending rows are written
};

struct RootScanResult {
    RootScanStatus status = RootScanStatus::ran;
    int found = 0;                  // new library rows written by this scan
    int missing = 0;                // rows newly marked missing (only with missing detection)
    int back = 0;                   // missing rows whose files are there again (same)
    std::optional<QString> title;   // set for refused and stopped
    std::optional<QString> detail;  // one sentence for the user, set with the title
    std::optional<QString> error;   // the error text of a scan that stopped on an error

    bool operator==(const RootScanResult&) const = default;
};

// The stop result of a reason (none: the scan failed), carrying `found`.
RootScanResult scanStopResult(std::optional<ScanStop> reason, int found);

// Called with (found so far, current file path) at most every 100 ms, on a
// scan worker thread.
using ScanProgressCallback = std::function<void(int found, const QString& path)>;

struct RootScanOptions {
    ScanProgressCallback onProgress;
    // Mark missing and returned files after the walk.
    bool detectMissing = false;
};

// The user's exclusion test on paths, built once per scan.
using ScanExclusionTest = std::function<bool(const QString& path)>;

// Work of other services that a scan starts or waits for. Every hook may be
// left empty; the scan then does without it. Hooks run on scan threads.
struct LibraryScanHooks {
    // The user's scan exclusions (none: nothing is excluded).
    std::function<ScanExclusionTest()> loadScanExclusions;
    // Waits while a removal or kind change of the root is queued, or until `stop` fires.
    std::function<void(qint64 rootId, std::stop_token stop)> waitForRootOperations;
    // The one-time import of the Home-move snapshots an earlier build kept in a
    // file; finished before the scan pulls a file into Home media, so the older
    // snapshot of a path is the one kept.
    std::function<void()> ensureHomeMoveSnapshotsImported;
    // The post-index pass, started without waiting after every completed walk.
    std::function<void(const QString& rootPath, int found)> postIndexJobs;
    // The pipeline triggers' hook, called when a scan found new files.
    std::function<void(const QString& rootPath, int found)> libraryScanHook;
    // The "libraryScanComplete" notification with {"root", "found"}, sent when a scan found new files.
    std::function<void(const QString& rootPath, int found)> notifyScanComplete;
    std::function<void()> refreshStatsCache;
    std::function<void()> takeDailyStatsSnapshot;
    // Starts the capture of the library snapshot after a scan that found files; does not wait for it.
    std::function<void(const QString& rootPath)> takeLibrarySnapshot;
    // Called on a scan thread when queued rows are about to be written, before
    // the write reaches the database; tests hold a write there.
    std::function<void()> beforeRowWrite;
};

// The services a scanner works with. The references must outlive it.
struct LibraryScannerServices {
    std::shared_ptr<LibraryDatabase> database;
    SettingsStore& settings;
    BackgroundWorkGate& gate;
    const Clock& clock;
    MediaProbe& probe;
    const ScanFileSystem& fileSystem;
    ScanStorageHealth& storage;
    PathAccessGuard& guard;
    LibraryScanState& state;
    QString appDataFolder;
    // Indexing workers per scan; 0: indexWorkerCountFor(the machine's logical processors).
    int workerCount = 0;
};

class MediaKindVerifier;
struct LibraryStreamContext;
struct RootScanHandle;
struct ScanContext;

// Owns library scanning: the scan of one root, the map of running scans (one
// scan per root at a time; scans of different roots may overlap), stopping a
// scan, and the hourly rescan of all roots.
//
// Every scanning call blocks its thread until the scan has ended: call it on
// a worker thread, never on the UI thread. The walk and the indexing run on
// the scanner's own worker threads.
class LibraryScanner {
public:
    static constexpr std::chrono::seconds kStopWaitLimit{20};
    static constexpr std::chrono::seconds kRescanFreshness{300};

    explicit LibraryScanner(LibraryScannerServices services, LibraryScanHooks hooks = {});
    // Asks running scans to stop (cancelled) and waits for them.
    ~LibraryScanner();
    LibraryScanner(const LibraryScanner&) = delete;
    LibraryScanner& operator=(const LibraryScanner&) = delete;

    // Start-up installs the hooks before the first scan.
    void setHooks(LibraryScanHooks hooks);
    // The online kind check used when "use_online_mode" and "use_tvdb" are both
    // on; without one the kind from the names stands.
    void setKindVerifier(std::shared_ptr<MediaKindVerifier> verifier);

    // Scans one root into the library tables and returns how it ended. A
    // second request for a root that is being scanned returns alreadyRunning
    // at once. When `stop` fires the scan ends with the pending rows written
    // and the stopped result (the root's last scan is not stamped). A root
    // that leaves the library while it is scanned gets no further rows; the
    // scan ends as removed.
    RootScanResult scanLibraryRoot(const LibraryRoot& root, const RootScanOptions& options = {},
                                   std::stop_token stop = {});
    // The found count of a scan without progress and without missing detection.
    int scanLibraryRootFoundCount(const LibraryRoot& root, std::stop_token stop = {});

    // Asks the scan of a root to stop and waits until it has ended, at most
    // `limit`; after that the scan is let go (its pending rows are dropped and
    // a new scan of the root may start). Returns at once when none runs. With
    // `removed`, the scan's rows are dropped at once, so that no write of it
    // that is still under way stores rows once the removal goes on.
    void stopRootScan(qint64 rootId, ScanStop reason, std::chrono::milliseconds limit = kStopWaitLimit);

    // Whether any root scan or other library-wide work (`holdBusy`) is
    // running (the library's busy flag).
    bool isScanRunning() const;
    // Marks the library busy while library-wide work other than a scan runs
    // (the episode-title backfill); busy until the hold is let go. Let it go
    // before the scanner ends.
    std::shared_ptr<void> holdBusy();
    bool isRootScanRunning(qint64 rootId) const;
    // Waits until no scan of the root runs, or `stop` fires.
    void waitWhileRootScanRuns(qint64 rootId, std::stop_token stop);

    // The body of the "library_rescan" job: scans, one after another, the roots
    // not scanned in the last 300 s whose storage has no known problem.
    // Returns the number of new items found; 0 at once while any scan runs.
    qint64 rescanLibraryRoots(std::stop_token stop = {});

    // Scans, one after another, the roots whose first scan never completed.
    void resumeIncompleteScans(std::stop_token stop = {});

    LibraryScanState& state() const { return services_.state; }
    const LibraryScannerServices& services() const { return services_; }
    // The listing figures of the last walk that ended (for measurements).
    WalkStats lastWalkStats() const;

private:
    RootScanResult runRootScan(RootScanHandle& handle, const LibraryRoot& root, const RootScanOptions& options,
                               int& foundSoFar);
    std::optional<RootScanResult> checkRootBeforeWalk(const LibraryRoot& root, const QString& rootPath);
    // Before the walk: the Home sweep, the settings and exclusions the
    // workers read, and the stored rows' look-ups started.
    void prepareScan(ScanContext& context, const QString& rootPath, const LibraryScanHooks& hooks);
    // After the walk's rows are written: display paths, sizes and dates, the
    // root's scan stamp and the prune of rows in kept folders.
    void writeScanStamps(ScanContext& context, const QString& rootPath, bool rowsMayLieInKeptFolders);
    // What other work hears of a completed scan, each failure logged alone.
    void runScanFollowUps(const LibraryScanHooks& hooks, const LibraryRoot& root, const QString& rootPath, int found);
    void walkRoot(ScanContext& context, const QString& rootPath, std::vector<FsEntry> rootEntries,
                  const RootScanOptions& options, const LibraryScanHooks& hooks);
    void finishHandle(const std::shared_ptr<RootScanHandle>& handle, qint64 rootId, const RootScanResult& result);
    LibraryScanHooks hooks() const;
    std::shared_ptr<MediaKindVerifier> kindVerifier() const;

    LibraryScannerServices services_;
    mutable std::mutex mutex_;
    std::condition_variable_any idle_;
    int activeScans_ = 0;
    LibraryScanHooks hooks_;
    std::shared_ptr<MediaKindVerifier> kindVerifier_;
    std::map<qint64, std::shared_ptr<RootScanHandle>> running_;
    int busyHolds_ = 0;
    WalkStats lastWalk_;
    // Read and written only by work on the database's thread.
    SettledShowNames settledShowNames_;
};

// The roots, in list order, whose last scan is absent or older than 300 s
// before `now` and whose path `excluded` (may be empty) does not exclude.
std::vector<LibraryRoot> rootsDueForRescan(const std::vector<LibraryRoot>& roots, const QDateTime& now,
                                           const std::function<bool(const QString& path)>& excluded);

// Tells the whole-library lists of `context` whether a scan runs and of each
// change of the scan state, so they leave the slow pace once the last scan ends.
void followLibraryScans(LibraryStreamContext& context, LibraryScanner& scanner);

}  // namespace vlx
