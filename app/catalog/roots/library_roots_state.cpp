/*
 * Keeps a UI-thread picture of the library roots and starts the blocking work on them. A database
 * watch replaces the stored list and signals only when something shown differs. Removals, kind
 * changes and scans share one pattern: set a mark, signal, run the call through `calls_`, then
 * clear the mark, signal again and hand over the outcome. Worker code changes no member directly;
 * scan progress travels back through the poster to the mark functions, which share
 * `localProgress_`.
 */
#include "app/catalog/roots/library_roots_state.h"

#include "app/catalog/scan/library_scan_state.h"
#include "app/catalog/scan/thread_barrier.h"
#include "app/core/clock.h"
#include "app/core/error_handlers.h"
#include "app/db/streams/library_providers.h"

#include <QFutureWatcher>

#include <algorithm>
#include <exception>

namespace vlx {

namespace {

// Order counts, so a reordered list is a change, and the four-iterator std::equal returns false
// for lists of different length. A further field that a screen shows has to be compared here too,
// or the watch would drop its changes.
bool sameRoots(const std::vector<LibraryRoot>& a, const std::vector<LibraryRoot>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LibraryRoot& x, const LibraryRoot& y) {
        return x.id == y.id && x.path == y.path && x.type == y.type && x.lastScan == y.lastScan;
    });
}

}  // namespace

// `services` is moved from here, so `calls_` takes its runner from the member `services_`, which
// is declared earlier and therefore already built.
LibraryRootsState::LibraryRootsState(LibraryRootsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    libraryRootsWatch(this, services_.database, [this](const DbResult<std::vector<LibraryRoot>>& rows) {
        const ListStatus status = rows ? ListStatus::loaded : ListStatus::failed;
        const QString error = rows ? QString() : rows.error().message;
        const std::vector<LibraryRoot> listed = rows ? *rows : std::vector<LibraryRoot>{};
        // Drops a delivery that changes nothing shown. The first one passes in any case, because
        // the status starts as `loading` and a delivery is `loaded` or `failed`: an empty library
        // still signals once.
        if (status == listStatus_ && error == listError_ && sameRoots(listed, roots_)) return;
        // Status, error and list are all stored before either signal, so a slot reading the state
        // finds the three in step.
        listStatus_ = status;
        listError_ = error;
        roots_ = listed;
        Q_EMIT rootsChanged();
        Q_EMIT changed();
    });
    // Scans report from their own threads: the change arrives queued.
    connect(&services_.scanner.state(), &LibraryScanState::changed, this, &LibraryRootsState::changed);
}

LibraryRootsState::~LibraryRootsState() = default;

bool LibraryRootsState::isListed(const QString& path) const {
    // The comparison is case-sensitive: with "/media/Films" listed, "/media/films" is not.
    return std::any_of(roots_.begin(), roots_.end(), [&](const LibraryRoot& root) { return root.path == path; });
}

bool LibraryRootsState::isScanning(qint64 rootId) const {
    return isMarkedScanning(rootId) || scanState().isScanning(rootId);
}

std::optional<LibraryRootsState::LocalProgress> LibraryRootsState::localProgress(qint64 rootId) const {
    const auto found = localProgress_.find(rootId);
    // Nothing means that this screen does not scan the root. A mark just set yields zero files and
    // an empty folder name instead.
    if (found == localProgress_.end()) return std::nullopt;
    return found->second;
}

bool LibraryRootsState::anyScanning() const {
    // `scanAll_` is asked as well because a run has moments with no root marked, such as before
    // its first root starts.
    return scanAll_ || !localProgress_.empty() || scanState().anyScanning();
}

const LibraryScanState& LibraryRootsState::scanState() const {
    return services_.scanner.state();
}

QDateTime LibraryRootsState::now() const {
    return services_.clock.now();
}

void LibraryRootsState::addRoot(const QString& path, RootKind kind, std::function<void(const AddOutcome&)> added,
                                std::function<void(const RootScanResult&)> scanEnded) {
    struct Added {
        AddOutcome outcome;
        std::optional<QFuture<RootScanResult>> scan;
    };
    // The worker gets the service object and a copy of the network check, so it needs nothing from
    // `this`, which may be destroyed while it runs.
    LibraryRootService& roots = services_.roots;
    const auto isNetworkLocation = services_.isNetworkLocation;
    calls_.run<Added>(
        [&roots, isNetworkLocation, path, kind](std::stop_token) {
            Added result;
            // Three outcomes: an error, a success holding a refusal text, or a success holding
            // nothing, which means the root was saved. Hence the double dereference for the
            // refusal.
            const auto stored = roots.addLibraryRoot(path, kind);
            if (!stored) {
                result.outcome.error = stored.error().message;
            } else if (*stored) {
                result.outcome.refusal = **stored;
            } else {
                // Asked at once: a small folder's first scan may end quickly.
                result.scan = roots.awaitRunningScanFor(path);
                result.outcome.scanStarted = result.scan.has_value();
                result.outcome.onNetworkShare = isNetworkLocation && isNetworkLocation(path);
            }
            return result;
        },
        [this, added = std::move(added), scanEnded = std::move(scanEnded)](const Added& result) {
            // Only a saved root changes the library. The refresh is requested before `added` runs,
            // whatever that callback does next.
            if (!result.outcome.error && !result.outcome.refusal) refreshLibraryProviders();
            added(result.outcome);
            if (!result.scan || !scanEnded) return;
            // A child of this state, so it is destroyed along with it and `scanEnded` is not
            // called afterwards.
            auto* watcher = new QFutureWatcher<RootScanResult>(this);
            // Connected before setFuture, or the signal of a scan that has already ended could be
            // missed.
            connect(watcher, &QFutureWatcherBase::finished, this, [watcher, scanEnded] {
                watcher->deleteLater();
                // A failed scan was logged by the launcher that ran it.
                if (watcher->future().resultCount() > 0) scanEnded(watcher->result());
            });
            watcher->setFuture(*result.scan);
        });
}

void LibraryRootsState::removeRoot(qint64 rootId, bool clean, std::function<void(const DbResult<int>&)> done) {
    removing_.insert(rootId);
    Q_EMIT changed();
    LibraryRootService& roots = services_.roots;
    calls_.run<DbResult<int>>(
        [&roots, rootId, clean](std::stop_token) { return roots.removeLibraryRoot(rootId, clean); },
        [this, rootId, done = std::move(done)](const DbResult<int>& removed) {
            // Cleared on success and failure alike, and before `done`, so the callback finds the
            // root unlocked.
            removing_.remove(rootId);
            Q_EMIT changed();
            done(removed);
        });
}

void LibraryRootsState::refreshLibraryProviders() const {
    // Calling an empty std::function would throw.
    if (services_.refreshLibraryProviders) services_.refreshLibraryProviders();
}

void LibraryRootsState::countHomeMoveCandidates(qint64 rootId,
                                                std::function<void(const DbResult<HomeMoveCount>&)> done) {
    LibraryRootService& roots = services_.roots;
    // Sets no mark and emits nothing: the root's controls stay usable while the count runs.
    calls_.run<DbResult<HomeMoveCount>>(
        [&roots, rootId](std::stop_token) { return roots.countHomeMoveCandidates(rootId); }, std::move(done));
}

void LibraryRootsState::changeKind(qint64 rootId, RootKind kind,
                                   std::function<void(const DbResult<RootKindChangeResult>&)> done) {
    // A set apart from `removing_`, so a screen can tell the two kinds of work from each other
    // while isBusy joins them.
    changingKind_.insert(rootId);
    Q_EMIT changed();
    LibraryRootService& roots = services_.roots;
    calls_.run<DbResult<RootKindChangeResult>>(
        [&roots, rootId, kind](std::stop_token) { return roots.updateLibraryRootType(rootId, kind); },
        [this, rootId, done = std::move(done)](const DbResult<RootKindChangeResult>& changedKind) {
            changingKind_.remove(rootId);
            Q_EMIT changed();
            done(changedKind);
        });
}

void LibraryRootsState::markScanning(qint64 rootId) {
    localProgress_[rootId] = LocalProgress{};
    Q_EMIT changed();
}

void LibraryRootsState::setLocalProgress(qint64 rootId, int found, const QString& path) {
    const auto marked = localProgress_.find(rootId);
    // Updates are posted and can arrive after the root was unmarked. Writing through `[]` here
    // would bring the mark back with nothing left to clear it.
    if (marked == localProgress_.end()) return;
    marked->second = LocalProgress{found, rootDisplayName(path)};
    Q_EMIT changed();
}

void LibraryRootsState::unmarkScanning(qint64 rootId) {
    // Erasing a root that has no mark is harmless and stays silent.
    if (localProgress_.erase(rootId) > 0) Q_EMIT changed();
}

void LibraryRootsState::rescan(const LibraryRoot& root, std::function<void(const RootScanResult&)> done) {
    // Asks this screen's own marks only; a scan known just to the shared scan state does not stop
    // the call here.
    if (isMarkedScanning(root.id)) return;
    markScanning(root.id);
    struct Outcome {
        std::optional<RootScanResult> result;
        QString failure;
    };
    LibraryScanner& scanner = services_.scanner;
    const qint64 rootId = root.id;
    calls_.run<Outcome>(
        [this, post = calls_.poster(), &scanner, root](std::stop_token stop) {
            RootScanOptions options;
            options.detectMissing = true;
            options.onProgress = [this, post, rootId = root.id](int found, const QString& path) {
                post([this, rootId, found, path] { setLocalProgress(rootId, found, path); });
            };
            Outcome outcome;
            // An exception is turned into text inside the worker, so the continuation below still
            // runs and clears the mark.
            try {
                outcome.result = scanner.scanLibraryRoot(root, options, stop);
            } catch (...) {
                outcome.failure = exceptionText(std::current_exception());
            }
            return outcome;
        },
        [this, rootId, done = std::move(done)](const Outcome& outcome) {
            // Unmarked before `done`, which may therefore rescan the same root at once.
            unmarkScanning(rootId);
            if (outcome.result) {
                done(*outcome.result);
            } else {
                reportUncaughtError(QStringLiteral("rescanRootFromSettingsSection: ") + outcome.failure);
            }
        });
}

void LibraryRootsState::scanAll(std::function<void(const ScanBatchSummary&)> done) {
    if (scanAll_) return;
    scanAll_ = true;
    Q_EMIT changed();
    struct Outcome {
        std::optional<ScanBatchSummary> summary;
        QString failure;
    };
    LibraryScanner& scanner = services_.scanner;
    // A snapshot: roots added or removed during the run do not alter what it goes through.
    const std::vector<LibraryRoot> listed = roots_;
    calls_.run<Outcome>(
        [this, &scanner, listed, post = calls_.poster(), alive = calls_.aliveFlag()](std::stop_token stop) {
            RootScanRun run;
            run.detectMissing = true;
            run.stop = stop;
            // Reads the shared flag instead of a member, because this state may be gone while the
            // worker still runs.
            run.keepGoing = [alive, stop] { return alive->load() && !stop.stop_requested(); };
            // With roots 4 and 9 listed, the posts mark 4, update it and unmark it, then do the
            // same for 9, while `scanAll_` stays set throughout.
            run.rootStarting = [this, post](const LibraryRoot& root) {
                post([this, rootId = root.id] { markScanning(rootId); });
            };
            run.progress = [this, post](const LibraryRoot& root, int found, const QString& path) {
                post([this, rootId = root.id, found, path] { setLocalProgress(rootId, found, path); });
            };
            run.rootEnded = [this, post](const LibraryRoot& root) {
                post([this, rootId = root.id] { unmarkScanning(rootId); });
            };
            Outcome outcome;
            try {
                outcome.summary = scanRootsInTurn(scanner, listed, run);
            } catch (...) {
                outcome.failure = exceptionText(std::current_exception());
            }
            return outcome;
        },
        [this, done = std::move(done)](const Outcome& outcome) {
            // Reset before `done`, so the callback may start the next run. With neither a summary
            // nor a failure text the run ends quietly.
            scanAll_ = false;
            Q_EMIT changed();
            if (outcome.summary) {
                done(*outcome.summary);
            } else if (!outcome.failure.isEmpty()) {
                reportUncaughtError(QStringLiteral("scanAllRootsFromSettingsSection: ") + outcome.failure);
            }
        });
}

}  // namespace vlx
