/*
 * Runs the scan of a library root on the calling thread and lets other threads stop it. A scan
 * gets a handle listed under its root id, then prepares its lookups, checks the root, walks the
 * tree with several workers beside a count pass, writes the buffered rows, stamps the scan and
 * runs follow-ups. Refusals and stops come back as results, while database failures travel as
 * exceptions to scanLibraryRoot, which makes a result of them. One scanner mutex guards the list
 * of scans and a mutex per handle guards its stop reason and result.
 */
#include "app/catalog/scan/library_scanner.h"

#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/file_indexer.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/home_media_rows.h"
#include "app/catalog/scan/media_kind_verifier.h"
#include "app/catalog/scan/missing_files.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/scan/show_name_merge.h"
#include "app/catalog/scan/thread_barrier.h"
#include "app/catalog/scan/tree_walk.h"
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/error_handlers.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/path_maintenance.h"
#include "app/db/streams/library_providers.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>

namespace vlx {

// One running scan: what stopRootScan and the scan itself share.
struct RootScanHandle {
    // The buffers take the stop token and a callback on this object, so the stop source has to be
    // declared before them and the handle must stay at one address; it lives in a shared pointer.
    RootScanHandle(const LibraryRoot& root, LibraryDatabase& database, const Clock& clock,
                   std::function<void()> beforeRowWrite)
        : rootPath(root.path),
          buffers(
              database, clock, root.id, stopSource.get_token(), [this] { requestStop(ScanStop::removed); },
              std::move(beforeRowWrite)) {}

    QString rootPath;
    std::stop_source stopSource;
    std::mutex mutex;
    std::condition_variable doneSignal;
    // The first reason given; later requests do not replace it.
    std::optional<ScanStop> reason;
    // Set by the scan at its end, or by stopRootScan when it gives up waiting; whichever comes
    // first stays.
    std::optional<RootScanResult> result;
    // Set when stopRootScan gave up waiting. The scan may still be running then, but has no more
    // say in the list or the published state.
    bool letGo = false;
    // Last, so it ends first: its writer may still ask for a stop while it ends.
    RootScanBuffers buffers;

    void requestStop(ScanStop why) {
        {
            std::lock_guard lock(mutex);
            if (!reason) reason = why;
            // Done even when an earlier request set the reason: a scan cancelled first and removed
            // afterwards keeps "cancelled" but still loses its buffered rows.
            if (why == ScanStop::removed) buffers.discard();
        }
        // Outside the lock, because request_stop runs the registered stop callbacks on this
        // thread, and one that asked for the handle's mutex would block itself.
        stopSource.request_stop();
    }
    std::optional<ScanStop> stopReason() {
        std::lock_guard lock(mutex);
        return reason;
    }
    bool isLetGo() {
        std::lock_guard lock(mutex);
        return letGo;
    }
    void complete(const RootScanResult& value) {
        std::lock_guard lock(mutex);
        if (!result) result = value;
        doneSignal.notify_all();
    }
};

namespace {

// A database failure inside a scan; the scan ends with "Stopped on an error".
class ScanFailure : public std::exception {
public:
    // The UTF-8 bytes are kept as a member, since the pointer that what() returns has to live as
    // long as the exception.
    explicit ScanFailure(const QString& message) : text_(message.toUtf8()) {}
    const char* what() const noexcept override { return text_.constData(); }

private:
    QByteArray text_;
};

// Unwraps a database result or throws ScanFailure, so the steps of a scan need no error branches.
// For a void result only the check remains.
template <class T>
T must(DbResult<T> result) {
    if (!result) throw ScanFailure(result.error().message);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

RootScanResult refused(const QString& title, const QString& detail) {
    RootScanResult result;
    result.status = RootScanStatus::refused;
    result.title = title;
    result.detail = detail;
    return result;
}

// A kind this version does not know (written by another one, or by hand) is
// scanned as Mixed, and the log says so.
RootKind scannedKindOf(const LibraryRoot& root) {
    if (root.type != RootKind::Unrecognised) return root.type.value();
    qWarning().noquote() << QStringLiteral("scanLibraryRoot: %1 has the kind \"%2\", which this version does not know; "
                                           "its files are sorted as in a Mixed root")
                                .arg(root.path, root.type.text());
    return RootKind::Mixed;
}

// Runs a follow-up step, logging its failure with `what`.
void followUp(const QString& what, const std::function<void()>& step) {
    // An unset hook arrives here as an empty function and is passed over without a log line.
    if (!step) return;
    try {
        step();
    } catch (...) {
        qWarning().noquote() << what + exceptionText(std::current_exception());
    }
}

// An empty folder is no reason to refuse. A failed probe and one that timed out share the last
// answer, since neither says more than that the share did not reply.
std::optional<RootScanResult> refusalFromProbe(StorageProbeAnswer answer) {
    switch (answer) {
        case StorageProbeAnswer::ok:
        case StorageProbeAnswer::empty:
            return std::nullopt;
        case StorageProbeAnswer::missing:
            return refused(QStringLiteral("Folder not found"),
                           QStringLiteral("The folder cannot be found. It may have been renamed, moved or deleted."));
        case StorageProbeAnswer::anchorMissing:
            return refused(QStringLiteral("Drive not connected"),
                           QStringLiteral("The drive it is on is not connected."));
        case StorageProbeAnswer::denied:
            return refused(QStringLiteral("No permission"),
                           QStringLiteral("VLX is not allowed to open it. Check the sign-in for the share and the "
                                          "folder's permissions."));
        case StorageProbeAnswer::failed:
        case StorageProbeAnswer::timedOut:
            break;
    }
    return refused(QStringLiteral("Network share not answering"),
                   QStringLiteral("The network share it is on is not answering. It may be asleep, switched off or off "
                                  "the network."));
}

}  // namespace

namespace {

// Drops the rows still in the buffers. When a stop was asked for before the failure, title and
// detail name that stop, but the error is set all the same, so callers can tell the two apart.
RootScanResult failedScan(RootScanHandle& handle, const QString& rootPath, int found, const QString& error) {
    handle.buffers.clear();
    RootScanResult result = scanStopResult(handle.stopReason(), found);
    result.error = error;
    qWarning().noquote()
        << QStringLiteral("scanLibraryRoot: the scan of %1 stopped on an error — %2").arg(rootPath, error);
    return result;
}

}  // namespace

RootScanResult scanStopResult(std::optional<ScanStop> reason, int found) {
    RootScanResult result;
    result.status = RootScanStatus::stopped;
    result.found = found;
    // No reason means nobody asked for the stop, so the scan ended through a failure of its own.
    if (!reason) {
        result.title = QStringLiteral("Stopped on an error");
        result.detail = QStringLiteral("It stopped on an error. Try scanning it again.");
        return result;
    }
    switch (*reason) {
        case ScanStop::removed:
            result.title = QStringLiteral("Removed");
            result.detail = QStringLiteral("The library root was removed.");
            break;
        case ScanStop::retyped:
            result.title = QStringLiteral("Kind changed");
            result.detail = QStringLiteral("Its kind changed, so it is being scanned again.");
            break;
        case ScanStop::cancelled:
            result.title = QStringLiteral("Stopped");
            result.detail = QStringLiteral("The scan was stopped before it finished; what it found so far is kept.");
            break;
    }
    return result;
}

LibraryScanner::LibraryScanner(LibraryScannerServices services, LibraryScanHooks hooks)
    : services_(std::move(services)), hooks_(std::move(hooks)) {}

// Waits for activeScans_ and not for running_ to empty: a scan that stopRootScan let go of has
// left the list but still uses this object.
LibraryScanner::~LibraryScanner() {
    std::unique_lock lock(mutex_);
    for (auto& [id, handle] : running_) handle->requestStop(ScanStop::cancelled);
    idle_.wait(lock, [&] { return activeScans_ == 0; });
}

// A scan copies the hooks as it begins, so a change here reaches the next scan and not one already
// under way.
void LibraryScanner::setHooks(LibraryScanHooks hooks) {
    std::lock_guard lock(mutex_);
    hooks_ = std::move(hooks);
}

void LibraryScanner::setKindVerifier(std::shared_ptr<MediaKindVerifier> verifier) {
    std::lock_guard lock(mutex_);
    kindVerifier_ = std::move(verifier);
}

LibraryScanHooks LibraryScanner::hooks() const {
    std::lock_guard lock(mutex_);
    return hooks_;
}

std::shared_ptr<MediaKindVerifier> LibraryScanner::kindVerifier() const {
    std::lock_guard lock(mutex_);
    return kindVerifier_;
}

bool LibraryScanner::isScanRunning() const {
    std::lock_guard lock(mutex_);
    // Busy holds count as a scan here, though no root is listed for them.
    return !running_.empty() || busyHolds_ > 0;
}

std::shared_ptr<void> LibraryScanner::holdBusy() {
    std::lock_guard lock(mutex_);
    ++busyHolds_;
    // A shared pointer to null still runs its deleter when the last copy goes, and that ends the
    // hold. The deleter uses the scanner, so holds have to be released before the scanner ends.
    return std::shared_ptr<void>(nullptr, [this](void*) {
        std::lock_guard released(mutex_);
        --busyHolds_;
    });
}

bool LibraryScanner::isRootScanRunning(qint64 rootId) const {
    std::lock_guard lock(mutex_);
    return running_.count(rootId) > 0;
}

// Returns when the root is no longer listed or when the caller's stop comes; the caller checks its
// own token to know which.
void LibraryScanner::waitWhileRootScanRuns(qint64 rootId, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, stop, [&] { return running_.count(rootId) == 0; });
}

RootScanResult LibraryScanner::scanLibraryRoot(const LibraryRoot& root, const RootScanOptions& options,
                                               std::stop_token stop) {
    std::shared_ptr<RootScanHandle> handle;
    {
        std::lock_guard lock(mutex_);
        if (running_.count(root.id) > 0) {
            qInfo().noquote() << QStringLiteral(
                                     "scanLibraryRoot: scan already running for %1 — skipping duplicate request (#333)")
                                     .arg(root.path);
            RootScanResult result;
            result.status = RootScanStatus::alreadyRunning;
            return result;
        }
        // Reads hooks_ directly, because hooks() would lock the mutex already held here. Checking
        // and listing under one lock keeps two callers from both starting the same root.
        handle = std::make_shared<RootScanHandle>(root, *services_.database, services_.clock, hooks_.beforeRowWrite);
        running_[root.id] = handle;
        ++activeScans_;
    }
    // If the caller's stop was requested before this line, the callback runs at once, and
    // runRootScan then ends at its first check of the reason.
    const std::stop_callback onCallerStop(stop, [handle] { handle->requestStop(ScanStop::cancelled); });
    services_.state.markStarted(root.id, services_.clock.now());

    RootScanResult result;
    // Passed by reference and set once the walk has ended, so a failure in the steps after the
    // walk still reports how many items were found.
    int foundSoFar = 0;
    try {
        result = runRootScan(*handle, root, options, foundSoFar);
    } catch (...) {
        result = failedScan(*handle, root.path, foundSoFar, exceptionText(std::current_exception()));
    }
    // Before complete(), which wakes stopRootScan: a caller that stops a scan and starts the root
    // again must find the old one gone from the list, or it would get alreadyRunning.
    finishHandle(handle, root.id, result);
    handle->complete(result);
    // Notified under the lock: the destructor may end the scanner as soon as it can take it.
    std::lock_guard lock(mutex_);
    --activeScans_;
    idle_.notify_all();
    return result;
}

void LibraryScanner::finishHandle(const std::shared_ptr<RootScanHandle>& handle, qint64 rootId,
                                  const RootScanResult& result) {
    // stopRootScan has already unlisted this scan and ended its published state. Ending it again
    // could wipe the progress of a newer scan of the same root.
    if (handle->isLetGo()) return;
    {
        std::lock_guard lock(mutex_);
        const auto entry = running_.find(rootId);
        // The id alone is not enough, as a newer scan may be listed under it; only this handle's
        // own entry is erased.
        if (entry != running_.end() && entry->second == handle) running_.erase(entry);
    }
    // A scan stopped on request leaves no title in the state, so screens show one just for
    // refusals and errors.
    const bool titled = result.status == RootScanStatus::refused || result.error.has_value();
    services_.state.markEnded(rootId, result.found, titled ? result.title : std::nullopt);
}

int LibraryScanner::scanLibraryRootFoundCount(const LibraryRoot& root, std::stop_token stop) {
    return scanLibraryRoot(root, {}, std::move(stop)).found;
}

// Asks the root's scan to stop and waits up to the limit. After that the scan is let go: it is
// unlisted and its buffers discarded, while its thread ends in its own time. Returns at once when
// no scan of the root is listed.
void LibraryScanner::stopRootScan(qint64 rootId, ScanStop reason, std::chrono::milliseconds limit) {
    std::shared_ptr<RootScanHandle> handle;
    {
        std::lock_guard lock(mutex_);
        const auto entry = running_.find(rootId);
        if (entry == running_.end()) return;
        handle = entry->second;
    }
    handle->requestStop(reason);
    std::unique_lock waitLock(handle->mutex);
    if (handle->doneSignal.wait_for(waitLock, limit, [&] { return handle->result.has_value(); })) return;
    qWarning().noquote() << QStringLiteral("scanLibraryRoot: the scan of %1 did not stop in %2 s; letting go of it")
                                .arg(handle->rootPath)
                                .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    handle->letGo = true;
    // With a result in place, other callers waiting on this handle return too, and the scan's own
    // later result is ignored by complete().
    handle->result = scanStopResult(handle->reason, 0);
    handle->doneSignal.notify_all();
    // The destructor takes the scanner's mutex first and a handle's second. Holding this one while
    // taking the scanner's below would be the opposite order and could deadlock.
    waitLock.unlock();
    handle->buffers.discard();
    {
        std::lock_guard lock(mutex_);
        const auto entry = running_.find(rootId);
        if (entry != running_.end() && entry->second == handle) running_.erase(entry);
    }
    // Without a count the state keeps the last live one, so a scan let go at 40 found items is
    // summarised with 40.
    services_.state.markEnded(rootId, std::nullopt, std::nullopt);
}

// Does the work of one scan in a fixed order and returns early on a refusal or stop. Exceptions
// pass through to scanLibraryRoot.
RootScanResult LibraryScanner::runRootScan(RootScanHandle& handle, const LibraryRoot& requested,
                                           const RootScanOptions& options, int& foundSoFar) {
    const LibraryScanHooks hooks = this->hooks();
    const std::stop_token stop = handle.stopSource.get_token();
    LibraryDatabase& database = *services_.database;

    if (hooks.waitForRootOperations) hooks.waitForRootOperations(requested.id, stop);
    if (hooks.ensureHomeMoveSnapshotsImported) hooks.ensureHomeMoveSnapshotsImported();
    // The wait above may have been ended by a stop, so the reason is looked at before the database
    // is touched.
    if (const auto reason = handle.stopReason()) return scanStopResult(reason, 0);

    // The root is read again by id, since it may have been removed or given another kind while
    // this scan waited. From here on the stored row counts, not the caller's copy.
    const std::optional<LibraryRoot> stored =
        must(database.run([id = requested.id](DbSession& session) { return readLibraryRootById(session, id); }));
    if (!stored) return refused(QStringLiteral("Removed"), QStringLiteral("It is no longer in the library."));
    const LibraryRoot root = *stored;
    const QString rootPath = canonicalLibraryPath(root.path);

    ScanContext context(services_, handle.buffers);
    context.kindVerifier = kindVerifier();
    context.root = root;
    context.rootKind = scannedKindOf(root);
    context.rootPath = rootPath;
    context.stop = stop;

    prepareScan(context, rootPath, hooks);

    // From here on every way out leaves the buffers empty.
    struct ClearBuffers {
        RootScanBuffers& buffers;
        ~ClearBuffers() { buffers.clear(); }
    } clearOnExit{handle.buffers};

    if (auto refusal = checkRootBeforeWalk(root, rootPath)) return *refusal;
    // The root is listed here, so a root that cannot be read becomes a refusal instead of a walk
    // that finds nothing. The entries are then handed to the walk and not listed twice.
    auto rootEntries = services_.fileSystem.listFolder(rootPath);
    if (!rootEntries) {
        qWarning().noquote()
            << QStringLiteral("scanLibraryRoot: cannot list %1 — %2").arg(rootPath, rootEntries.error());
        return refused(QStringLiteral("Could not read the folder"),
                       QStringLiteral("Its contents could not be listed."));
    }

    walkRoot(context, rootPath, std::move(*rootEntries), options, hooks);
    foundSoFar = context.found.load();
    // Throws when reading the lookups failed. It has to come before the lookups are used and moved
    // away below, as the reader fills them from its own task.
    must(context.lookupRead.result());
    // The walk has ended, and with it every use of the lookups but one flag.
    // Letting go of them (a path for every stored row) runs beside the scan's
    // last database work instead of after it.
    const bool rowsMayLieInKeptFolders = context.lookups.rowsMayLieInKeptFolders;
    // The thread joins when this function returns, so the release does not outlive the scan.
    const std::jthread releaseLookups([lookups = std::move(context.lookups)]() mutable { lookups = {}; });

    if (const auto reason = handle.stopReason()) {
        // A cancelled or retyped scan keeps the rows it has already buffered; for a removed root
        // they must not be written.
        if (*reason != ScanStop::removed) must(handle.buffers.flushPendingRows(true));
        return scanStopResult(reason, context.found.load());
    }
    must(handle.buffers.flushPendingRows(true));
    const int found = context.found.load();
    // A removal may arrive during the last flush. Other stops no longer matter here, because the
    // walk is complete and its result can be stamped.
    if (handle.stopReason() == ScanStop::removed) return scanStopResult(ScanStop::removed, found);

    writeScanStamps(context, rootPath, rowsMayLieInKeptFolders);
    runScanFollowUps(hooks, root, rootPath, found);

    RootScanResult result;
    result.status = RootScanStatus::ran;
    result.found = found;
    // Runs after the new rows are written, so the check for missing files sees the library as this
    // scan left it.
    if (options.detectMissing) {
        const auto counts = must(markMissingAndBack(database, services_.fileSystem, services_.storage, services_.gate,
                                                    rootPath, stop, hooks.refreshStatsCache));
        result.missing = counts.first;
        result.back = counts.second;
    }
    return result;
}

void LibraryScanner::prepareScan(ScanContext& context, const QString& rootPath, const LibraryScanHooks& hooks) {
    LibraryDatabase& database = *services_.database;
    // Has to come before the lookups are read, so that they see the rows in their new table. If
    // the move fails, that is logged and the scan goes on.
    if (context.rootKind == RootKind::Home) {
        followUp(QStringLiteral("scanLibraryRoot: home boundary sweep failed — "), [&] {
            const auto moved = must(database.run([rootPath, now = services_.clock.now()](DbSession& session) {
                return moveRootRowsToHome(session, rootPath, now);
            }));
            if (moved.first + moved.second > 0) {
                qInfo().noquote() << QStringLiteral("scanLibraryRoot: moved %1 video(s) under %2 to Home media")
                                         .arg(moved.first + moved.second)
                                         .arg(rootPath);
            }
        });
    }
    if (hooks.loadScanExclusions) context.excluded = hooks.loadScanExclusions();
    context.onlineMode = readUseOnlineMode(services_.settings);
    context.useTvdb = services_.settings.getBool(QStringLiteral("use_tvdb")).value_or(false);
    context.integrityExclusion = integrityExclusionMatcher(services_.settings, {rootPath});

    // What the workers look up is read while the walk starts listing.
    context.lookupRead.start([&context, database = services_.database, rootPath]() -> DbResult<void> {
        auto read = database->run([&](DbSession& session) {
            return readScanLookups(session, rootPath, context.rootKind == RootKind::Home);
        });
        if (!read) return tl::make_unexpected(read.error());
        if (read->junkRowsRemoved > 0) {
            qInfo().noquote() << QStringLiteral("scanRoot: removed %1 desktop-junk rows").arg(read->junkRowsRemoved);
        }
        context.lookups = std::move(*read);
        return {};
    });
}

// Runs only after a walk that reached its end. A failure in the first three steps ends the scan as
// failed; the prune is a follow-up and just gets logged.
void LibraryScanner::writeScanStamps(ScanContext& context, const QString& rootPath, bool rowsMayLieInKeptFolders) {
    LibraryDatabase& database = *services_.database;
    if (!context.displayPaths.empty()) {
        const std::vector<std::pair<QString, QString>> displayPaths(context.displayPaths.begin(),
                                                                    context.displayPaths.end());
        const int filled =
            must(database.run([&](DbSession& session) { return backfillDisplayPaths(session, displayPaths); }));
        if (filled > 0) qInfo().noquote() << QStringLiteral("scan: display_path filled on %1 rows").arg(filled);
    }
    if (!context.sizesAndDates.empty()) {
        must(database.run([&](DbSession& session) { return stampSizesAndDates(session, context.sizesAndDates); }));
        qInfo().noquote() << QStringLiteral("scan: size and date stamped on %1 rows")
                                 .arg(static_cast<int>(context.sizesAndDates.size()));
    }
    // Recorded even when nothing new was found. A stopped or failed walk does not get here, so its
    // root stays due and is scanned again.
    must(database.run([id = context.root.id, now = services_.clock.now()](DbSession& session) {
        return recordLibraryRootScan(session, id, now);
    }));
    // Rows in kept-originals or trash folders come only from other work, so
    // the prune runs only when the rows read before the walk hold one.
    followUp(QStringLiteral("pruneRowsInVlxFolders failed for %1: ").arg(rootPath), [&] {
        if (!rowsMayLieInKeptFolders) return;
        const int pruned =
            must(database.run([rootPath](DbSession& session) { return pruneRowsInVlxFolders(session, rootPath); }));
        if (pruned > 0) {
            qInfo().noquote()
                << QStringLiteral("pruneRowsInVlxFolders: removed %1 rows under %2").arg(pruned).arg(rootPath);
        }
    });
}

void LibraryScanner::runScanFollowUps(const LibraryScanHooks& hooks, const LibraryRoot& root, const QString& rootPath,
                                      int found) {
    LibraryDatabase& database = *services_.database;
    // An unset hook is passed as null. Wrapped in the lambda it would look set, and calling it
    // would throw.
    followUp(QStringLiteral("post-index jobs failed for %1: ").arg(rootPath),
             hooks.postIndexJobs ? std::function<void()>([&] { hooks.postIndexJobs(root.path, found); }) : nullptr);
    if (found > 0) {
        followUp(QStringLiteral("scan-complete notice failed for %1: ").arg(rootPath),
                 hooks.notifyScanComplete ? std::function<void()>([&] { hooks.notifyScanComplete(root.path, found); })
                                          : nullptr);
        followUp(
            QStringLiteral("library-scan hook failed for %1: ").arg(rootPath),
            hooks.libraryScanHook ? std::function<void()>([&] { hooks.libraryScanHook(root.path, found); }) : nullptr);
    }
    // Also runs when nothing was found, as names can change without new rows. The statistics are
    // refreshed after the repair in the same step, so a failed repair skips that refresh.
    followUp(QStringLiteral("post-scan show-name repair failed for %1: ").arg(rootPath), [&] {
        must(database.run(
            [this](DbSession& session) { return consolidateChangedShowNames(session, settledShowNames_); }));
        if (found > 0 && hooks.refreshStatsCache) hooks.refreshStatsCache();
    });
    // The snapshots come last, so they record the library after the names were repaired.
    if (found > 0) {
        followUp(QStringLiteral("daily statistics snapshot failed for %1: ").arg(rootPath),
                 hooks.takeDailyStatsSnapshot);
        followUp(
            QStringLiteral("post-scan snapshot failed for %1: ").arg(rootPath),
            hooks.takeLibrarySnapshot ? std::function<void()>([&] { hooks.takeLibrarySnapshot(rootPath); }) : nullptr);
    }
}

// Returns the refusal that fits, or nothing when the root may be walked. The order matters: known
// storage problems and the network probe come before the plain folder check, so a share that is
// away is reported as such and not as a missing folder.
std::optional<RootScanResult> LibraryScanner::checkRootBeforeWalk(const LibraryRoot& root, const QString& rootPath) {
    if (services_.storage.knownProblem(rootPath)) {
        // The known problem may be out of date, for instance after a drive was plugged in again,
        // so storage is checked anew and the scan refused only if the problem is still there.
        services_.storage.runStorageCheck();
        if (const auto problem = services_.storage.knownProblem(rootPath))
            return refused(problem->label, problem->advice);
    }
    if (isNetworkLocation(root.path)) {
        if (auto refusal = refusalFromProbe(services_.storage.probeFolder(rootPath))) return refusal;
    }
    if (!services_.fileSystem.isFolder(rootPath)) {
        return refused(QStringLiteral("Folder not found"),
                       QStringLiteral("The folder cannot be found. It may have been renamed, moved or deleted."));
    }
    if (protectedFolderReason(rootPath)) {
        qWarning().noquote()
            << QStringLiteral("scanLibraryRoot: blocked — %1 is a protected system path").arg(rootPath);
        return refused(QStringLiteral("Protected system folder"),
                       QStringLiteral("It is a protected system folder, which VLX never scans."));
    }
    // A guard whose folders were never collected refuses everything, and a
    // root stored after the guard last collected its folders (while another
    // scan or the intake had it collect them) is allowed once they are
    // collected again, without a restart.
    if (!services_.guard.isActive() || !services_.guard.checkPathAccess(rootPath)) {
        if (const auto collected =
                collectAllowedRoots(services_.guard, *services_.database, services_.settings, services_.appDataFolder);
            !collected) {
            return refused(QStringLiteral("Library not readable"),
                           QStringLiteral("The folders VLX may read could not be loaded from the library: %1")
                               .arg(collected.error().message));
        }
    }
    // Asked again whether or not the folders were collected above. A root still outside them is
    // refused.
    if (const auto access = services_.guard.checkPathAccess(rootPath); !access) {
        qWarning().noquote() << QStringLiteral("scanLibraryRoot: blocked — %1").arg(access.error());
        return refused(QStringLiteral("Not an allowed folder"),
                       QStringLiteral("It is outside the folders VLX is allowed to read. Restart VLX and scan it "
                                      "again."));
    }
    return std::nullopt;
}

// Indexes the tree with several workers while a second thread counts the files for the total.
// Local variables are shared by reference with both, so the count thread is joined before this
// function returns or throws.
void LibraryScanner::walkRoot(ScanContext& context, const QString& rootPath, std::vector<FsEntry> rootEntries,
                              const RootScanOptions& options, const LibraryScanHooks& hooks) {
    const qint64 rootId = context.root.id;
    const auto startedAt = services_.clock.steadyNow();
    // Every worker counts each file; one of them publishes at most every 100 ms.
    std::atomic<int> processed{0};
    std::mutex publishMutex;
    int publications = 0;
    std::optional<std::chrono::steady_clock::time_point> lastPublication;
    auto lastStatsRefresh = startedAt;
    context.reportProgress = [&](int found, const QString& path) {
        // Counted before the checks below, so files whose report is dropped still show up in the
        // next published number.
        const int processedNow = ++processed;
        const auto now = services_.clock.steadyNow();
        // A worker that finds another one publishing drops its report instead of waiting, so
        // progress does not slow the indexing.
        std::unique_lock lock(publishMutex, std::try_to_lock);
        if (!lock.owns_lock()) return;
        // Reports at 0, 60 and 120 ms publish the first and the third; the second is dropped and
        // does not move the time that the next one is measured from.
        if (lastPublication && now - *lastPublication < std::chrono::milliseconds(100)) return;
        lastPublication = now;
        ++publications;
        // 250 publications at least 100 ms apart take about 25 s, so that is the shortest time
        // between two refreshes during a walk.
        const bool refreshStats = publications >= 250 && now - lastStatsRefresh > std::chrono::seconds(5);
        if (refreshStats) {
            publications = 0;
            lastStatsRefresh = now;
        }
        // The callbacks run without the lock, so a slow one does not stop other workers from
        // reaching the checks above.
        lock.unlock();
        if (options.onProgress) options.onProgress(found, path);
        services_.state.setProgress(rootId, found, path, processedNow);
        if (refreshStats && hooks.refreshStatsCache) hooks.refreshStatsCache();
    };

    // The count pass and the walk end together: when either fails, the other
    // is stopped and the failure ends the scan.
    std::stop_source walkStop;
    const std::stop_callback forwardStop(context.stop, [&walkStop] { walkStop.request_stop(); });
    std::exception_ptr countFailure;
    // The two passes go through the tree in the same order: each folder is
    // listed once between them.
    SharedTreeListings listings;
    // Offered on behalf of the walk, so the count pass can take the root's entries from here.
    listings.offer(SharedTreeListings::Pass::walk, 0, rootPath, rootEntries);
    std::jthread countPass([&](std::stop_token) {
        // An exception leaving a thread would end the process, so it is caught here and kept for
        // after the join. The pass follows walkStop; the thread's own token is unused.
        countFailure = runBehindBarrier(QStringLiteral("scan count pass"), [&] {
            countIndexableFiles(
                services_.fileSystem, rootPath, walkStop.get_token(), context.excluded,
                [&](int count, bool final) { services_.state.setTotal(rootId, count, final); }, &listings);
        });
        if (countFailure) walkStop.request_stop();
    });
    FileIndexer indexer(context);
    // A positive worker count from the services wins; otherwise the number follows the processor's
    // threads.
    const int workers =
        services_.workerCount > 0 ? services_.workerCount : indexWorkerCountFor(QThread::idealThreadCount());
    WalkStats stats;
    try {
        WalkRules rules;
        rules.skipFolder = [&](const QString& folder) { return isScannerSkippedFolderBelow(rootPath, folder); };
        // A video's subtitle files are found among its folder's.
        rules.keepInFolder = isSubtitleFile;
        rules.sharedListings = &listings;
        stats = walkRootTree(
            services_.fileSystem, rootPath, std::move(rootEntries), workers, walkStop.get_token(),
            [&](const WalkedFile& file) { indexer.indexOneFile(file); }, rules);
    } catch (...) {
        // Requested before the join, which would otherwise wait until the count pass had gone
        // through the rest of the tree.
        walkStop.request_stop();
        countPass.join();
        throw;
    }
    // countFailure is written by the other thread, so it may be read only after this join.
    countPass.join();
    {
        std::lock_guard lock(mutex_);
        lastWalk_ = stats;
    }
    // Rethrown on the scan's own thread, where scanLibraryRoot turns it into a failed result.
    // Without this, a walk cut short by the count pass would pass for a complete one.
    if (countFailure) std::rethrow_exception(countFailure);
}

WalkStats LibraryScanner::lastWalkStats() const {
    std::lock_guard lock(mutex_);
    return lastWalk_;
}

// Both functions refer to the scanner or its state, so these must outlive the stream context's use
// of them. The connection is tied to the receiver: Qt runs the callback in the receiver's thread
// and drops it when the receiver is destroyed.
void followLibraryScans(LibraryStreamContext& context, LibraryScanner& scanner) {
    context.scanRunning = [&scanner] { return scanner.isScanRunning(); };
    context.scanStateChanges = [&state = scanner.state()](QObject* receiver, std::function<void()> changed) {
        return QObject::connect(&state, &LibraryScanState::changed, receiver, std::move(changed));
    };
}

}  // namespace vlx
