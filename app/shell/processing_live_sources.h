#pragma once

namespace vlx {

class AppProviders;
class ProcessingJobsState;

// Hands the Processing Center's job list the live entries of the services
// that report their work as state: the library scans ("index:<root id>",
// "Indexing folder") and the Switching Yard's rename run ("rename",
// "Renaming files").
void addLiveProcessingSources(ProcessingJobsState& jobs, AppProviders& providers);

}  // namespace vlx
