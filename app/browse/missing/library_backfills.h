#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

class Clock;
class LibraryDatabase;
class ScanStorageHealth;
class SettingsStore;

// Repairs of episode and film rows written before a fact was kept, each at
// most once a day: content hashes, file dates and rows that repeat a path.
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
        // Marks the library busy until the hold is let go; may be empty.
        std::function<std::shared_ptr<void>()> holdBusy;
    };

    explicit LibraryBackfills(Services services) : services_(std::move(services)) {}

    // Stamps the content hash on rows without one or with an error marker
    // (and the size where it is empty); yields the rows stamped. A second call
    // while one runs yields 0 at once. Never fails: errors are logged.
    int maybeBackfillFileHashes(std::stop_token stop = {});
    // Fills the creation and change times of rows without a creation time,
    // the library busy meanwhile; `force` runs it whatever the day's guard
    // says. Yields the rows updated.
    int backfillFileDates(bool force = false, std::stop_token stop = {});
    // Deletes the episode and film rows that repeat another row's path,
    // keeping the one the path repair at open keeps; yields the rows deleted.
    // The unique path index rules such rows out, so this finds some only in
    // a library whose index could not be made at open (the repair is then
    // skipped, leaving the copies). Never fails: errors are logged.
    int dedupeDuplicatePaths();

private:
    Services services_;
    std::atomic_bool hashing_ = false;
};

}  // namespace vlx
