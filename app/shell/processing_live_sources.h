#pragma once

namespace vlx {

class AppProviders;
class ProcessingJobsState;

// Hands the Processing Center's job list the live entries of the services
// that report their work as state: the library scans ("index:<root id>",
// "Indexing folder"), the Switching Yard's rename run ("rename", "Renaming
// files"), the Yard's look-ups ("sy:<item>" and the queue "switching_yard")
// the transcode queue ("transcode:<job>", waiting or running with its
// percentage), Shrink & Convert ("transcode_analysis", "transcode_measure"),
// the subtitle sync batch ("subtitle_sync") and, with a library open, the
// pipeline run queue ("pipeline_run", "Pipeline run").
void addLiveProcessingSources(ProcessingJobsState& jobs, AppProviders& providers);

}  // namespace vlx
