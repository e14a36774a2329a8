/*
 * Probes the watched folders in parallel, turns each answer into a problem or none, and keeps the
 * latest results for lookups by path. One check runs at a time: `checking_` marks it, and other
 * callers wait on `checkEnded_` and take what it left. `mutex_` guards the results and the
 * accepted empty folders, but is released while folders are probed and signals are emitted, so
 * slow storage does not hold up readers. Folders whose probe timed out are kept apart, in a shared
 * set with its own lock.
 */
#include "app/catalog/storage/storage_health.h"

#include "app/catalog/library_paths.h"
#include "app/catalog/storage/drive_facts.h"
#include "app/catalog/storage/storage_problem_texts.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"

#include <QDebug>

#include <atomic>
#include <thread>

namespace vlx {
namespace {

// Measured on the steady clock, so a change of the system time has no effect. A result exactly 60
// seconds old still counts as fresh.
constexpr std::chrono::seconds kStaleAfter{60};

// An empty folder is a problem only when library files are expected in it: with 120 indexed files
// it is `emptyButIndexed`, with 0 it is fine. A missing anchor reads as a missing drive for local
// folders, but as storage that does not answer for network ones.
std::optional<FolderProblem> problemOfReply(StorageProbeAnswer answer, bool network, bool holdsLibraryFiles,
                                            qint64 indexedCount) {
    switch (answer) {
        case StorageProbeAnswer::ok:
            return std::nullopt;
        case StorageProbeAnswer::empty:
            if (holdsLibraryFiles && indexedCount > 0) return FolderProblem::emptyButIndexed;
            return std::nullopt;
        case StorageProbeAnswer::missing:
            return FolderProblem::folderMissing;
        case StorageProbeAnswer::anchorMissing:
            return network ? FolderProblem::notAnswering : FolderProblem::driveMissing;
        case StorageProbeAnswer::denied:
            return FolderProblem::noAccess;
        case StorageProbeAnswer::failed:
        case StorageProbeAnswer::timedOut:
            return FolderProblem::notAnswering;
    }
    // Reached only by a value outside the cases above, which then counts as a problem and not as a
    // healthy folder.
    return FolderProblem::notAnswering;
}

}  // namespace

// The folders whose probe ran out of time while its thread still runs. Shared
// with those threads, which may end after the service.
struct StorageHealth::WaitingProbes {
    std::mutex mutex;
    QSet<QString> keys;

    bool contains(const QString& key) {
        std::lock_guard lock(mutex);
        return keys.contains(key);
    }
    void insert(const QString& key) {
        std::lock_guard lock(mutex);
        keys.insert(key);
    }
    void remove(const QString& key) {
        std::lock_guard lock(mutex);
        keys.remove(key);
    }
};

FolderProbe defaultFolderProbe() {
    return [](const QString& path, std::function<void()> onTimeout, std::function<void()> onLateExit) {
        return sharedStorageProber().probe(path, std::move(onTimeout), std::move(onLateExit));
    };
}

StorageHealth::StorageHealth(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings,
                             const Clock& clock, FolderProbe probe)
    : database_(std::move(database)),
      settings_(settings),
      clock_(clock),
      probe_(std::move(probe)),
      waiting_(std::make_shared<WaitingProbes>()) {}

StorageHealth::~StorageHealth() {
    // A check that runs on another thread uses this object to its end.
    std::unique_lock lock(mutex_);
    // Only a running check is waited for. A probe that ends later touches just the shared
    // `waiting_` set, which its callbacks keep alive.
    checkEnded_.wait(lock, [this] { return !checking_; });
}

std::vector<FolderCheckResult> StorageHealth::checkNow() {
    std::unique_lock lock(mutex_);
    if (checking_) {
        // A caller that joins gets the results of the check it waited for, or the older ones if
        // that check failed.
        checkEnded_.wait(lock, [this] { return !checking_; });
        return results_;
    }
    checking_ = true;
    // The lock is released before the signal because a directly connected slot may call
    // `results()` or `isChecking()`, which take the same non-recursive mutex.
    lock.unlock();
    Q_EMIT changed();

    std::optional<std::vector<FolderCheckResult>> fresh;
    // An exception that left here would skip the reset of `checking_`, and later callers and the
    // destructor would wait forever.
    try {
        fresh = runCheck();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("StorageHealth: check failed: %1").arg(QString::fromUtf8(error.what()));
    }

    lock.lock();
    // After a failure the old results and both times stay as they were, so the check does not pass
    // for a recent one and `checkStorageIfStale` will try again.
    if (fresh) {
        setResults(std::move(*fresh));
        lastCheckedAt_ = clock_.now();
        lastCheckedSteady_ = clock_.steadyNow();
    }
    checking_ = false;
    // Copied while the lock is held, since another check may replace `results_` as soon as it is
    // released.
    std::vector<FolderCheckResult> outcome = results_;
    lock.unlock();
    checkEnded_.notify_all();
    Q_EMIT changed();
    return outcome;
}

void StorageHealth::checkStorageIfStale() {
    {
        // The inner block ends the lock before `checkNow` takes the same mutex. Waiting for a
        // running check is enough, and no second one follows it.
        std::unique_lock lock(mutex_);
        if (checking_) {
            checkEnded_.wait(lock, [this] { return !checking_; });
            return;
        }
        if (lastCheckedSteady_ && clock_.steadyNow() - *lastCheckedSteady_ <= kStaleAfter) return;
    }
    checkNow();
}

// Each thread takes the next index from `cursor` until none is left, so one slow folder holds up
// one thread and not the rest. A slot is written by a single thread, which is why `slots` needs no
// lock and the results keep the order of the folders.
std::vector<FolderCheckResult> StorageHealth::runCheck() {
    const std::vector<WatchedFolder> folders = collectWatchedFolders(*database_, settings_);
    std::vector<FolderCheckResult> slots(folders.size());
    std::atomic<std::size_t> cursor{0};
    const auto work = [&] {
        for (std::size_t at = cursor++; at < folders.size(); at = cursor++) slots[at] = checkOneFolder(folders[at]);
    };
    std::vector<std::jthread> workers;
    // The calling thread does its share: 3 folders start 2 extra threads, 20 folders start 7, and
    // an empty list starts none.
    const std::size_t width = std::min<std::size_t>(folders.size(), kParallelProbes);
    for (std::size_t i = 1; i < width; ++i) workers.emplace_back(work);
    if (width > 0) work();
    // The threads use the local variables by reference, so they must have ended before `slots` is
    // returned.
    workers.clear();  // joins
    return slots;
}

FolderCheckResult StorageHealth::checkOneFolder(const WatchedFolder& folder) {
    const QString key = pathCompareKey(folder.path);
    ProbeReply reply;
    // While an earlier probe of this folder still hangs, no new one is started. Otherwise each
    // check would add another stuck probe for the same storage.
    if (waiting_->contains(key)) {
        reply = {StorageProbeAnswer::timedOut, isNetworkPath(folder.path), anchorOf(folder.path),
                 QString::fromLatin1(kStillWaitingMessage)};
    } else {
        // The callbacks hold the shared set and not `this`, because a late exit may come after the
        // service is destroyed.
        const std::shared_ptr<WaitingProbes> waiting = waiting_;
        reply = probe_(
            folder.path, [waiting, key] { waiting->insert(key); }, [waiting, key] { waiting->remove(key); });
    }
    const bool network = reply.onNetwork || folder.networkHint;
    // The count is skipped for a folder that answered `ok`, so a 0 in such a result means "not
    // counted" and not "no indexed files".
    const qint64 indexed = reply.kind == StorageProbeAnswer::ok ? 0 : countIndexedFiles(*database_, folder.path);
    std::optional<FolderProblem> problem = problemOfReply(reply.kind, network, folder.holdsLibraryFiles, indexed);
    {
        std::lock_guard lock(mutex_);
        // Acceptance silences this one problem. If the accepted folder later goes missing or
        // denies access, that is still reported.
        if (problem == FolderProblem::emptyButIndexed && acknowledgedEmpty_.contains(key)) problem.reset();
        // A folder that held files again is reported when it empties once more.
        if (reply.kind == StorageProbeAnswer::ok) acknowledgedEmpty_.remove(key);
    }
    return {folder.path, folder.labels.join(QStringLiteral(", ")),
            problem,     reply.message,
            network,     reply.anchor ? reply.anchor : anchorOf(folder.path),
            indexed};
}

void StorageHealth::setResults(std::vector<FolderCheckResult> results) {
    results_ = std::move(results);
    issues_.clear();
    issueResults_.clear();
    // `issueResults_[i]` is the index in `results_` of the folder behind `issues_[i]`: if results
    // 1 and 3 of four have problems, it holds 1 and 3. Both lists must be rebuilt whenever
    // `results_` changes.
    for (std::size_t i = 0; i < results_.size(); ++i) {
        if (!results_[i].problem) continue;
        const QString path = results_[i].path.trimmed();
        issues_.push_back(StorageProblem::forFolder(path, pathStyleOf(path)));
        issueResults_.push_back(i);
    }
}

std::optional<FolderCheckResult> StorageHealth::storageProblemForPath(const QString& path) const {
    std::lock_guard lock(mutex_);
    // `vlx::` is needed because this method hides the free function of the same name.
    const std::optional<StorageProblem> hit = vlx::storageProblemForPath(path, issues_);
    if (!hit) return std::nullopt;
    for (std::size_t i = 0; i < issues_.size(); ++i) {
        if (issues_[i].canonicalPath == hit->canonicalPath) return results_[issueResults_[i]];
    }
    return std::nullopt;
}

std::optional<KnownStorageProblem> StorageHealth::knownProblem(const QString& path) const {
    // Called without holding `mutex_`, which that method locks itself.
    const std::optional<FolderCheckResult> result = storageProblemForPath(path);
    if (!result) return std::nullopt;
    return KnownStorageProblem{result->path, storageProblemLabel(*result), storageProblemAdvice(*result)};
}

// A direct probe that neither reads nor changes the stored results or the waiting set, so it also
// probes a folder that a check would skip.
StorageProbeAnswer StorageHealth::probeFolder(const QString& path) {
    return probe_(path, {}, {}).kind;
}

void StorageHealth::acknowledgeEmptyFolder(const QString& path) {
    const QString key = pathCompareKey(path);
    bool replaced = false;
    {
        std::lock_guard lock(mutex_);
        // Remembered even when no current result matches, so the next check applies it.
        acknowledgedEmpty_.insert(key);
        std::vector<FolderCheckResult> results = results_;
        for (FolderCheckResult& result : results) {
            if (result.problem == FolderProblem::emptyButIndexed && pathCompareKey(result.path) == key) {
                result.problem.reset();
                replaced = true;
            }
        }
        // Going through `setResults` also drops the folder from `issues_`, so lookups by path stop
        // reporting it at once and not only after the next check.
        if (replaced) setResults(std::move(results));
    }
    if (replaced) Q_EMIT changed();
}

std::vector<FolderCheckResult> StorageHealth::results() const {
    std::lock_guard lock(mutex_);
    return results_;
}

std::optional<QDateTime> StorageHealth::lastCheckedAt() const {
    std::lock_guard lock(mutex_);
    return lastCheckedAt_;
}

bool StorageHealth::isChecking() const {
    std::lock_guard lock(mutex_);
    return checking_;
}

}  // namespace vlx
