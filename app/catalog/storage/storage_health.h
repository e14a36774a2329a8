#pragma once

#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/storage/folder_check_result.h"
#include "app/catalog/storage/storage_probe.h"
#include "app/catalog/storage/watched_folders.h"
#include "app/core/storage_problem.h"

#include <QDateTime>
#include <QObject>
#include <QSet>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;

// Probes one folder within its time limit and never fails. `onTimeout` runs
// when the caller stops waiting; `onLateExit`, on any thread, when a probe
// that was given up on finally ends.
using FolderProbe =
    std::function<ProbeReply(const QString& path, std::function<void()> onTimeout, std::function<void()> onLateExit)>;

// The application's shared prober: each folder listed in a child process
// that is killed at its six-second limit.
FolderProbe defaultFolderProbe();

// Which of the folders the application depends on can be reached. One per
// process; every method may be called from any thread. A check lists the
// folders, probes them eight at a time and keeps the results; a request
// during a check joins it. Services that touch library rows ask it first and
// leave files under a folder with a problem alone.
class StorageHealth final : public QObject, public ScanStorageHealth {
    Q_OBJECT
public:
    static constexpr int kParallelProbes = 8;

    StorageHealth(std::shared_ptr<LibraryDatabase> database, const SettingsStore& settings, const Clock& clock,
                  FolderProbe probe = defaultFolderProbe());
    ~StorageHealth() override;

    // Runs a check of every watched folder, or joins the running one, and
    // yields its results (the previous ones when it failed). Blocks.
    std::vector<FolderCheckResult> checkNow();

    // The result of the first folder with a problem that holds `path`.
    std::optional<FolderCheckResult> storageProblemForPath(const QString& path) const;

    // The user says the folder is meant to be empty: it is not reported as
    // empty again until it has held files once more.
    void acknowledgeEmptyFolder(const QString& path);

    std::vector<FolderCheckResult> results() const;
    std::optional<QDateTime> lastCheckedAt() const;
    bool isChecking() const;

    std::optional<KnownStorageProblem> knownProblem(const QString& path) const override;
    void runStorageCheck() override { checkNow(); }
    void checkStorageIfStale() override;
    StorageProbeAnswer probeFolder(const QString& path) override;

Q_SIGNALS:
    // A check started or ended, or a folder was accepted as empty. Emitted on
    // the thread that made the change.
    void changed();

private:
    struct WaitingProbes;

    std::vector<FolderCheckResult> runCheck();
    FolderCheckResult checkOneFolder(const WatchedFolder& folder);
    void setResults(std::vector<FolderCheckResult> results);  // with mutex_ held

    std::shared_ptr<LibraryDatabase> database_;
    const SettingsStore& settings_;
    const Clock& clock_;
    FolderProbe probe_;
    std::shared_ptr<WaitingProbes> waiting_;

    mutable std::mutex mutex_;
    std::condition_variable checkEnded_;
    bool checking_ = false;
    std::vector<FolderCheckResult> results_;
    std::vector<StorageProblem> issues_;  // one per result with a problem, in result order
    std::vector<std::size_t> issueResults_;
    std::optional<QDateTime> lastCheckedAt_;
    std::optional<std::chrono::steady_clock::time_point> lastCheckedSteady_;
    QSet<QString> acknowledgedEmpty_;
};

}  // namespace vlx
