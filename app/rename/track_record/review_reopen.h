#pragma once

namespace vlx {

class LibraryDatabase;
struct TrackRecordEntry;

// After the undo of a trash entry put its file back: when the entry's details
// name a review item ("reviewItemId") that was rejected, the item waits for
// review again. A failure is logged; the undo stands. Blocking.
void reopenRejectedReview(LibraryDatabase& database, const TrackRecordEntry& entry);

}  // namespace vlx
