#pragma once

#include "app/track_record/subtitle_link_hooks.h"

#include <QString>

namespace vlx {

class LibraryDatabase;
struct TrackRecordEntry;

// After the undo of a trash entry put its file back at `restored`: when the
// entry's details name a review item ("reviewItemId") that was rejected, the
// item waits for review again and the library rows that followed the
// rejection are handed to `subtitleLinks.rejectionUndone`. A failure is
// logged; the undo stands. Blocking.
void reopenRejectedReview(LibraryDatabase& database, const TrackRecordEntry& entry, const QString& restored,
                          const SubtitleLinkHooks& subtitleLinks);

}  // namespace vlx
