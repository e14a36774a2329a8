/*
 * Adapts the batch to a post-index job; the returned body keeps a reference, so the batch must
 * outlive it.
 */
#include "app/subtitles/sync/batch/subtitle_sync_job.h"

#include "app/subtitles/sync/batch/subtitle_sync_batch.h"

namespace vlx {

PostIndexJobBody subtitleSyncJobBody(SubtitleSyncBatch& batch) {
    return [&batch](PostIndexJobRun& run) {
        if (batch.queueUnsyncedSubtitles(run.stopToken()) == 0) run.setDetail(nothingToAnalyzeDetail());
    };
}

}  // namespace vlx
