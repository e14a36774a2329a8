#pragma once

#include "app/identify/post_index_jobs.h"

namespace vlx {

class SubtitleSyncBatch;

// The post-index "subtitle_sync" job: checks the subtitles that have no valid
// kept verdict and waits for that batch; "nothing to analyze" when there were
// none (or another batch was already running).
PostIndexJobBody subtitleSyncJobBody(SubtitleSyncBatch& batch);

}  // namespace vlx
