#pragma once

#include "app/db/db_error.h"
#include "app/yard/library_diff/library_diff_change_text.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// What changed in the library between the two newest snapshots.
struct LibraryDiff {
    // Both absent when fewer than two snapshots exist.
    std::optional<QDateTime> previousAt;
    std::optional<QDateTime> latestAt;
    std::vector<LibraryDiffEntry> added;
    std::vector<LibraryDiffEntry> removed;
    std::vector<LibraryDiffEntry> reclassified;
    std::vector<LibraryDiffEntry> metadataChanged;

    bool hasNoChange() const {
        return added.empty() && removed.empty() && reclassified.empty() && metadataChanged.empty();
    }
};

// Compares the two newest snapshot batches by path: a path only in the newer
// is added, only in the older removed; a path in both whose kind changed is
// reclassified, else one whose size, time, match status or subtitle changed
// is listed as metadata. Each list is in the order the snapshot rows were
// read; the added, reclassified and changed files are named from the library
// rows that hold the path now (a film's name before an episode's), removed
// files never.
DbResult<LibraryDiff> computeLibraryDiff(DbSession& session);

// A capture time as the diff card shows it: "just now", "<m> min ago",
// "<h> h ago", "<d> d ago" below a week, else "yyyy-MM-dd"; a time in the
// future is "just now".
QString captureTimeText(const QDateTime& capturedAt, const QDateTime& now);

}  // namespace vlx
