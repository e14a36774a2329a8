#pragma once

#include "app/yard/analysis/file_parameter_naming.h"
#include "app/yard/enrichment/enrichment_parts.h"

namespace vlx {

class SwitchingYardState;

// Fills the parts the Yard's shared state provides: the one-run-at-a-time
// flag, the progress display, the title pre-fetch progress and the
// watch-folder arrivals waiting for an automatic rename. The state must
// outlive the enrichment.
void attachYardState(EnrichmentParts& parts, SwitchingYardState& state);

// Fills the Yard's look-up services: the item analysis, names from a file's
// own facts under the local naming options of the moment (read from
// `parts.settings` and the database; `pixelSize` measures photos), the
// content-duplicate check, the same-episode check, and the content analysis
// (subtitles, frames and speech; no helper program is run from a library
// folder).
void attachYardServices(EnrichmentParts& parts, PixelSizeReader pixelSize = {});

}  // namespace vlx
