#pragma once

#include <atomic>
#include <functional>
#include <stop_token>

namespace vlx {

class Clock;
class LibraryDatabase;
class ScanStorageHealth;
class SettingsStore;

// Repairs of episode and film rows written before a fact was kept, each at
// most once a day: content hashes and file dates. (Rows that share a path
// cannot exist: the unique path index, repaired at open, rules them out.)
// Files in a folder with a storage problem are left for a later day, so a
// sleeping share never holds a run. Rows are updated only where they still
// hold the path that was read. Blocking: run on a worker.
class LibraryBackfills {
public:
    struct Services {
        LibraryDatabase& database;
        SettingsStore& settings;
        const Clock& clock;
        ScanStorageHealth& storage;
        std::function<void()> refreshStatsCache;  // may be empty
    };

    explicit LibraryBackfills(Services services) : services_(std::move(services)) {}

    // Stamps the content hash on rows without one or with an error marker
    // (and the size where it is empty); yields the rows stamped. A second call
    // while one runs yields 0 at once. Never fails: errors are logged.
    int maybeBackfillFileHashes(std::stop_token stop = {});
    // Fills the creation and change times of rows without a creation time;
    // `force` runs it whatever the day's guard says. Yields the rows updated.
    int backfillFileDates(bool force = false, std::stop_token stop = {});

private:
    Services services_;
    std::atomic_bool hashing_ = false;
};

}  // namespace vlx
