#pragma once

#include "app/yard/enrichment/enrichment_parts.h"

#include <QString>

#include <atomic>
#include <optional>

class QThreadPool;

namespace vlx {

// How a run ended.
struct EnrichmentRunOutcome {
    std::optional<QString> error;  // the failure that ended it
    bool stopped = false;          // asked to stop before its end
    bool runAgain = false;         // "Pending" items wait that this run did not leave so
};

// One whole enrichment run, blocking, for a caller that holds the running
// flag (it is released here): the title pre-fetch, two passes of four
// workers on `pool` (which needs five threads: this one waits), content
// analysis, folder consensus, the same-episode duplicates and the hand-over
// of watch-folder arrivals; then, however it ended, the flag and the
// progress's running mark are cleared and leaked items swept. The outcome
// says whether items wait for another run; an item this run left "Pending"
// does not count, so a run never restarts for it.
EnrichmentRunOutcome runEnrichment(const EnrichmentParts& parts, QThreadPool& pool, const std::atomic_bool& stop);

}  // namespace vlx
