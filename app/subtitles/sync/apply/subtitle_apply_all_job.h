#pragma once

#include "app/subtitles/sync/apply/subtitle_offset_run.h"

#include <QFuture>

#include <vector>

namespace vlx {

class ProcessingCenter;

// An apply-all run shown as the Processing Center job "Subtitle timing
// fixes": the file being applied and how many are through, "done" with all
// of them at the end, and the job finished failed with the first three error
// lines when any apply failed. Cancelling the job stops the run after the
// file being written; the job then ends cancelled. Ends with the run's
// tally. Call it on the lane's thread.
QFuture<OffsetRunTally> runApplyAllFixes(SubtitleOffsetLane& lane, ProcessingCenter& center,
                                         std::vector<OffsetRunItem> candidates);

}  // namespace vlx
