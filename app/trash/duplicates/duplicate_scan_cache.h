#pragma once

#include "app/trash/duplicates/duplicate_group.h"
#include "app/trash/duplicates/duplicate_recommendation.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include "app/base/result.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// The last duplicate scan: its groups (none while nothing was scanned or
// restored), one recommendation per group position, the scan time, and when
// each path was last seen in a group.
struct LastDuplicateScan {
    std::optional<std::vector<DuplicateGroup>> groups;
    std::map<int, DuplicateRecommendation> recommendations;
    std::optional<QDateTime> scanTime;
    QHash<QString, QDateTime> seen;

    bool operator==(const LastDuplicateScan&) const = default;
};

// The snapshot document "vlx-duplicate-scan" version 3 of a scan with groups.
QString duplicateScanDocument(const LastDuplicateScan& scan);
// Reads a snapshot document; the scan time is the row's. Seen times default
// to the scan time for every member path. Fails with the reason when the
// document or a group in it cannot be read; a document of another schema or a
// newer version reads as nothing.
Result<std::optional<LastDuplicateScan>> readDuplicateScanDocument(const QString& payload,
                                                                                  const QDateTime& scannedAt);

// How long a path seen in a duplicate group is remembered: a group made only
// of paths seen within this window is not new.
inline constexpr qint64 kDuplicateSeenDays = 7;

// The last duplicate scan of the process, shared by the scan, the Duplicates
// screen and the removal of library roots, and kept in the database as one
// snapshot row so that it survives restarts. Safe from any thread; `restore`
// and `persist` block on the database.
class DuplicateScanCache {
public:
    static DuplicateScanCache& instance();

    // Loads the saved scan unless one is in memory; true when one is in
    // memory afterwards. Failures are logged and answer false.
    bool restore(LibraryDatabase& database);
    // Saves the scan in memory as the one snapshot row (nothing while no scan
    // is in memory). Failures are logged and leave the earlier row.
    void persist(LibraryDatabase& database);

    // Replaces the groups and recommendations, sets the scan time to `now`,
    // forgets seen paths older than `kDuplicateSeenDays` and marks every member path seen now.
    void storeScanResult(std::vector<DuplicateGroup> groups, std::map<int, DuplicateRecommendation> recommendations,
                         const QDateTime& now);
    // Drops the copies under `folder` (a removed library root): groups left
    // with fewer than two copies go, and only groups that lost no copy keep
    // their recommendation, at their new position.
    void forgetFolder(const QString& folder);
    // Changes the scan in place (hiding a group and bringing it back).
    void update(const std::function<void(LastDuplicateScan&)>& change);

    LastDuplicateScan current() const;

private:
    mutable std::mutex mutex_;
    std::mutex persistMutex_;
    LastDuplicateScan scan_;
};

}  // namespace vlx
