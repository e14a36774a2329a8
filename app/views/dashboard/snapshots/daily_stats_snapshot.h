#pragma once

#include "app/db/db_error.h"

#include <QString>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;

inline const QString kAutoSnapshotEnabledKey = QStringLiteral("cvn_auto_snapshot_enabled");
inline const QString kLastSnapshotMsKey = QStringLiteral("cvn_last_snapshot_ms");

enum class DailySnapshotOutcome { switchedOff, notDue, taken };

// The library's size recorded at most once in 24 hours (elapsed time since
// the last snapshot, not the calendar), then the thinning of older snapshots.
// Runs are serialised: two triggers at once take one snapshot. Blocking (it
// waits for the database): call it on a worker thread.
class DailyStatsSnapshots {
public:
    using DatabaseGetter = std::function<std::shared_ptr<LibraryDatabase>()>;

    DailyStatsSnapshots(DatabaseGetter database, SettingsStore& settings, const Clock& clock);

    // Off when "cvn_auto_snapshot_enabled" holds false. The time of the
    // snapshot is stored only once its row is; a failure before that leaves it,
    // so the next trigger tries again. A failed thinning keeps the snapshot.
    Result<DailySnapshotOutcome> takeDailyStatsSnapshot();

private:
    DatabaseGetter database_;
    SettingsStore& settings_;
    const Clock& clock_;
    std::mutex running_;
};

}  // namespace vlx
