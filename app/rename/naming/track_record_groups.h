#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One row of the Track Record list: a single entry, or the entries of a batch that holds
// more than one.
struct TrackRecordRow {
    std::optional<QString> batchId;  // set for a batch group
    std::vector<TrackRecordEntry> entries;
};

// The list's rows in the order of the entries: an entry whose batch id (not empty) occurs
// more than once joins its batch's group, which takes the place of the batch's first entry;
// every other entry is a row of its own.
std::vector<TrackRecordRow> groupTrackRecordBatches(const std::vector<TrackRecordEntry>& entries);

// The summary line of a group of library removals: "Removed and ignored <n> items" when an
// entry's new name is "Removed and ignored", else "Removed <n> items from the library".
// Nothing for an empty group or one holding another change type.
std::optional<QString> trackRecordRemovalSummary(const std::vector<TrackRecordEntry>& group);

}  // namespace vlx
