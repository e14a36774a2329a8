#pragma once

#include "app/identify/post_index_jobs.h"

#include <chrono>
#include <functional>

namespace vlx {

class AudioBalanceBatchController;

// The library pass's audio balance step: after a scan that found files it
// measures the files under the scanned roots that have no current report
// (the run's own entry, "audio_balance", shows the progress). It ends with
// "off in Settings → Library" while the automatic measurement is off and
// "waits for setup to finish" before first-run setup is done. The run is
// started on the controller's thread; the step then waits, on the pass's
// worker, until that run has ended, the pass is told to stop or `limit` has
// passed; it never waits for the controller's thread itself. A controller
// deleted before it served the start ends the step at once as "stopped".
PostIndexJobBody audioBalancePostScanStep(AudioBalanceBatchController& controller, std::function<bool()> autoScanOn,
                                          std::chrono::milliseconds limit = std::chrono::hours(12));

}  // namespace vlx
